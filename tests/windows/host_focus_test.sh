#!/usr/bin/env bash
# The host of the Windows build under Wine, on an X server of its own, driven with xdotool as a
# person drives it, without a click to give the keys somewhere: the focus is on a control when
# the menu opens, after a procedure's window closes, after F5 and in F9's menu (Enter presses
# "Definidos por Usuario", the first control); a pick in the drop-down list, by key or with the
# mouse, leaves the focus on the tree, so Enter runs the entry picked; and a menu held by
# Alt+F11's tool takes nothing given to it meanwhile, nor replays it once the tool closes.
#   host_focus_test.sh BIN_FOLDER SCREENSHOT_FOLDER
set -euo pipefail
bin=$1
shots=$2
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
name=host_focus_test
source "$here/window_steps.sh"

# Enter on the menu's focused control runs "Definidos por Usuario" once more; its window's
# "Cerrar" (which has its focus) closes it again.
batch="thread start procedure=QXHNT:BRWBAT"
enter_runs_the_first_control() {
  local before
  before=$(count "$batch")
  xdotool key Return
  journal_shows "$batch" $((before + 1)) || fail "$1: Enter reached no control"
  window_appears 'Definidos por Usuario \(QXHNT:BRWBAT\)' || fail "$1: no window for QXHNT:BRWBAT"
  xdotool key Return
  window_gone 'Definidos por Usuario \(QXHNT:BRWBAT\)'
}

QX_WINE_DESKTOP=Qxdrm,640x800 QX_WINE_TIMEOUT=120 "$root/scripts/wine-run" "$bin/qxdrm-host.exe" \
  --journal "$(windows_path "$journal")" --program-log "$(windows_path "$work/programs.log")" &
host=$!

journal_shows "notify thread=1 code=1 parameter=0"
window_appears Facturacion || fail "no window titled Facturacion"
menu=$found
sleep 1  # the window shown and active
enter_runs_the_first_control "the menu just opened"
enter_runs_the_first_control "back from the procedure's window"

# F9's menu has the focus on its first control too; Escape closes it.
xdotool key F9
journal_shows "notify thread=1 code=1 parameter=0" 2
sleep 1
enter_runs_the_first_control "F9's menu"
# A pick with the mouse in its drop-down list (the arrow at the box's right end; "Liquidación",
# the seventh row, from the top of a list nothing has scrolled) leaves the focus on the tree
# too: the first Enter runs the entry picked.
second=$(xdotool search --name '^Facturacion$' | grep -v "^$menu\$" | head -1)
geometry "$second"
liquidacion=$(count "thread start procedure=PUDR:LIQCNV")
xdotool mousemove $((X + 283)) $((Y + 64)) click 1
sleep 1
xdotool mousemove $((X + 67)) $((Y + 161)) click 1
sleep 1
xdotool key Return
journal_shows "thread start procedure=PUDR:LIQCNV" $((liquidacion + 1)) || fail "Enter after a pick with the mouse"
window_appears 'Liquidación \(PUDR:LIQCNV\)' || fail "Liquidación showed no window"
xdotool key Return
window_gone 'Liquidación \(PUDR:LIQCNV\)'
xdotool key Escape
for _ in $(seq 50); do [ "$(xdotool search --name '^Facturacion$' | wc -l)" -eq 1 ] && break; sleep 0.2; done

# [^] hides the menu until F5; shown again, its keys go to its focus.
geometry "$menu"
xdotool mousemove $((X + 265)) $((Y + 90)) click 1
journal_shows "notify thread=1 code=2 parameter="
xdotool key F5
journal_shows "host post event=99999"
sleep 1
xdotool key Tab Tab  # [^] had the focus: on past "Contraer Todo", round to the first control
enter_runs_the_first_control "after F5"

# A pick in the drop-down list (Tab to it: the check box, the entry, the list) selects the
# entry in the tree, which takes the focus: Enter runs it.
xdotool key Tab Tab Tab Tab
xdotool type L   # "Liquidación", the first entry starting with L
xdotool key Return
sleep 1
xdotool key Return
journal_shows "thread start procedure=PUDR:LIQCNV"
window_appears 'Liquidación \(PUDR:LIQCNV\)' || fail "Liquidación showed no window"
xdotool key Return
window_gone 'Liquidación \(PUDR:LIQCNV\)'

# Alt+F11's tool holds the menu: a double click on its tree and a click on [^] given to it meanwhile
# are refused; once the tool is closed nothing of them is replayed, and the menu's keys go to
# its tree again, where Enter runs the entry still selected.
xdotool key alt+F11
window_appears 'Herramienta de seguridad \(KPZ71:O_TRAERTF\)' || fail "the field tool showed no window"
tool=$found
started=$(count "thread start procedure=")
geometry "$menu"
xdotool mousemove $((X + WIDTH / 2)) $((Y + 150)) click --repeat 2 --delay 80 1
xdotool mousemove $((X + 265)) $((Y + 90)) click 1  # [^], which would hide the menu
xdotool windowactivate "$tool" 2>/dev/null || true
xdotool key Escape
window_gone 'Herramienta de seguridad \(KPZ71:O_TRAERTF\)'
sleep 1  # the menu active again
liquidacion=$(count "thread start procedure=PUDR:LIQCNV")
xdotool key Return
journal_shows "thread start procedure=PUDR:LIQCNV" $((liquidacion + 1))
# The menu takes its input in order: anything replayed was taken before that Enter.
[ "$(count "notify thread=1 code=2")" -eq 1 ] || fail "the held menu replayed a click on [^]"
[ "$(count "thread start procedure=")" -eq $((started + 1)) ] ||
  fail "the held menu replayed a double click: $(grep 'thread start' "$journal" | tail -3)"
window_appears 'Liquidación \(PUDR:LIQCNV\)' || fail "Liquidación showed no window"
xdotool key Return
window_gone 'Liquidación \(PUDR:LIQCNV\)'
import -window root "$shots/focus-after-tool.png"

xdotool key Escape
wait "$host" || fail "the host ended with $?"
echo "host_focus_test: passed"

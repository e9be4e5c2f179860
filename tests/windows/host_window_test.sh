#!/usr/bin/env bash
# The host of the Windows build under Wine, on an X server of its own: the menu opened as a
# native window, photographed collapsed, expanded and with a branch closed, a person's keys sent
# to it with xdotool, the journal showing what they did, and the windows placed where a
# Windows user expects them (centred, cascaded, over their menu).
#   host_window_test.sh BIN_FOLDER SCREENSHOT_FOLDER
# Run by ctest through scripts/x-server-run; the screenshots are kept in SCREENSHOT_FOLDER.
set -euo pipefail
bin=$1
shots=$2
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
name=host_window_test
source "$here/window_steps.sh"

start_host

journal_shows "notify thread=1 code=1 parameter=0"
window_appears Facturacion || fail "no window titled Facturacion"
window=$found
xdotool mousemove 5 5  # off the menu, which now lies under the screen's middle: no tip shows
shot menu-collapsed

# The menu opens centred on the 640 x 800 desktop above the host's status window, not at its
# corner.
window_appears Qxdrm || fail "no status window titled Qxdrm"
geometry "$found"
status_top=$Y
geometry "$window"
near "$X" $(((640 - WIDTH) / 2)) && near "$Y" $(((status_top - HEIGHT) / 2)) ||
  fail "the menu opened at $X,$Y, not centred above the status window at $status_top"

# A click low in the tree gives it the keys (while collapsed, no row is there).
click_tree() { click_at $((WIDTH / 2)) $((HEIGHT - 45)); }
click_tree

# F9's menu opens a step down and right of the first (cascaded); Escape closes it again.
menu_x=$X menu_y=$Y
xdotool key F9
menus() { xdotool search --name '^Facturacion$' 2>/dev/null | wc -l; }
for _ in $(seq 100); do [ "$(menus)" -eq 2 ] && break; sleep 0.2; done
second=$(xdotool search --name '^Facturacion$' | grep -vx "$window" | head -1 || true)
[ -n "$second" ] || fail "F9 opened no second menu"
shot menus-cascaded
geometry "$second"
[ $((X - menu_x)) -gt 0 ] && [ $((X - menu_x)) -eq $((Y - menu_y)) ] ||
  fail "the second menu opened at $X,$Y, not cascaded from $menu_x,$menu_y"
# Two more: the cascade goes on while it fits, then starts again where the first opened, never
# at the corner and never over the status window's caption.
for count in 3 4; do
  xdotool key F9
  for _ in $(seq 100); do [ "$(menus)" -eq "$count" ] && break; sleep 0.2; done
  [ "$(menus)" -eq "$count" ] || fail "F9 opened no menu number $count"
  newest=$(xdotool search --name '^Facturacion$' | tail -1)
  geometry "$newest"
  [ "$X" -gt 0 ] && [ "$Y" -gt 0 ] && [ $((Y + HEIGHT)) -le "$status_top" ] ||
    fail "menu number $count opened at $X,$Y ($WIDTH x $HEIGHT), off the area above $status_top"
done
shot menus-cascade-wrapped
for count in 3 2 1; do
  xdotool key Escape
  for _ in $(seq 50); do [ "$(menus)" -eq "$count" ] && break; sleep 0.2; done
  [ "$(menus)" -eq "$count" ] || fail "Escape left $((count + 1)) menus open"
done
geometry "$window"
click_tree

xdotool key alt+e  # "&Expandir Todo"
sleep 1
shot menu-expanded

# The first entry of the administration block runs RvJEL.exe with the user's line. The
# button took the focus: the tree gets it back.
click_tree
xdotool key Home Down Return
journal_shows "run program=RvJEL.exe"
journal_shows "program ended program=RvJEL.exe status=0"
grep -q "RvJEL.exe user=demo step=1 group=G1 company=ACME password=given" "$work/programs.log" ||
  fail "RvJEL.exe did not get its command line: $(cat "$work/programs.log")"
# The host's own window holds the status line ("RvJEL.exe terminó con 0").
window_appears Qxdrm || fail "no status window titled Qxdrm"
shot status-program-ended

# [^] with no procedure running: the menu stays hidden (no 99999 from the host) until F5,
# which the status window takes while no menu is shown.
click_at $((WIDTH * 176 / 217)) 97
journal_shows "notify thread=1 code=2 parameter=0"
sleep 1
if grep -q "host post event=99999" "$journal"; then fail "the host showed the menu before F5"; fi
xdotool key F5
journal_shows "host post event=99999"
click_tree

# As a person finds an entry: "liqui" typed over the search entry's text (control 6, at 7,19
# units; it holds the selected entry's) and Enter select "Liquidación"; Enter again runs it, in
# a window of its own whose "Cerrar" has the focus. The search goes on from the selected row:
# the first.
click_tree
xdotool key Home
find_and_run liqui
journal_shows "thread start procedure=PUDR:LIQCNV"
window_appears 'Liquidación \(PUDR:LIQCNV\)' || fail "Liquidación showed no window"
# Its window opens centred on the menu it was started from.
geometry "$found"
procedure_x=$((X + WIDTH / 2)) procedure_y=$((Y + HEIGHT / 2))
geometry "$window"
near "$procedure_x" $((X + WIDTH / 2)) && near "$procedure_y" $((Y + HEIGHT / 2)) ||
  fail "Liquidación's window is not centred on its menu"
shot procedure-window
xdotool key Return
thread=$(grep -o "procedure=PUDR:LIQCNV .* number=[0-9]*" "$journal" | grep -o "[0-9]*$")
journal_shows "runtime __systhrterm Qxdrm thread=$thread"
# [^] (control 9, at 148,36 units) hides the menu after the procedure's end: it too waits for
# F5, which the status window takes; the status says so (menu-hidden.png).
shown=$(grep -c "host post event=99999" "$journal")
click_at 265 90
journal_shows "notify thread=1 code=2 parameter=$thread"
shot menu-hidden
[ "$(grep -c "host post event=99999" "$journal")" -eq "$shown" ] ||
  fail "the host showed the menu before F5"
xdotool key F5
for _ in $(seq 50); do
  [ "$(grep -c "host post event=99999" "$journal")" -gt "$shown" ] && break
  sleep 0.2
done
[ "$(grep -c "host post event=99999" "$journal")" -gt "$shown" ] || fail "F5 did not show the menu again"
sleep 1
click_tree

# Alt+D, "&Definidos por Usuario", starts QXHNT's batch browser in a window of its own; Enter
# on its "Cerrar" closes it.
xdotool key alt+d
journal_shows "thread start procedure=QXHNT:BRWBAT"
window_appears 'Definidos por Usuario \(QXHNT:BRWBAT\)' || fail "Alt+D showed no window"
shot user-defined
xdotool key Return
for _ in $(seq 50); do window_appears 'Definidos por Usuario \(QXHNT:BRWBAT\)' 1 || break; sleep 0.2; done
window_appears 'Definidos por Usuario \(QXHNT:BRWBAT\)' 1 && fail "Cerrar left QXHNT:BRWBAT open"
click_tree

# The billing branch closed from the keyboard, the administration one left open.
xdotool key Home Down Down Left
sleep 1
shot menu-branch-closed

# The security hot keys: Alt+F11 opens the field tool in a window of its own, Alt+F12 asks
# first.
xdotool key alt+F11
journal_shows "KPZ71 O_TRAERTF nombre=Qxdrm_TreeApp"
window_appears 'Herramienta de seguridad \(KPZ71:O_TRAERTF\)' || fail "the field tool showed no window"
shot field-tool
xdotool key Escape
for _ in $(seq 50); do window_appears 'Herramienta de seguridad \(KPZ71:O_TRAERTF\)' 1 || break; sleep 0.2; done
click_tree
xdotool key alt+F12
sleep 2
shot menu-question  # Yes and Cancel only, Cancel the default
window_appears 'QXDRM VERSION 1.0' 25 || fail "the question's box did not appear"
xdotool key Return  # the default answers: Cancel
journal_shows "message text="
grep "^message text=" "$journal" | grep -q "buttons=66 default=64 .*answer=64" ||
  fail "the question was not answered Cancel: $(grep '^message text=' "$journal")"

xdotool key Escape  # the close box
wait "$host" || fail "the host ended with $?"
journal_shows "QXRB:KILL"
journal_shows "runtime __systerm Qxdrm"
if grep -q "secreto-de-prueba" "$journal"; then fail "the password reached the journal"; fi
echo "host_window_test: passed"

#!/usr/bin/env bash
# The host in a real terminal emulator nothing here wrote: xterm on an X server of its own,
# driven with xdotool as a person's mouse and keyboard are (clicks on a branch sign, a row, a
# button, the wheel, a double click; typing a search; F10). What xterm shows is read back with
# its own print-immediate, and photographed at each step.
#   host_xterm_test.sh HOST SCREENSHOT_FOLDER
# Run by ctest through scripts/x-server-run; the screenshots are kept in SCREENSHOT_FOLDER.
set -euo pipefail
host=$1
shots=$2
name=host_xterm_test
at_exit() { [ -z "${xterm:-}" ] || kill "$xterm" 2>/dev/null || true; }
source "$(cd "$(dirname "$0")" && pwd)/../support/x_steps.sh"
shown=$work/screen.txt
export LANG=C.UTF-8 LC_ALL=C.UTF-8
columns=100
rows=45

# The last row of the list the menu shows, from the program itself.
last_entry=$("$host" --list-menu | tail -1 | cut -f6)

# Ctrl+Shift+P makes xterm write its screen to a file: what a person sees, cell by cell.
xterm -b 0 -u8 -tn xterm-256color -fa 'DejaVu Sans Mono' -fs 10 -geometry ${columns}x${rows}+0+0 \
  -xrm "XTerm*printFileImmediate: $work/print" -xrm 'XTerm*printOptsImmediate: 1' \
  -xrm 'XTerm*VT100.translations: #override Ctrl Shift <Key>P: print-immediate()' \
  -e sh -c "'$host' --journal '$journal' --program-log '$work/programs.log'; echo \$? > '$work/exit'" &
xterm=$!

for _ in $(seq 100); do
  window=$(xdotool search --pid "$xterm" 2>/dev/null | tail -1) && [ -n "$window" ] && break
  sleep 0.1
done
[ -n "${window:-}" ] || fail "no xterm window"
shot_window=$window
eval "$(xwininfo -id "$window" | awk '/Width:/ {print "width=" $2} /Height:/ {print "height=" $2}')"
cell_width=$((width / columns))
cell_height=$((height / rows))
# With no window manager the keyboard goes where the pointer is.
xdotool mousemove --window "$window" $((width / 2)) 2

# The screen as xterm holds it now, in $work/screen.txt.
capture() {
  rm -f "$work"/print*
  xdotool key ctrl+shift+p
  for _ in $(seq 100); do
    for f in "$work"/print*; do
      # Written whole once it holds every row.
      if [ -f "$f" ] && [ "$(wc -l < "$f")" -ge "$rows" ]; then
        mv "$f" "$work/screen.txt"
        return 0
      fi
    done
    sleep 0.05
  done
  fail "xterm printed no screen"
}
# Until the screen holds TEXT (and, with a third argument, no longer holds that); within 30 s.
screen_shows() {
  for _ in $(seq 150); do
    capture
    if grep -qF -- "$1" "$work/screen.txt" && { [ -z "${2:-}" ] || ! grep -qF -- "$2" "$work/screen.txt"; }; then
      return 0
    fi
    sleep 0.2
  done
  fail "the screen never showed: $1${2:+ without $2}"
}
# The cell, from 0, where TEXT starts on the screen last captured: sets row and column.
find_text() {
  local line
  line=$(grep -nF -- "$1" "$work/screen.txt" | head -1) || fail "not on the screen: $1"
  row=$((${line%%:*} - 1))
  local text=${line#*:}
  local before=${text%%"$1"*}
  column=${#before}  # characters, in the UTF-8 locale
}
# A mouse action on the cell at COLUMN ROW: xdotool's "click 1", "click --repeat 2 1", "click 5".
mouse_at() {
  local at_column=$1 at_row=$2
  shift 2
  xdotool mousemove --window "$window" $((at_column * cell_width + cell_width / 2)) \
    $((at_row * cell_height + cell_height / 2)) "$@"
}

screen_shows "+ Facturacion"
shot menu
# The branch sign of "+ Facturacion", then that of the "+ Transacciones" it shows.
find_text "+ Facturacion"
mouse_at "$column" "$row" click 1
screen_shows "+ Transacciones"
shot branch-opened
find_text "+ Transacciones"
mouse_at "$column" "$row" click 1
screen_shows "      Liquidación"
# A double click on the row starts its procedure, whose window comes up.
find_text "      Liquidación"
mouse_at $((column + 8)) "$row" click --repeat 2 --delay 80 1
journal_shows "thread start procedure=PUDR:LIQCNV"
screen_shows "─ Liquidación (PUDR:LIQCNV) ─"
shot procedure-window
find_text "[Cerrar]"
mouse_at $((column + 2)) "$row" click 1
screen_shows "─ Facturacion ─" "─ Liquidación (PUDR:LIQCNV) ─"

# "[Expandir Todo]" opens every branch; more rows than fit, the wheel scrolls to the last.
find_text "[Expandir Todo]"
mouse_at $((column + 3)) "$row" click 1
screen_shows "Movimiento Liquidado"  # in "Consultas", which was closed
grep -qF -- "$last_entry" "$work/screen.txt" && fail "the last entry shows before the wheel"
shot expanded
find_text "Movimiento Liquidado"  # a row of the tree (the drop-down box may show "Liquidación")
# A turn at a time, as a person scrolls until the row shows.
scrolled=
for _ in $(seq 12); do
  mouse_at "$column" "$row" click 5
  capture
  if grep -qF -- "$last_entry" "$work/screen.txt"; then scrolled=1; break; fi
done
[ -n "$scrolled" ] || fail "the wheel never scrolled to: $last_entry"
shot wheel-scrolled

# Typed at the keyboard: a search. Its hit lies above the selected "Liquidación": the menu
# asks whether to search from the beginning, and a click on "Sí" answers.
xdotool type --delay 30 "cotiz"
xdotool key Return
screen_shows "Continue search from beginning?"
shot question
find_text "[Sí]"
mouse_at $((column + 1)) "$row" click 1
screen_shows "▸      Cotizaciones"
shot search

xdotool key F10
for _ in $(seq 150); do
  [ -s "$work/exit" ] && break
  sleep 0.2
done
[ -s "$work/exit" ] || fail "F10 did not end the program"
[ "$(cat "$work/exit")" = 0 ] || fail "the program ended with $(cat "$work/exit")"
grep -qF "QXRB:KILL" "$journal" || fail "KILL was not called"
echo "host_xterm_test: passed"

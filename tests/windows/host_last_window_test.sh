#!/usr/bin/env bash
# The Windows host ends with its last window, not its last menu: the menu closed while two
# procedures' windows are open leaves them open (the status window says so), and the host ends
# once the second of them is closed.
#   host_last_window_test.sh BIN_FOLDER SCREENSHOT_FOLDER
# Run by ctest through scripts/x-server-run; the screenshots are kept in SCREENSHOT_FOLDER.
set -euo pipefail
bin=$1
shots=$2
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
name=host_last_window_test
source "$here/window_steps.sh"

start_host
# A click on the window's caption brings it to the front with its focus where it was.
activate() {
  geometry "$1"
  xdotool mousemove $((X + WIDTH / 2)) $((Y + 8)) click 1
  sleep 0.5
}
count_of() { { xdotool search --name "^$1\$" 2>/dev/null || true; } | wc -l; }
# A procedure's window is titled by the entry it was started from.
liquidacion='Liquidación \(PUDR:LIQCNV\)'
# Waits up to 10 seconds for COUNT windows of that title.
await_count() {
  for _ in $(seq 50); do [ "$(count_of "$1")" -eq "$2" ] && return 0; sleep 0.2; done
  fail "$(count_of "$1") windows titled $1, not $2"
}

journal_shows "notify thread=1 code=1 parameter=0"
window_appears Facturacion || fail "no window titled Facturacion"
menu=$found
xdotool mousemove 5 5
shot menu-opened  # drawn, and taking the keys
geometry "$menu"
find_and_run liqui
await_count "$liquidacion" 1
# Back to the menu, whose tree still has "Liquidación" selected: Enter runs it again.
activate "$menu"
xdotool key Return
await_count "$liquidacion" 2

# The menu closed with Escape: the two windows stay, and so does the host.
activate "$menu"
xdotool key Escape
await_count Facturacion 0
sleep 1
[ "$(count_of "$liquidacion")" -eq 2 ] || fail "the procedures' windows went with the menu"
kill -0 "$host" 2>/dev/null || fail "the host ended with two windows open"
shot menu-closed-procedures-open

# Each closed with its "Cerrar" (it has the focus): the host ends after the second.
for left in 1 0; do
  procedure=$(xdotool search --name "^$liquidacion\$" | head -1) || fail "no procedure window left"
  activate "$procedure"
  xdotool key Return
  await_count "$liquidacion" "$left"
  if [ "$left" -eq 1 ]; then
    sleep 1
    kill -0 "$host" 2>/dev/null || fail "the host ended with a window open"
  fi
done
wait "$host" || fail "the host ended with $?"
journal_shows "QXRB:KILL"
echo "host_last_window_test: passed"

#!/usr/bin/env bash
# A caller of Qxdrm.dll that is not our host: the example host, a C program in a folder of its
# own, loads the DLL by its path, calls QXDRM:INIT, QXDRM:TREEAPP and QXDRM:KILL, and installs
# no front end. The runtime shows the menu as a native window itself; a person searches,
# runs an entry, answers the Alt+F12 question and closes the menu, and TREEAPP returns. The
# journal (QX_JOURNAL) shows each step.
#   foreign_caller_test.sh BIN_FOLDER EXAMPLE_HOST SCREENSHOT_FOLDER
# Run by ctest through scripts/x-server-run; the screenshots are kept in SCREENSHOT_FOLDER.
set -euo pipefail
bin=$(cd "$1" && pwd)
example=$2
shots=$3
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
name=foreign_caller_test
source "$here/window_steps.sh"

# Not beside the DLLs: LoadLibraryExW with LOAD_WITH_ALTERED_SEARCH_PATH finds what Qxdrm.dll
# needs in its own folder.
mkdir "$work/caller"
cp "$example" "$work/caller/"
export QX_JOURNAL
QX_JOURNAL=$(windows_path "$journal")
QX_WINE_DESKTOP=Qxdrm,640x800 QX_WINE_TIMEOUT=120 "$root/scripts/wine-run" \
  "$work/caller/${example##*/}" "$(windows_path "$bin/Qxdrm.dll")" >"$work/out.txt" 2>&1 &
caller=$!

journal_shows "GH71:INIT"
journal_shows "QXRB:INIT"
journal_shows "notify thread=1 code=1 parameter=0"
window_appears Facturacion || fail "the caller's menu showed no window"
window=$found
xdotool mousemove 5 5
shot foreign-menu
geometry "$window"

# "liqui" searched finds "Liquidación", and Enter runs it, on a thread of its own.
find_and_run liqui
journal_shows "thread start procedure=PUDR:LIQCNV"
shot foreign-entry-run

# Message boxes too: Alt+F12's question, in the runtime's own box, answered Cancel with Enter.
xdotool key alt+F12
window_appears 'QXDRM VERSION *' 50 || fail "the question's box did not appear"
shot foreign-question
xdotool key Return
journal_shows "message text="
grep "^message text=" "$journal" | grep -q "buttons=66 default=64 .*answer=64" ||
  fail "the question was not answered Cancel: $(grep '^message text=' "$journal")"

# The menu closed as a person closes it: TREEAPP returns, and the caller calls KILL.
window_appears Facturacion 5 || fail "the menu went away before it was closed"
xdotool windowactivate --sync "$window" key Escape 2>/dev/null || xdotool key Escape
wait "$caller" || fail "the caller ended with $? ($(cat "$work/out.txt"))"
tr -d '\r' <"$work/out.txt" | grep -qx "minimal_host: the menu was closed" ||
  fail "TREEAPP did not return: $(cat "$work/out.txt")"
journal_shows "QXRB:KILL"
journal_shows "runtime __systerm Qxdrm"
echo "foreign_caller_test: passed"

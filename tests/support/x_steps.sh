# What the tests that drive a real window on an X server share (xterm, the Windows host under
# Wine): a folder of their own, the journal awaited, screenshots, and the message that fails
# them. Sourced by a test that sets `name` (for its messages) and `shots` (the screenshots'
# folder, emptied here); it gets `work`, a folder removed at its exit (after the test's own
# `at_exit`, when it defines one), and `journal`, a file in it.
mkdir -p "$shots"
rm -f "$shots"/*.png
work=$(mktemp -d)
declare -F at_exit >/dev/null || at_exit() { :; }
trap 'at_exit; rm -rf "$work"' EXIT
journal=$work/journal.log

# Ends the test: a screenshot of the whole screen, the file `shown` names (the screen as text,
# say) and the journal's last lines.
fail() {
  echo "$name: $*" >&2
  import -window root "$shots/failed.png" 2>/dev/null || true
  [ -n "${shown:-}" ] && [ -f "$shown" ] && cat "$shown" >&2
  [ -f "$journal" ] && tail -20 "$journal" >&2
  exit 1
}
# How many lines of the journal hold the text.
count() {
  local n
  n=$(grep -cF -- "$1" "$journal" 2>/dev/null) || true
  echo "${n:-0}"
}
# Waits up to 30 seconds for the journal to hold COUNT lines (default 1) with the text.
journal_shows() {
  for _ in $(seq 150); do
    [ "$(count "$1")" -ge "${2:-1}" ] && return 0
    sleep 0.2
  done
  fail "the journal never showed ${2:-1} of: $1"
}
# A screenshot of the window `shot_window` (default: the whole screen), as NAME.png, once
# `shot_settle` seconds have let it be drawn.
shot() {
  sleep "${shot_settle:-0}"
  import -window "${shot_window:-root}" "$shots/$1.png"
  echo "screenshot $shots/$1.png"
}

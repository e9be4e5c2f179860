#!/usr/bin/env bash
# A session recorded in a real terminal replays headless: the host runs in tmux with --record,
# driven as a person drives it (keys with send-keys, clicks as the terminal reports them), and
# the file it wrote, run with --script, makes the same calls to the module in the same order.
# Also: the record holds no password, and a record file that is no regular file is refused.
#   host_record_test.sh HOST PROFILE
set -euo pipefail
host=$1
profile=$2
work=$(mktemp -d)
socket=qx-record-$$
trap 'tmux -L "$socket" kill-server 2>/dev/null || true; rm -rf "$work"' EXIT
export LANG=C.UTF-8 LC_ALL=C.UTF-8
# The profile takes the password from here; the record must not.
export QXDRM_PASSWORD='s3cr3t-pw'
record=$work/bug.qxs

fail() {
  echo "host_record_test: $*" >&2
  [ -f "$work/screen.txt" ] && cat "$work/screen.txt" >&2
  [ -f "$record" ] && { echo "--- $record" >&2; cat "$record" >&2; }
  exit 1
}
keys() { tmux -L "$socket" send-keys -t host "$@"; }
# A press and its release on the cell at COLUMN ROW (from 1), as the terminal reports them.
click() { keys -l $'\e[<0;'"$1;$2"'M'$'\e[<0;'"$1;$2"'m'; }
# Until the screen holds TEXT (and, with a second argument, no longer holds that); within 30 s.
screen_shows() {
  for _ in $(seq 300); do
    tmux -L "$socket" capture-pane -p -t host > "$work/screen.txt" 2>/dev/null || true
    if grep -qF -- "$1" "$work/screen.txt" && { [ -z "${2:-}" ] || ! grep -qF -- "$2" "$work/screen.txt"; }; then
      return 0
    fi
    sleep 0.1
  done
  fail "the screen never showed: $1${2:+ without $2}"
}
# Until the record holds the line LINE: it is written as the session goes.
record_shows() {
  for _ in $(seq 300); do
    grep -qxF -- "$1" "$record" 2>/dev/null && return 0
    sleep 0.1
  done
  fail "the record never showed the line: $1"
}
# The cell (from 1) where TEXT starts on the screen last read, on its first line below LINE
# (default 0): sets row and column.
find_text() {
  local line
  line=$(grep -nF -- "$1" "$work/screen.txt" | awk -F: -v below="${2:-0}" '$1 > below' | head -1) ||
    fail "not on the screen: $1"
  [ -n "$line" ] || fail "not on the screen: $1"
  row=${line%%:*}
  local text=${line#*:}
  local before=${text%%"$1"*}
  column=$((${#before} + 1))
}
runs=0
start() {  # the host in a tmux server of its own, with options; its exit code to $work/exit
  rm -f "$work/exit"
  tmux -L "$socket" kill-server 2>/dev/null || true
  runs=$((runs + 1))
  socket=qx-record-$$-$runs
  # tmux now and then loses a server it is starting while others start and end: asked again.
  for _ in 1 2 3; do
    tmux -L "$socket" -f /dev/null new-session -d -s host -x 100 -y 40 \
      "'$host' --profile '$profile' --program-log '$work/programs.log' $*; echo \$? > '$work/exit'; sleep 30" &&
      return 0
  done
  fail "tmux did not start"
}
# "liqui" typed on the tree and searched for; a double click on the row it finds.
search_and_start() {
  keys -l liqui
  record_shows "type liqui"
  keys Enter
  screen_shows "▸      Liquidación"
  find_text "▸      Liquidación"
  click $((column + 8)) "$row"
  click $((column + 8)) "$row"
}
exit_code() {
  for _ in $(seq 300); do
    [ -s "$work/exit" ] && { cat "$work/exit"; return 0; }
    sleep 0.1
  done
  fail "the host did not end"
}

# A record file that is no regular file is refused before anything starts.
mkfifo "$work/fifo"
for bad in "$work" "$work/fifo" /dev/null; do
  start --record "$bad"
  [ "$(exit_code)" = 2 ] || fail "--record $bad: exit $(cat "$work/exit")"
  screen_shows "not a regular file"
done

start --record "'$record'" --journal "'$work/terminal.journal'"
screen_shows "+ Facturacion"
record_shows "wait window Facturacion"
# A branch opened by a click on its sign, another by key.
find_text "+ Facturacion"
click "$column" "$row"
screen_shows "+ Transacciones"
record_shows "expand ?LIST1 Facturacion"
keys Down
screen_shows "▸+ Administracion"
keys Down Down
screen_shows "▸  + Transacciones"
keys Right
screen_shows "- Transacciones"
record_shows "key Derecha"
# A search typed on the tree; its hit started with a double click on its row, and the
# procedure's window closed with Esc.
search_and_start
screen_shows "[Cerrar]"
record_shows "double-click ?LIST1 Liquidación"
keys Escape
screen_shows "+ Consultas" "[Cerrar]"
# Its hit lies above the selection: the menu asks whether to search from the beginning, and a
# click on "Sí" answers.
keys -l cotiz
record_shows "type cotiz"
keys Enter
screen_shows "Continue search from beginning?"
find_text "[Sí]"
click $((column + 1)) "$row"
screen_shows "▸      Cotizaciones"
keys F10
[ "$(exit_code)" = 0 ] || fail "the recorded session ended with $(cat "$work/exit")"

# What the record says: the answer before the step that raised the question, a wait for
# every window that opened, no password.
grep -A2 -xF "type cotiz" "$record" | tr '\n' '|' | grep -qF "type cotiz|answer yes|key Enter|" ||
  fail "the answer is not written before the step that raised its question"
[ "$(grep -c '^wait window ' "$record")" = 2 ] || fail "not one wait for each of the 2 windows"
grep -qF -- "$QXDRM_PASSWORD" "$record" && fail "the password is in the record"
grep -qF 'reads $QXDRM_PASSWORD again' "$record" || fail "the record does not say where the password comes from"

# The replay, headless, makes the same calls (addresses and the process's number aside), and
# each window's, made on its own thread, in the same order, as are the questions, the threads
# started and the host's events; how the lines of two threads interleave is the scheduler's.
calls() { grep -v '^journal start pid=' "$1" | sed -E 's/0x[0-9a-f]+/ADDRESS/g'; }
calls_of() { awk -v from="$1 " 'index($0, from) == 1' "$2"; }
replay_matches() {
  rm -f "$work/replay.journal"
  "$host" --script "$record" --profile "$profile" --journal "$work/replay.journal" \
    --program-log "$work/programs.log" 2> "$work/replay.err" || { cat "$work/replay.err" >&2; fail "the replay failed"; }
  grep -qF ", 2 ventanas, 0 fallos" "$work/replay.err" || fail "the replay says: $(cat "$work/replay.err")"
  calls "$work/terminal.journal" > "$work/terminal.calls"
  calls "$work/replay.journal" > "$work/replay.calls"
  grep -qF "thread start procedure=PUDR:LIQCNV" "$work/terminal.calls" || fail "the procedure did not start"
  diff <(sort "$work/terminal.calls") <(sort "$work/replay.calls") >&2 || fail "the replay's calls differ from the session's"
  grep -oE '^(window [^ ]+|message|thread start|host post)' "$work/terminal.calls" | sort -u > "$work/sources"
  [ "$(wc -l < "$work/sources")" -ge 3 ] || fail "too few kinds of calls: $(cat "$work/sources")"
  while IFS= read -r source; do
    diff <(calls_of "$source" "$work/terminal.calls") <(calls_of "$source" "$work/replay.calls") >&2 ||
      fail "the replay makes the calls of '$source' in another order"
  done < "$work/sources"
}
replay_matches

# With the hide-tree flag the menu hides while the procedure runs: the replay waits for it to
# show again before it types there.
profile=$(dirname "$profile")/hide-tree.toml
rm -f "$work/terminal.journal"
start --record "'$record'" --journal "'$work/terminal.journal'"
screen_shows "+ Facturacion"
search_and_start
screen_shows "Menú oculto"
keys Escape
screen_shows "+ Consultas" "[Cerrar]"
keys -l cotiz
record_shows "type cotiz"
keys F10
[ "$(exit_code)" = 0 ] || fail "the recorded session ended with $(cat "$work/exit")"
grep -A1 -xF "key Esc" "$record" | tr '\n' '|' | grep -qF "key Esc|wait window Facturacion|" ||
  fail "no wait for the menu shown again"
replay_matches
echo "host_record_test: passed"

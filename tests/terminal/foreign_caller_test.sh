#!/usr/bin/env bash
# A caller of libQxdrm.so that is not our host: the example host, a C program, loads the
# library by its path and calls QXDRM:INIT, QXDRM:TREEAPP and QXDRM:KILL with no front end of
# its own. In a terminal (tmux) the runtime draws the menu there itself: a search runs an entry,
# Esc Esc closes the menu, the terminal is given back and TREEAPP returns; F10 closes it too.
# Without a terminal the runtime says, on standard error and in the journal, that no front end
# is installed.
#   foreign_caller_test.sh EXAMPLE_HOST LIBQXDRM
set -euo pipefail
export LANG=C.UTF-8 LC_ALL=C.UTF-8  # ${#text} counts characters
example=$1
library=$2
work=$(mktemp -d)
socket=qx-foreign-$$
trap 'tmux -L "$socket" kill-server 2>/dev/null || true; rm -rf "$work"' EXIT
fail() {
  echo "foreign_caller_test: $*" >&2
  tmux -L "$socket" capture-pane -p -t caller 2>/dev/null | grep -v '^$' | tail -15 >&2 || true
  exit 1
}
# Waits up to 20 seconds for COMMAND to succeed.
await() {
  for _ in $(seq 100); do "$@" && return 0; sleep 0.2; done
  return 1
}
screen_shows() { tmux -L "$socket" capture-pane -p -t caller | grep -qF -- "$1"; }
journal_has() { grep -qF -- "$1" "$work/journal" 2>/dev/null; }

# The caller in a fresh tmux session, with a fresh journal; its exit status shown when it ends.
start_caller() {
  tmux -L "$socket" kill-session -t caller 2>/dev/null || true
  rm -f "$work/journal"
  tmux -L "$socket" -f /dev/null new-session -d -s caller -x 100 -y 52 \
    "TERM=tmux-256color '$example' '$library'; echo \"ended with \$?\"; sleep 600"
}

export QX_JOURNAL=$work/journal
start_caller
await screen_shows "Facturacion" || fail "no menu on the terminal"
await journal_has "notify thread=1 code=1 parameter=0" || fail "the menu never told thread 1 it opened"
tmux -L "$socket" send-keys -t caller "/liqui" Enter
await journal_has "property control=2 7C05h=" || fail "the search found nothing"
tmux -L "$socket" send-keys -t caller Enter
await journal_has "thread start procedure=PUDR:LIQCNV" || fail "Enter ran nothing"
tmux -L "$socket" send-keys -t caller Escape Escape
await screen_shows "ended with 0" || fail "TREEAPP did not return"
screen_shows "minimal_host: the menu was closed" || fail "the caller's line is missing"
[ "$(tmux -L "$socket" display-message -p -t caller '#{alternate_on}')" = 0 ] ||
  fail "the terminal was not given back"
journal_has "QXRB:KILL" || fail "KILL was not called"
echo "passed: in a terminal"

# F10, which the key bar offers as the way out, closes every window there: F9 is the host's
# and opens nothing here, and TREEAPP returns.
start_caller
await screen_shows "F10 Salir" || fail "no menu, or no F10 on its key bar"
tmux -L "$socket" send-keys -t caller F10
await screen_shows "ended with 0" || fail "F10 did not close the menu"
screen_shows "minimal_host: the menu was closed" || fail "the caller's line is missing after F10"
journal_has "QXRB:KILL" || fail "KILL was not called after F10"
echo "passed: F10 in a terminal"

# A menu hidden by its [^] button, which nothing here can show again, still closes on F10.
start_caller
await screen_shows "[^]" || fail "no menu, or no [^] button"
# The button's cell, counted in characters: the frame's lines hold multibyte ones.
line=$(tmux -L "$socket" capture-pane -p -t caller | grep -nF -- "[^]" | head -1)
row=${line%%:*}
before=${line#*:}
before=${before%%"[^]"*}
column=$((${#before} + 2))
tmux -L "$socket" send-keys -t caller -l $'\e[<0;'"$column;$row"$'M\e[<0;'"$column;$row"'m'
await journal_has "notify thread=1 code=2" || fail "the [^] click did not hide the menu"
tmux -L "$socket" send-keys -t caller F10
await screen_shows "ended with 0" || fail "F10 did not close the hidden menu"
echo "passed: F10 closes a hidden menu"

# No terminal: told, once, where the person and the journal's reader look.
rm -f "$work/journal"
"$example" "$library" </dev/null >"$work/out" 2>"$work/err" &
caller=$!
line="no front end is installed: standard input and output are not a terminal"
await journal_has "runtime $line" || fail "the journal does not say: $line"
await grep -qF "qx_runtime: $line" "$work/err" || fail "standard error does not say: $line"
journal_has "notify thread=1 code=1 parameter=0" || fail "the menu did not open unseen"
kill "$caller"  # its window stays unseen: nothing would close it
wait "$caller" 2>/dev/null || true
echo "passed: without a terminal"

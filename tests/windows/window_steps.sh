# What the Windows window tests share: a person's steps under Xvfb (xdotool), what they wait
# for (a journal line, a window), where a window lies, and screenshots, over what every test of
# a real window shares (x_steps.sh: `name`, `shots`, `work`, `journal`, fail, journal_shows).
source "$(dirname "${BASH_SOURCE[0]}")/../support/x_steps.sh"
shot_settle=1  # Wine draws a window after it says it is there

windows_path() { echo "Z:${1//\//\\}"; }

# Whether a window of that title is there, within TRIES fifths of a second (default 100).
window_appears() {
  for _ in $(seq "${2:-100}"); do
    found=$(xdotool search --name "^$1\$" 2>/dev/null | head -1) && [ -n "$found" ] && return 0
    sleep 0.2
  done
  return 1
}
# Until no window of that title is there, within 20 seconds.
window_gone() {
  for _ in $(seq 100); do window_appears "$1" 1 || return 0; done
  fail "the window $1 did not close"
}

# Where a window lies on the screen, as X, Y, WIDTH and HEIGHT (xdotool's own geometry counts
# the offset of a window inside Wine's desktop twice).
geometry() {
  eval "$(xwininfo -id "$1" | awk '/Absolute upper-left X/ {print "X=" $4}
    /Absolute upper-left Y/ {print "Y=" $4} /Width:/ {print "WIDTH=" $2}
    /Height:/ {print "HEIGHT=" $2}')"
}
# Whether A and B are within 2 pixels of each other.
near() { [ $(($1 - $2)) -le 2 ] && [ $(($2 - $1)) -le 2 ]; }

# A click at DX, DY inside the window whose geometry was read last.
click_at() {
  xdotool mousemove $((X + $1)) $((Y + $2)) click 1
  sleep 0.5
}
# As a person finds an entry of that window's menu: TEXT typed over the search entry's text
# (control 6, at 7,19 units; it holds the selected entry's) and Enter select the next entry that
# holds it; Enter again runs it.
find_and_run() {
  click_at 20 58
  xdotool key End shift+Home
  xdotool type "$1"
  xdotool key Return
  journal_shows "property control=2 7C05h="
  sleep 1
  xdotool key Return
}
# The host in a Wine desktop of 640 x 800 with the example profile, journalling to `journal`,
# its programs' output in $work/programs.log; its process is `host`.
start_host() {
  export QXDRM_PASSWORD=secreto-de-prueba
  QX_WINE_DESKTOP=Qxdrm,640x800 QX_WINE_TIMEOUT=120 "$root/scripts/wine-run" "$bin/qxdrm-host.exe" \
    --profile "$(windows_path "$root/examples/profiles/example.toml")" \
    --journal "$(windows_path "$journal")" \
    --program-log "$(windows_path "$work/programs.log")" &
  host=$!
}

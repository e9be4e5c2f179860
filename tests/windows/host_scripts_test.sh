#!/usr/bin/env bash
# Every example script run by the Windows host under Wine, headless, with the profile its
# comment names (examples/profiles/NAME.toml), as the Linux host runs them.
#   host_scripts_test.sh BIN_FOLDER EXAMPLES_FOLDER
set -euo pipefail
bin=$1
examples=$2
root=$(cd "$(dirname "$0")/../.." && pwd)
windows_path() { echo "Z:${1//\//\\}"; }
failed=0
for script in "$examples"/scripts/*.qxs; do
  args=(--script "$(windows_path "$script")")
  profile=$(grep -m1 -o 'examples/profiles/[A-Za-z0-9_-]*\.toml' "$script" || true)
  [ -n "$profile" ] && args+=(--profile "$(windows_path "$examples/${profile#examples/}")")
  if QX_WINE_TIMEOUT=120 "$root/scripts/wine-run" "$bin/qxdrm-host.exe" "${args[@]}"; then
    echo "passed: ${script##*/}"
  else
    echo "FAILED: ${script##*/} (exit $?)" >&2
    failed=1
  fi
done
exit $failed

#!/usr/bin/env bash
# The Windows zip as a user gets it: made by CPack from the build, unpacked into a folder of
# the test's own, and run from there under Wine: its version, its listing, an example script,
# the administration entry's RvJEL.exe found beside the host, and, given an example host and
# run on an X server of its own, the zip's Qxdrm.dll shown by the runtime's own native windows
# to a caller that installs no front end (foreign_caller_test.sh over the unpacked folder).
#   package_test.sh BUILD_FOLDER VERSION [EXAMPLE_HOST SCREENSHOT_FOLDER]
set -euo pipefail
build=$(cd "$1" && pwd)
version=$2
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
windows_path() { echo "Z:${1//\//\\}"; }
fail() { echo "package_test: $*" >&2; exit 1; }
# The build's own Wine prefix, not one beside the unpacked folder.
export QX_WINEPREFIX=${QX_WINEPREFIX:-$build/wineprefix}
run() { QX_WINE_TIMEOUT=120 "$root/scripts/wine-run" "$unpacked/qxdrm-host.exe" "$@"; }

(cd "$work" && cpack -G ZIP --config "$build/CPackConfig.cmake" -B "$work/packages" >/dev/null) \
  || fail "cpack failed"
zip=$work/packages/qxdrm-$version-windows-x86_64.zip
[ -f "$zip" ] || fail "no $zip"
(cd "$work" && cmake -E tar xf "$zip")
unpacked=$work/qxdrm-$version-windows-x86_64
for f in qxdrm-host.exe RvJEL.exe Qxdrm.dll qx_runtime.dll GH71.dll KPZ71.dll libstdc++-6.dll \
         expandir.ico contraer.ico subir1.ico examples/scripts/two-menus.qxs README.md; do
  [ -f "$unpacked/$f" ] || fail "the zip lacks $f"
done

# Text comes out with the Windows line ends.
out=$(run --version | tr -d '\r') || fail "--version ended with $?"
[ "$out" = "qxdrm-host $version" ] || fail "--version said [$out]"
echo "passed: $out"

entries=$(run --list-menu | wc -l) || fail "--list-menu failed"
[ "$entries" = 38 ] || fail "--list-menu listed $entries entries, not 38"
echo "passed: --list-menu, $entries entries"

run --script "$(windows_path "$unpacked/examples/scripts/two-menus.qxs")" \
  --program-log "$(windows_path "$work/programs.log")" || fail "two-menus.qxs ended with $?"
echo "passed: two-menus.qxs"

cat >"$work/admin.qxs" <<'SCRIPT'
wait window Facturacion
click ?BUTTON7
double-click ?LIST1 "Modulo de Administracion"
wait status "RvJEL.exe terminó con 0"
SCRIPT
(cd "$work" && PATH=/nonexistent:/usr/bin:/bin run --script "$(windows_path "$work/admin.qxs")" \
  --program-log "$(windows_path "$work/admin.log")") || fail "the administration entry ended with $?"
grep -q '^RvJEL.exe user=demo ' "$work/admin.log" || fail "RvJEL.exe wrote: $(cat "$work/admin.log")"
echo "passed: RvJEL.exe beside the host ran"

if [ $# -ge 4 ]; then
  [ -f "$unpacked/qx_presenter.dll" ] || fail "the zip lacks qx_presenter.dll"
  "$root/tests/windows/foreign_caller_test.sh" "$unpacked" "$3" "$4" ||
    fail "a caller of the zip's Qxdrm.dll got no menu"
  echo "passed: a caller of the zip's Qxdrm.dll"
fi

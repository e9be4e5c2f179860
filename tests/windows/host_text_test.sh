#!/usr/bin/env bash
# The Windows host takes its arguments and environment as the system gives them, in UTF-16:
# `--user José` and a password with accents reach the administration program's command line
# exactly. The program started is the tests' probe, put under the administration program's
# name beside the host (in a folder of links to the build's own files), which writes down the
# whole command line it was given.
#   host_text_test.sh BIN_FOLDER PROBE_FOLDER
set -euo pipefail
bin=$(cd "$1" && pwd)
probes=$(cd "$2" && pwd)
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
windows_path() { echo "Z:${1//\//\\}"; }
# The build's own Wine prefix, not one beside the folder of links.
export QX_WINEPREFIX=${QX_WINEPREFIX:-$(dirname "$bin")/wineprefix}

mkdir "$work/bin"
for f in "$bin"/*; do
  [ "${f##*/}" = RvJEL.exe ] || ln -s "$f" "$work/bin/"
done
ln -s "$probes/RvJEL.exe" "$work/bin/RvJEL.exe"
cat >"$work/profile.toml" <<'TOML'
[user]
name = "demo"
group = "G1"
company = "Núñez"
step = "1"
password_variable = "QX_TEST_PASSWORD"
TOML
cat >"$work/admin.qxs" <<'SCRIPT'
wait window Facturacion
type "Modulo de Admin"
key Enter
expect selected "Modulo de Administracion"
key Enter
wait status "RvJEL.exe terminó con 0"
SCRIPT

# Wine hands the program its arguments and environment from this locale's UTF-8.
export LC_ALL=C.UTF-8
export QX_TEST_PASSWORD='contraseña-€ü'
export QX_PROBE_OUTPUT
QX_PROBE_OUTPUT=$(windows_path "$work/probe.out")
QX_WINE_TIMEOUT=120 "$root/scripts/wine-run" "$work/bin/qxdrm-host.exe" --user José \
  --profile "$(windows_path "$work/profile.toml")" --script "$(windows_path "$work/admin.qxs")" \
  --program-log "$(windows_path "$work/programs.log")" \
  || { echo "host_text_test: the host failed (exit $?)" >&2; exit 1; }

line=$(tr '\0' '\n' <"$work/probe.out" | sed -n 's/^line=//p')
expected='RvJEL.exe José,contraseña-€ü,1,G1,Núñez'
if [ "$line" != "$expected" ]; then
  echo "host_text_test: the administration program got [$line], expected [$expected]" >&2
  exit 1
fi
echo "passed: $line"

# A character Windows-1252 lacks is refused by name, as the profile's are, before anything starts.
status=0
out=$(QX_WINE_TIMEOUT=60 "$root/scripts/wine-run" "$work/bin/qxdrm-host.exe" --user 'Łukasz' \
        --list-menu 2>&1) || status=$?
if [ "$status" != 2 ] || [[ "$out" != *"outside Windows-1252"* ]]; then
  echo "host_text_test: --user Łukasz gave exit $status: $out" >&2
  exit 1
fi
echo "passed: --user Łukasz refused: $out"

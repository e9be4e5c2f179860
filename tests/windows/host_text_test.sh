#!/usr/bin/env bash
# The Windows host takes its arguments and environment as the system gives them, in UTF-16:
# `--user José` and a password with accents reach the administration program's command line
# exactly. The program started is the tests' probe, put under the administration program's
# name beside the host (in a folder of links to the build's own files), which writes down the
# whole command line it was given. Files named with characters outside the ANSI code page (the
# profile, policy, variables, script, journal and program log) open by their own names.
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

# In a folder "Begoña", under names Windows-1252 lacks: each file is read or written under its
# own name, not one the ANSI code page makes of it (another file, or none). What the journal
# shows comes from each: the profile's user, the policy's refusal, the variables' value.
named="$work/Usuarios/Begoña"
mkdir -p "$named"
cat >"$named/perfil-Łódź.toml" <<'TOML'
[user]
name = "Begoña"
TOML
echo 'deny RVJEL' >"$named/política-Ż.policy"
echo 'MCH:MNJ_Convenio=1' >"$named/variables-ő.txt"
cat >"$named/guion-Ş.qxs" <<'SCRIPT'
wait window Facturacion
expect row Facturacion
SCRIPT
status=0
out=$(QX_WINE_TIMEOUT=120 "$root/scripts/wine-run" "$work/bin/qxdrm-host.exe" \
        --profile "$(windows_path "$named/perfil-Łódź.toml")" \
        --policy "$(windows_path "$named/política-Ż.policy")" \
        --variables "$(windows_path "$named/variables-ő.txt")" \
        --script "$(windows_path "$named/guion-Ş.qxs")" \
        --journal "$(windows_path "$named/diario-Ł.log")" \
        --program-log "$(windows_path "$named/programas-Ł.log")" 2>&1) || status=$?
if [ "$status" != 0 ] || [[ "$out" != *"2 pasos"* ]]; then
  echo "host_text_test: the files in $named gave exit $status: $out" >&2
  exit 1
fi
[ -f "$named/programas-Ł.log" ] || { echo "host_text_test: no programas-Ł.log in $named" >&2; exit 1; }
for line in "usuario=Begoña" "key=RVJEL -> deny" "QXRB LEERVSV MCH:MNJ_Convenio -> 1"; do
  if ! grep -qF -- "$line" "$named/diario-Ł.log" 2>/dev/null; then
    echo "host_text_test: the journal in $named lacks [$line]: $(ls "$named")" >&2
    exit 1
  fi
done
echo "passed: the files in $named: $out"

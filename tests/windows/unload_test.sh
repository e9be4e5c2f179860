#!/usr/bin/env bash
# Runs unload_caller.exe under Wine on Qxdrm.dll, named as a Windows caller names it (an
# absolute path with backslashes, as LoadLibraryEx's altered search path wants).
#   unload_test.sh UNLOAD_CALLER QXDRM_DLL
set -euo pipefail
exec "$(dirname "$0")/../../scripts/wine-run" "$1" "Z:${2//\//\\}"

#!/usr/bin/env bash
# Saves the screen captures that are looked at before a change to the forms is called done.
# They are not tests (they assert nothing) and the suite does not run them: each lives in its
# form's test program as a disabled case named DISABLED_captura..., which this script runs in
# every test program that has one, with PRAVENTUM_CAPTURA set to the folder given.
#   scripts/captura.sh [build folder] [capture folder]
#   scripts/captura.sh build-test /tmp/capturas
set -euo pipefail

raiz=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build-test}
case "$build" in /*) ;; *) build="$raiz/$build" ;; esac
destino=${2:-$raiz/capturas}
mkdir -p "$destino"
destino=$(cd "$destino" && pwd)

export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
export QTWEBENGINE_CHROMIUM_FLAGS=${QTWEBENGINE_CHROMIUM_FLAGS:---no-sandbox --disable-gpu}
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:new_delete_type_mismatch=0}

filtro="*.DISABLED_captura*"
falhas=0
programas=0
for programa in "$build"/bin/tst_*; do
    [ -x "$programa" ] || continue
    # Only the programs that hold a capture.
    if ! "$programa" --gtest_list_tests --gtest_also_run_disabled_tests \
        --gtest_filter="$filtro" 2>/dev/null | grep -q 'DISABLED_captura'; then
        continue
    fi
    programas=$((programas + 1))
    nome=$(basename "$programa")
    echo "== $nome"
    if ! PRAVENTUM_CAPTURA="$destino/$nome-" "$programa" --gtest_also_run_disabled_tests \
        --gtest_filter="$filtro" --gtest_brief=1; then
        falhas=$((falhas + 1))
    fi
done
echo "$programas program(s) run, $falhas failed; captures in $destino"
[ "$falhas" -eq 0 ]

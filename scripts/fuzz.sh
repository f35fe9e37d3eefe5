#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer in build-fuzz and runs each one for a bounded
# time on a copy of its seed corpus (fuzz/corpus/<target>). Fails when a target crashes, runs
# out of memory, hangs on one input or trips a sanitizer; the input that did it is kept in
# build-fuzz/falhas/.
#   scripts/fuzz.sh                 every target, 20 s each
#   FUZZ_TEMPO=300 scripts/fuzz.sh  longer runs
#   scripts/fuzz.sh fuzz_ini        only the targets named
set -euo pipefail

raiz=$(cd "$(dirname "$0")/.." && pwd)
cd "$raiz"

tempo=${FUZZ_TEMPO:-20}
alvos=("$@")
[ ${#alvos[@]} -eq 0 ] && alvos=(fuzz_planilha fuzz_xls fuzz_csv fuzz_ini fuzz_texto fuzz_json fuzz_retorno fuzz_dbf fuzz_di fuzz_expressao fuzz_layout)

# Options of single targets. The return-file reader gets inputs up to 1 MB: room for an element
# with tens of thousands of attributes, the shape that once kept the XML reader busy for minutes.
declare -A opcoes=([fuzz_retorno]="-max_len=1048576")

cxx=$(command -v clang++ || command -v clang++-14 || true)
cc=$(command -v clang || command -v clang-14 || true)
if [ -z "$cxx" ] || [ -z "$cc" ]; then
    echo "fuzz.sh: clang is needed (clang-14 and libclang-rt-14-dev on Debian 12)" >&2
    exit 2
fi

cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" \
    -DPRAVENTUM_FUZZ=ON -DPRAVENTUM_TESTS=OFF -DPRAVENTUM_BENCH=OFF
cmake --build build-fuzz -j "${FUZZ_JOBS:-4}" --target "${alvos[@]}"

# The targets write each input to a file: a folder in memory keeps that cheap.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then
    export TMPDIR=/dev/shm
fi
# Leak reports stay off as in the tests: Qt keeps caches until exit.
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

temporarios=()
trap 'rm -rf "${temporarios[@]}"' EXIT
mkdir -p build-fuzz/falhas
falhou=()
for alvo in "${alvos[@]}"; do
    corpus=$(mktemp -d)
    temporarios+=("$corpus")
    cp -R "fuzz/corpus/$alvo/." "$corpus/"
    echo "== $alvo: ${tempo}s"
    # shellcheck disable=SC2086 # the options are separate words
    if ! "build-fuzz/bin/$alvo" "$corpus" ${opcoes[$alvo]:-} -max_total_time="$tempo" -rss_limit_mb=2048 \
        -timeout=10 -print_final_stats=1 -artifact_prefix="build-fuzz/falhas/$alvo-"; then
        falhou+=("$alvo")
    fi
done

if [ ${#falhou[@]} -gt 0 ]; then
    echo "fuzz.sh: failed: ${falhou[*]} (inputs in build-fuzz/falhas/)" >&2
    exit 1
fi
echo "fuzz.sh: every target ran ${tempo}s without a failure"

#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer in build-fuzz and runs each one for a bounded
# time on a copy of its seed corpus (fuzz/corpus/<target>). Fails when a target crashes, runs
# out of memory, hangs on one input or trips a sanitizer; the input that did it is kept in
# build-fuzz/falhas/ and the target's output in build-fuzz/saida/<target>.txt.
#   scripts/fuzz.sh                         every target, FUZZ_TEMPO (20) seconds each
#   FUZZ_TEMPO=300 scripts/fuzz.sh          longer runs
#   scripts/fuzz.sh fuzz_ini                only the targets named
#   scripts/fuzz.sh fuzz_ini=60 fuzz_csv    a time of its own for a target
# The targets run FUZZ_JOBS at a time (each is one process on one core; default: every core).
# Only the named targets are built, each from its reader's sources and the few libraries the
# reader needs (fuzz/CMakeLists.txt).
set -euo pipefail

raiz=$(cd "$(dirname "$0")/.." && pwd)
cd "$raiz"

tempo=${FUZZ_TEMPO:-20}
todos=(fuzz_planilha fuzz_xls fuzz_csv fuzz_ini fuzz_texto fuzz_json fuzz_retorno fuzz_dbf fuzz_di
    fuzz_expressao fuzz_layout fuzz_validacao)
pedidos=("$@")
[ ${#pedidos[@]} -eq 0 ] && pedidos=("${todos[@]}")
alvos=()
declare -A tempos
for p in "${pedidos[@]}"; do
    alvo=${p%%=*}
    t=$tempo
    [ "$p" != "$alvo" ] && t=${p#*=}
    if ! [[ "$t" =~ ^[0-9]+$ ]] || [ "$t" -eq 0 ]; then
        echo "fuzz.sh: $alvo: the time must be a whole number of seconds, not '$t'" >&2
        exit 2
    fi
    alvos+=("$alvo")
    tempos[$alvo]=$t
done
paralelos=${FUZZ_JOBS:-$(nproc)}

# Options of single targets. The return-file reader gets inputs up to 1 MB: room for an element
# with tens of thousands of attributes, the shape that once kept the XML reader busy for minutes.
declare -A opcoes=([fuzz_retorno]="-max_len=1048576")

cxx=$(command -v clang++ || command -v clang++-14 || true)
cc=$(command -v clang || command -v clang-14 || true)
if [ -z "$cxx" ] || [ -z "$cc" ]; then
    echo "fuzz.sh: clang is needed (clang-14 and libclang-rt-14-dev on Debian 12)" >&2
    exit 2
fi

# The same cache settings as the test command: a clone in another folder reuses the objects.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$raiz}"
export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-true}"

cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" \
    -DPRAVENTUM_FUZZ=ON -DPRAVENTUM_TESTS=OFF -DPRAVENTUM_BENCH=OFF
cmake --build build-fuzz -j "${FUZZ_JOBS:-$(nproc)}" --target "${alvos[@]}"

# The targets write each input to a file: a folder in memory keeps that cheap.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then
    export TMPDIR=/dev/shm
fi
# Leak reports stay off as in the tests: Qt keeps caches until exit.
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

mkdir -p build-fuzz/falhas build-fuzz/saida

# One target: its corpus copy, its run, its output in build-fuzz/saida/<target>.txt.
roda() {
    local alvo=$1 corpus
    corpus=$(mktemp -d)
    cp -R "fuzz/corpus/$alvo/." "$corpus/"
    local estado=0
    # shellcheck disable=SC2086 # the options are separate words
    "build-fuzz/bin/$alvo" "$corpus" ${opcoes[$alvo]:-} -max_total_time="${tempos[$alvo]}" \
        -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 \
        -artifact_prefix="build-fuzz/falhas/$alvo-" >"build-fuzz/saida/$alvo.txt" 2>&1 || estado=$?
    rm -rf "$corpus"
    return $estado
}

declare -A processos=()
falhou=()
espera_um() {
    # Waits for any running target and reports how it ended.
    local pid='' estado=0 alvo
    wait -n -p pid "${!processos[@]}" || estado=$?
    alvo=${processos[$pid]}
    unset "processos[$pid]"
    if [ "$estado" -eq 0 ]; then
        echo "== $alvo: ${tempos[$alvo]}s, $(grep -o 'stat::number_of_executed_units: *[0-9]*' \
            "build-fuzz/saida/$alvo.txt" | grep -o '[0-9]*$' || echo '?') inputs"
    else
        echo "== $alvo: FAILED (build-fuzz/saida/$alvo.txt)" >&2
        tail -n 40 "build-fuzz/saida/$alvo.txt" >&2
        falhou+=("$alvo")
    fi
}
for alvo in "${alvos[@]}"; do
    while [ ${#processos[@]} -ge "$paralelos" ]; do
        espera_um
    done
    roda "$alvo" &
    processos[$!]=$alvo
done
while [ ${#processos[@]} -gt 0 ]; do
    espera_um
done

if [ ${#falhou[@]} -gt 0 ]; then
    echo "fuzz.sh: failed: ${falhou[*]} (inputs in build-fuzz/falhas/)" >&2
    exit 1
fi
echo "fuzz.sh: ${#alvos[@]} targets ran their time without a failure"

#!/usr/bin/env bash
# Builds the benches (Release, build-bench) and runs them one after the other, so that no two
# share the machine. Without a DISPLAY an Xvfb is started for the run, so that bench_inicio
# measures the start on X11 as well as without a screen.
#   scripts/bench.sh                          every bench
#   scripts/bench.sh bench_inicio bench_ras_listas
#   BENCH_JOBS=2 scripts/bench.sh             build jobs (2 by default)
set -euo pipefail

raiz=$(cd "$(dirname "$0")/.." && pwd)
cd "$raiz"

alvos=("$@")
[ ${#alvos[@]} -eq 0 ] && alvos=(bench_inicio bench_dataset bench_pesquisa bench_esquema bench_json
    bench_conciliacao bench_importacao bench_ras bench_retorno bench_rvs bench_ras_listas bench_rf bench_lotes)

cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DPRAVENTUM_TESTS=OFF \
    -DPRAVENTUM_BENCH=ON >/dev/null
cmake --build build-bench -j "${BENCH_JOBS:-2}" --target "${alvos[@]}"

xvfb=
if [ -z "${DISPLAY:-}" ] && command -v Xvfb >/dev/null; then
    for n in $(seq 90 120); do
        if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then
            Xvfb ":$n" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
            xvfb=$!
            export DISPLAY=":$n"
            for _ in $(seq 50); do
                [ -e "/tmp/.X11-unix/X$n" ] && break
                sleep 0.1
            done
            break
        fi
    done
fi
trap '[ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true' EXIT

for alvo in "${alvos[@]}"; do
    echo "== $alvo"
    (cd build-bench && "./bin/$alvo")
done

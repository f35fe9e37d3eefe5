#!/usr/bin/env bash
# Sets up a Debian 12 machine, builds Praventum and then either starts it ("run") or runs every
# test headless ("test"). Run as root or through sudo; "run" starts the program as the user who
# called sudo.
set -euo pipefail

acao=${1:-run}
raiz=$(cd "$(dirname "$0")/.." && pwd)
cd "$raiz"

# The compiler cache: paths are hashed relative to the source root, so that a clone in another
# folder reuses the objects of an earlier one (the machine's cache folder is kept between runs).
# Room for a test build, a fuzz build and a release build.
export CCACHE_BASEDIR="$raiz"
export CCACHE_NOHASHDIR=true
if command -v ccache >/dev/null 2>&1 && [ -z "${CCACHE_MAXSIZE:-}" ]; then
    # A machine that already allows more keeps its own limit.
    maximo=$(ccache -k max_size 2>/dev/null || echo 0)
    case "$maximo" in
    *T) ;;
    *G) [ "${maximo%%[!0-9]*}" -ge 12 ] || export CCACHE_MAXSIZE=12G ;;
    *) export CCACHE_MAXSIZE=12G ;;
    esac
fi

# Time budget of the test command: CI stops a run at 90 minutes. After each phase the time it
# took is printed with the projected total (the phases still to come at their expected time on
# this many cores, scaled by how the run has gone so far); a projection past the limit is a
# warning that names the phase that ran over.
limite_min=90
# Expected seconds of each phase on two cores with an empty compiler cache (measured; the
# package set-up depends on the network and is not counted).
declare -A previsto=([pacotes]=0 [formato]=10 [configuracao]=20 [compilacao]=1600 [programa]=480
    [fuzz]=300 [ctest]=740)
declare -A nome_fase=([pacotes]="package set-up" [formato]="format check" [configuracao]="configure"
    [compilacao]="build" [programa]="program build and first start" [fuzz]="fuzz" [ctest]="ctest")
fases=(pacotes formato configuracao compilacao programa fuzz ctest)
inicio_run=$SECONDS
gasto_medido=0
gasto_previsto=0
inicio_fase=$SECONDS
fase_atual=""
nucleos=$(nproc)
previsto_aqui() {
    # The expected seconds of a phase on this machine: the heavy phases share out over the cores.
    local f=$1
    case "$f" in
    compilacao | programa | fuzz | ctest) echo $((previsto[$f] * 2 / (nucleos < 2 ? 2 : nucleos))) ;;
    *) echo "${previsto[$f]}" ;;
    esac
}
mmss() { printf '%d:%02d' $(($1 / 60)) $(($1 % 60)); }
# Processor seconds (user and system) of every finished command of this script so far, in
# $processador: on a machine shared with other work, a phase's processor time over the cores
# shows what it would take alone. (`times` runs in this shell: in a subshell it would count
# only the subshell's own children.)
arquivo_tempos=$(mktemp)
processador=0
le_processador() {
    local u s
    times >"$arquivo_tempos"
    read -r u s < <(tail -n 1 "$arquivo_tempos")
    processador=$(awk -v u="$u" -v s="$s" 'function seg(t){split(t,a,"m"); return a[1]*60+a[2]}
        BEGIN{printf "%d", seg(u)+seg(s)}')
}
cpu_fase=0
comeca_fase() {
    fase_atual=$1
    inicio_fase=$SECONDS
    le_processador
    cpu_fase=$processador
    echo "== time: ${nome_fase[$fase_atual]} starts at $(mmss $((SECONDS - inicio_run)))"
}
termina_fase() {
    local gasto=$((SECONDS - inicio_fase)) esperado restante=0 f depois=0 total fator=100
    le_processador
    esperado=$(previsto_aqui "$fase_atual")
    # What is left is scaled up by how much slower than expected the heavy phases went so far
    # (a slow or busy machine).
    case "$fase_atual" in
    compilacao | programa | fuzz | ctest)
        gasto_medido=$((gasto_medido + gasto))
        gasto_previsto=$((gasto_previsto + esperado))
        ;;
    esac
    [ $gasto_previsto -gt 0 ] && fator=$((gasto_medido * 100 / gasto_previsto))
    # Never below the expectation: a warm cache shortens the build, not the tests.
    [ $fator -lt 100 ] && fator=100
    for f in "${fases[@]}"; do
        [ $depois -eq 1 ] && restante=$((restante + $(previsto_aqui "$f")))
        [ "$f" = "$fase_atual" ] && depois=1
    done
    total=$((SECONDS - inicio_run + restante * fator / 100))
    echo "== time: ${nome_fase[$fase_atual]} took $(mmss $gasto) (processor $(mmss $((processador - cpu_fase)));" \
        "expected $(mmss "$esperado") on $nucleos cores, empty cache); $(mmss $((SECONDS - inicio_run)))" \
        "so far, about $(((total + 59) / 60)) of $limite_min minutes in all"
    if [ $total -gt $((limite_min * 60)) ]; then
        echo "== time: WARNING: this run is on course to pass CI's $limite_min minutes" \
            "(${nome_fase[$fase_atual]} took $(mmss $gasto) against $(mmss "$esperado") expected)" >&2
    fi
    fase_atual=""
}
# A phase that fails still says how long it ran.
termina_com_falha() {
    local estado=$?
    rm -f "$arquivo_tempos"
    if [ $estado -ne 0 ] && [ -n "$fase_atual" ]; then
        echo "== time: ${nome_fase[$fase_atual]} failed after $(mmss $((SECONDS - inicio_fase)));" \
            "$(mmss $((SECONDS - inicio_run))) in all" >&2
    fi
}

sudo_se_preciso() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

pacotes=(
    build-essential cmake ninja-build ccache pkg-config
    qt6-base-dev qt6-base-dev-tools libqt6sql6-ibase qt6-translations-l10n
    qt6-webengine-dev qt6-webengine-dev-tools libqt6webenginewidgets6 libqt6opengl6-dev
    firebird3.0-server-core firebird3.0-server firebird3.0-utils firebird-dev libfbclient2
    libzip-dev libxlsxwriter-dev libfreexl-dev libshp-dev libssl-dev openssl
    libgtest-dev libgmock-dev googletest libcpp-httplib-dev
    xvfb xauth xdotool fonts-dejavu-core poppler-utils
    clang clang-format libclang-rt-14-dev python3
)
if [ "$acao" = test ]; then
    trap termina_com_falha EXIT
    comeca_fase pacotes
fi
faltando=()
for p in "${pacotes[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || faltando+=("$p")
done
if [ ${#faltando[@]} -gt 0 ]; then
    sudo_se_preciso apt-get update
    sudo_se_preciso env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${faltando[@]}"
fi
[ "$acao" = test ] && termina_fase

jobs=$(nproc)
case "$acao" in
run)
    # The program and what it loads (the portal library, leitor_xls, layouts and pictures):
    # neither the tests nor the benchmarks (scripts/bench.sh builds those in build-bench).
    cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DPRAVENTUM_TESTS=OFF \
        -DPRAVENTUM_BENCH=OFF
    cmake --build build-release -j "$jobs"
    # The program runs as the user who called the set-up through sudo, never as root: that
    # user owns the program folder it writes (PRAVENTO.INI, the database, the logs).
    if [ "$(id -u)" -eq 0 ] && [ -n "${SUDO_USER:-}" ] && [ "$SUDO_USER" != root ]; then
        chown -R "$SUDO_USER": build-release/bin
        exec runuser -u "$SUDO_USER" -- ./build-release/bin/praventum "${@:2}"
    fi
    exec ./build-release/bin/praventum "${@:2}"
    ;;
test)
    # The tracked C++ follows .clang-format (hand-aligned tables keep "clang-format off").
    comeca_fase formato
    if [ -d .git ] || git rev-parse --git-dir >/dev/null 2>&1; then
        git ls-files -z '*.cpp' '*.h' | xargs -0 -P "$jobs" -n 40 clang-format --style=file --dry-run -Werror
    fi
    termina_fase
    werror=OFF
    [ "${CI:-}" = "true" ] && werror=ON
    # The tests run with address and undefined-behaviour checks. Leak reports are off: the
    # Firebird client and the web engine keep caches until exit. The web engine itself trips
    # one new/delete size check inside its own library, which is switched off as well.
    # Debug information is line tables only (-g1): the sanitizers' reports still name the file,
    # line and function of every frame, and compiling and linking take about a third less.
    # The tree's libraries are shared objects here: copied into each test program, they
    # filled some 17 GB of disk; shared, the folder takes about 4.5.
    comeca_fase configuracao
    cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug \
        -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DCMAKE_C_FLAGS_DEBUG=-g1 \
        -DPRAVENTUM_WERROR="$werror" -DPRAVENTUM_SANITIZE=ON -DPRAVENTUM_BENCH=OFF \
        -DPRAVENTUM_COMPARTILHADAS=ON
    # Every #include must be of the file's own target or of one it links (the configure step
    # has already refused a core library that reaches Qt Widgets).
    python3 scripts/checa_includes.py build-test
    # The program's own build (no tests, no benchmarks, as the run command configures it): the
    # tests reach the tree's libraries as shared objects, the program the user runs links them
    # statically, so it is built and started in a phase of its own below.
    cmake -S . -B build-test/programa -G Ninja -DCMAKE_BUILD_TYPE=Release -DPRAVENTUM_TESTS=OFF \
        -DPRAVENTUM_BENCH=OFF >/dev/null
    termina_fase
    comeca_fase compilacao
    cmake --build build-test -j "$jobs"
    termina_fase
    # The program as the run command builds it (Release, the tree's libraries linked
    # statically), started once on an empty program folder under a virtual X server: the first
    # start's questions typed in, the database created, the main window reached, a clean end.
    comeca_fase programa
    cmake --build build-test/programa -j "$jobs"
    bash scripts/primeira_partida.sh build-test/programa/bin/praventum build-test/primeira_partida
    termina_fase
    # The readers of outside input under libFuzzer, a bounded run each (seconds per target;
    # FUZZ_TEMPO, when set, gives every target that time instead). They run one per core.
    comeca_fase fuzz
    fuzz_alvos=(fuzz_planilha=20 fuzz_xls=20 fuzz_csv=20 fuzz_ini=20 fuzz_texto=20 fuzz_json=20
        fuzz_retorno=20 fuzz_dbf=20 fuzz_di=20 fuzz_expressao=20 fuzz_layout=20 fuzz_validacao=20)
    if [ -n "${FUZZ_TEMPO:-}" ]; then
        fuzz_alvos=("${fuzz_alvos[@]%%=*}")
    fi
    FUZZ_JOBS="$jobs" bash scripts/fuzz.sh "${fuzz_alvos[@]}"
    termina_fase
    export ASAN_OPTIONS=detect_leaks=0:new_delete_type_mismatch=0
    export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
    export QT_QPA_PLATFORM=offscreen
    export QTWEBENGINE_CHROMIUM_FLAGS="--no-sandbox --disable-gpu"
    comeca_fase ctest
    # ctest starts the costliest tests first: the times of earlier runs in this folder, else
    # the times kept in tests/custos.txt (a fresh clone), else the cost each test was given.
    if [ ! -s build-test/Testing/Temporary/CTestCostData.txt ] && [ -s tests/custos.txt ]; then
        mkdir -p build-test/Testing/Temporary
        cp tests/custos.txt build-test/Testing/Temporary/CTestCostData.txt
    fi
    (cd build-test && ctest --output-on-failure -j "$jobs" --timeout 600)
    termina_fase
    echo "== time: the test command took $(mmss $((SECONDS - inicio_run)))"
    ;;
*)
    echo "usage: $0 run|test" >&2
    exit 2
    ;;
esac

#!/usr/bin/env bash
# Sets up a Debian 12 machine, builds Praventum and then either starts it ("run") or runs every
# test headless ("test"). Run as root or through sudo; "run" starts the program as the user who
# called sudo.
set -euo pipefail

acao=${1:-run}
raiz=$(cd "$(dirname "$0")/.." && pwd)
cd "$raiz"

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
    xvfb xauth fonts-dejavu-core poppler-utils
    clang clang-format libclang-rt-14-dev python3
)
faltando=()
for p in "${pacotes[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || faltando+=("$p")
done
if [ ${#faltando[@]} -gt 0 ]; then
    sudo_se_preciso apt-get update
    sudo_se_preciso env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${faltando[@]}"
fi

jobs=$(nproc)
case "$acao" in
run)
    cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DPRAVENTUM_TESTS=OFF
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
    if [ -d .git ] || git rev-parse --git-dir >/dev/null 2>&1; then
        git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --style=file --dry-run -Werror
    fi
    werror=OFF
    [ "${CI:-}" = "true" ] && werror=ON
    # The tests run with address and undefined-behaviour checks. Leak reports are off: the
    # Firebird client and the web engine keep caches until exit. The web engine itself trips
    # one new/delete size check inside its own library, which is switched off as well.
    cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug \
        -DPRAVENTUM_WERROR="$werror" -DPRAVENTUM_SANITIZE=ON -DPRAVENTUM_BENCH=OFF
    # Every #include must be of the file's own target or of one it links (the configure step
    # has already refused a core library that reaches Qt Widgets).
    python3 scripts/checa_includes.py build-test
    cmake --build build-test -j "$jobs"
    # The readers of outside input under libFuzzer, a bounded run each.
    FUZZ_JOBS="$jobs" FUZZ_TEMPO="${FUZZ_TEMPO:-20}" bash scripts/fuzz.sh
    export ASAN_OPTIONS=detect_leaks=0:new_delete_type_mismatch=0
    export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
    export QT_QPA_PLATFORM=offscreen
    export QTWEBENGINE_CHROMIUM_FLAGS="--no-sandbox --disable-gpu"
    cd build-test
    ctest --output-on-failure -j "$jobs" --timeout 600
    ;;
*)
    echo "usage: $0 run|test" >&2
    exit 2
    ;;
esac

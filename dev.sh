#!/usr/bin/env bash
# One entry point for a fresh Debian 12 machine:
#   ./dev.sh start   install what is missing, build, install the VST3 bundle
#                    into ~/.vst3 and start the standalone program
#   ./dev.sh test    install what is missing, build and run every test
#   ./dev.sh bench   build and run the benchmarks
#   ./dev.sh sanitize  the same as test, built with AddressSanitizer and
#                    UndefinedBehaviorSanitizer in a build folder of its own
# Non-interactive and idempotent; works as root or, through sudo, as a user.
set -euo pipefail
cd "$(dirname "$0")"

packages=(
    build-essential cmake ninja-build pkg-config ccache
    juce-modules-source juce-tools
    libgtest-dev libgmock-dev libbenchmark-dev
    libjack-jackd2-dev xvfb xauth clang-format
    imagemagick xdotool x11-utils
)

install_missing() {
    local missing=()
    for p in "${packages[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        if ! command -v sudo >/dev/null; then
            echo "missing packages: ${missing[*]}; install them as root, or install sudo" >&2
            exit 1
        fi
        sudo=(sudo)
    fi
    echo "installing: ${missing[*]}"
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
}

build_dir=${ZQ418_BUILD_DIR:-build}
jobs=${ZQ418_JOBS:-$(nproc)}

configure() {
    local launcher=()
    command -v ccache >/dev/null && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" "$@"
}

case "${1:-}" in
    start)
        install_missing
        configure -DZQ418_BUILD_TESTS=OFF -DZQ418_BUILD_BENCH=OFF
        cmake --build "$build_dir" -j "$jobs" --target ZQ418_VST3 ZQ418_Standalone
        mkdir -p "$HOME/.vst3"
        rm -rf "$HOME/.vst3/ZQ-418 Squelchtron.vst3"
        cp -r "$build_dir/ZQ418_artefacts/RelWithDebInfo/VST3/ZQ-418 Squelchtron.vst3" "$HOME/.vst3/"
        echo "installed $HOME/.vst3/ZQ-418 Squelchtron.vst3"
        exec "$build_dir/ZQ418_artefacts/RelWithDebInfo/Standalone/ZQ-418 Squelchtron"
        ;;
    test)
        install_missing
        configure -DZQ418_BUILD_TESTS=ON -DZQ418_BUILD_BENCH=OFF
        cmake --build "$build_dir" -j "$jobs"
        cd "$build_dir"
        ctest -j "$jobs" --output-on-failure
        ;;
    sanitize)
        install_missing
        build_dir=$build_dir-sanitize
        configure -DZQ418_BUILD_TESTS=ON -DZQ418_BUILD_BENCH=OFF -DZQ418_SANITIZE=ON
        cmake --build "$build_dir" -j "$jobs"
        cd "$build_dir"
        ctest -j "$jobs" --output-on-failure
        ;;
    bench)
        install_missing
        configure -DZQ418_BUILD_BENCH=ON
        cmake --build "$build_dir" -j "$jobs"
        for b in "$build_dir"/bench/zq418_bench_*; do
            [ -x "$b" ] && "$b"
        done
        ;;
    *)
        echo "usage: $0 start|test|sanitize|bench" >&2
        exit 2
        ;;
esac

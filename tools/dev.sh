#!/bin/sh
# Sets up a Debian 12 machine for Quorvane, builds it, and plays it or runs every test.
#   tools/dev.sh play   install what is missing, build, start the game
#   tools/dev.sh test   install what is missing, build, run every test: the plain build, the same
#                       tests built with sanitizers, and a short run of every fuzz target
#   tools/dev.sh web    install what is missing, build the web page into build-web/ (the data made
#                       by the native generator in build/); "web test" also plays it in headless
#                       Chromium and compares its frames with the native renderer's
# Runs as root or through sudo. Builds into build/, build-lto/, build-sanitize/, build-fuzz/ and build-web/.
set -eu

cd "$(dirname "$0")/.."

BUILD_PACKAGES="g++ cmake ninja-build pkg-config libsdl2-dev libsdl2-mixer-dev libglu1-mesa-dev
libgl1-mesa-dri libegl-mesa0 libmp3lame-dev libmpg123-dev libgtest-dev libgmock-dev libbenchmark-dev"
TEST_PACKAGES="xvfb xdotool xfonts-base x11-utils imagemagick python3 clang libclang-rt-14-dev"

install_missing() {
    missing=""
    for package in "$@"; do
        status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
        case "$status" in
            *"install ok installed"*) ;;
            *) missing="$missing $package" ;;
        esac
    done
    [ -z "$missing" ] && return 0
    echo "Installing:$missing"
    if [ "$(id -u)" -eq 0 ]; then
        run_as_root=""
    elif command -v sudo >/dev/null 2>&1; then
        run_as_root="sudo"
    else
        echo "These packages are missing and neither root nor sudo is available:$missing" >&2
        exit 1
    fi
    $run_as_root env DEBIAN_FRONTEND=noninteractive apt-get update -q
    # shellcheck disable=SC2086
    $run_as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $missing
}

build() {
    dir=$1
    shift
    cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
    cmake --build "$dir"
}

case "${1:-}" in
    play)
        # shellcheck disable=SC2086
        install_missing $BUILD_PACKAGES
        build build -DQUORVANE_TESTS=OFF
        if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
            echo "No display found (DISPLAY and WAYLAND_DISPLAY are unset): the game was built in build/ but" >&2
            echo "needs a graphical desktop to start. Run 'cd build && ./quorvane' from a desktop session." >&2
            exit 1
        fi
        shift
        cd build && exec ./quorvane "$@"
        ;;
    test)
        # shellcheck disable=SC2086
        install_missing $BUILD_PACKAGES $TEST_PACKAGES
        jobs=$(nproc)
        echo "== Check that every include points down the layers"
        python3 tools/check_includes.py

        echo "== Build and test"
        build build -DQUORVANE_TESTS=ON
        # The damaged-data run looks for sanitizer reports, so it runs in the sanitizer build only.
        ctest --test-dir build --output-on-failure -j "$jobs" --timeout 600 -E '^damaged_data$'

        echo "== Build and test with link-time optimisation"
        build build-lto -DQUORVANE_TESTS=ON -DCMAKE_INTERPROCEDURAL_OPTIMIZATION=ON
        ctest --test-dir build-lto --output-on-failure -j "$jobs" --timeout 600 -E '^damaged_data$'

        echo "== Build and test with AddressSanitizer and UndefinedBehaviorSanitizer"
        build build-sanitize -DQUORVANE_TESTS=ON -DQUORVANE_SANITIZE=ON
        ASAN_OPTIONS=detect_leaks=1 \
        LSAN_OPTIONS=suppressions=$PWD/tests/support/lsan.supp:print_suppressions=0 \
        UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
            ctest --test-dir build-sanitize --output-on-failure -j "$jobs" --timeout 900

        echo "== Fuzz each reader of outside input for a short while"
        CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DQUORVANE_TESTS=ON -DQUORVANE_FUZZ=ON >/dev/null
        cmake --build build-fuzz --target quorvane_fuzz
        tests/fuzz/run.sh build-fuzz "${QUORVANE_FUZZ_SECONDS:-10}"
        ;;
    web)
        # shellcheck disable=SC2086
        install_missing $BUILD_PACKAGES emscripten chromium chromium-driver python3-selenium imagemagick
        # The data, and the native half of the frame comparison.
        cmake -S . -B build -G Ninja -DQUORVANE_TESTS=ON >/dev/null
        cmake --build build --target quorvane_data web_frame_scenes
        emcmake cmake -S . -B build-web -G Ninja -DQUORVANE_DATA_DIR="$PWD/build/data" >/dev/null
        cmake --build build-web
        if [ "${2:-}" = test ]; then
            ctest --test-dir build-web --output-on-failure -j 2 --timeout 300
        else
            echo "Built build-web/quorvane.html. Serve it and open http://127.0.0.1:8000/quorvane.html:"
            echo "    cd build-web && python3 -m http.server --bind 127.0.0.1 8000"
        fi
        ;;
    *)
        echo "usage: tools/dev.sh play|test|web [test]" >&2
        exit 2
        ;;
esac

#!/bin/sh
# Sets up a Debian 12 machine for Quorvane, builds it, and plays it, runs every test or packages it.
#   tools/dev.sh play      install what building and running the game needs, build, start the game
#   tools/dev.sh test      install what the tests need too, check the include directions, build,
#                          run every test: the plain build (warnings as errors), the plain suite
#                          built with clang for release with link-time optimisation, the same tests
#                          built with sanitizers, a short run of every fuzz target, and the web
#                          page's tests ("web test" below)
#   tools/dev.sh package   build the Debian package build-deb/quorvane_<version>_<arch>.deb
#   tools/dev.sh web       install what the web page needs, build it into build-web/ (the data made by
#                          the native generator in build/); "web test" also installs what its tests
#                          need and plays the page in headless Chromium, checks its command line, and
#                          compares its frames with the native renderer's
# Runs as the user: only apt-get is run as root (through sudo, which asks), and only when a package
# is missing; the list is shown first. Started through sudo, it installs and then builds as the user
# who called sudo, so the build folders stay theirs. Builds into build/ (and build-clang/,
# build-sanitize/, build-fuzz/, build-deb/, build-web/); a folder configured earlier keeps its generator.
set -eu

script=$(cd "$(dirname "$0")" && pwd)/$(basename "$0")
cd "$(dirname "$script")/.."

# Building and running the game: compiler, build tools, SDL2, SDL2_mixer, OpenGL, and the MP3 encoder
# of the data generator.
PLAY_PACKAGES="g++ cmake ninja-build pkg-config libsdl2-dev libsdl2-mixer-dev libglu1-mesa-dev
libgl1-mesa-dri libmp3lame-dev"
# The tests on top: GoogleTest, Google Benchmark, the offscreen GL driver, the MP3 decoder of the data
# tests, the X server and input tools of the end-to-end runs, clang for its build and the fuzzers
# (with llvm-ar for its link-time optimised libraries),
# the validators of the installed files (groff for the manual page) and the Debian packaging tools
# with lintian.
TEST_PACKAGES="libgtest-dev libgmock-dev libbenchmark-dev libegl-mesa0 libmpg123-dev xvfb xdotool xfonts-base
x11-utils imagemagick python3 clang llvm-14 libclang-rt-14-dev desktop-file-utils appstream groff-base dpkg-dev file
lintian"
# The Debian package on top of the game's: dpkg-shlibdeps finds the libraries' packages, in the
# programs that file picks out.
PACKAGE_PACKAGES="dpkg-dev file"
# The web page: emscripten (with binaryen and Node.js); its tests: headless Chromium, its WebDriver and
# Selenium for Debian's Python.
WEB_PACKAGES="emscripten"
WEB_TEST_PACKAGES="chromium chromium-driver python3-selenium"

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
    echo "These packages are missing and will be installed with apt-get:$missing"
    if [ "$(id -u)" -eq 0 ]; then
        as_root=""
    elif command -v sudo >/dev/null 2>&1; then
        echo "apt-get needs root: sudo will ask for your password."
        as_root="sudo"
    else
        echo "Neither root nor sudo is available: ask your administrator to install them with" >&2
        echo "  apt-get install$missing" >&2
        exit 1
    fi
    $as_root env DEBIAN_FRONTEND=noninteractive apt-get update -q
    # shellcheck disable=SC2086
    $as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $missing
}

# Started through sudo by someone else: after the packages, go on as that user.
continue_as_user() {
    if [ "$(id -u)" -eq 0 ] && [ -n "${SUDO_USER:-}" ] && [ "$SUDO_USER" != root ]; then
        echo "Building as $SUDO_USER, who started this through sudo."
        exec sudo -H -u "$SUDO_USER" -- sh "$script" "$@"
    fi
}

# configure DIR CMAKE-OPTIONS...: with Ninja, unless DIR was configured before (its generator stays).
configure() {
    dir=$1
    shift
    if [ -e "$dir" ] && [ ! -w "$dir" ]; then
        echo "$dir/ belongs to $(stat -c %U "$dir") and cannot be written (made by an earlier run as root?)." >&2
        echo "Remove it with 'sudo rm -rf $dir' and run this again." >&2
        exit 1
    fi
    if [ -f "$dir/CMakeCache.txt" ]; then
        cmake -S . -B "$dir" "$@" >/dev/null
    else
        cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
    fi
}

# build DIR CMAKE-OPTIONS...: configures and builds everything.
build() {
    configure "$@"
    cmake --build "$1" --parallel "$(nproc)"
}

command=${1:-}
[ $# -gt 0 ] && shift
case "$command" in
    play)
        # shellcheck disable=SC2086
        install_missing $PLAY_PACKAGES
        continue_as_user play "$@"
        build build -DQUORVANE_TESTS=OFF -DQUORVANE_WERROR=OFF
        if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
            echo "No display found (DISPLAY and WAYLAND_DISPLAY are unset): the game was built in build/ but" >&2
            echo "needs a graphical desktop to start. Run 'build/quorvane' from a desktop session." >&2
            exit 1
        fi
        cd build && exec ./quorvane "$@"
        ;;
    test)
        # shellcheck disable=SC2086
        install_missing $PLAY_PACKAGES $TEST_PACKAGES
        continue_as_user test "$@"
        jobs=$(nproc)
        echo "== Check that every include points down the layers"
        python3 tools/check_includes.py

        echo "== Build and test"
        build build -DQUORVANE_TESTS=ON -DQUORVANE_WERROR=ON
        # The damaged-data run looks for sanitizer reports, so it runs in the sanitizer build only.
        ctest --test-dir build --output-on-failure -j "$jobs" --timeout 600 -E '^damaged_data$'

        echo "== Build with clang, optimised for release with link-time optimisation, and test"
        # What another compiler can change: the logic and GL tests, and the kept recordings played
        # back with every pass matching. The programs played under X, the packaging, the scripted
        # games that make the recordings and their real-layer playbacks are left to the two gcc
        # builds, for time; so is the allocation test, which names the code that allocates by its
        # call stack: link-time inlining folds the test layers' recording into the game's routines.
        CXX=clang++ build build-clang -DCMAKE_BUILD_TYPE=Release -DCMAKE_INTERPROCEDURAL_OPTIMIZATION=ON \
            -DQUORVANE_TESTS=ON -DQUORVANE_WERROR=ON
        ctest --test-dir build-clang --output-on-failure -j "$jobs" --timeout 600 -LE x11 \
            -E '^(packaging_deb|alloc_play_test|Scenarios/MakeRecording\..*|Offscreen/PlaybackTest\..*)$'

        echo "== Build and test with AddressSanitizer and UndefinedBehaviorSanitizer"
        build build-sanitize -DQUORVANE_TESTS=ON -DQUORVANE_WERROR=ON -DQUORVANE_SANITIZE=ON
        ASAN_OPTIONS=detect_leaks=1 \
        LSAN_OPTIONS=suppressions=$PWD/tests/support/lsan.supp:print_suppressions=0 \
        UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
            ctest --test-dir build-sanitize --output-on-failure -j "$jobs" --timeout 900

        echo "== Fuzz each reader of outside input for a short while"
        CXX=clang++ configure build-fuzz -DQUORVANE_TESTS=ON -DQUORVANE_WERROR=ON -DQUORVANE_FUZZ=ON
        cmake --build build-fuzz --parallel "$jobs" --target quorvane_fuzz
        tests/fuzz/run.sh build-fuzz "${QUORVANE_FUZZ_SECONDS:-10}"

        echo "== Build the web page and play it in headless Chromium"
        exec sh "$script" web test
        ;;
    package)
        # shellcheck disable=SC2086
        install_missing $PLAY_PACKAGES $PACKAGE_PACKAGES
        continue_as_user package "$@"
        # Debian's games layout: the program in /usr/games, the data in /usr/share/games/quorvane.
        build build-deb -DCMAKE_BUILD_TYPE=Release -DQUORVANE_TESTS=OFF -DQUORVANE_WERROR=OFF \
            -DQUORVANE_INSTALL_BINDIR=games
        (cd build-deb && cpack -G DEB)
        ;;
    web)
        # The page: emscripten, with the data from the native build. Its tests: what the native tests
        # need (the native half of the frame comparison and the scripted player that records a game
        # with the data are built there), headless Chromium with its WebDriver and Selenium, and
        # ImageMagick to read the pictures.
        if [ "${1:-}" = test ]; then
            # shellcheck disable=SC2086
            install_missing $PLAY_PACKAGES $TEST_PACKAGES $WEB_PACKAGES $WEB_TEST_PACKAGES
            continue_as_user web "$@"
            configure build -DQUORVANE_TESTS=ON -DQUORVANE_WERROR=ON
            cmake --build build --parallel "$(nproc)" --target quorvane_data web_frame_scenes make_recordings
        else
            # shellcheck disable=SC2086
            install_missing $PLAY_PACKAGES $WEB_PACKAGES
            continue_as_user web "$@"
            configure build -DQUORVANE_TESTS=OFF -DQUORVANE_WERROR=OFF
            cmake --build build --parallel "$(nproc)" --target quorvane_data
        fi
        if [ ! -f build-web/CMakeCache.txt ]; then
            emcmake cmake -S . -B build-web -G Ninja -DQUORVANE_DATA_DIR="$PWD/build/data" -DQUORVANE_WERROR=ON >/dev/null
        fi
        cmake --build build-web --parallel "$(nproc)"
        if [ "${1:-}" = test ]; then
            ctest --test-dir build-web --output-on-failure -j 2 --timeout 300
        else
            echo "Built build-web/quorvane.html. Serve it and open http://127.0.0.1:8000/quorvane.html:"
            echo "    cd build-web && python3 -m http.server --bind 127.0.0.1 8000"
        fi
        ;;
    *)
        echo "usage: tools/dev.sh play|test|package|web [test]" >&2
        exit 2
        ;;
esac

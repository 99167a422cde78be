# Helpers of the end-to-end runs: a scratch folder to play in, the program started in it, keys held
# like a player holds them, and waits with time limits. Sourced by the e2e_*.sh scripts, which run
# under their own Xvfb (tests/support/with-xvfb.sh) with the program and its data folder as arguments.
set -u

PROGRAM=$1
DATA=$2
WORK=$(mktemp -d)
trap 'stop_all; rm -rf "$WORK"' EXIT
mkdir "$WORK/screenshots"
ln -s "$DATA" "$WORK/data"
PIDS=""

fail() {
    echo "FAIL: $*" >&2
    for err in "$WORK"/*.err; do
        [ -s "$err" ] && { echo "--- $(basename "$err"):" >&2; cat "$err" >&2; }
    done
    exit 1
}

# Asks every copy still running to close (a termination signal closes like the close command), then
# ends the ones that do not.
stop_all() {
    for pid in $PIDS; do kill "$pid" 2>/dev/null; done
    for _ in $(seq 1 20); do
        alive=""
        for pid in $PIDS; do kill -0 "$pid" 2>/dev/null && alive="$alive $pid"; done
        [ -z "$alive" ] && return 0
        sleep 0.1
    done
    for pid in $alive; do kill -9 "$pid" 2>/dev/null; done
}

# start NAME ARGS...: runs the program in the scratch folder; its exit code lands in NAME.rc.
start() {
    name=$1
    shift
    (cd "$WORK" && exec "$PROGRAM" "$@" >"$WORK/$name.out" 2>"$WORK/$name.err"; ) &
    eval "${name}_pid=$!"
    PIDS="$PIDS $!"
}

# finish NAME SECONDS: waits for the program to end and prints its exit code.
finish() {
    eval "pid=\$${1}_pid"
    tries=0
    while kill -0 "$pid" 2>/dev/null; do
        tries=$((tries + 1))
        [ $tries -gt $(($2 * 10)) ] && fail "$1 did not end within $2 s"
        sleep 0.1
    done
    wait "$pid"
}

# main_window: the id of the game's window, waiting up to 15 s for it.
main_window() {
    for _ in $(seq 1 150); do
        id=$(xdotool search --name '^Quorvane\.\.\.\.$' 2>/dev/null | head -n 1)
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.1
    done
    fail "no window titled Quorvane...."
}

# hold KEY [SECONDS]: a press long enough to be seen by the polled key state.
hold() {
    xdotool keydown "$1"
    sleep "${2:-0.2}"
    xdotool keyup "$1"
}

shots() { ls "$WORK/screenshots" | sed -n 's/^shot\([0-9]*\)\.bmp$/\1/p' | sort -n; }

# first_shots: holds F11 until the game screen is up and the first screenshot is written (the intro
# takes several seconds and takes no screenshots).
first_shots() {
    for _ in $(seq 1 60); do
        hold F11
        [ -e "$WORK/screenshots/shot0.bmp" ] && return 0
        sleep 0.3
    done
    fail "F11 wrote no screenshot"
}

# fresh_shot: holds F11 once more and prints the path of the newest screenshot.
fresh_shot() {
    before=$(shots | tail -n 1)
    hold F11
    sleep 0.2
    after=$(shots | tail -n 1)
    [ "$after" -gt "$before" ] || fail "holding F11 again wrote no screenshot"
    echo "$WORK/screenshots/shot$after.bmp"
}

# The share of pixels that differ by more than a few levels between two pictures of the same size.
differing_share() {
    compare -metric AE -fuzz 3% "$1" "$2" null: 2>&1 | awk -v size="$3" '{printf "%.4f", $1 / size}'
}

expect_eq() {
    [ "$1" = "$2" ] || fail "$3: got '$1', expected '$2'"
}

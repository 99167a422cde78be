# Helpers of the end-to-end runs: a scratch folder to play in, the program started in it, keys held
# like a player holds them, and waits with time limits. Sourced by the e2e_*.sh scripts, which run
# under their own Xvfb (tests/support/with-xvfb.sh) with the program and its data folder as arguments.
# Every wait polls with a time limit, and nothing counts on a key hold or a screenshot landing in a
# given frame: the game reads F11 once a pass, so on a busy machine a short hold can fall between two
# passes and a screenshot file can still be being written when it is first seen.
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

# start NAME ARGS...: runs the program in the scratch folder (through the command in RUN_WITH, if
# any); its exit code lands in NAME.rc.
RUN_WITH=""
start() {
    name=$1
    shift
    # shellcheck disable=SC2086
    (cd "$WORK" && exec $RUN_WITH "$PROGRAM" "$@" >"$WORK/$name.out" 2>"$WORK/$name.err"; ) &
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

# main_window: the id of the game's window, waiting up to 30 s for it.
main_window() {
    for _ in $(seq 1 300); do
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

SHOT_SIZE=921654  # a 640 x 480 screenshot, 24 bits a pixel with its header

shots() { ls "$WORK/screenshots" | sed -n 's/^shot\([0-9]*\)\.bmp$/\1/p' | sort -n; }

# newest_shot: the number of the newest screenshot, or -1.
newest_shot() { n=$(shots | tail -n 1); echo "${n:--1}"; }

# wait_complete N: waits up to 10 s until screenshot N has its full size.
wait_complete() {
    for _ in $(seq 1 100); do
        [ "$(stat -c %s "$WORK/screenshots/shot$1.bmp" 2>/dev/null)" = "$SHOT_SIZE" ] && return 0
        sleep 0.1
    done
    fail "screenshot $1 was not completed"
}

# first_shots: holds F11 until the game screen is up and the first screenshot is written (the intro
# takes several seconds and takes no screenshots).
first_shots() {
    for _ in $(seq 1 100); do
        hold F11
        [ -e "$WORK/screenshots/shot0.bmp" ] && { wait_complete 0; return 0; }
        sleep 0.3
    done
    fail "F11 wrote no screenshot"
}

# fresh_shot: holds F11 until a screenshot newer than the ones there is complete and prints its path;
# an unseen hold is held again, longer each time.
fresh_shot() {
    before=$(newest_shot)
    seconds=0.1
    for _ in $(seq 1 12); do
        hold F11 "$seconds"
        for _ in $(seq 1 10); do
            after=$(newest_shot)
            [ "$after" -gt "$before" ] && break 2
            sleep 0.1
        done
        seconds=$(awk "BEGIN{print ($seconds < 0.4) ? $seconds * 2 : 0.8}")
    done
    [ "$after" -gt "$before" ] || fail "holding F11 again wrote no screenshot"
    wait_complete "$after"
    echo "$WORK/screenshots/shot$after.bmp"
}

# same_as_screen TO_PNG GRAB LIMIT PIXELS: a fresh screenshot, turned by the command TO_PNG (given
# the screenshot's path) into $WORK/shot.png, against the screen grabbed right after by the command
# GRAB into $WORK/screen.png. Count what the rules allow: what moves on screen may move between the
# two, more of it the busier the machine, so a pair whose share of differing pixels is not under LIMIT is taken again, up to five
# times. Leaves the last share in SHARE and the last screenshot in SHOT.
same_as_screen() {
    for _ in 1 2 3 4 5; do
        SHOT=$(fresh_shot) || exit 1
        $2
        $1 "$SHOT"
        SHARE=$(differing_share "$WORK/shot.png" "$WORK/screen.png" "$4")
        awk "BEGIN{exit !($SHARE < $3)}" && return 0
    done
}

# The share of pixels that differ by more than a few levels between two pictures of the same size.
differing_share() {
    compare -metric AE -fuzz 3% "$1" "$2" null: 2>&1 | awk -v size="$3" '{printf "%.4f", $1 / size}'
}

expect_eq() {
    [ "$1" = "$2" ] || fail "$3: got '$1', expected '$2'"
}

#!/bin/sh
# The game shares the desktop: while another program's window has the focus the attract screen leaves
# the pointer alone; a running game keeps the mouse in its window; taking the focus away pauses the
# game (the picture stands still and the mouse goes free), coming back leaves it paused, and a press
# of F10 resumes it.
. "$(dirname "$0")/e2e_lib.sh"

# The game window's picture on screen (640 x 480 at 192, 144), captured from the X server.
capture() { import -window root -crop 640x480+192+144 +repage "$WORK/$1.png"; }
# 1 when two captures a moment apart are identical, else 0.
standing_still() {
    capture still-a
    sleep "${1:-0.5}"
    capture still-b
    differ=$(compare -metric AE "$WORK/still-a.png" "$WORK/still-b.png" null: 2>&1 | cut -d' ' -f1)
    [ "$differ" = 0 ] && echo 1 || echo 0
}
pointer() { xdotool getmouselocation | cut -d' ' -f1,2; }
# wait_for WHAT COMMAND EXPECTED SECONDS: polls the command until it prints the expected text.
wait_for() {
    tries=0
    while [ "$(eval "$2")" != "$3" ]; do
        tries=$((tries + 1))
        [ $tries -gt $(($4 * 10)) ] && fail "$1: got '$(eval "$2")', expected '$3' within $4 s"
        sleep 0.1
    done
}

start game -window -bpp 24
window=$(main_window) || exit 1
first_shots  # the attract screen is up
wait_for "the attract screen holds the pointer at the view's centre" pointer "x:512 y:384" 10

# Another program takes the focus: the pointer is the player's.
xmessage -geometry 120x40+0+0 "another program" >/dev/null 2>&1 &
PIDS="$PIDS $!"
other=""
for _ in $(seq 1 100); do
    other=$(xdotool search --name '^xmessage$' 2>/dev/null | head -n 1)
    [ -n "$other" ] && break
    sleep 0.1
done
[ -n "$other" ] || fail "no other program's window"
xdotool windowfocus --sync "$other"
expect_eq "$(xdotool getwindowfocus)" "$other" "focused window"
# The game hears of the focus loss some passes later: until then it may still pull the pointer back.
wait_for "the pointer left alone" "xdotool mousemove 700 700 && sleep 0.2 && pointer" "x:700 y:700" 10
for _ in $(seq 1 10); do
    expect_eq "$(pointer)" "x:700 y:700" "pointer while another program has the focus"
    sleep 0.1
done

# Back in the game: the attract screen holds the pointer again; a click starts a game, which keeps
# the mouse in the window (a move to the desktop's corner stops at the window's corner).
xdotool windowfocus --sync "$window"
wait_for "the pointer held again with the focus back" pointer "x:512 y:384" 10
# The click is given inside the window; one that a loaded machine's passes do not see is given again
# while the game has not started (the pointer then goes free of the corner, back to the centre).
kept=""
for _ in 1 2 3 4 5; do
    xdotool mousemove 512 384 mousedown 1
    sleep 0.5
    xdotool mouseup 1
    for _ in $(seq 1 30); do
        [ "$(xdotool mousemove 5 5 && sleep 0.05 && pointer)" = "x:192 y:144" ] && { kept=1; break; }
        sleep 0.05
    done
    [ -n "$kept" ] && break
done
[ -n "$kept" ] || fail "the mouse kept in the window in a running game: got '$(pointer)', expected 'x:192 y:144'"
expect_eq "$(standing_still)" 0 "a running game stands still"

# The focus goes away: the game pauses, the picture stands still and the mouse is free.
xdotool windowfocus --sync "$other"
wait_for "the game paused by the focus loss" standing_still 1 10
expect_eq "$(standing_still 1)" 1 "the paused picture a second later"
cp "$WORK/still-b.png" "$WORK/paused.png"
wait_for "the mouse let go" "xdotool mousemove 5 5 && sleep 0.05 && pointer" "x:5 y:5" 10

# Coming back leaves the game paused until F10.
xdotool windowfocus --sync "$window"
sleep 0.5
expect_eq "$(standing_still 1)" 1 "paused after coming back"
hold F10 0.15
wait_for "the game resumed by F10" standing_still 0 10

hold Escape
finish game 10
expect_eq "$?" 0 "exit code"
expect_eq "$(cat "$WORK/game.err")" "" "messages"
[ -n "${KEEP_PICTURES:-}" ] && cp "$WORK/paused.png" "$KEEP_PICTURES/"
echo "focus run passed"

#!/bin/sh
# A second copy brings the running one to the front and gives it the keyboard, then ends after its
# "FATAL ERROR" box; the first copy plays on and ends with Escape.
. "$(dirname "$0")/e2e_lib.sh"

start first -window -bpp 24
window=$(main_window) || exit 1
root=$(xwininfo -root | awk '/Window id/{print $4}')
# The start-up ends by giving the window the focus, at a moment of its own: the focus is taken away
# again until it stays away.
for _ in $(seq 1 50); do
    xdotool windowfocus --sync "$root"
    sleep 0.2
    [ "$(xdotool getwindowfocus)" != "$window" ] && break
done
[ "$(xdotool getwindowfocus)" != "$window" ] || fail "the first copy kept the focus"

start second -window -bpp 24
box=""
for _ in $(seq 1 300); do
    box=$(xwininfo -root -tree | awk '/"FATAL ERROR"/{print $1; exit}')
    [ -n "$box" ] && break
    sleep 0.1
done
[ -n "$box" ] || fail "the second copy showed no FATAL ERROR box"
# The running copy looks at the rendezvous four times a second, answering at its next look however
# long that takes on a busy machine.
for _ in $(seq 1 150); do
    [ "$(xdotool getwindowfocus)" = "$window" ] && break
    sleep 0.1
done
expect_eq "$(xdotool getwindowfocus)" "$window" "focused window after the second copy started"
expect_eq "$(xdotool search --name '^Quorvane\.\.\.\.$' | wc -l)" 1 "game windows"
xdotool key --window "$box" Return
finish second 20
expect_eq "$?" 0 "second copy's exit code"

hold Escape
finish first 10
expect_eq "$?" 0 "first copy's exit code"
echo "single-instance run passed"

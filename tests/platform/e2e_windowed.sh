#!/bin/sh
# Windowed at the desktop's depth: a 640 x 480 window titled "Quorvane....", centred; holding F11 writes
# numbered screenshots of what is on screen; Escape ends the program with exit code 0.
. "$(dirname "$0")/e2e_lib.sh"

start game -window -bpp 24
window=$(main_window) || exit 1
expect_eq "$(xdotool getwindowname "$window")" "Quorvane...." "title"
geometry=$(xwininfo -id "$window" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4}
    /Width:/{w=$2} /Height:/{h=$2} END{print w "x" h "+" x "+" y}')
expect_eq "$geometry" "640x480+192+144" "window geometry"

first_shots
# The attract screen holds the cursor at the view's centre (320, 240) inside the window, which is
# desktop position (512, 384).
expect_eq "$(xdotool getmouselocation | cut -d' ' -f1,2)" "x:512 y:384" "cursor held by the attract screen"
expect_eq "$(stat -c %s "$WORK/screenshots/shot0.bmp")" 921654 "screenshot size"
# A whole hold of F11 writes a file every second pass.
hold F11
sleep 0.2
count=$(shots | wc -l)
[ "$count" -ge 3 ] || fail "holding F11 wrote only $count screenshots"
expect_eq "$(shots | tail -n 1)" "$((count - 1))" "screenshots numbered without gaps"

# The screen a moment after the shot: the same but for what moved in between (the pulsing caption).
shot=$(fresh_shot) || exit 1
import -window root -crop 640x480+192+144 +repage "$WORK/screen.png"
share=$(differing_share "$shot" "$WORK/screen.png" 307200)
awk "BEGIN{exit !($share < 0.03)}" || fail "the screenshot is not what is on screen ($share of the pixels differ)"

hold Escape
finish game 10
expect_eq "$?" 0 "exit code"
expect_eq "$(cat "$WORK/game.err")" "" "messages"
echo "windowed run passed"

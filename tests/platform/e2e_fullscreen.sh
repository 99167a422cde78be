#!/bin/sh
# The default command line: 640 x 480 at 16 bits, full screen, shown scaled over the whole desktop;
# screenshots hold the 640 x 480 picture; Escape ends the program with exit code 0.
. "$(dirname "$0")/e2e_lib.sh"

start game
window=$(main_window) || exit 1
geometry=$(xwininfo -id "$window" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4}
    /Width:/{w=$2} /Height:/{h=$2} END{print w "x" h "+" x "+" y}')
expect_eq "$geometry" "1024x768+0+0" "window geometry"

first_shots
# The attract screen holds the cursor at (320, 240): here the picture's pixel (320, 240) shown at 1.6 times.
expect_eq "$(xdotool getmouselocation | cut -d' ' -f1,2)" "x:512 y:384" "cursor held by the attract screen"
# The screen is the picture scaled by 1.6: the same up to filtering and what moved in between.
scale_shot() { convert "$1" -resize '1024x768!' "$WORK/shot.png"; }
grab_screen() { import -window root "$WORK/screen.png"; }
same_as_screen scale_shot grab_screen 0.05 786432
expect_eq "$(stat -c %s "$SHOT")" "$SHOT_SIZE" "screenshot size"
awk "BEGIN{exit !($SHARE < 0.05)}" || fail "the screen is not the screenshot scaled ($SHARE of the pixels differ)"
brightness=$(convert "$WORK/screen.png" -colorspace Gray -format '%[fx:mean]' info:)
awk "BEGIN{exit !($brightness > 0.02)}" || fail "the screen is dark (mean $brightness)"

hold Escape
finish game 10
expect_eq "$?" 0 "exit code"
expect_eq "$(cat "$WORK/game.err")" "" "messages"
echo "full-screen run passed"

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
expect_eq "$(stat -c %s "$WORK/screenshots/shot0.bmp")" "$SHOT_SIZE" "screenshot size"
# F11 held writes a file every second pass: held until three more files are there (however slow the
# passes), then released, the files are numbered on without gaps.
before=$(shots | wc -l)
xdotool keydown F11
for _ in $(seq 1 100); do
    [ "$(shots | wc -l)" -ge $((before + 3)) ] && break
    sleep 0.1
done
xdotool keyup F11
sleep 0.5
count=$(shots | wc -l)
[ "$count" -ge $((before + 3)) ] || fail "holding F11 for 10 s wrote only $((count - before)) screenshots"
expect_eq "$(shots | tail -n 1)" "$((count - 1))" "screenshots numbered without gaps"

# The screen a moment after the shot: the same but for what moved in between (the pulsing caption).
copy_shot() { convert "$1" "$WORK/shot.png"; }
grab_window() { import -window root -crop 640x480+192+144 +repage "$WORK/screen.png"; }
same_as_screen copy_shot grab_window 0.03 307200
awk "BEGIN{exit !($SHARE < 0.03)}" || fail "the screenshot is not what is on screen ($SHARE of the pixels differ)"

hold Escape
finish game 10
expect_eq "$?" 0 "exit code"
expect_eq "$(cat "$WORK/game.err")" "" "messages"
echo "windowed run passed"

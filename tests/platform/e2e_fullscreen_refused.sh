#!/bin/sh
# Full screen that cannot be had: on a desktop 16400 pixels wide the full-screen window is refused
# (wider than any window SDL makes), so the default command line shows the "WARNING" of a refused
# mode change and plays in a 640 x 480 window centred on the desktop; Escape ends it with exit code 0.
. "$(dirname "$0")/e2e_lib.sh"

expect_eq "$(xdpyinfo | awk '/dimensions:/{print $2}')" "16400x480" "desktop size"
start game
box=""
for _ in $(seq 1 150); do
    box=$(xwininfo -root -tree | awk '/"WARNING"/{print $1; exit}')
    [ -n "$box" ] && break
    kill -0 "$game_pid" 2>/dev/null || fail "the program ended before its warning"
    sleep 0.1
done
[ -n "$box" ] || fail "no WARNING box"
[ -z "$(xwininfo -root -tree | awk '/"FATAL ERROR"/')" ] || fail "a FATAL ERROR box is shown"
xdotool key --window "$box" Return
window=$(main_window) || exit 1
geometry=$(xwininfo -id "$window" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4}
    /Width:/{w=$2} /Height:/{h=$2} END{print w "x" h "+" x "+" y}')
expect_eq "$geometry" "640x480+7880+0" "window geometry"
first_shots
expect_eq "$(stat -c %s "$WORK/screenshots/shot0.bmp")" 921654 "screenshot size"
hold Escape
finish game 10
expect_eq "$?" 0 "exit code"
expect_eq "$(cat "$WORK/game.err")" "" "messages"
echo "refused full-screen run passed"

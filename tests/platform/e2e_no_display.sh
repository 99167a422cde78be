#!/bin/sh
# With no display at all the program does not run unseen: window creation fails, both messages go to
# standard error and the program ends with exit code 0.
. "$(dirname "$0")/e2e_lib.sh"

unset DISPLAY WAYLAND_DISPLAY SDL_VIDEODRIVER
start game
finish game 20
expect_eq "$?" 0 "exit code"
expected=$(printf 'FATAL ERROR\nWindow creation failed.\nFATAL ERROR\nUnable to create main window.\nProgram will now end.')
# Only the program's own lines: a display library may add its own complaint while SDL probes.
got=$(grep -v '^error: XDG_RUNTIME_DIR' "$WORK/game.err")
expect_eq "$got" "$expected" "messages on standard error"
echo "no-display run passed"

#!/bin/sh
# With no display at all the program does not run unseen: window creation fails, both messages go to
# standard error and the program ends with exit code 0.
. "$(dirname "$0")/e2e_lib.sh"

unset DISPLAY WAYLAND_DISPLAY SDL_VIDEODRIVER
# The single-instance name of a copy without a display is held by any other such copy of this user,
# such as a test of the GL layer on the offscreen driver running alongside, and would end this one
# as a second copy. The name lives in the network namespace, so the program gets one of its own.
if unshare -n true 2>/dev/null; then
    RUN_WITH="unshare -n"
elif unshare -rn true 2>/dev/null; then
    RUN_WITH="unshare -rn"
fi
start game
finish game 20
expect_eq "$?" 0 "exit code"
expected=$(printf 'FATAL ERROR\nWindow creation failed.\nFATAL ERROR\nUnable to create main window.\nProgram will now end.')
# Only the program's own lines: a display library may add its own complaint while SDL probes.
got=$(grep -v '^error: XDG_RUNTIME_DIR' "$WORK/game.err")
expect_eq "$got" "$expected" "messages on standard error"
echo "no-display run passed"

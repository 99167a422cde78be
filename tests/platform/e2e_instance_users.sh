#!/bin/sh
# A second local user holding the single-instance name cannot stop this user's game from starting.
# Another user (nobody) binds the abstract name this user's copy would take, then the game starts:
# without a runtime folder it sees that the name's holder is not this user and plays on; with one (a
# folder only this user can enter) it keeps its socket there, and a second copy of this user is still
# sent away with its "FATAL ERROR" box. Needs root to be two users; skipped (77) otherwise.
. "$(dirname "$0")/e2e_lib.sh"

[ "$(id -u)" = 0 ] || { echo "not root: cannot run as a second user"; exit 77; }
other=65534
[ "$(id -u)" != "$other" ] || fail "the second user is this user"
python=/usr/bin/python3
# The other user must be able to run a program at all: a root folder only root may search (as in a
# chroot unpacked from a private temporary folder) leaves no second user to test with.
setpriv --reuid="$other" --regid="$other" --clear-groups "$python" -c '' 2>/dev/null ||
    { echo "user $other cannot run programs here: no second user to test with"; exit 77; }
name="Quorvane-$(id -u)-$DISPLAY"
# The other user's holder: binds the name, says so, and accepts whatever connects, for a minute.
setpriv --reuid="$other" --regid="$other" --clear-groups "$python" -c '
import socket, sys, time
s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
s.bind("\0" + sys.argv[1])
s.listen(8)
print("holding", flush=True)
s.settimeout(60)
try:
    while True:
        s.accept()[0].close()
except OSError:
    pass
' "$name" >"$WORK/holder.out" 2>"$WORK/holder.err" &
PIDS="$PIDS $!"
for _ in $(seq 1 100); do
    grep -q holding "$WORK/holder.out" 2>/dev/null && break
    sleep 0.1
done
grep -q holding "$WORK/holder.out" || fail "the other user could not hold the name"
holder=$(awk -v n="@$name" '$NF == n {print; exit}' /proc/net/unix)
[ -n "$holder" ] || fail "the name is not held"

# No runtime folder: the abstract name, whose holder is another user.
unset XDG_RUNTIME_DIR
start first -window -bpp 24
window=$(main_window) || exit 1
first_shots
kill -0 "$first_pid" 2>/dev/null || fail "the game ended"
hold Escape
finish first 10
expect_eq "$?" 0 "exit code without a runtime folder"
expect_eq "$(cat "$WORK/first.err")" "" "messages without a runtime folder"

# A runtime folder of this user's own: the socket lives there, out of the other user's reach.
mkdir -m 700 "$WORK/runtime"
XDG_RUNTIME_DIR="$WORK/runtime"
export XDG_RUNTIME_DIR
rm -f "$WORK"/screenshots/*
start second -window -bpp 24
window=$(main_window) || exit 1
first_shots
[ -S "$WORK/runtime/Quorvane-$DISPLAY.socket" ] || fail "no socket in the runtime folder"
start third -window -bpp 24
box=""
for _ in $(seq 1 100); do
    box=$(xwininfo -root -tree | awk '/"FATAL ERROR"/{print $1; exit}')
    [ -n "$box" ] && break
    sleep 0.1
done
[ -n "$box" ] || fail "a second copy of this user was not sent away"
xdotool key --window "$box" Return
finish third 10
expect_eq "$?" 0 "the second copy's exit code"
hold Escape
finish second 10
expect_eq "$?" 0 "exit code with a runtime folder"
# The socket file stays behind after a copy ends (as after a killed one); the next copy takes over.
[ -S "$WORK/runtime/Quorvane-$DISPLAY.socket" ] || fail "the socket file went away"
rm -f "$WORK"/screenshots/*
start fourth -window -bpp 24
window=$(main_window) || exit 1
first_shots
hold Escape
finish fourth 10
expect_eq "$?" 0 "exit code after an earlier copy's socket file"
echo "two-user single-instance run passed"

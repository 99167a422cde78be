#!/bin/sh
# Runs a command under a private Xvfb server on a free display, then stops the server.
# Usage: with-xvfb.sh command [arguments...]
# The screen is 1024 x 768 at 24 bits unless QUORVANE_XVFB_SCREEN gives another (WIDTHxHEIGHTxDEPTH).
set -u
displayfile=$(mktemp)
Xvfb -displayfd 1 -screen 0 "${QUORVANE_XVFB_SCREEN:-1024x768x24}" -nolisten tcp -noreset >"$displayfile" 2>/dev/null &
server=$!
tries=0
while [ ! -s "$displayfile" ] && [ $tries -lt 100 ]; do
  sleep 0.05
  tries=$((tries + 1))
done
if [ ! -s "$displayfile" ]; then
  echo "with-xvfb: Xvfb did not start" >&2
  kill "$server" 2>/dev/null
  rm -f "$displayfile"
  exit 1
fi
DISPLAY=":$(head -n 1 "$displayfile")"
export DISPLAY
unset SDL_VIDEODRIVER
"$@"
status=$?
kill "$server" 2>/dev/null
wait "$server" 2>/dev/null
rm -f "$displayfile"
exit $status

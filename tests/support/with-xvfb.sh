#!/bin/sh
# Runs a command on a virtual X display of its own: Xvfb picks a free display
# itself (-displayfd), so several of these may start at once. It never resets
# when its last client leaves (-noreset): a window made during a reset would
# be turned away. It is ended by its process id when the command ends; the
# command's status is kept. Its screen is also kept in a file (-fbdir),
# which TANDREL_XVFB_SCREEN names, so a test can look at what the server
# shows, the mouse's cursor included.
set -eu
state=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -fbdir "$state" -nolisten tcp -noreset 3>"$state/display" >"$state/log" 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; rm -rf "$state"' EXIT
tries=0
while [ ! -s "$state/display" ]; do
  tries=$((tries + 1))
  if [ $tries -gt 600 ] || ! kill -0 "$server" 2>/dev/null; then
    echo "Xvfb did not start:" >&2
    cat "$state/log" >&2
    exit 1
  fi
  sleep 0.1
done
DISPLAY=":$(cat "$state/display")"
TANDREL_XVFB_SCREEN="$state/Xvfb_screen0"
export DISPLAY TANDREL_XVFB_SCREEN
status=0
"$@" || status=$?
exit $status

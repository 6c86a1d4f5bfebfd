#!/bin/sh
# A virtual X display shared by the installer's window tests, as a CTest
# fixture: "start STATE" starts Xvfb on a free display and keeps its number
# and process id in the folder STATE; "run STATE command..." runs a command
# on that display; "stop STATE" ends that Xvfb by its process id.
set -eu
action=$1
state=$2
shift 2
case "$action" in
start)
  rm -rf "$state"
  mkdir -p "$state"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$state/display" >"$state/log" 2>&1 &
  echo $! >"$state/pid"
  tries=0
  while [ ! -s "$state/display" ]; do
    tries=$((tries + 1))
    if [ $tries -gt 600 ] || ! kill -0 "$(cat "$state/pid")" 2>/dev/null; then
      echo "Xvfb did not start:" >&2
      cat "$state/log" >&2
      exit 1
    fi
    sleep 0.1
  done
  ;;
run)
  DISPLAY=":$(cat "$state/display")"
  export DISPLAY
  exec "$@"
  ;;
stop)
  if [ -s "$state/pid" ]; then kill "$(cat "$state/pid")" 2>/dev/null || true; fi
  rm -rf "$state"
  ;;
esac

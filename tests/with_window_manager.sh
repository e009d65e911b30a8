#!/bin/sh
# Runs a test program on the current X display (xvfb-run's) with a window manager managing its
# windows, as on a desktop: the window manager owns the window states once a window is mapped.
# Usage: with_window_manager.sh <window manager> <program> [arguments...]
wm=$1
shift
"$wm" >/dev/null 2>&1 &
wm_pid=$!
# The window manager is up once it names itself on the root window.
tries=0
until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; do
  tries=$((tries + 1))
  if [ "$tries" -gt 100 ]; then
    echo "the window manager did not start" >&2
    kill "$wm_pid" 2>/dev/null
    exit 1
  fi
  sleep 0.05
done
"$@"
rc=$?
kill "$wm_pid" 2>/dev/null
wait "$wm_pid" 2>/dev/null
exit $rc

#!/usr/bin/env bash
# Runs a test under the openbox window manager on the current X display:
# with_openbox.sh COMMAND…  Starts openbox with a private home, waits until it answers as the
# window manager, runs COMMAND, and stops openbox again; the status is COMMAND's.
set -u
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
HOME=$home XDG_CONFIG_HOME=$home/.config XDG_CACHE_HOME=$home/.cache \
  openbox --sm-disable >"$home/openbox.log" 2>&1 &
wm=$!
deadline=$((SECONDS + 20))
until wmctrl -m >/dev/null 2>&1; do
  if ((SECONDS >= deadline)) || ! kill -0 "$wm" 2>/dev/null; then
    echo "FAIL: openbox did not start" >&2
    cat "$home/openbox.log" >&2
    kill "$wm" 2>/dev/null
    exit 1
  fi
  sleep 0.05
done
status=0
"$@" || status=$?
kill "$wm" 2>/dev/null
wait "$wm" 2>/dev/null
exit "$status"

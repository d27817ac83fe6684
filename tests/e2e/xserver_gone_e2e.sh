#!/usr/bin/env bash
# The window when its X connection breaks: the X server ends, or the client is killed with
# xdotool windowkill. Qt says so on standard error and ends the process with exit(1); nothing
# of the window may be left for static destruction to crash on. Each case starts its own Xvfb,
# so that it can be ended.
set -euo pipefail
program=${CHARPIC:?}
# fail, wait_for, start_xvfb and stop_xvfb; this script starts the program itself, with a
# cleanup of its own.
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
work=$(mktemp -d)
APP_PID=""
cleanup() {
  [ -z "$APP_PID" ] || kill "$APP_PID" 2>/dev/null || true
  stop_xvfb
  rm -rf "$work"
}
trap cleanup EXIT

# Starts an Xvfb of its own and the program on it; sets XVFB_PID, APP_PID, DISPLAY and WIN.
start() {
  start_xvfb 1280x1024
  QT_QPA_PLATFORM=xcb "$program" >/dev/null 2>"$work/stderr" &
  APP_PID=$!
  wait_for 20 xdotool search --onlyvisible --name 'Ruvo字符图生成器' ||
    fail "window did not appear: $(cat "$work/stderr")"
  WIN=$(xdotool search --onlyvisible --name 'Ruvo字符图生成器' | head -n 1)
}

# ends CASE: waits for the program and expects Qt's message and status 1.
ends() {
  local deadline=$((SECONDS + 20)) status=0
  while kill -0 "$APP_PID" 2>/dev/null; do
    ((SECONDS < deadline)) || fail "$1: the program did not end"
    sleep 0.05
  done
  wait "$APP_PID" || status=$?
  APP_PID=""
  [ "$status" == 1 ] || fail "$1: exit status $status, want 1; standard error: $(cat "$work/stderr")"
  grep -q 'The X11 connection broke' "$work/stderr" ||
    fail "$1: no word of the broken connection: $(cat "$work/stderr")"
  echo "ok   $1"
}

start
stop_xvfb
ends "the X server ends"

start
xdotool windowkill "$WIN"
ends "the window is killed"
stop_xvfb

echo "X connection broken: passed"

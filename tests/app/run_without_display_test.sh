#!/usr/bin/env bash
# The window without a display to open it on: scripts/run.sh says so before it installs or
# builds anything, and the program itself says so in one line on standard error instead of
# Qt's abort (status 134 and a page of plugin messages); both exit 1.
set -u
run=${1:?usage: run_without_display_test.sh RUN.SH PROGRAM}
program=${2:?usage: run_without_display_test.sh RUN.SH PROGRAM}
err=$(mktemp)
out=$(mktemp)
trap 'rm -f "$err" "$out"' EXIT
failures=0

# check WHAT EXPECTED COMMAND…: COMMAND, with no display set unless it sets one itself, exits 1
# with nothing on standard output and standard error exactly EXPECTED.
check() {
  local what=$1 expected=$2 status
  shift 2
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 60 "$@" >"$out" 2>"$err"
  status=$?
  if [ "$status" != 1 ] || [ -s "$out" ] || [ "$(cat "$err")" != "$expected" ]; then
    echo "FAIL $what: status $status, want 1; standard error, want only \"$expected\":"
    sed 's/^/    | /' "$err" "$out"
    failures=$((failures + 1))
  else
    echo "ok   $what"
  fi
}

check "run.sh" "run.sh: no display to open the window on: neither DISPLAY nor WAYLAND_DISPLAY is set
run.sh: run it in a desktop session, or under Xvfb: xvfb-run -a scripts/run.sh" "$run"
check "the program, no display set" \
  "charpic: no display to open the window on: neither DISPLAY nor WAYLAND_DISPLAY is set" \
  "$program"
check "the program on Qt's X11 platform, no display set" \
  "charpic: no display to open the window on: neither DISPLAY nor WAYLAND_DISPLAY is set (QT_QPA_PLATFORM=xcb)" \
  env QT_QPA_PLATFORM=xcb "$program"
# A display number beyond those an X server takes with a TCP port (0 to 59535), over its local
# socket only: no server answers there.
check "the program, a display that does not answer" \
  "charpic: no display to open the window on: cannot connect to DISPLAY=unix:59999" \
  env DISPLAY=unix:59999 "$program"
[ "$failures" == 0 ] && echo "without a display: passed"

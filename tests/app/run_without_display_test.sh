#!/usr/bin/env bash
# scripts/run.sh without a display: it says so on standard error and exits 1, before it installs
# or builds anything (Qt itself would abort the window with status 134).
set -u
run=${1:?usage: run_without_display_test.sh RUN.SH}
err=$(mktemp)
trap 'rm -f "$err"' EXIT
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 20 "$run" >/dev/null 2>"$err"
status=$?
if [ "$status" != 1 ]; then
  echo "FAIL: status $status, want 1"
  sed 's/^/    | /' "$err"
  exit 1
fi
grep -q '^run.sh: no display to open the window on' "$err" || {
  echo "FAIL: no word of the missing display:"
  sed 's/^/    | /' "$err"
  exit 1
}
echo "run.sh without a display: passed"

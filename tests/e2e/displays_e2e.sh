#!/usr/bin/env bash
# The display numbers of the test servers (start_xvfb): servers started at the same moment on a
# few numbers of CHARPIC_TEST_DISPLAYS each take a number of their own within them; a range
# whose numbers are all taken, or that is no range, fails saying so.
set -euo pipefail
# fail, wait_for, read_display_range, start_xvfb and stop_xvfb.
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
work=$(mktemp -d)
cleanup() {
  touch "$work/done"
  wait
  rm -rf "$work"
}
trap cleanup EXIT

# Sixteen numbers of the range from a random one (all of a smaller range), four servers on
# them: room for a run beside this one doing the same.
read_display_range
size=$((DISPLAYS_LAST - DISPLAYS_FIRST + 1))
((size > 16)) && size=16
first=$((DISPLAYS_FIRST + RANDOM % (DISPLAYS_LAST - DISPLAYS_FIRST + 2 - size)))
last=$((first + size - 1))
servers=$((size < 4 ? size : 4))
for i in $(seq "$servers"); do
  (
    trap stop_xvfb EXIT
    CHARPIC_TEST_DISPLAYS=$first-$last start_xvfb 320x240
    echo "${DISPLAY#:}" >"$work/display.$i"
    wait_for 100 test -e "$work/done"
  ) 2>"$work/stderr.$i" &
done
all_started() { [ "$(cat "$work"/display.* 2>/dev/null | wc -l)" == "$servers" ]; }
wait_for 60 all_started ||
  fail "not every server started: $(cat "$work"/stderr.*)"
numbers=$(sort -n "$work"/display.*)
[ "$(uniq <<<"$numbers" | wc -l)" == "$servers" ] || fail "servers share a number: $numbers"
while read -r n; do
  ((n >= first && n <= last)) || fail "display $n is outside $first-$last"
done <<<"$numbers"
echo "ok   $servers servers at once on $first-$last: $(tr '\n' ' ' <<<"$numbers")"

# expect_failure RANGE MESSAGE: start_xvfb with CHARPIC_TEST_DISPLAYS=RANGE fails saying MESSAGE.
expect_failure() {
  local err status=0
  err=$( (CHARPIC_TEST_DISPLAYS=$1 start_xvfb 320x240) 2>&1) || status=$?
  [ "$status" != 0 ] && grep -qF -- "$2" <<<"$err" ||
    fail "CHARPIC_TEST_DISPLAYS=$1: status $status, want a failure saying \"$2\"; it said: $err"
  echo "ok   CHARPIC_TEST_DISPLAYS=$1 fails"
}
taken=$(head -n 1 <<<"$numbers")
expect_failure "$taken" "no free display in CHARPIC_TEST_DISPLAYS=$taken-$taken"
for range in abc 1999-1000 59536 100-; do
  expect_failure "$range" "CHARPIC_TEST_DISPLAYS is \"$range\", not a range of display numbers"
done
echo "display numbers: passed"

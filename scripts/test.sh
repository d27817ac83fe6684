#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test; then the tests again built with
# AddressSanitizer and UndefinedBehaviorSanitizer, and a fuzz pass of 100 s.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$here/scripts/setup.sh" ci
# The web page, which the browser tests (web.*, BrowserTest) open.
"$here/scripts/web.sh" "$here/build-ci"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
(cd "$here" && ctest --preset ci -j"$(nproc)") | tee -a "$log"

echo "== the tests with AddressSanitizer and UndefinedBehaviorSanitizer"
(cd "$here" && cmake --preset asan >/dev/null && cmake --build --preset asan -j"$(nproc)")
(cd "$here" && ctest --preset asan -j"$(nproc)") | tee -a "$log"

echo "== fuzzing for 100 s"
"$here/scripts/fuzz.sh" 100

# One closing line for both test runs (a failing run has ended the script already).
passed=$(sed -n 's/.*tests passed, \([0-9]*\) tests failed out of \([0-9]*\).*/\2 \1/p' "$log" |
  awk '{ p += $1 - $2; f += $2 } END { print p " passed, " f " failed" }')
echo "tests: $passed"

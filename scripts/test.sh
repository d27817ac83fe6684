#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test; then the tests again built with
# AddressSanitizer and UndefinedBehaviorSanitizer, and a fuzz pass of 100 s. Every stage runs
# even when an earlier one fails; the end is one summary of what failed and the line
# "tests: N passed, N failed" over all stages (every CTest test of both builds, the fuzz pass as
# one, and a build that failed, whose tests could not run, as one failed), and the status is 1
# when anything failed.
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
. "$here/scripts/jobs.sh"
jobs=$(build_jobs) && ctest_jobs=$(test_jobs) || exit 1
log=$(mktemp)
trap 'rm -f "$log"' EXIT

passed=0
failed=0
failures=()
# failure WHAT: notes a failed stage or test for the summary.
failure() {
  failures+=("$1")
  ((failed += 1))
}

# run_ctest BUILD [ENVIRONMENT…]: the build's tests; adds up its passes and failures and notes
# each failed test.
run_ctest() {
  local build=$1 status=0 total bad name
  shift
  (cd "$build" && env "$@" ctest --output-on-failure -j"$ctest_jobs") 2>&1 | tee "$log" || status=$?
  read -r total bad < <(sed -n 's/.*tests passed, \([0-9]*\) tests failed out of \([0-9]*\).*/\2 \1/p' "$log" | tail -n 1)
  if [ -z "${total:-}" ]; then
    failure "$(basename "$build"): ctest ended with status $status and no count of its tests"
    return
  fi
  ((passed += total - bad))
  ((failed += bad))
  while read -r name; do
    failures+=("$(basename "$build"): $name")
  done < <(sed -n '/^The following tests FAILED:/,$ s/^[[:space:]]*[0-9]* - \(.*\)$/\1/p' "$log")
  if ((bad == 0 && status != 0)); then failure "$(basename "$build"): ctest ended with status $status"; fi
}

echo "== the build and its tests (build-ci)"
if "$here/scripts/setup.sh" ci; then
  # The web page, which the browser tests (web.*, BrowserTest) open.
  "$here/scripts/web.sh" "$here/build-ci" || failure "the web page (scripts/web.sh)"
  run_ctest "$here/build-ci"
else
  failure "the build (build-ci), so its tests did not run"
fi

echo "== the tests with AddressSanitizer and UndefinedBehaviorSanitizer (build-asan)"
if (cd "$here" && cmake --preset asan >/dev/null && cmake --build --preset asan -j"$jobs"); then
  run_ctest "$here/build-asan" LSAN_OPTIONS="suppressions=$here/tests/lsan.supp:print_suppressions=0" \
    UBSAN_OPTIONS=print_stacktrace=1
else
  failure "the build with sanitizers (build-asan), so its tests did not run"
fi

echo "== fuzzing for 100 s"
if "$here/scripts/fuzz.sh" 100; then
  ((passed += 1))
else
  failure "fuzzing (scripts/fuzz.sh 100)"
fi

echo "== summary"
for f in "${failures[@]}"; do
  echo "FAILED: $f"
done
# The last line, which CI reads.
echo "tests: $passed passed, $failed failed"
((failed == 0))

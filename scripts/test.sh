#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test; then the tests again built with
# AddressSanitizer and UndefinedBehaviorSanitizer, and a one-minute fuzz pass.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$here/scripts/setup.sh" "$here/build"
(cd "$here/build" && ctest --output-on-failure -j"$(nproc)")

echo "== the tests with AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S "$here" -B "$here/build-asan" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCHARPIC_SANITIZE=address,undefined -DCHARPIC_BENCH=OFF >/dev/null
cmake --build "$here/build-asan" -j"$(nproc)"
(cd "$here/build-asan" &&
  LSAN_OPTIONS="suppressions=$here/tests/lsan.supp:print_suppressions=0" \
  UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --output-on-failure -j"$(nproc)")

echo "== fuzzing for 60 s"
"$here/scripts/fuzz.sh" 60

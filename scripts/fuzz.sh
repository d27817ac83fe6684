#!/usr/bin/env bash
# Builds the fuzz target with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer) and
# runs it for a bounded time. Usage: scripts/fuzz.sh [seconds]   (default 60)
# The corpus it grows is kept in build-fuzz/corpus; fuzz/seeds holds the starting inputs.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
seconds=${1:-60}
build="$here/build-fuzz"

"$here/scripts/setup.sh" --packages-only
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++-14 -DCHARPIC_FUZZ=ON -DCHARPIC_SANITIZE=address,undefined \
  -DCHARPIC_WIDGETS=OFF -DCHARPIC_TESTS=OFF -DCHARPIC_BENCH=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target pictures_fuzz

mkdir -p "$build/corpus"
cd "$build"
./fuzz/pictures_fuzz -max_total_time="$seconds" -max_len=600 -timeout=10 -print_final_stats=1 \
  corpus "$here/fuzz/seeds"

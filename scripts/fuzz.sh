#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer) and
# runs them for a bounded time, half of it each. Usage: scripts/fuzz.sh [seconds]   (default 60)
# The corpora they grow are kept in build-fuzz/corpus and build-fuzz/corpus-glyphcache;
# fuzz/seeds and fuzz/glyphcache_seeds hold the starting inputs.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
seconds=${1:-60}
build="$here/build-fuzz"
. "$here/scripts/jobs.sh"
jobs=$(build_jobs)

"$here/scripts/setup.sh" --packages-only
cmake -S "$here" --preset fuzz -B "$build" >/dev/null
cmake --build "$build" -j"$jobs" --target pictures_fuzz glyphcache_fuzz

mkdir -p "$build/corpus" "$build/corpus-glyphcache"
cd "$build"
half=$(((seconds + 1) / 2))
./fuzz/pictures_fuzz -max_total_time="$half" -max_len=600 -timeout=10 -print_final_stats=1 \
  corpus "$here/fuzz/seeds"
./fuzz/glyphcache_fuzz -max_total_time="$half" -max_len=4096 -timeout=10 -print_final_stats=1 \
  corpus-glyphcache "$here/fuzz/glyphcache_seeds"

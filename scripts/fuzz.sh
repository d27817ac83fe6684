#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer) and
# runs them for a bounded time, an equal part of it each. Usage: scripts/fuzz.sh [seconds]
# (default 100). The corpora they grow are kept in build-fuzz/corpus-<target>; fuzz/seeds
# (pictures) and fuzz/<target>_seeds hold the starting inputs.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
seconds=${1:-100}
build="$here/build-fuzz"
# Each target and its longest input: a line of a few hundred characters, a glyph cache's
# header and some records, a text of up to 1400 bytes (over the size limit with a long D).
targets=(pictures:600 glyphcache:4096 page:1400 desktop:600)

. "$here/scripts/jobs.sh"
jobs=$(build_jobs)

"$here/scripts/setup.sh" --packages-only
cd "$here"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j"$jobs"

# What fontconfig allocates once and never frees, as in the sanitizer run of the tests.
export LSAN_OPTIONS="suppressions=$here/tests/lsan.supp:print_suppressions=0"
# The desktop fonts' target keeps fontconfig's answers in a cache folder of its own, not the
# user's.
export XDG_CACHE_HOME="$build/cache"
share=$(((seconds + ${#targets[@]} - 1) / ${#targets[@]}))
cd "$build"
for target in "${targets[@]}"; do
  name=${target%%:*}
  seeds="$here/fuzz/${name}_seeds"
  [ "$name" = pictures ] && seeds="$here/fuzz/seeds"
  mkdir -p "corpus-$name"
  echo "== $name: $share s"
  "./fuzz/${name}_fuzz" -max_total_time="$share" -max_len="${target#*:}" -timeout=10 \
    -print_final_stats=1 "corpus-$name" "$seeds"
done

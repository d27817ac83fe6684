#!/usr/bin/env bash
# Installs what is missing, builds, and runs the benchmarks: the picture core against memcpy and
# the raster's text drawing; the whole click and the output box taking pictures of growing
# size; start-up as a whole process; charpic-cli's throughput against cat (bench/throughput.sh).
# Extra arguments go to each benchmark (for instance --benchmark_filter=core).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$here/scripts/setup.sh"
bench="$here/build/bench"

runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT
export QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8 XDG_RUNTIME_DIR="$runtime"

echo "== $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) CPUs: $(sed -n 's/^model name\s*: //p' /proc/cpuinfo | head -n 1), $(git -C "$here" rev-parse --short HEAD 2>/dev/null || echo 'no git')"
echo "== the picture core and the raster"
"$bench/pictures_bench" --benchmark_counters_tabular=true "$@"
echo "== the click and the output box (offscreen platform)"
"$bench/click_bench" --benchmark_counters_tabular=true "$@"
echo "== start-up (offscreen platform)"
"$bench/startup_bench" "$@"
if command -v Xvfb >/dev/null; then
  echo "== start-up (X server: Xvfb, started as the end-to-end tests start theirs)"
  QT_QPA_PLATFORM=xcb "$here/tests/e2e/with_xvfb.sh" 1280x1024 "$bench/startup_bench" "$@"
fi
echo "== charpic-cli throughput (bench/throughput.sh)"
"$here/bench/throughput.sh" "$here/build"

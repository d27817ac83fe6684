#!/usr/bin/env bash
# charpic-cli against FIGlet: the whole process time for one 82-character ASCII text and for
# a 20-character Chinese text against FIGlet's 20 ASCII characters, the throughput for 10,000
# lines of mixed text on standard input (also cut to 80 columns with -w 80), and the peak
# memory for 1,000 against 10,000 lines. Installs figlet (and hyperfine, when Debian has it) if missing.
# Usage: bench/cli_bench.sh [build-dir]   (default: build; builds charpic-cli there if missing)
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-"$here/build"}
cli="$build/cli/charpic-cli"

install_missing() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  ((${#missing[@]})) || return 0
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}
install_missing figlet time
install_missing hyperfine || echo "hyperfine not installed; timing with a plain loop"

if [ ! -x "$cli" ]; then
  cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build" -j"$(nproc)" --target charpic-cli
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CACHE_HOME="$work/cache"

text="The quick brown fox jumps over the lazy dog; pack my box with five dozen jugs, ok?"
[ ${#text} -eq 82 ] || { echo "the text must have 82 characters" >&2; exit 1; }
zh="中文字符图生成器把一行文字变成字符组成的"
ascii20="The quick brown fox "
[ ${#ascii20} -eq 20 ] || { echo "the ASCII text must have 20 characters" >&2; exit 1; }

# 10,000 lines of mixed text: Latin, Chinese and full-width punctuation, of varying length.
mixed=(
  "Hello, 世界!"
  "字符图 character pictures"
  "你好，世界！（ABC）“引号”"
  "line of the log: 0xDEADBEEF"
  "中文字符图生成器 Ruvo工作室"
  "The quick brown fox 跳过 the lazy dog"
  "第二行"
  "a"
)
for ((i = 0; i < 10000; ++i)); do echo "${mixed[i % ${#mixed[@]}]} $i"; done >"$work/10000.txt"
head -n 1000 "$work/10000.txt" >"$work/1000.txt"

"$cli" -- "$text" >/dev/null  # makes the glyph cache
[ -f "$XDG_CACHE_HOME/charpic/glyphs.bin" ] || { echo "no glyph cache was made" >&2; exit 1; }

declare -A mean_ms
# CHARPIC_BENCH_TIMER=loop times with the plain loop even where hyperfine is installed.
if [ "${CHARPIC_BENCH_TIMER:-}" != loop ] && command -v hyperfine >/dev/null; then
  timer="hyperfine"
  hyperfine -N --warmup 20 --runs 300 --export-csv "$work/start.csv" \
    -n cli-start "$cli -- '$text'" \
    -n figlet-start "figlet -w 100000 '$text'" \
    -n cli-zh20 "$cli -- '$zh'" \
    -n figlet-20 "figlet -w 100000 '$ascii20'" >/dev/null 2>&1
  # A cache folder that cannot be made: every run opens the font files with FreeType.
  XDG_CACHE_HOME=/dev/null hyperfine -N --warmup 20 --runs 300 --export-csv "$work/nocache.csv" \
    -n cli-nocache "$cli -- '$text'" >/dev/null 2>&1
  hyperfine --warmup 2 --runs 10 --export-csv "$work/stream.csv" \
    -n cli-10000 "$cli < $work/10000.txt > /dev/null" \
    -n cli-10000-w80 "$cli -w 80 < $work/10000.txt > /dev/null" \
    -n figlet-10000 "figlet -w 100000 < $work/10000.txt > /dev/null" >/dev/null 2>&1
  while IFS=, read -r name mean _; do
    mean_ms[$name]=$(awk -v s="$mean" 'BEGIN { printf "%.3f", s * 1000 }')
  done < <(tail -q -n +2 "$work/start.csv" "$work/nocache.csv" "$work/stream.csv")
else
  timer="a loop of runs"
  loop_ms() {  # runs the command n times; prints the mean in ms
    local n=$1
    shift
    local t0 t1
    t0=$(date +%s%N)
    for ((k = 0; k < n; ++k)); do "$@" >/dev/null; done
    t1=$(date +%s%N)
    awk -v d=$((t1 - t0)) -v n="$n" 'BEGIN { printf "%.3f", d / n / 1e6 }'
  }
  mean_ms[cli-start]=$(loop_ms 300 "$cli" -- "$text")
  mean_ms[cli-nocache]=$(XDG_CACHE_HOME=/dev/null loop_ms 300 "$cli" -- "$text")
  mean_ms[figlet-start]=$(loop_ms 300 figlet -w 100000 "$text")
  mean_ms[cli-zh20]=$(loop_ms 300 "$cli" -- "$zh")
  mean_ms[figlet-20]=$(loop_ms 300 figlet -w 100000 "$ascii20")
  mean_ms[cli-10000-w80]=$(loop_ms 10 sh -c "'$cli' -w 80 < '$work/10000.txt'")
  mean_ms[cli-10000]=$(loop_ms 10 sh -c "'$cli' < '$work/10000.txt'")
  mean_ms[figlet-10000]=$(loop_ms 10 sh -c "figlet -w 100000 < '$work/10000.txt'")
fi

rss_kb() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -n 1; }
rss_1000=$(rss_kb sh -c "exec '$cli' < '$work/1000.txt'")
rss_10000=$(rss_kb sh -c "exec '$cli' < '$work/10000.txt'")
rss_1000_w80=$(rss_kb sh -c "exec '$cli' -w 80 < '$work/1000.txt'")
rss_10000_w80=$(rss_kb sh -c "exec '$cli' -w 80 < '$work/10000.txt'")
# Pictures are 12 lines each, one empty line between two.
read -r lines pictures out_bytes < <("$cli" <"$work/10000.txt" |
  awk '{ bytes += length($0) + 1 } length($0) == 0 { gaps++ } END { print NR, gaps + 1, bytes }')
[ "$lines" -eq $((13 * pictures - 1)) ] || { echo "unexpected output: $lines lines" >&2; exit 1; }

ratio=$(awk -v a="${mean_ms[cli-start]}" -v b="${mean_ms[figlet-start]}" 'BEGIN { printf "%.2f", a / b }')
zh_ratio=$(awk -v a="${mean_ms[cli-zh20]}" -v b="${mean_ms[figlet-20]}" 'BEGIN { printf "%.2f", a / b }')
w80_ratio=$(awk -v a="${mean_ms[cli-10000-w80]}" -v b="${mean_ms[cli-10000]}" 'BEGIN { printf "%.2f", a / b }')
lines_per_s=$(awk -v ms="${mean_ms[cli-10000]}" 'BEGIN { printf "%.0f", 10000 / (ms / 1000) }')
mb_per_s=$(awk -v ms="${mean_ms[cli-10000]}" -v b="$out_bytes" 'BEGIN { printf "%.0f", b / 1e6 / (ms / 1000) }')

cat <<REPORT

Timed with $timer on $(nproc) CPUs ($(uname -m)); text: "$text"

| What | Mean |
|---|---|
| charpic-cli, 82 characters, glyph cache | ${mean_ms[cli-start]} ms |
| charpic-cli, 82 characters, no glyph cache | ${mean_ms[cli-nocache]} ms |
| figlet -w 100000, 82 characters | ${mean_ms[figlet-start]} ms |
| charpic-cli / figlet | ${ratio} |
| charpic-cli, 20 Chinese characters, glyph cache | ${mean_ms[cli-zh20]} ms |
| figlet -w 100000, 20 ASCII characters | ${mean_ms[figlet-20]} ms |
| charpic-cli 20 Chinese / figlet 20 ASCII | ${zh_ratio} |
| charpic-cli, 10,000 mixed lines on stdin | ${mean_ms[cli-10000]} ms (${lines_per_s} lines/s, ${mb_per_s} MB/s out) |
| charpic-cli -w 80, the same 10,000 lines | ${mean_ms[cli-10000-w80]} ms (${w80_ratio} of without) |
| figlet -w 100000, the same 10,000 lines | ${mean_ms[figlet-10000]} ms |
| charpic-cli peak memory, 1,000 / 10,000 lines | ${rss_1000} KiB / ${rss_10000} KiB |
| the same with -w 80 | ${rss_1000_w80} KiB / ${rss_10000_w80} KiB |

10,000 lines in, ${pictures} pictures out (${lines} lines, ${out_bytes} bytes).
REPORT

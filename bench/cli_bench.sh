#!/usr/bin/env bash
# charpic-cli against FIGlet: the whole process time for one 82-character ASCII text and for
# a 20-character Chinese text against FIGlet's 20 ASCII characters, a 4-character run against
# an empty static C program (bench/cli/empty.c; goal: at most 1.5 times) and the same linked
# dynamically (the floor of the package's build), the throughput for 10,000
# lines of mixed text on standard input (also cut to 80 columns with -w 80, whose time per
# output byte is held to at most 1.1 times the uncut one, as HTML and trimmed, in the other
# styles, and coloured: in one colour and in gradients, per output byte), and the peak
# memory for 1,000 against 10,000 lines, beside the time of an empty process. Installs figlet
# (and hyperfine, when Debian has it) if missing.
# Usage: bench/cli_bench.sh [build-dir]   (default: build; builds charpic-cli there if missing)
#   CHARPIC_BENCH_ROUNDS=n   rounds of the whole set (default 3); CHARPIC_BENCH_TIMER=loop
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
  . "$here/scripts/jobs.sh"
  cmake --build "$build" -j"$(build_jobs)" --target charpic-cli
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CACHE_HOME="$work/cache"

# The floor of a short run; a build without the benchmarks (the package's) has none of its own.
empty="$build/bench/cli/empty-static"
if [ ! -x "$empty" ]; then
  empty="$work/empty-static"
  cc -O2 -static -o "$empty" "$here/bench/cli/empty.c"
fi
# The floor of a dynamically linked program, which the package's charpic-cli is: the same empty
# program linked against the shared C library with the package's full RELRO.
empty_dynamic="$work/empty-dynamic"
cc -O2 -Wl,-z,relro,-z,now -o "$empty_dynamic" "$here/bench/cli/empty.c"

text="The quick brown fox jumps over the lazy dog; pack my box with five dozen jugs, ok?"
[ ${#text} -eq 82 ] || { echo "the text must have 82 characters" >&2; exit 1; }
zh="中文字符图生成器把一行文字变成字符组成的"
four="Ruvo"
ascii20="The quick brown fox "
[ ${#ascii20} -eq 20 ] || { echo "the ASCII text must have 20 characters" >&2; exit 1; }

# 10,000 lines of mixed text (bench/mixedlines.sh).
source "$here/bench/mixedlines.sh"
mixed_lines 10000 "$work/10000.txt"
head -n 1000 "$work/10000.txt" >"$work/1000.txt"

"$cli" -- "$text" >/dev/null  # makes the glyph cache
[ -f "$XDG_CACHE_HOME/charpic/glyphs.bin" ] || { echo "no glyph cache was made" >&2; exit 1; }

# Each figure is the median of its runs; the machine may be shared and noisy, so the whole set
# is timed CHARPIC_BENCH_ROUNDS times (default 3) and each figure is the median of those rounds'
# medians, each ratio the median of the rounds' ratios with their range beside it.
rounds=${CHARPIC_BENCH_ROUNDS:-3}
declare -A round_ms  # name -> the rounds' medians in ms, space-separated
add_ms() { round_ms[$1]="${round_ms[$1]:-} $2"; }
# The styles of characters, and colour: the ink in one of 256 colours, and a 24-bit gradient.
ink="--colour=always --ink=red"
gradient="--colour=always --gradient=red,gold,blue"
export COLORTERM=truecolor
# Bytes out of the 10,000 lines, for the time per output byte.
out_of() { "$cli" "$@" <"$work/10000.txt" | wc -c; }
half_bytes=$(out_of --style=half)
# shellcheck disable=SC2086
half_ink_bytes=$(out_of --style=half $ink)
# shellcheck disable=SC2086
half_gradient_bytes=$(out_of --style=half $gradient)
# shellcheck disable=SC2086
gradient_bytes=$(out_of $gradient)
# shellcheck disable=SC2086
gradient256_bytes=$(COLORTERM='' out_of $gradient)
# shellcheck disable=SC2086
half_gradient256_bytes=$(COLORTERM='' out_of --style=half $gradient)
# per_byte A bytesA B bytesB: A's time per output byte against B's (medians).
per_byte() {
  awk -v a="${ms[$1]}" -v ab="$2" -v b="${ms[$3]}" -v bb="$4" 'BEGIN { printf "%.2f", (a / ab) / (b / bb) }'
}

# CHARPIC_BENCH_TIMER=loop times with the plain loop even where hyperfine is installed.
if [ "${CHARPIC_BENCH_TIMER:-}" != loop ] && command -v hyperfine >/dev/null; then
  timer="hyperfine, medians of $rounds rounds"
  for ((r = 0; r < rounds; ++r)); do
    # -N runs each command without a shell; it would take a '#' in one for a comment.
    hyperfine -N --warmup 20 --runs 300 --export-csv "$work/start.csv" \
      -n floor "/bin/true" \
      -n empty-static "$empty" \
      -n empty-dynamic "$empty_dynamic" \
      -n cli-4 "$cli -- '$four'" \
      -n cli-start "$cli -- '$text'" \
      -n figlet-start "figlet -w 100000 '$text'" \
      -n cli-zh20 "$cli -- '$zh'" \
      -n figlet-20 "figlet -w 100000 '$ascii20'" >/dev/null 2>&1
    # A cache folder that cannot be made: every run opens the font files with FreeType.
    XDG_CACHE_HOME=/dev/null hyperfine -N --warmup 20 --runs 100 --export-csv "$work/nocache.csv" \
      -n cli-nocache "$cli -- '$text'" >/dev/null 2>&1
    hyperfine --warmup 2 --runs 10 --export-csv "$work/stream.csv" \
      -n cli-10000 "$cli < $work/10000.txt > /dev/null" \
      -n cli-10000-w80 "$cli -w 80 < $work/10000.txt > /dev/null" \
      -n cli-10000-html "$cli --format=html < $work/10000.txt > /dev/null" \
      -n cli-10000-trim "$cli --trim < $work/10000.txt > /dev/null" \
      -n cli-10000-half "$cli --style=half < $work/10000.txt > /dev/null" \
      -n cli-10000-quadrant "$cli --style=quadrant < $work/10000.txt > /dev/null" \
      -n cli-10000-braille "$cli --style=braille < $work/10000.txt > /dev/null" \
      -n cli-10000-half-ink "$cli --style=half $ink < $work/10000.txt > /dev/null" \
      -n cli-10000-half-gradient "$cli --style=half $gradient < $work/10000.txt > /dev/null" \
      -n cli-10000-half-gradient256 "COLORTERM= $cli --style=half $gradient < $work/10000.txt > /dev/null" \
      -n cli-10000-gradient "$cli $gradient < $work/10000.txt > /dev/null" \
      -n cli-10000-gradient256 "COLORTERM= $cli $gradient < $work/10000.txt > /dev/null" \
      -n figlet-10000 "figlet -w 100000 < $work/10000.txt > /dev/null" >/dev/null 2>&1
    # command,mean,stddev,median,…
    while IFS=, read -r name _ _ median _; do
      add_ms "$name" "$(awk -v s="$median" 'BEGIN { printf "%.3f", s * 1000 }')"
    done < <(tail -q -n +2 "$work/start.csv" "$work/nocache.csv" "$work/stream.csv")
  done
else
  timer="a loop of runs (means)"
  loop_ms() {  # runs the command n times; prints the mean in ms
    local n=$1
    shift
    local t0 t1
    t0=$(date +%s%N)
    for ((k = 0; k < n; ++k)); do "$@" >/dev/null; done
    t1=$(date +%s%N)
    awk -v d=$((t1 - t0)) -v n="$n" 'BEGIN { printf "%.3f", d / n / 1e6 }'
  }
  for ((r = 0; r < rounds; ++r)); do
    add_ms floor "$(loop_ms 300 /bin/true)"
    add_ms empty-static "$(loop_ms 300 "$empty")"
    add_ms empty-dynamic "$(loop_ms 300 "$empty_dynamic")"
    add_ms cli-4 "$(loop_ms 300 "$cli" -- "$four")"
    add_ms cli-start "$(loop_ms 300 "$cli" -- "$text")"
    add_ms cli-nocache "$(XDG_CACHE_HOME=/dev/null loop_ms 100 "$cli" -- "$text")"
    add_ms figlet-start "$(loop_ms 300 figlet -w 100000 "$text")"
    add_ms cli-zh20 "$(loop_ms 300 "$cli" -- "$zh")"
    add_ms figlet-20 "$(loop_ms 300 figlet -w 100000 "$ascii20")"
    add_ms cli-10000-w80 "$(loop_ms 10 sh -c "'$cli' -w 80 < '$work/10000.txt'")"
    add_ms cli-10000 "$(loop_ms 10 sh -c "'$cli' < '$work/10000.txt'")"
    add_ms cli-10000-html "$(loop_ms 10 sh -c "'$cli' --format=html < '$work/10000.txt'")"
    add_ms cli-10000-trim "$(loop_ms 10 sh -c "'$cli' --trim < '$work/10000.txt'")"
    for style in half quadrant braille; do
      add_ms cli-10000-$style "$(loop_ms 10 sh -c "'$cli' --style=$style < '$work/10000.txt'")"
    done
    add_ms cli-10000-half-ink "$(loop_ms 10 sh -c "'$cli' --style=half $ink < '$work/10000.txt'")"
    add_ms cli-10000-half-gradient "$(loop_ms 10 sh -c "'$cli' --style=half $gradient < '$work/10000.txt'")"
    add_ms cli-10000-half-gradient256 "$(COLORTERM='' loop_ms 10 sh -c "'$cli' --style=half $gradient < '$work/10000.txt'")"
    add_ms cli-10000-gradient "$(loop_ms 10 sh -c "'$cli' $gradient < '$work/10000.txt'")"
    add_ms cli-10000-gradient256 "$(COLORTERM='' loop_ms 10 sh -c "'$cli' $gradient < '$work/10000.txt'")"
    add_ms figlet-10000 "$(loop_ms 10 sh -c "figlet -w 100000 < '$work/10000.txt'")"
  done
fi
median_of() { tr ' ' '\n' | sed '/^$/d' | sort -g | awk '{ v[NR] = $1 } END { printf "%.3f", NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
declare -A ms
for name in "${!round_ms[@]}"; do ms[$name]=$(median_of <<<"${round_ms[$name]}"); done
# ratio A B: the median of the rounds' A/B, and their range.
ratio() {
  local rs
  rs=$(paste -d' ' <(tr ' ' '\n' <<<"${round_ms[$1]}" | sed '/^$/d') <(tr ' ' '\n' <<<"${round_ms[$2]}" | sed '/^$/d') |
    awk '{ printf "%.4f ", $1 / $2 }')
  local lo hi
  lo=$(tr ' ' '\n' <<<"$rs" | sed '/^$/d' | sort -g | head -n 1)
  hi=$(tr ' ' '\n' <<<"$rs" | sed '/^$/d' | sort -g | tail -n 1)
  printf "%.2f (%.2f-%.2f)" "$(median_of <<<"$rs")" "$lo" "$hi"
}

# goal A B limit: the ratio of A to B as ratio() gives it, and whether its median is within limit.
goal() {
  local r
  r=$(ratio "$1" "$2")
  printf "%s; goal at most %s: %s" "$r" "$3" "$(awk -v r="${r%% *}" -v g="$3" 'BEGIN { print (r <= g) ? "met" : "not met" }')"
}

# goal_per_byte A B BYTES_A BYTES_B limit: the ratio of A's time per byte to B's.
goal_per_byte() {
  local rs lo hi med
  rs=$(paste -d' ' <(tr ' ' '\n' <<<"${round_ms[$1]}" | sed '/^$/d') <(tr ' ' '\n' <<<"${round_ms[$2]}" | sed '/^$/d') |
    awk -v x="$3" -v y="$4" '{ printf "%.4f ", ($1 / x) / ($2 / y) }')
  lo=$(tr ' ' '\n' <<<"$rs" | sed '/^$/d' | sort -g | head -n 1)
  hi=$(tr ' ' '\n' <<<"$rs" | sed '/^$/d' | sort -g | tail -n 1)
  med=$(median_of <<<"$rs")
  printf "%.2f (%.2f-%.2f); goal at most %s: %s" "$med" "$lo" "$hi" "$5" \
    "$(awk -v r="$med" -v g="$5" 'BEGIN { print (r <= g) ? "met" : "not met" }')"
}

rss_kb() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -n 1; }
rss_1000=$(rss_kb sh -c "exec '$cli' < '$work/1000.txt'")
rss_10000=$(rss_kb sh -c "exec '$cli' < '$work/10000.txt'")
rss_1000_w80=$(rss_kb sh -c "exec '$cli' -w 80 < '$work/1000.txt'")
rss_10000_w80=$(rss_kb sh -c "exec '$cli' -w 80 < '$work/10000.txt'")
w80_bytes=$("$cli" -w 80 <"$work/10000.txt" | wc -c)
# Pictures are 12 lines each, one empty line between two.
read -r lines pictures out_bytes < <("$cli" <"$work/10000.txt" |
  awk '{ bytes += length($0) + 1 } length($0) == 0 { gaps++ } END { print NR, gaps + 1, bytes }')
[ "$lines" -eq $((13 * pictures - 1)) ] || { echo "unexpected output: $lines lines" >&2; exit 1; }

lines_per_s=$(awk -v ms="${ms[cli-10000]}" 'BEGIN { printf "%.0f", 10000 / (ms / 1000) }')
mb_per_s=$(awk -v ms="${ms[cli-10000]}" -v b="$out_bytes" 'BEGIN { printf "%.0f", b / 1e6 / (ms / 1000) }')

cat <<REPORT

Timed with $timer on $(nproc) CPUs ($(uname -m)); text: "$text"

| What | Median |
|---|---|
| an empty process (/bin/true) | ${ms[floor]} ms |
| an empty static C program (bench/cli/empty.c) | ${ms[empty-static]} ms |
| charpic-cli, 4 characters ("$four"), glyph cache | ${ms[cli-4]} ms |
| charpic-cli 4 characters / empty static C program | $(goal cli-4 empty-static 1.5) |
| an empty dynamic C program (the same, shared C library) | ${ms[empty-dynamic]} ms |
| charpic-cli 4 characters / empty dynamic C program | $(ratio cli-4 empty-dynamic) |
| charpic-cli 20 Chinese / empty static C program | $(ratio cli-zh20 empty-static) |
| charpic-cli, 82 characters, glyph cache | ${ms[cli-start]} ms |
| charpic-cli, 82 characters, no glyph cache | ${ms[cli-nocache]} ms |
| figlet -w 100000, 82 characters | ${ms[figlet-start]} ms |
| charpic-cli / figlet | $(ratio cli-start figlet-start) |
| charpic-cli, 20 Chinese characters, glyph cache | ${ms[cli-zh20]} ms |
| figlet -w 100000, 20 ASCII characters | ${ms[figlet-20]} ms |
| charpic-cli 20 Chinese / figlet 20 ASCII | $(ratio cli-zh20 figlet-20) |
| charpic-cli, 10,000 mixed lines on stdin | ${ms[cli-10000]} ms (${lines_per_s} lines/s, ${mb_per_s} MB/s out) |
| charpic-cli -w 80, the same 10,000 lines | ${ms[cli-10000-w80]} ms |
| charpic-cli -w 80 / without | $(ratio cli-10000-w80 cli-10000) ($w80_bytes bytes out against $out_bytes) |
| the same, per output byte | $(goal_per_byte cli-10000-w80 cli-10000 "$w80_bytes" "$out_bytes" 1.1) |
| charpic-cli --format=html / text, the same 10,000 lines | $(ratio cli-10000-html cli-10000) |
| charpic-cli --trim / without, the same 10,000 lines | $(ratio cli-10000-trim cli-10000) |
| --style=half / quadrant / braille / pixels, the same 10,000 lines (the same input pixels) | $(ratio cli-10000-half cli-10000) / $(ratio cli-10000-quadrant cli-10000) / $(ratio cli-10000-braille cli-10000); goal at most 1 |
| --style=half in one colour / without, per output byte | $(per_byte cli-10000-half-ink "$half_ink_bytes" cli-10000-half "$half_bytes"); goal at most 1.5 |
| --style=half in a 24-bit gradient / without, per output byte | $(per_byte cli-10000-half-gradient "$half_gradient_bytes" cli-10000-half "$half_bytes"); goal at most 1.5 |
| --style=half in a gradient of 256 colours / without, per output byte | $(goal_per_byte cli-10000-half-gradient256 cli-10000-half "$half_gradient256_bytes" "$half_bytes" 1.5) |
| pixels in a 24-bit gradient / without, per output byte | $(goal_per_byte cli-10000-gradient cli-10000 "$gradient_bytes" "$out_bytes" 1.5) |
| pixels in a gradient of 256 colours / without, per output byte | $(goal_per_byte cli-10000-gradient256 cli-10000 "$gradient256_bytes" "$out_bytes" 1.5) |
| figlet -w 100000, the same 10,000 lines | ${ms[figlet-10000]} ms |
| charpic-cli peak memory, 1,000 / 10,000 lines | ${rss_1000} KiB / ${rss_10000} KiB |
| the same with -w 80 | ${rss_1000_w80} KiB / ${rss_10000_w80} KiB |

Ratios: the median of $rounds rounds, their range in brackets.
10,000 lines in, ${pictures} pictures out (${lines} lines, ${out_bytes} bytes).
REPORT

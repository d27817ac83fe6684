#!/usr/bin/env bash
# charpic-cli at the speed of memory: each goal's ratio beside its goal, from interleaved rounds.
#  - 10 MB of mixed text (100,000 lines) to /dev/null, against cat of the same output from the
#    page cache to /dev/null (goal: at most 2.5 times), and against the floor of its bytes, a
#    program that only copies as many bytes of the same picture into a 64 KiB buffer and writes
#    it (bench/cli/floor.c; goal: at most 3 times, and for a 1-byte D at most 6 times);
#  - a 1-byte D against the 4-byte default, per output byte (goal: at most 1);
#  - the same lines cut to 80 columns (-w 80) against uncut, per output byte (goal: at most 1.1);
#  - the same lines as HTML against as text (goal: at most 1.5 times);
#  - page faults of one 10,000-character line (goal: under 1,000), beside an empty run's;
#  - peak memory for 10,000 against 100,000 lines (goal: flat).
# Usage: bench/throughput.sh [build-dir]   (default: build; builds charpic-cli there if missing)
#   CHARPIC_BENCH_ROUNDS=n   interleaved rounds (default 5)
#   CHARPIC_THROUGHPUT_LINES=n   lines of the large input (default 100000; its output, some
#   2.7 GB at the default, is kept in a temporary folder while the rounds run)
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-"$here/build"}
cli="$build/cli/charpic-cli"
rounds=${CHARPIC_BENCH_ROUNDS:-5}
lines=${CHARPIC_THROUGHPUT_LINES:-100000}

if [ ! -x "$cli" ]; then
  cmake -S "$here" --preset default -B "$build" >/dev/null
  . "$here/scripts/jobs.sh"
  cmake --build "$build" -j"$(build_jobs)" --target charpic-cli
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CACHE_HOME="$work/cache"

# Mixed text: Latin, Chinese and full-width punctuation, lines of some 100 bytes; and one line
# of exactly 10,000 characters of the same mix.
python3 - "$work" "$lines" <<'PY'
import sys
work, count = sys.argv[1], int(sys.argv[2])
mixed = ["Hello, 世界!", "字符图 character pictures", "你好，世界！（ABC）“引号”",
         "line of the log: 0xDEADBEEF", "中文字符图生成器 Ruvo工作室",
         "The quick brown fox 跳过 the lazy dog", "第二行", "a"]
with open(f"{work}/large.txt", "w", encoding="utf-8") as f:
    for i in range(count):
        line, k = "", i
        while len(line.encode()) < 92:
            line += mixed[k % len(mixed)] + " "
            k += 3
        f.write(f"{line}{i}\n")
with open(f"{work}/small.txt", "w", encoding="utf-8") as f:
    with open(f"{work}/large.txt", encoding="utf-8") as large:
        for i, line in zip(range(count // 10), large):
            f.write(line)
line, k = "", 0
while len(line) < 10000:
    line += mixed[k % len(mixed)] + " "
    k += 1
with open(f"{work}/long.txt", "w", encoding="utf-8") as f:
    f.write(line[:10000] + "\n")
PY

"$cli" -- x >/dev/null  # makes the glyph cache
"$cli" <"$work/large.txt" >"$work/large.out"
"$cli" -c R <"$work/large.txt" >"$work/large-r.out"
"$cli" -w 80 <"$work/large.txt" >"$work/large-w.out"
bytes=$(stat -c %s "$work/large.out")
bytes_r=$(stat -c %s "$work/large-r.out")
bytes_w=$(stat -c %s "$work/large-w.out")
# The floor's samples: the first 2.7 MB of each picture, copied round until its bytes are out.
head -c 2700000 "$work/large.out" >"$work/sample.out"
head -c 2700000 "$work/large-r.out" >"$work/sample-r.out"
rm "$work/large-r.out" "$work/large-w.out"
floor="$build/bench/cli/floor"
if [ ! -x "$floor" ]; then
  floor="$work/floor"
  cc -O2 -o "$floor" "$here/bench/cli/floor.c"
fi

ms() {  # ms INPUT COMMAND…: the wall time of one run of the command on INPUT, in ms
  local input=$1 t0 t1
  shift
  t0=$(date +%s%N)
  "$@" <"$input" >/dev/null
  t1=$(date +%s%N)
  awk -v d=$((t1 - t0)) 'BEGIN { printf "%.1f", d / 1e6 }'
}
cat "$work/large.out" >/dev/null  # into the page cache
declare -a cli_ms cat_ms r_ms html_ms floor_ms floor_r_ms w_ms
for ((r = 0; r < rounds; ++r)); do
  cli_ms+=("$(ms "$work/large.txt" "$cli")")
  cat_ms+=("$(ms "$work/large.out" cat)")
  floor_ms+=("$(ms /dev/null "$floor" "$work/sample.out" "$bytes")")
  r_ms+=("$(ms "$work/large.txt" "$cli" -c R)")
  floor_r_ms+=("$(ms /dev/null "$floor" "$work/sample-r.out" "$bytes_r")")
  w_ms+=("$(ms "$work/large.txt" "$cli" -w 80)")
  html_ms+=("$(ms "$work/large.txt" "$cli" --format html)")
done

median() { tr ' ' '\n' | sed '/^$/d' | sort -g | awk '{ v[NR] = $1 } END { printf "%.2f", NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
# ratios EXPRESSION: the rounds' values of an awk expression of a, b, c, h, f, g, w (the round's
# cli, cat, 1-byte, HTML, floor, 1-byte floor and -w 80 times), as "median (lowest-highest)".
ratios() {
  local values
  values=$(for ((r = 0; r < rounds; ++r)); do
    awk -v a="${cli_ms[r]}" -v b="${cat_ms[r]}" -v c="${r_ms[r]}" -v h="${html_ms[r]}" \
      -v f="${floor_ms[r]}" -v g="${floor_r_ms[r]}" -v w="${w_ms[r]}" \
      -v B="$bytes" -v R="$bytes_r" -v W="$bytes_w" \
      "BEGIN { printf \"%.4f \", $1 }"
  done)
  printf "%s (%s-%s)" "$(median <<<"$values")" \
    "$(tr ' ' '\n' <<<"$values" | sed '/^$/d' | sort -g | head -n 1 | xargs printf '%.2f')" \
    "$(tr ' ' '\n' <<<"$values" | sed '/^$/d' | sort -g | tail -n 1 | xargs printf '%.2f')"
}

# time's own counts: minor and major faults, peak memory (KiB). INPUT COMMAND…
usage() {
  local input=$1
  shift
  /usr/bin/time -f '%R %F %M' "$@" <"$input" 2>&1 >/dev/null | tail -n 1
}
faults_long=$(usage "$work/long.txt" "$cli" | awk '{ print $1 + $2 }')
faults_empty=$(usage /dev/null "$cli" -- x | awk '{ print $1 + $2 }')
rss_small=$(usage "$work/small.txt" "$cli" | awk '{ print $3 }')
rss_large=$(usage "$work/large.txt" "$cli" | awk '{ print $3 }')
long_chars=$(python3 -c "import sys; print(len(open(sys.argv[1], encoding='utf-8').read().rstrip()))" "$work/long.txt")

cat <<REPORT

charpic-cli throughput, $rounds interleaved rounds on $(nproc) CPUs ($(uname -m)); medians, ranges in brackets
$lines lines, $(stat -c %s "$work/large.txt") bytes in; $bytes bytes out (4-byte D), $bytes_r bytes out (1-byte D)

| What | Measured | Goal |
|---|---|---|
| charpic-cli, the lines to /dev/null | $(printf '%s' "${cli_ms[*]}" | median) ms ($(ratios "B / a / 1e6") GB/s) | |
| cat of its output from the page cache to /dev/null | $(printf '%s' "${cat_ms[*]}" | median) ms ($(ratios "B / b / 1e6") GB/s) | |
| charpic-cli / cat | $(ratios "a / b") | at most 2.5 |
| the floor: as many bytes of the picture copied into a 64 KiB buffer and written | $(printf '%s' "${floor_ms[*]}" | median) ms | |
| charpic-cli / the floor | $(ratios "a / f") | at most 3 |
| charpic-cli -c R, the same lines | $(printf '%s' "${r_ms[*]}" | median) ms | |
| the floor of its $bytes_r bytes | $(printf '%s' "${floor_r_ms[*]}" | median) ms | |
| charpic-cli -c R / its floor | $(ratios "c / g") | at most 6 |
| per output byte: 1-byte D / 4-byte D | $(ratios "(c / R) / (a / B)") | at most 1 |
| charpic-cli -w 80, the same lines ($bytes_w bytes out) | $(printf '%s' "${w_ms[*]}" | median) ms | |
| per output byte: -w 80 / no width | $(ratios "(w / W) / (a / B)") | at most 1.1 |
| charpic-cli --format html, the same lines | $(printf '%s' "${html_ms[*]}" | median) ms | |
| --format html / text | $(ratios "h / a") | at most 1.5 |
| page faults, one line of $long_chars characters | $faults_long (an empty run: $faults_empty) | under 1,000 |
| peak memory, $((lines / 10)) / $lines lines | $rss_small KiB / $rss_large KiB | flat |
REPORT

#!/usr/bin/env bash
# charpic-cli's desktop-font path (--font) against its panel path, in one interleaved run: the
# whole process time for 20 Chinese characters (by family with the font cache, by family
# without it, by file path; goal: within 2 times the panel path; beside them, where charpic-cli
# draws itself, the charpic-cli that runs charpic-cli-desktop, and the floors: an empty static
# program and FreeType alone opening the face and rendering the glyphs), and for 10,000 lines on
# standard input the time per output byte (goal: within 2 times) with the minor page faults
# per line and the peak memory against 1,000 lines (goal: flat). Uses hyperfine.
# Usage: bench/desktop_bench.sh [build-dir]   (default: build)
#   CHARPIC_BENCH_ROUNDS=n   rounds of the whole set (default 5)
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-"$here/build"}
cli="$build/cli/charpic-cli"
command -v hyperfine >/dev/null || { echo "hyperfine is needed (apt-get install hyperfine)" >&2; exit 1; }
[ -x "$cli" ] || { echo "no $cli: build charpic-cli first" >&2; exit 1; }
launcher="$build/cli/charpic-cli-launcher"
empty="$build/bench/cli/empty-static"
facefloor="$build/bench/cli/facefloor"
for p in "$empty" "$facefloor"; do
  [ -x "$p" ] || { echo "no $p: build the benchmarks first" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CACHE_HOME="$work/cache"
unifont=$(fc-match -f '%{file}' Unifont)
case "$unifont" in *nifont*) ;; *) echo "Unifont is not installed (fonts-unifont)" >&2; exit 1 ;; esac

zh="中文字符图生成器把一行文字变成字符组成的"
# 10,000 lines of mixed text (bench/mixedlines.sh).
source "$here/bench/mixedlines.sh"
mixed_lines 10000 "$work/10000.txt"
head -n 1000 "$work/10000.txt" >"$work/1000.txt"

# The caches made before timing.
"$cli" -- "$zh" >/dev/null
"$cli" --font Unifont -- "$zh" >/dev/null

# name -> command (run without a shell; stdin redirections through sh -c).
names=(empty facefloor-zh20 panel-zh20 font-zh20 font-zh20-nocache path-zh20 panel-10000 font-10000
  dejavu-10000)
[ -x "$launcher" ] && names+=(launcher-zh20)
declare -A cmd=(
  [empty]="$empty"
  [facefloor-zh20]="$facefloor $unifont 16 $zh"
  [launcher-zh20]="$launcher --font Unifont -- $zh"
  [panel-zh20]="$cli -- $zh"
  [font-zh20]="$cli --font Unifont -- $zh"
  [font-zh20-nocache]="$cli --font Unifont -- $zh"
  [path-zh20]="$cli --font $unifont -- $zh"
  [panel-10000]="sh -c 'exec $cli < $work/10000.txt > /dev/null'"
  [font-10000]="sh -c 'exec $cli --font Unifont < $work/10000.txt > /dev/null'"
  [dejavu-10000]="sh -c 'exec $cli --font \"DejaVu Sans Mono\" --size 24 < $work/10000.txt > /dev/null'"
)
declare -A runs=([panel-10000]=10 [font-10000]=10 [dejavu-10000]=5)
# The no-cache row runs with a cache folder that cannot be made.
declare -A cache=([font-zh20-nocache]=/dev/null)

rounds=${CHARPIC_BENCH_ROUNDS:-5}
declare -A round_ms
for ((r = 0; r < rounds; ++r)); do
  for name in "${names[@]}"; do
    n=${runs[$name]:-100}
    XDG_CACHE_HOME=${cache[$name]:-$XDG_CACHE_HOME} hyperfine -N --warmup 3 --runs "$n" --export-csv "$work/t.csv" -n "$name" "${cmd[$name]}" >/dev/null 2>&1
    median=$(tail -n 1 "$work/t.csv" | cut -d, -f4)
    round_ms[$name]="${round_ms[$name]:-} $(awk -v s="$median" 'BEGIN { printf "%.4f", s * 1000 }')"
  done
done

median_of() { tr ' ' '\n' | sed '/^$/d' | sort -g | awk '{ v[NR] = $1 } END { printf "%.3f", NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
# ratio A B [bytesA bytesB]: the median of the rounds' A/B (per byte when given), and the range.
ratio() {
  local rs
  rs=$(paste -d' ' <(tr ' ' '\n' <<<"${round_ms[$1]}" | sed '/^$/d') <(tr ' ' '\n' <<<"${round_ms[$2]}" | sed '/^$/d') |
    awk -v ba="${3:-1}" -v bb="${4:-1}" '{ printf "%.4f ", ($1 / ba) / ($2 / bb) }')
  printf "%.2f (%.2f-%.2f)" "$(median_of <<<"$rs")" "$(tr ' ' '\n' <<<"$rs" | sed '/^$/d' | sort -g | head -n 1)" \
    "$(tr ' ' '\n' <<<"$rs" | sed '/^$/d' | sort -g | tail -n 1)"
}
goal() {
  local r
  r=$(ratio "$@")
  printf "%s; goal at most 2: %s" "$r" "$(awk -v r="${r%% *}" 'BEGIN { print (r <= 2) ? "met" : "not met" }')"
}
ms() { median_of <<<"${round_ms[$1]}"; }

bytes() { "$cli" "$@" <"$work/10000.txt" | wc -c; }
panel_bytes=$(bytes)
font_bytes=$(bytes --font Unifont)
dejavu_bytes=$(bytes --font "DejaVu Sans Mono" --size 24)
gbs() { awk -v b="$1" -v ms="$2" 'BEGIN { printf "%.2f", b / 1e9 / (ms / 1000) }'; }
# faults and peak memory: "minor-faults max-rss-KiB" of one run.
faults() { /usr/bin/time -f '%R %M' sh -c "exec '$cli' $1 < '$2' > /dev/null" 2>&1 | tail -n 1; }
read -r f1 m1 < <(faults "--font Unifont" "$work/1000.txt")
read -r f10 m10 < <(faults "--font Unifont" "$work/10000.txt")
read -r d1 dm1 < <(faults "--font 'DejaVu Sans Mono' --size 24" "$work/1000.txt")
read -r d10 dm10 < <(faults "--font 'DejaVu Sans Mono' --size 24" "$work/10000.txt")
read -r p1 pm1 < <(faults "" "$work/1000.txt")
read -r p10 pm10 < <(faults "" "$work/10000.txt")
per_line() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b - a) / 9000 }'; }

cat <<REPORT

Interleaved hyperfine medians, $rounds rounds, on $(nproc) CPUs; 20 characters: "$zh"

| What | Median | Ratio to the panel path |
|---|---|---|
| panel path, 20 Chinese characters | $(ms panel-zh20) ms | |
| --font Unifont, font cache | $(ms font-zh20) ms | $(goal font-zh20 panel-zh20) |
| --font Unifont, no cache folder | $(ms font-zh20-nocache) ms | $(ratio font-zh20-nocache panel-zh20) |
| --font $unifont | $(ms path-zh20) ms | $(ratio path-zh20 panel-zh20) |
$([ -x "$launcher" ] && echo "| --font Unifont, through charpic-cli-desktop (charpic-cli-launcher) | $(ms launcher-zh20) ms | $(ratio launcher-zh20 panel-zh20) |")
| floor: FreeType alone, the face file and its 5 glyphs (bench/cli/facefloor.c) | $(ms facefloor-zh20) ms | $(ratio facefloor-zh20 panel-zh20) |
| floor: an empty static program | $(ms empty) ms | $(ratio empty panel-zh20) |
| panel path, 10,000 lines | $(ms panel-10000) ms, $(gbs "$panel_bytes" "$(ms panel-10000)") GB/s | |
| --font Unifont, 10,000 lines, per byte | $(ms font-10000) ms, $(gbs "$font_bytes" "$(ms font-10000)") GB/s | $(goal font-10000 panel-10000 "$font_bytes" "$panel_bytes") |
| --font 'DejaVu Sans Mono' --size 24, per byte | $(ms dejavu-10000) ms, $(gbs "$dejavu_bytes" "$(ms dejavu-10000)") GB/s | $(goal dejavu-10000 panel-10000 "$dejavu_bytes" "$panel_bytes") |

| Minor page faults (peak KiB) | 1,000 lines | 10,000 lines | faults a line beyond the first 1,000 |
|---|---|---|---|
| panel path | $p1 ($pm1) | $p10 ($pm10) | $(per_line "$p1" "$p10") |
| --font Unifont | $f1 ($m1) | $f10 ($m10) | $(per_line "$f1" "$f10") |
| --font 'DejaVu Sans Mono' --size 24 | $d1 ($dm1) | $d10 ($dm10) | $(per_line "$d1" "$d10") |

Output of 10,000 lines: panel $panel_bytes bytes, Unifont $font_bytes, DejaVu Sans Mono 24 px $dejavu_bytes.
REPORT

#!/usr/bin/env bash
# The program as a whole process: exit status, the error box's text, and whether the exit
# action ran, for each forced fault or user action.
set -u
program=${1:?usage: program_test.sh PROGRAM [FONTS-PROGRAM SINGLE-BYTE-FONT DOUBLE-BYTE-FONT]}
failures=0
# What check runs: the program, with these variables set; a glyph cache of its own.
run=$program
cache=$(mktemp -d)
data=
trap 'rm -rf "$cache" ${data:+"$data"}' EXIT
environment=(XDG_CACHE_HOME="$cache")

# check MODE STATUS PATTERN…: runs the mode and expects its status and every pattern (a line
# of its output, matched whole; a line of its standard error is "stderr: LINE") — a pattern
# starting with "!" must not appear.
check() {
  local mode=$1 want=$2
  shift 2
  local out status err
  err=$(mktemp)
  out=$(env ${environment[@]+"${environment[@]}"} timeout 60 "$run" "$mode" 2>"$err")
  status=$?
  out+=$'\n'$(sed 's/^/stderr: /' "$err")
  rm -f "$err"
  if [ "$status" != "$want" ]; then
    echo "FAIL $mode: status $status, want $want"
    failures=$((failures + 1))
  fi
  local p
  for p in "$@"; do
    if [ "${p:0:1}" == "!" ]; then
      if grep -qxF -- "${p:1}" <<<"$out"; then
        echo "FAIL $mode: unexpected line '${p:1}'"
        failures=$((failures + 1))
      fi
    elif ! grep -qxF -- "$p" <<<"$out"; then
      echo "FAIL $mode: no line '$p'"
      echo "$out" | sed 's/^/    | /'
      failures=$((failures + 1))
    fi
  done
  [ "$failures" -eq 0 ] && echo "ok   $mode"
}

check close 0 "exit action ran" "returned 0"
check escape 0 "exit action ran" "returned 0"
check runtime-error 255 "title: 错误" "icon critical: yes" "运行时出错!" "错误代码：1" \
  "错误信息：数组成员引用下标超出定义范围" "output after click: 0" "button left after resize: 687" \
  "!exit action ran" "!returned 0"
check close-during-error 255 "错误代码：4" "错误信息：数组成员引用下标必须大于等于1" \
  "windows loaded after close: 0" "box still up: yes" "!exit action ran" "!returned 0"
check bad-definition 255 "运行时出错!" "错误信息：载入窗口模板数据段出错!" "windows loaded: 0" \
  "!returned 0"
check no-main-window 255 "错误信息：载入启动窗口失败" "windows loaded: 0" "!returned 0"
check allocation 255 "错误信息：分配 204 字节内存失败!" "windows loaded: 0" "!returned 0"
# The start text's picture in the box: 2 bytes × (4 + 12 × (6 × 33 × 4 + 1)) UTF-16 units.
check conversion-allocation 255 "title: 错误" "错误信息：分配 19040 字节内存失败!" \
  "output after click: 0" "!exit action ran" "!returned 0"
check input-allocation 255 "title: 错误" "错误信息：分配内存失败!" "!exit action ran" "!returned 0"

# The glyph cache: the panel draws the same pixels without one (no cache folder at all), from
# the one the first run makes, and when it is damaged or in a folder that others may write,
# which is then neither read nor written.
panel() { env "$@" timeout 60 "$program" panel 2>&1 | grep -v '^panel '; }
pixels() { env "$@" timeout 60 "$program" panel 2>/dev/null | grep '^panel '; }
glyphs=$(mktemp -d)
chmod 700 "$glyphs"
want=$(pixels HOME= XDG_CACHE_HOME=)
same() { # WHAT: the pixels of the run just made match the ones without a cache
  [ "$(pixels XDG_CACHE_HOME="$glyphs")" == "$want" ] ||
    { echo "FAIL glyph cache, $1: other pixels"; failures=$((failures + 1)); }
}
expect() { # WHAT PATTERN…: the lines of one run
  local what=$1 out p
  shift
  out=$(panel XDG_CACHE_HOME="$glyphs")
  for p in "$@"; do
    grep -qxF -- "$p" <<<"$out" ||
      { echo "FAIL glyph cache, $what: no line '$p'"; echo "$out" | sed 's/^/    | /'; failures=$((failures + 1)); }
  done
}
grep -q '#' <<<"$want" || { echo "FAIL glyph cache: no ink to compare"; failures=$((failures + 1)); }
expect "first run" "glyphs from cache: no"
[ -f "$glyphs/charpic/glyphs.bin" ] || { echo "FAIL glyph cache: not made"; failures=$((failures + 1)); }
expect "second run" "glyphs from cache: yes"
same "read"
printf 'damaged' | dd of="$glyphs/charpic/glyphs.bin" bs=1 seek=64 conv=notrunc status=none
expect "damaged" "glyphs from cache: no"
same "damaged"
expect "remade" "glyphs from cache: yes"
rm "$glyphs/charpic/glyphs.bin"
chmod 777 "$glyphs/charpic"
expect "unsafe folder" "glyphs from cache: no" \
  "charpic: warning: the glyph cache folder $glyphs/charpic may be written by other users (mode 0777), so its glyphs cannot be trusted; it is not used, and the fonts are read instead (remove it, or take away their write permission with chmod go-w)"
same "unsafe folder"
[ ! -e "$glyphs/charpic/glyphs.bin" ] ||
  { echo "FAIL glyph cache: written in a folder that others may write"; failures=$((failures + 1)); }
rm -rf "$glyphs"
[ "$failures" -eq 0 ] && echo "ok   glyph cache"

# Missing font files, reported before the window is shown. FONTS-PROGRAM finds the fonts only
# in the XDG data folders, which hold the files named here.
if [ $# -ge 4 ]; then
  run=$2
  data=$(mktemp -d)
  environment=(XDG_CACHE_HOME="$cache" XDG_DATA_HOME="$data" XDG_DATA_DIRS="$data")
  offer() {
    rm -rf "$data/fonts" && mkdir -p "$data/fonts" && { [ $# -eq 0 ] || cp "$@" "$data/fonts/"; }
  }
  m1="找不到字体文件 6x12.pcf.gz，请安装软件包 xfonts-base。"
  m2="找不到字体文件 wenquanyi_9pt.pcf，请安装软件包 xfonts-wqy。"
  e1="stderr: charpic: font file 6x12.pcf.gz not found; install the Debian package xfonts-base"
  e2="stderr: charpic: font file wenquanyi_9pt.pcf not found; install the Debian package xfonts-wqy"
  offer "$4"
  check close 255 "title: 错误" "错误信息：$m1" "$e1" "!$e2" "windows loaded: 0" "!returned 0"
  offer "$3"
  check close 255 "错误信息：$m2" "$e2" "!$e1" "windows loaded: 0" "!exit action ran"
  offer
  check close 255 "错误信息：$m1" "$m2" "$e1" "$e2" "windows loaded: 0"
  offer "$3" "$4"
  check close 0 "exit action ran" "returned 0" "!$e1" "!$e2"
fi

[ "$failures" -eq 0 ] || exit 1
echo "program test: passed"

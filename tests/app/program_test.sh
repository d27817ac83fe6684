#!/usr/bin/env bash
# The program as a whole process: exit status, the error box's text, and whether the exit
# action ran, for each forced fault or user action.
set -u
program=${1:?usage: program_test.sh PROGRAM [FONTS-PROGRAM SINGLE-BYTE-FONT DOUBLE-BYTE-FONT]}
failures=0
# What check runs: the program, with these variables set.
run=$program
environment=()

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

# Missing font files, reported before the window is shown. FONTS-PROGRAM finds the fonts only
# in the XDG data folders, which hold the files named here.
if [ $# -ge 4 ]; then
  run=$2
  data=$(mktemp -d)
  trap 'rm -rf "$data"' EXIT
  environment=(XDG_DATA_HOME="$data" XDG_DATA_DIRS="$data")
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

#!/usr/bin/env bash
# charpic-cli without its font files: no picture, the file and its package named on standard
# error, status 1. PROGRAM finds the fonts only in the XDG data folders; each case offers it a
# folder holding some of them.
set -u
program=${1:?usage: missing_fonts_test.sh PROGRAM SINGLE-BYTE-FONT DOUBLE-BYTE-FONT}
single=${2:?} double=${3:?}
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
failures=0

# check NAME FONTS… -- STATUS PATTERN…: the fonts offered, the status wanted and the lines that
# standard error must hold (a pattern starting with "!" must not appear). A font "@FOLDER" puts
# the fonts after it in that folder under fonts/, and "@FOLDER=TARGET" makes FOLDER a link to
# TARGET there.
check() {
  local name=$1
  shift
  rm -rf "$data/fonts" && mkdir -p "$data/fonts"
  local into="$data/fonts" link
  while [ "$1" != -- ]; do
    case $1 in
      @*=*) link=${1:1} && ln -s "${link#*=}" "$data/fonts/${link%%=*}" ;;
      @*) into="$data/fonts/${1:1}" && mkdir -p "$into" ;;
      *) cp "$1" "$into/" ;;
    esac
    shift
  done
  local want=$2
  shift 2
  local out err status
  err=$(mktemp)
  out=$(XDG_DATA_HOME="$data" XDG_DATA_DIRS="$data" timeout 20 "$program" Ab 2>"$err")
  status=$?
  local fail=""
  [ "$status" == "$want" ] || fail+=" status $status, want $want;"
  if [ "$want" != 0 ]; then
    [ -z "$out" ] || fail+=" wrote a picture;"
  else
    [ -n "$out" ] || fail+=" wrote no picture;"
  fi
  local p
  for p in "$@"; do
    if [ "${p:0:1}" == "!" ]; then
      ! grep -qF -- "${p:1}" "$err" || fail+=" unexpected '${p:1}';"
    else
      grep -qxF -- "$p" "$err" || fail+=" no line '$p';"
    fi
  done
  if [ -n "$fail" ]; then
    echo "FAIL $name:$fail"
    sed 's/^/    | /' "$err"
    failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
  rm -f "$err"
}

n1="charpic-cli: font file 6x12.pcf.gz not found; install the Debian package xfonts-base"
n2="charpic-cli: font file wenquanyi_9pt.pcf not found; install the Debian package xfonts-wqy"
check "both missing" -- 1 "$n1" "$n2"
check "double-byte missing" "$single" -- 1 "$n2" "!6x12.pcf.gz"
check "single-byte missing" "$double" -- 1 "$n1" "!wenquanyi"
check "both there" "$single" "$double" -- 0 "!not found"
check "both there, in folders" @X11/misc "$single" @wqy/a/b "$double" -- 0 "!not found"
mkdir -p "$data/outside" && cp "$single" "$double" "$data/outside/"
check "a link to a folder is not followed" @linked="$data/outside" -- 1 "$n1" "$n2"

[ "$failures" -eq 0 ] || exit 1
echo "missing fonts: passed"

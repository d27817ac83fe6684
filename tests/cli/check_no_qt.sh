#!/usr/bin/env bash
# Fails when the program names a Qt library among the shared libraries it needs, directly or
# through another one.
set -u
program=${1:?usage: check_no_qt.sh PROGRAM}
libs=$(ldd "$program") || { echo "ldd failed on $program"; exit 1; }
echo "$libs"
if echo "$libs" | grep -qi 'libQt'; then
  echo "$program loads Qt"
  exit 1
fi
echo "no Qt in $program"

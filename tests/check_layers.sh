#!/usr/bin/env bash
# Fails when a file outside ui/ (tests aside) includes a Qt header.
set -u
root=${1:?usage: check_layers.sh SOURCE-DIR}
hits=$(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]Q[A-Za-z]' \
       "$root/convert" "$root/app" "$root/cli" --include='*.h' --include='*.cpp' 2>/dev/null)
if [ -n "$hits" ]; then
  echo "Qt headers outside ui/:"
  echo "$hits"
  exit 1
fi
echo "no Qt header outside ui/"

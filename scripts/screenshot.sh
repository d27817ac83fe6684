#!/usr/bin/env bash
# Makes docs/window.png: the window after one conversion of its start text, under Xvfb.
# Run after scripts/setup.sh has built the program.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export CHARPIC="$here/build/app/charpic" XSHOT="$here/build/tests/e2e/xshot"
export GOLDEN="$here/tests/data/golden" OUT="$here/docs/window.png"
xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" bash -c '
  source "'"$here"'/tests/e2e/lib.sh"
  start_app
  click 733 39
  sleep 0.5
  "$XSHOT" "$OUT" "$WIN"
  keys Escape
  app_status'
echo "wrote $OUT"

#!/usr/bin/env bash
# The drawing panel's frame at fractional and whole screen scales, under a window manager: all
# four sides continuous and no stray grey pixel beside them, before and after a conversion.
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/lib.sh"

panel_drawn() {
  shot_stats 10 44 498 30 | grep -qv 'dark 0 '
}

# frame_whole WHEN: fails unless the panel's frame is whole.
frame_whole() {
  local line
  line=$("$XSHOT" --frame "$(px 9)" "$(px 43)" "$(px 500)" "$(px 32)" "$WIN")
  [ "$line" == "gaps 0 0 0 0 grey 0" ] ||
    fail "the panel's frame at scale $SCALE $1 is broken: $line (gaps top bottom left right)"
}

for SCALE in 1.25 1.5 1.75 2; do
  start_app
  frame_whole "at start"
  keys Tab space
  wait_for 10 panel_drawn || fail "nothing drawn on the panel at scale $SCALE"
  frame_whole "after a conversion"
  keys Escape
  app_status
done
echo "panel frame: passed"

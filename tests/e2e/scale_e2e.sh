#!/usr/bin/env bash
# The window at screen scale 1 and 2 on a 1280 × 1024 screen: at 2 the controls' text is drawn
# at the scale (twice as wide and twice as high as at 1, not 12-pixel glyphs spaced out), the
# panel shows its 12-pixel raster enlarged without a grey pixel, and the window, larger than
# the screen (640 × 512 of its pixels), has its top-left corner on the screen.
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/lib.sh"

# stat_field STATS NAME OFFSET: a number from xshot's description ("ink" 3 is the ink width).
stat_field() {
  awk -v name="$2" -v k="$3" '{ for (i = 1; i < NF; ++i) if ($i == name) print $(i + k) }' <<<"$1"
}

# within A B LOW HIGH: whether A / B lies between LOW and HIGH.
within() {
  awk -v a="$1" -v b="$2" -v lo="$3" -v hi="$4" 'BEGIN { exit !(b > 0 && a / b >= lo && a / b <= hi) }'
}

panel_drawn() {
  shot_stats 10 44 498 30 | grep -qv 'dark 0 '
}

declare -A label panel
for SCALE in 1 2; do
  start_app
  label[$SCALE]=$(shot_stats 8 8 72 24)
  # 开始转换 by the keyboard: at scale 2 the button lies beyond the screen's edge.
  keys Tab space
  wait_for 10 panel_drawn || fail "nothing drawn on the panel at scale $SCALE"
  panel[$SCALE]=$(shot_stats 10 44 498 30)
  if [ "$SCALE" == 2 ]; then
    read_frame
    [ "$((CLIENT_X - FRAME_L)),$((CLIENT_Y - FRAME_T))" == 0,0 ] ||
      fail "at scale 2 the window is at $CLIENT_X,$CLIENT_Y, not at the screen's corner"
  fi
  keys Escape
  app_status
done

for k in 3 4; do
  within "$(stat_field "${label[2]}" ink "$k")" "$(stat_field "${label[1]}" ink "$k")" 1.6 2.5 ||
    fail "label text not drawn at the scale: scale 1 ${label[1]}; scale 2 ${label[2]}"
  [ "$(stat_field "${panel[2]}" ink "$k")" == $((2 * $(stat_field "${panel[1]}" ink "$k"))) ] ||
    fail "panel not enlarged twice: scale 1 ${panel[1]}; scale 2 ${panel[2]}"
done
[ "$(stat_field "${panel[2]}" colours 1)" == 2 ] || fail "panel not sharp at scale 2: ${panel[2]}"
echo "screen scale: passed"

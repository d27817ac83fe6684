#!/usr/bin/env bash
# A person starts the program, tabs to the start button, presses Space, checks the picture, and
# ends the program with Escape.
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/lib.sh"

start_app

# Centred by its outer size of 800 × 600, frame included (a bare X server adds none), in the
# program's own pixels: ((1280 − 800) / 2, (1024 − 600) / 2) on a 1280 × 1024 screen at scale 1.
read -r screen_w screen_h < <(xdotool getdisplaygeometry)
logical_w=$(awk -v w="$screen_w" -v s="$SCALE" 'BEGIN { printf "%d", w / s }')
logical_h=$(awk -v h="$screen_h" -v s="$SCALE" 'BEGIN { printf "%d", h / s }')
want_x=$(px $(((logical_w - 800) / 2)))
want_y=$(px $(((logical_h - 600) / 2)))
read_frame
[ "$((CLIENT_X - FRAME_L)),$((CLIENT_Y - FRAME_T))" == "$want_x,$want_y" ] ||
  fail "not centred: client at $CLIENT_X,$CLIENT_Y, frame $FRAME_L,$FRAME_R,$FRAME_T,$FRAME_B"
if [ "$SCALE" == 1 ]; then
  [ "$((CLIENT_W + FRAME_L + FRAME_R))x$((CLIENT_H + FRAME_T + FRAME_B))" == 800x600 ] ||
    fail "not 800 x 600: client ${CLIENT_W}x$CLIENT_H, frame $FRAME_L,$FRAME_R,$FRAME_T,$FRAME_B"
else
  [ "${CLIENT_W}x$CLIENT_H" == "$(px 800)x$(px 600)" ] || fail "not 800 x 600: ${CLIENT_W}x$CLIENT_H"
fi

# The focus starts in the input box; Enter there converts nothing; one Tab reaches the button.
keys Return Tab space
expected=$(golden_utf8 start_horizontal)
keys Tab ctrl+a ctrl+c
expect_clipboard "$expected" "the picture after Tab, Space differs"

# Escape in the output box ends the program with status 0.
keys Escape
app_status
[ "$APP_STATUS" == 0 ] || fail "exit status $APP_STATUS after Escape"
echo "keyboard end to end: passed"

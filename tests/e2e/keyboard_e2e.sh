#!/usr/bin/env bash
# A person starts the program on a 1280 × 1024 screen, tabs to the start button, presses
# Space, checks the picture, and ends the program with Escape.
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/lib.sh"

start_app

# Centred: ((1280 − 800) / 2, (1024 − 600) / 2) on a bare X server, which adds no frame.
geometry=$(xdotool getwindowgeometry "$WIN")
grep -q 'Position: 240,212' <<<"$geometry" || fail "not centred: $geometry"
grep -q 'Geometry: 800x600' <<<"$geometry" || fail "not 800 x 600: $geometry"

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

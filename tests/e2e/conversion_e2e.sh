#!/usr/bin/env bash
# A person converts the start text, copies the output box and reads the clipboard; then chooses
# the vertical layout and does the same again; then enters Chinese into both boxes.
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/lib.sh"

start_app

copy_output() {
  click 400 300
  keys ctrl+a ctrl+c
}

# 开始转换, then select all in the output box and copy it.
click 733 39
expected=$(golden_utf8 start_horizontal)
copy_output
expect_clipboard "$expected" "horizontal picture differs"

# 纵向显示, 开始转换 again: the box now holds both pictures.
click 613 59
click 733 39
expected=$(golden_utf8 start_horizontal start_vertical)
copy_output
expect_clipboard "$expected" "vertical picture differs"

# Chinese typed into both boxes, back to the horizontal layout: the new picture is the one
# charpic-cli makes of the same text with the window's bytes.
type_into 300 18 '中文 Ab'
type_into 630 20 '田'
click 540 59
click 733 39
before=$expected
picture=$("$CHARPIC_CLI" --exact -c 田 '中文 Ab' | iconv -f CP936 -t UTF-8 | sed 's/\r$//')
expected="$before
$picture"
copy_output
expect_clipboard "$expected" "the picture of the typed text differs"

[ -n "${XSHOT:-}" ] && [ -n "${SHOT_FILE:-}" ] && "$XSHOT" "$SHOT_FILE" "$WIN"
echo "conversion end to end: passed"

#!/usr/bin/env bash
# The window in a dark theme (Qt's GTK 3 platform theme with Adwaita's dark variant): every
# caption and text stands out against what it is drawn on by at least WCAG's 4.5:1; and in the
# default light theme the labels' captions are black, as the window's description has them.
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/lib.sh"

# contrast_of X Y W H: xshot's contrast line for that rectangle of the window.
contrast_of() {
  "$XSHOT" --contrast "$(px "$1")" "$(px "$2")" "$(px "$3")" "$(px "$4")" "$WIN"
}

# readable WHAT X Y W H: fails unless the rectangle's ink stands out by 4.5:1.
readable() {
  local what=$1 line
  shift
  line=$(contrast_of "$@")
  awk '{ exit !($2 >= 4.5) }' <<<"$line" || fail "$what is unreadable in the dark theme: $line"
}

unset QT_STYLE_OVERRIDE
QT_QPA_PLATFORMTHEME=gtk3 GTK_THEME=Adwaita:dark start_app
line=$(contrast_of 0 0 800 600)
background=$(awk '{ print $4 }' <<<"$line")
(($((16#$background)) < 16#606060)) ||
  fail "the theme is not dark (the window's commonest colour is not): $line"
readable "the label 请输入文字：" 8 8 72 24
readable "the label 显示字符：" 515 9 56 24
readable "the caption 横向显示" 545 48 50 24
readable "the caption 纵向显示" 621 47 50 24
readable "the button's caption" 700 15 70 50
readable "the input box's text" 84 8 200 22
readable "the display characters' box" 583 10 60 22
keys Escape
app_status

QT_QPA_PLATFORMTHEME= start_app
for rect in "8 8 72 24" "515 9 56 24"; do
  # shellcheck disable=SC2086
  line=$(contrast_of $rect)
  [ "$(awk '{ print $6 }' <<<"$line")" == 000000 ] ||
    fail "a label's caption is not black in the light theme: $line"
done
keys Escape
app_status
echo "dark theme: passed"

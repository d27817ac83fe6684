#!/usr/bin/env bash
# A person pastes 20 MB into "请输入文字：" (Ctrl+V, then the middle button) and into "显示字符：":
# each paste is refused with a "提示" box, the boxes stay as they were, and the window goes on
# answering at once.
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/lib.sh"

work=$(mktemp -d)
trap 'stop_app; rm -rf "$work"' EXIT

start_app
start_text="Ruvo工作室http://www.ruvo.example"

# 20 MiB of UTF-8, Latin and Chinese.
unit="Ruvo工作室http://www.ruvo.example"  # 36 bytes of UTF-8
for ((i = 0; i < 1024; ++i)); do printf '%s' "$unit"; done >"$work/unit"
for ((i = 0; i < 569; ++i)); do cat "$work/unit"; done >"$work/huge"
(($(wc -c <"$work/huge") > 20000000)) || fail "the text to paste is too short"

# A click at (X, Y) with BUTTON (1 unless given). Not lib.sh's click: xdotool's --sync waits
# for the pointer to move, for 15 s when it is there already, as it is here between steps.
press_at() {
  xdotool mousemove --window "$WIN" "$1" "$2" click "${3:-1}"
}

tip_shown() { xdotool search --onlyvisible --name '^提示$'; }
tip_gone() { ! tip_shown; }

# paste_refused X Y HOW: pastes into the box at (X, Y) and waits for the refusal.
paste_refused() {
  press_at "$1" "$2"
  local start
  start=$(date +%s%N)
  if [ "$3" == middle ]; then
    press_at "$1" "$2" 2
  else
    keys ctrl+v
  fi
  wait_for 30 tip_shown || fail "no 提示 box after the $3 paste into ($1, $2)"
  echo "$3 paste into ($1, $2) refused after $((($(date +%s%N) - start) / 1000000)) ms"
  keys Return
  wait_for 10 tip_gone || fail "the 提示 box stayed"
}

# box_text X Y: what the box at (X, Y) holds, through the clipboard.
box_text() {
  press_at "$1" "$2"
  printf '%s' "-" | xclip -selection clipboard -i
  keys ctrl+a ctrl+c
  wait_for 10 clipboard_changed || fail "nothing copied from ($1, $2)"
  clipboard
}
clipboard_changed() { [ "$(clipboard)" != "-" ]; }

xclip -selection clipboard -i "$work/huge"
paste_refused 300 18 Ctrl+V
[ "$(box_text 300 18)" == "$start_text" ] || fail "the input box changed"

xclip -selection clipboard -i "$work/huge"
paste_refused 630 20 Ctrl+V
[ "$(box_text 630 20)" == "Ruvo" ] || fail "the display characters changed"

xclip -selection primary -i "$work/huge"
paste_refused 300 18 middle
[ "$(box_text 300 18)" == "$start_text" ] || fail "the input box changed after the middle button"

# Still answering: a key typed goes in at once.
press_at 300 18
keys End x
[ "$(box_text 300 18)" == "${start_text}x" ] || fail "a key typed after the pastes did not go in"
echo "paste end to end: passed"

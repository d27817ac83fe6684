#!/usr/bin/env bash
# The window under a real window manager: its frame centred and 800 × 600 outside; a drag of
# an edge, minimise and restore leave size, layout and panel as they were; maximise and restore
# give the resize layout of the frame's real size; a selection in the output box is hidden
# while the box has not the focus. Runs the program's test build in its probe mode
# (CHARPIC_PROBE), which keeps the window's and the controls' geometry in a file.
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/lib.sh"
wmctrl -m >/dev/null 2>&1 || fail "no window manager"

report=$(mktemp -u)
normal=""
trap 'stop_app; rm -f "$report" ${normal:+"$normal"}' EXIT
CHARPIC=$CHARPIC_PROBE start_app probe "$report"
wait_for 10 test -s "$report" || fail "no probe report"

# field NAME N: field N (1 left, 2 top, 3 width, 4 height) of NAME's line in the report.
field() {
  awk -v name="$1" -v n="$2" '$1 == name { print $(n + 1) }' "$report"
}

# The frame's outer size on the screen, from the client area and the frame extents.
outer_size() {
  read_frame
  OUTER_W=$((CLIENT_W + FRAME_L + FRAME_R))
  OUTER_H=$((CLIENT_H + FRAME_T + FRAME_B))
}

# Whether the report shows the resize layout of the frame's real size.
laid_out_for_frame() {
  outer_size
  local w=$OUTER_W h=$OUTER_H panel
  panel=$((w - 300))
  LAYOUT_NOTE="frame ${w}x$h, report: $(grep -E '^(window|画板_小|编辑框_字符图|开始转换) ' "$report" | tr '\n' ';')"
  [ "$(field window 3)" == "$w" ] && [ "$(field window 4)" == "$h" ] &&
    [ "$(field 编辑框_字符图 3)" == $((w - 4)) ] && [ "$(field 编辑框_字符图 4)" == $((h - 111)) ] &&
    [ "$(field 编辑框_文字 3)" == $((w - 370)) ] && [ "$(field 画板_小 3)" == "$panel" ] &&
    [ "$(field 开始转换 1)" == $((9 + panel + 168 + 10)) ] &&
    [ "$(field 分组框1 1)" == $((9 + panel + 6)) ] && [ "$(field 标签1 1)" == $((9 + panel + 6)) ] &&
    [ "$(field 编辑框_字符 1)" == $((9 + panel + 70)) ]
}

# Whether the report is the same as the saved one.
report_is() {
  cmp -s "$report" "$1"
}

# A picture on the panel, so that a change that blanks it shows.
click 733 39
wait_for 10 grep -q '^panel ink [1-9]' "$report" || fail "the panel holds no drawing"

# 1. Centred on the 1280 × 1024 screen, 800 × 600 with its frame.
read_frame
[ "$((CLIENT_X - FRAME_L)),$((CLIENT_Y - FRAME_T))" == "240,212" ] ||
  fail "frame not centred: client at $CLIENT_X,$CLIENT_Y, frame $FRAME_L,$FRAME_R,$FRAME_T,$FRAME_B"
outer_size
[ "${OUTER_W}x$OUTER_H" == 800x600 ] || fail "frame ${OUTER_W}x$OUTER_H, not 800x600"
wait_for 5 laid_out_for_frame || fail "layout at the start: $LAYOUT_NOTE"
normal=$(mktemp)
cp "$report" "$normal"

# 2. A size asked of the window manager, and a drag of the bottom-right corner: undone, with
# the layout and the panel's drawing as they were.
wmctrl -ir "$WIN" -e 0,-1,-1,900,700
sleep 1
outer_size
[ "${OUTER_W}x$OUTER_H" == 800x600 ] || fail "after a resize request the frame is ${OUTER_W}x$OUTER_H"
report_is "$normal" || fail "a resize request changed the window: $(diff "$normal" "$report" | tr '\n' ' ')"
read_frame
corner_x=$((CLIENT_X + CLIENT_W + FRAME_R - 1)) corner_y=$((CLIENT_Y + CLIENT_H + FRAME_B - 1))
xdotool mousemove --sync "$corner_x" "$corner_y" mousedown 1 \
  mousemove --sync $((corner_x + 60)) $((corner_y + 40)) \
  mousemove --sync $((corner_x + 120)) $((corner_y + 80)) mouseup 1
sleep 1
outer_size
[ "${OUTER_W}x$OUTER_H" == 800x600 ] || fail "after a drag the frame is ${OUTER_W}x$OUTER_H"
report_is "$normal" || fail "a drag changed the window: $(diff "$normal" "$report" | tr '\n' ' ')"

# 3. Minimise and restore: every control in place, the drawing kept.
xdotool windowminimize "$WIN"
wait_for 10 bash -c "xprop -id $WIN _NET_WM_STATE | grep -q HIDDEN" || fail "not minimised"
wmctrl -ia "$WIN"
wait_for 10 window_has_focus || fail "not restored"
sleep 0.5
report_is "$normal" || fail "minimise and restore moved: $(diff "$normal" "$report" | tr '\n' ' ')"

# 4. A selection in the output box shows while the box has the focus, and not once it lost it.
click 400 300
keys ctrl+a
sleep 0.3
shown=$(shot_stats 10 90 760 460)
click 300 18
sleep 0.3
hidden=$(shot_stats 10 90 760 460)
[ "$(awk '{ print $6 }' <<<"$shown")" -gt 1000 ] || fail "no selection to see: $shown"
[ "$(awk '{ print $6 }' <<<"$hidden")" == 0 ] || fail "selection still highlighted: $hidden"

# 5. Maximise and restore: the layout of the frame's real size each time.
wmctrl -ir "$WIN" -b add,maximized_vert,maximized_horz
wait_for 10 bash -c "xprop -id $WIN _NET_WM_STATE | grep -q MAXIMIZED_HORZ" || fail "not maximised"
wait_for 5 laid_out_for_frame || fail "layout when maximised: $LAYOUT_NOTE"
wmctrl -ir "$WIN" -b remove,maximized_vert,maximized_horz
wait_for 10 bash -c "! xprop -id $WIN _NET_WM_STATE | grep -q MAXIMIZED" || fail "not restored"
wait_for 5 laid_out_for_frame || fail "layout when restored: $LAYOUT_NOTE"
outer_size
[ "${OUTER_W}x$OUTER_H" == 800x600 ] || fail "restored to ${OUTER_W}x$OUTER_H"

keys Escape
app_status
[ "$APP_STATUS" == 0 ] || fail "exit status $APP_STATUS"
echo "window under a window manager: passed"

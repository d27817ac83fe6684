# Helpers for the end-to-end tests: a real X server, the real program, xdotool as the user.
# Sourced by the test scripts; expects CHARPIC (the program) and XSHOT (screenshot tool).
# CHARPIC_SCALE (default 1) is the screen scale the program runs at; coordinates given to the
# helpers are the program's own (logical) pixels.
set -euo pipefail
SCALE=${CHARPIC_SCALE:-1}

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# wait_for SECONDS COMMAND…: runs COMMAND until it succeeds or the deadline passes.
wait_for() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@" >/dev/null 2>&1; do
    ((SECONDS < deadline)) || return 1
    sleep 0.05
  done
}

# start_xvfb WIDTHxHEIGHT: starts an X server of this script's own and sets XVFB_PID and DISPLAY
# (exported). Xvfb picks a free display itself (-displayfd), so no other run can be handed the
# same one, as happens when a display is chosen by looking for lock files; the server counts as
# started once a client has been served on it. A server that dies or never answers is started
# again, up to three times.
XVFB_PID=""
start_xvfb() {
  local size=$1 out try deadline
  out=$(mktemp -d)
  for try in 1 2 3; do
    Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$out/display" 2>"$out/log" &
    XVFB_PID=$!
    deadline=$((SECONDS + 20))
    until grep -q '[0-9]' "$out/display" &&
      DISPLAY=":$(head -n 1 "$out/display")" xdotool getdisplaygeometry >/dev/null 2>&1; do
      if ((SECONDS >= deadline)) || ! kill -0 "$XVFB_PID" 2>/dev/null; then
        stop_xvfb
        echo "Xvfb did not start (try $try): $(tail -n 3 "$out/log")" >&2
        continue 2
      fi
      sleep 0.05
    done
    export DISPLAY=":$(head -n 1 "$out/display")"
    rm -rf "$out"
    return 0
  done
  rm -rf "$out"
  fail "no X server"
}

# Ends the server start_xvfb started, if it still runs, and waits until it has gone.
stop_xvfb() {
  [ -n "$XVFB_PID" ] || return 0
  kill "$XVFB_PID" 2>/dev/null || true
  wait "$XVFB_PID" 2>/dev/null || true
  XVFB_PID=""
}

# Ends the program if it still runs, whatever the test did; set before the program starts, so
# that a failed start leaves nothing behind.
APP_PID=""
stop_app() {
  [ -n "$APP_PID" ] && kill "$APP_PID" 2>/dev/null || true
}
trap stop_app EXIT

# Starts the program (with these arguments, for a test build of it) in the background on Qt's
# X11 platform (never offscreen or Wayland, whatever the environment says), at the scale
# CHARPIC_SCALE; sets APP_PID and WIN.
start_app() {
  APP_LOG=$(mktemp)
  QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=$SCALE "$CHARPIC" "$@" >"$APP_LOG" 2>&1 &
  APP_PID=$!
  wait_for 20 xdotool search --onlyvisible --name 'Ruvo字符图生成器' ||
    fail "window did not appear; the program wrote: $(tail -n 20 "$APP_LOG")"
  WIN=$(xdotool search --onlyvisible --name 'Ruvo字符图生成器' | head -n 1)
  # Ready once the window has taken the keyboard focus, which it does when it is activated.
  wait_for 10 window_has_focus || fail "window never took the focus"
}

window_has_focus() {
  [ "$(xdotool getwindowfocus 2>/dev/null)" == "$WIN" ] &&
    xwininfo -id "$WIN" | grep -q 'IsViewable'
}

# Waits for the program to end; sets APP_STATUS to its exit status. (Not through $(…): a
# subshell cannot wait for the program, and gets its status only if the program was already
# gone when the subshell began.)
app_status() {
  local deadline=$((SECONDS + 20))
  while kill -0 "$APP_PID" 2>/dev/null; do
    ((SECONDS < deadline)) || fail "program did not end"
    sleep 0.05
  done
  APP_STATUS=0
  wait "$APP_PID" || APP_STATUS=$?
}

# px N: N logical pixels in screen pixels.
px() {
  awk -v n="$1" -v s="$SCALE" 'BEGIN { printf "%d", n * s }'
}

# click X Y: a click at window-relative client coordinates.
click() {
  xdotool mousemove --sync --window "$WIN" "$(px "$1")" "$(px "$2")" click 1
}

# Sets FRAME_L FRAME_R FRAME_T FRAME_B (the window manager's frame, 0 on a bare server) and
# CLIENT_X CLIENT_Y CLIENT_W CLIENT_H (the client area on the screen), in screen pixels.
read_frame() {
  local extents info
  extents=$(xprop -id "$WIN" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= *//p' | tr -d ' ')
  IFS=, read -r FRAME_L FRAME_R FRAME_T FRAME_B <<<"${extents:-0,0,0,0}"
  info=$(xwininfo -id "$WIN")
  CLIENT_X=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
  CLIENT_Y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
  CLIENT_W=$(sed -n 's/^ *Width: *//p' <<<"$info")
  CLIENT_H=$(sed -n 's/^ *Height: *//p' <<<"$info")
}

# shot_stats X Y W H: xshot's description of a rectangle of the window (logical pixels).
shot_stats() {
  "$XSHOT" --stats "$(px "$1")" "$(px "$2")" "$(px "$3")" "$(px "$4")" "$WIN"
}

keys() {
  xdotool key --clearmodifiers --delay 30 "$@"
}

# type_into X Y TEXT: replaces the text of the box at window-relative (X, Y) by TEXT. xdotool
# types a character that is not on the keyboard by mapping a spare key to it for a moment; on a
# loaded machine the program can read that key after the map has moved on, and a window manager
# (openbox) takes a new mapping only a moment later, losing the keys typed meanwhile. So under a
# window manager the text is pasted; on a bare server it is typed, then copied back and checked,
# and typed again, slower, when it came out wrong.
type_into() {
  local x=$1 y=$2 text=$3 delay
  for delay in 40 120 300; do
    click "$x" "$y"
    keys ctrl+a
    if wmctrl -m >/dev/null 2>&1; then
      printf '%s' "$text" | xclip -selection clipboard
      keys ctrl+v
    else
      xdotool type --delay "$delay" "$text"
    fi
    keys ctrl+a ctrl+c
    wait_for 5 clipboard_is "$text" && return 0
  done
  fail "could not type '$text' into the box at $x, $y: it holds '$(clipboard)'"
}

# The clipboard's text, or nothing.
clipboard() {
  xclip -selection clipboard -o 2>/dev/null || true
}

# clipboard_is TEXT: whether the clipboard holds exactly TEXT.
clipboard_is() {
  [ "$(clipboard)" == "$1" ]
}

# expect_clipboard TEXT WHAT: waits until the clipboard holds TEXT (a copy on a loaded machine
# may take a while to arrive); fails naming WHAT and what the clipboard held instead.
expect_clipboard() {
  wait_for 30 clipboard_is "$1" && return 0
  local got
  got=$(clipboard)
  fail "$2: the clipboard holds ${#got} characters, not the ${#1} expected"
}

# golden_utf8 NAME…: the named golden pictures, concatenated, as the clipboard shows them.
golden_utf8() {
  local name
  for name in "$@"; do
    iconv -f CP936 -t UTF-8 "$GOLDEN/$name.txt"
  done | sed 's/\r$//'
}

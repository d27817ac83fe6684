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

# The display numbers the test servers take: CHARPIC_TEST_DISPLAYS, FIRST-LAST (or one number),
# within the X display numbers 0 to 59535; by default 1000-1999, clear of the low numbers of
# people's own servers (a desktop's :0, VNC's :1 on, ssh's :10 on, xvfb-run's :99 on). Sets
# DISPLAYS_FIRST and DISPLAYS_LAST.
read_display_range() {
  local value=${CHARPIC_TEST_DISPLAYS:-1000-1999} range
  range=$value
  [[ $range =~ ^[0-9]+$ ]] && range=$range-$range
  if ! [[ $range =~ ^([0-9]{1,5})-([0-9]{1,5})$ ]] || ((10#${BASH_REMATCH[1]} > 10#${BASH_REMATCH[2]})) ||
    ((10#${BASH_REMATCH[2]} > 59535)); then
    fail "CHARPIC_TEST_DISPLAYS is \"$value\", not a range of display numbers such as 1000-1999"
  fi
  DISPLAYS_FIRST=$((10#${BASH_REMATCH[1]}))
  DISPLAYS_LAST=$((10#${BASH_REMATCH[2]}))
}

# start_xvfb WIDTHxHEIGHT: starts an X server of this script's own and sets XVFB_PID and DISPLAY
# (exported). It tries the display numbers of CHARPIC_TEST_DISPLAYS from a random one on: a
# server whose number is taken (by a server of another run, or anyone's) cannot listen there and
# ends at once, and the next number is tried; the server writes its number (-displayfd) once it
# listens, so no two runs ever share one. The server counts as started once a client has been
# served on it. It never resets (-noreset): an X server resets when its last client leaves and
# then closes every connection, also one that a new client has just opened, so the program or
# the window manager connecting just as a poll of the tests disconnects would find no display.
# A server that never answers is started again, up to three times.
XVFB_PID=""
start_xvfb() {
  local size=$1 out size_of_range tries number timeouts=0
  read_display_range
  size_of_range=$((DISPLAYS_LAST - DISPLAYS_FIRST + 1))
  tries=$((size_of_range < 100 ? size_of_range : 100))
  # Subshells share RANDOM's sequence; their process ids set them apart.
  number=$((DISPLAYS_FIRST + (RANDOM * 32768 + RANDOM + BASHPID) % size_of_range))
  out=$(mktemp -d)
  while ((tries > 0 && timeouts < 3)); do
    : >"$out/display"
    Xvfb ":$number" -displayfd 3 -noreset -screen 0 "${size}x24" -nolisten tcp \
      3>"$out/display" 2>"$out/log" &
    XVFB_PID=$!
    if wait_for_xvfb "$number" "$out/display"; then
      export DISPLAY=":$number"
      rm -rf "$out"
      return 0
    fi
    if kill -0 "$XVFB_PID" 2>/dev/null; then
      timeouts=$((timeouts + 1))
      echo "Xvfb on :$number did not answer: $(tail -n 3 "$out/log")" >&2
    fi
    stop_xvfb
    tries=$((tries - 1))
    number=$((number == DISPLAYS_LAST ? DISPLAYS_FIRST : number + 1))
  done
  local last
  last=$(grep -v '^(EE) *$' "$out/log" | tail -n 2 | tr '\n' ' ')
  rm -rf "$out"
  ((timeouts < 3)) || fail "no X server: three did not answer"
  fail "no free display in CHARPIC_TEST_DISPLAYS=$DISPLAYS_FIRST-$DISPLAYS_LAST; the last server said: $last"
}

# wait_for_xvfb NUMBER FILE: whether the server XVFB_PID wrote NUMBER to FILE and answers on
# it within 20 seconds; false as soon as it ends.
wait_for_xvfb() {
  local deadline=$((SECONDS + 20))
  until grep -qx "$1" "$2" && DISPLAY=":$1" xdotool getdisplaygeometry >/dev/null 2>&1; do
    ((SECONDS < deadline)) && kill -0 "$XVFB_PID" 2>/dev/null || return 1
    sleep 0.05
  done
}

# Ends the server start_xvfb started, if it still runs, and waits until it has gone.
stop_xvfb() {
  [ -n "$XVFB_PID" ] || return 0
  kill "$XVFB_PID" 2>/dev/null || true
  wait "$XVFB_PID" 2>/dev/null || true
  XVFB_PID=""
}

# Ends the program if it still runs, whatever the test did, and removes its log; set before the
# program starts, so that a failed start leaves nothing behind.
APP_PID=""
APP_LOG=""
stop_app() {
  [ -n "$APP_PID" ] && kill "$APP_PID" 2>/dev/null || true
  [ -z "$APP_LOG" ] || rm -f "$APP_LOG"
}
trap stop_app EXIT

# Starts the program (with these arguments, for a test build of it) in the background on Qt's
# X11 platform (never offscreen or Wayland, whatever the environment says), at the scale
# CHARPIC_SCALE; sets APP_PID and WIN.
start_app() {
  [ -n "$APP_LOG" ] || APP_LOG=$(mktemp)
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

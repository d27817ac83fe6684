#!/usr/bin/env bash
# Makes the screenshots in docs/, each of the window after one conversion of its start text,
# under Xvfb: window.png on a bare server at scale 1, window-scale2-openbox.png at a screen
# scale of 2 under openbox, each on an X server of its own (tests/e2e/with_xvfb.sh, as the
# end-to-end tests start theirs); and the web page's first screen on a phone (page-phone.png,
# 390 by 844) and a desktop (page-desktop.png, 1280 by 800) in headless Chromium. Run after
# scripts/setup.sh has built the program and scripts/web.sh the page; --page makes the page's
# two only.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
page_shot() {
  printf '{"url": "file://%s", "width": %d, "height": %d, "steps": [["shot", "%s"]]}' \
    "$here/build-web/charpic.html" "$2" "$3" "$1" | /usr/bin/python3 "$here/tests/web/cdp.py" /tmp
  echo "wrote $1"
}
page_shot "$here/docs/page-phone.png" 390 844
page_shot "$here/docs/page-desktop.png" 1280 800
[ "${1:-}" = --page ] && exit 0
export CHARPIC="$here/build/app/charpic" XSHOT="$here/build/tests/e2e/xshot"
export GOLDEN="$here/tests/data/golden" LIB="$here/tests/e2e/lib.sh"
shoot() {
  OUT=$1 CHARPIC_SCALE=$2 "$here/tests/e2e/with_xvfb.sh" "$3" "${@:4}" bash -c '
    source "$LIB"
    start_app
    click 733 39
    sleep 0.5
    # Under a window manager the frame is the client'"'"'s outermost ancestor below the root.
    shot=$WIN
    root=$(xwininfo -root | sed -n "s/.*Window id: \(0x[0-9a-f]*\).*/\1/p")
    while parent=$(xwininfo -children -id "$shot" | sed -n "s/.*Parent window id: \(0x[0-9a-f]*\).*/\1/p") &&
      [ -n "$parent" ] && [ "$parent" != "$root" ]; do
      shot=$parent
    done
    "$XSHOT" "$OUT" "$shot"
    keys Escape
    app_status'
  echo "wrote $1"
}
shoot "$here/docs/window.png" 1 1280x1024
shoot "$here/docs/window-scale2-openbox.png" 2 2048x1536 "$here/tests/e2e/with_openbox.sh"

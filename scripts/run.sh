#!/usr/bin/env bash
# Installs what is missing, builds, and starts the window; without a display to open it on, says
# so and exits 1 (before installing or building anything).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
case "${QT_QPA_PLATFORM:-}" in
  offscreen* | minimal* | vnc* | eglfs* | linuxfb*) ;;  # platforms that need no window system
  *)
    if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
      echo "run.sh: no display to open the window on: neither DISPLAY nor WAYLAND_DISPLAY is set" >&2
      echo "run.sh: run it in a desktop session, or under Xvfb: xvfb-run -a scripts/run.sh" >&2
      exit 1
    fi
    ;;
esac
"$here/scripts/setup.sh"
exec "$here/build/app/charpic"

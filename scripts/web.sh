#!/usr/bin/env bash
# Builds the web page build-web/charpic.html with Debian's Emscripten: first the native build
# (default build/), which makes the code page tables, utf8proc's width tables and the panel
# font's cells, then the core and web/ for WebAssembly. Usage: scripts/web.sh [native-build-dir]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
native=$(realpath -m "${1:-$here/build}")
web="$here/build-web"

command -v emcmake >/dev/null || {
  echo "web.sh: emcmake not found; install the Debian package emscripten (scripts/setup.sh)" >&2
  exit 1
}
# Emscripten's JavaScript optimizer needs Debian's node modules (acorn), which a node from
# elsewhere on PATH does not look in.
export NODE_PATH=${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs
# Debian's emscripten has its system libraries built in its own cache and freezes it
# (FROZEN_CACHE): nothing is written there, so a cache folder that is read-only serves as it
# is, and another EM_CACHE would lack those libraries.

. "$here/scripts/jobs.sh"
jobs=$(build_jobs 8)
[ -f "$native/CMakeCache.txt" ] ||
  cmake -S "$here" --preset default -B "$native" >/dev/null
cmake --build "$native" -j"$jobs" --target web-data text
emcmake cmake -S "$here" -B "$web" -DCMAKE_BUILD_TYPE=Release \
  -DCHARPIC_CP936_TABLES="$native/text/generated/cp936_tables.inc" \
  -DCHARPIC_WEB_DATA="$native/web/generated" >/dev/null
cmake --build "$web" -j"$jobs"
echo "web.sh: $web/charpic.html, $(stat -c %s "$web/charpic.html") bytes"

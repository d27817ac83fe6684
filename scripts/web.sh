#!/usr/bin/env bash
# Builds the web page build-web/charpic.html with Debian's Emscripten (the preset web): first
# the native build (default build/), which makes the code page tables, utf8proc's width tables,
# the panel font's cells and the carried Unifont, then the libraries of the desktop-font drawing
# (scripts/webdeps.sh), then the core and web/ for WebAssembly from them.
# Usage: scripts/web.sh [native-build-dir]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
native=$(realpath -m "${1:-$here/build}")
web="$here/build-web"
cd "$here"

command -v emcc >/dev/null || {
  echo "web.sh: emcc not found; install the Debian package emscripten (scripts/setup.sh)" >&2
  exit 1
}

. "$here/scripts/jobs.sh"
jobs=$(build_jobs 8)
[ -f "$native/CMakeCache.txt" ] || cmake --preset default -B "$native" >/dev/null
cmake --build "$native" -j"$jobs" --target web-data text
# FreeType, HarfBuzz, FriBidi and utf8proc for WebAssembly, from Debian's sources, kept there.
"$here/scripts/webdeps.sh" "$web/deps"
cmake --preset web -DCHARPIC_CP936_TABLES="$native/text/generated/cp936_tables.inc" \
  -DCHARPIC_WEB_LIBS="$web/deps/prefix" \
  -DCHARPIC_WEB_DATA="$native/web/generated" >/dev/null
cmake --build --preset web -j"$jobs"
echo "web.sh: $here/build-web/charpic.html, $(stat -c %s build-web/charpic.html) bytes"

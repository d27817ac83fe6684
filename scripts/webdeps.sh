#!/usr/bin/env bash
# Builds the libraries that the web page's desktop-font drawing takes (FreeType, HarfBuzz,
# FriBidi, utf8proc) for WebAssembly, from Debian's source packages, into DIR/prefix. Sources,
# apt's own state and the built libraries stay in DIR: a second run fetches and builds nothing.
# The sources come from scripts/debsource.sh.
# Usage: scripts/webdeps.sh DIR   (scripts/web.sh runs it with build-web/deps)
set -euo pipefail
dir=$(realpath -m "$1")
prefix="$dir/prefix"
libs=(libfreetype.a libharfbuzz.a libfribidi.a libutf8proc.a)
done=1
for lib in "${libs[@]}"; do [ -f "$prefix/lib/$lib" ] || done=0; done
((done)) && exit 0

# Exact versions, so that every build draws with the same libraries.
"$(dirname "${BASH_SOURCE[0]}")/debsource.sh" "$dir" freetype=2.12.1+dfsg-5+deb12u4 \
  harfbuzz=6.0.0+dfsg-3 fribidi=1.0.8-2.1 utf8proc=2.8.0-1
mkdir -p "$prefix/lib" "$prefix/include"
src() { find "$dir/src" -maxdepth 1 -type d -name "$1-*" | head -n1; }
export NODE_PATH=${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs
flags=(-Oz -fno-exceptions -w)
. "$(dirname "${BASH_SOURCE[0]}")/jobs.sh"
jobs=$(build_jobs 8)

# FreeType: its own CMake build, every outside library off; gzip through its own inflate.
if [ ! -f "$prefix/lib/libfreetype.a" ]; then
  emcmake cmake -S "$(src freetype)" -B "$dir/build/freetype" -DCMAKE_BUILD_TYPE=MinSizeRel \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_C_FLAGS_MINSIZEREL="${flags[*]}" \
    -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON \
    -DFT_DISABLE_BROTLI=ON >/dev/null
  cmake --build "$dir/build/freetype" -j"$jobs" >/dev/null
  cmake --install "$dir/build/freetype" >/dev/null
fi

# HarfBuzz: its one unit, with hb-ft over that FreeType.
if [ ! -f "$prefix/lib/libharfbuzz.a" ]; then
  hb=$(src harfbuzz)
  mkdir -p "$dir/build/harfbuzz" "$prefix/include/harfbuzz"
  em++ "${flags[@]}" -fno-rtti -DHB_NO_MT -DHAVE_FREETYPE -I"$prefix/include/freetype2" \
    -c "$hb/src/harfbuzz.cc" -o "$dir/build/harfbuzz/harfbuzz.o"
  emar rcs "$prefix/lib/libharfbuzz.a" "$dir/build/harfbuzz/harfbuzz.o"
  cp "$hb"/src/hb.h "$hb"/src/hb-*.h "$prefix/include/harfbuzz/"
fi

# FriBidi: its library's C files; the tables come generated in the source.
if [ ! -f "$prefix/lib/libfribidi.a" ]; then
  fb=$(src fribidi)/lib
  out="$dir/build/fribidi"
  mkdir -p "$out" "$prefix/include/fribidi"
  sed -e 's/@PACKAGE@/fribidi/; s/@PACKAGE_NAME@/GNU FriBidi/; s/@PACKAGE_BUGREPORT@//' \
    -e 's/@FRIBIDI_VERSION@/1.0.8/; s/@FRIBIDI_MAJOR_VERSION@/1/' \
    -e 's/@FRIBIDI_MINOR_VERSION@/0/; s/@FRIBIDI_MICRO_VERSION@/8/' \
    -e 's/@FRIBIDI_INTERFACE_VERSION@/4/g; s/@SIZEOF_INT@/4/' \
    -e 's/@FRIBIDI_MSVC_BUILD_PLACEHOLDER@/#undef FRIBIDI_BUILT_WITH_MSVC/' \
    "$fb/fribidi-config.h.in" >"$out/fribidi-config.h"
  objects=()
  for c in "$fb"/*.c; do
    o="$out/$(basename "$c" .c).o"
    emcc "${flags[@]}" -DFRIBIDI_LIB_STATIC -DHAVE_STRINGIZE -DHAVE_STRING_H -DHAVE_STDLIB_H -I"$out" -I"$fb" \
      -c "$c" -o "$o"
    objects+=("$o")
  done
  emar rcs "$prefix/lib/libfribidi.a" "${objects[@]}"
  cp "$out/fribidi-config.h" "$fb"/fribidi*.h "$prefix/include/fribidi/"
fi

# utf8proc: one C file.
if [ ! -f "$prefix/lib/libutf8proc.a" ]; then
  u8=$(src utf8proc)
  mkdir -p "$dir/build/utf8proc"
  emcc "${flags[@]}" -DUTF8PROC_STATIC -c "$u8/utf8proc.c" -o "$dir/build/utf8proc/utf8proc.o"
  emar rcs "$prefix/lib/libutf8proc.a" "$dir/build/utf8proc/utf8proc.o"
  cp "$u8/utf8proc.h" "$prefix/include/"
fi

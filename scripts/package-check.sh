#!/usr/bin/env bash
# Checks installation and the Debian package from a fresh packaged build: builds a Release
# with CHARPIC_PACKAGE=ON, installs it into a temporary prefix and checks what is there
# (validators, man pages, completions, both programs run from the prefix), then makes the
# .deb with CPack and runs lintian on it, failing on any error.
#
# Usage: scripts/package-check.sh [WORK_DIR]
#   WORK_DIR holds the build (build/), the install prefix (prefix/) and the run-time folders;
#   those are made afresh. Without it a temporary folder is used and removed at the end.
# Needs what scripts/setup.sh installs (its list of packages). The package is built as its
# README says, without the tests and the benchmarks, and configured with GoogleTest and Google
# Benchmark hidden from CMake, so that a package build is shown to need neither.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
self="$here/scripts/package-check.sh"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
step() { echo "== $*"; }

# --window PROGRAM (run by this script on an X server of its own, tests/e2e/with_xvfb.sh):
# starts the window program, waits for its window, closes it with Escape and expects exit
# status 0.
if [ "${1:-}" = --window ]; then
  program=$2
  app_pid=""
  # The trap is set before the program starts, so that it never outlives this check.
  trap '[ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null; true' EXIT
  export QT_QPA_PLATFORM=xcb
  "$program" &
  app_pid=$!
  win=$(timeout 30 xdotool search --sync --name 'Ruvo字符图生成器' | head -n 1) ||
    fail "the window of $program did not appear within 30 s"
  [ -n "$win" ] || fail "the window of $program did not appear"
  # Escape goes to the window with the keyboard focus, which it takes once it is mapped.
  for ((i = 0; i < 200; i++)); do
    [ "$(xdotool getwindowfocus 2>/dev/null)" = "$win" ] && break
    sleep 0.05
  done
  [ "$(xdotool getwindowfocus 2>/dev/null)" = "$win" ] || fail "the window never took the focus"
  # The icon of the title bar and the task bar, which the window manager reads from here; the
  # program gives it once the window has first been painted.
  for ((i = 0; i < 200; i++)); do
    xprop -id "$win" _NET_WM_ICON | grep -q 'Icon (' && break
    sleep 0.05
  done
  xprop -id "$win" _NET_WM_ICON | grep -q 'Icon (' || fail "the window has no icon"
  xdotool key Escape
  for ((i = 0; i < 200; i++)); do
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.05
  done
  kill -0 "$app_pid" 2>/dev/null && fail "$program did not end within 10 s of Escape"
  status=0
  wait "$app_pid" || status=$?
  app_pid=""
  [ "$status" -eq 0 ] || fail "$program ended with status $status after Escape, want 0"
  echo "the window appeared and closed on Escape with status 0"
  exit 0
fi

if [ $# -ge 1 ]; then
  work=$(mkdir -p "$1" && cd "$1" && pwd)
  rm -rf "$work/build" "$work/prefix" "$work/run"
else
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
fi
build=$work/build
prefix=$work/prefix
run=$work/run
mkdir -p "$run/cache" "$run/xdg-runtime"
chmod 700 "$run/xdg-runtime"
. "$here/scripts/jobs.sh"
jobs=$(build_jobs 8)

step "build the web page (scripts/web.sh), which the package carries"
"$here/scripts/web.sh" >"$run/web.log" 2>&1 || { cat "$run/web.log"; fail "the web page's build failed"; }

step "configure and build a Release with CHARPIC_PACKAGE=ON in $build"
# The build's output goes to a log, shown only when the build fails.
{
  cmake -S "$here" --preset package -B "$build" \
    -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON &&
    cmake --build "$build" -j"$jobs"
} >"$run/build.log" 2>&1 || { cat "$run/build.log"; fail "the build failed"; }

step "install into $prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null

# Every file the installation is made of, relative to the prefix.
expected=(
  bin/charpic
  bin/charpic-cli
  libexec/charpic/charpic-cli-desktop
  share/applications/org.ruvo.charpic.desktop
  share/metainfo/org.ruvo.charpic.metainfo.xml
  share/icons/hicolor/scalable/apps/charpic.svg
  share/man/man1/charpic.1.gz
  share/man/man1/charpic-cli.1.gz
  share/bash-completion/completions/charpic-cli
  share/zsh/vendor-completions/_charpic-cli
  share/fish/vendor_completions.d/charpic-cli.fish
  share/doc/charpic/copyright
  share/doc/charpic/changelog.Debian.gz
  share/charpic/web/charpic.html
)
for size in 16 32 48 64 128 256; do
  expected+=("share/icons/hicolor/${size}x${size}/apps/charpic.png")
done
for f in "${expected[@]}"; do
  [ -f "$prefix/$f" ] || fail "not installed: $f"
done
installed=$(cd "$prefix" && find . -type f | sed 's|^\./||' | sort)
extra=$(comm -13 <(printf '%s\n' "${expected[@]}" | sort) <(echo "$installed"))
[ -z "$extra" ] || fail "installed but not checked here: $extra"
for f in bin/charpic bin/charpic-cli libexec/charpic/charpic-cli-desktop; do
  [ -x "$prefix/$f" ] || fail "not executable: $f"
done
for size in 16 32 48 64 128 256; do
  png=$prefix/share/icons/hicolor/${size}x${size}/apps/charpic.png
  file -b "$png" | grep -q "PNG image data, $size x $size," ||
    fail "$png is not a $size x $size PNG: $(file -b "$png")"
done
cmp -s "$prefix/share/charpic/web/charpic.html" "$here/build-web/charpic.html" ||
  fail "the installed web page is not the one scripts/web.sh built"
echo "all ${#expected[@]} files are there"

step "validate the desktop entry and the AppStream metadata"
desktop-file-validate "$prefix/share/applications/org.ruvo.charpic.desktop"
appstreamcli validate --no-net "$prefix/share/metainfo/org.ruvo.charpic.metainfo.xml"
icon=$(sed -n 's/^Icon=//p' "$prefix/share/applications/org.ruvo.charpic.desktop")
[ -f "$prefix/share/icons/hicolor/scalable/apps/$icon.svg" ] ||
  fail "the desktop entry's icon '$icon' is not installed"

step "the man pages render without warnings"
for page in charpic charpic-cli; do
  gz=$prefix/share/man/man1/$page.1.gz
  gzip -t "$gz"
  warnings=$(zcat "$gz" | LC_ALL=C.UTF-8 groff -k -man -Tutf8 -ww -z 2>&1)
  [ -z "$warnings" ] || fail "groff warns about $page(1): $warnings"
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$gz" 2>&1 >"$run/$page.txt")
  [ -z "$warnings" ] || fail "man warns about $page(1): $warnings"
  grep -q '^NAME' "$run/$page.txt" || fail "$page(1) renders without a NAME section"
done
echo "charpic(1) and charpic-cli(1) render cleanly"

# The installed charpic-cli, with a glyph cache of its own in the run folder.
cli() { XDG_CACHE_HOME="$run/cache" "$prefix/bin/charpic-cli" "$@"; }

step "the man page and completions of charpic-cli are the ones the build made from its option table"
"$here/tests/tools/optiondocs_test.sh" "$build/data" "$build" "$prefix"

step "the installed charpic-cli makes the build tree's pictures"
out=$(cli -c '#' A; echo "status $?")
[ "$(sed -n '$p' <<<"$out")" = "status 0" ] || fail "charpic-cli -c '#' A: $(tail -n 1 <<<"$out")"
lines=$(sed '$d' <<<"$out" | wc -l)
[ "$lines" -eq 12 ] || fail "charpic-cli -c '#' A printed $lines lines, want 12"
grep -q '#' <<<"$out" || fail "charpic-cli -c '#' A printed no ink"
# Each case twice from the prefix: the first run may make the glyph cache, the second reads it.
cases=("-c # A" "-v -c 田 中文" "--exact -c Ruvo A" "--gbk Ruvo字符")
for c in "${cases[@]}"; do
  read -ra args <<<"$c"
  XDG_CACHE_HOME="$run/cache-build" "$build/cli/charpic-cli" "${args[@]}" >"$run/want" ||
    fail "build tree: charpic-cli $c failed"
  for pass in 1 2; do
    cli "${args[@]}" >"$run/got" || fail "charpic-cli $c failed (run $pass)"
    cmp "$run/want" "$run/got" || fail "installed charpic-cli $c differs from the build tree's (run $pass)"
  done
done
[ -f "$run/cache/charpic/glyphs.bin" ] || fail "the installed charpic-cli made no glyph cache"
echo "${#cases[@]} pictures match byte for byte, with and without the glyph cache"

step "the installed charpic-cli draws in a desktop font through its libexec program"
XDG_CACHE_HOME="$run/cache-build" "$build/cli/charpic-cli" --font Unifont -c '#' 'A中' >"$run/want" ||
  fail "build tree: charpic-cli --font Unifont failed"
cli --font Unifont -c '#' 'A中' >"$run/got" || fail "installed charpic-cli --font Unifont failed"
cmp "$run/want" "$run/got" || fail "installed charpic-cli --font Unifont differs from the build tree's"
[ "$(wc -l <"$run/got")" -eq 16 ] || fail "charpic-cli --font Unifont printed $(wc -l <"$run/got") lines, want 16"
echo "the same Unifont picture, 16 lines"

step "the installed charpic-cli loads FreeType only when the glyph cache lacks the cells"
# The dynamic loader names each library it loads under LD_DEBUG=files.
loads() { XDG_CACHE_HOME="$run/cache-freetype" LD_DEBUG=files "$prefix/bin/charpic-cli" A 2>&1 >/dev/null; }
miss=$(loads)
grep -q 'file=libfreetype\.so' <<<"$miss" || fail "a run that makes the glyph cache loaded no FreeType"
hit=$(loads)
grep -q 'file=libfreetype\.so' <<<"$hit" && fail "a run from the glyph cache loaded FreeType"
echo "FreeType is loaded on a glyph-cache miss only"

step "the installed charpic opens its window under Xvfb and closes on Escape"
XDG_RUNTIME_DIR="$run/xdg-runtime" timeout 120 \
  "$here/tests/e2e/with_xvfb.sh" 1280x1024 "$self" --window "$prefix/bin/charpic"

step "cpack -G DEB"
(cd "$build" && cpack -G DEB >/dev/null)
debs=("$build"/charpic_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single charpic_*.deb"
deb=${debs[0]}
echo "$deb"
dpkg-deb -c "$deb"
echo "Depends: $(dpkg-deb -f "$deb" Depends)"
echo "Recommends: $(dpkg-deb -f "$deb" Recommends)"
echo "Suggests: $(dpkg-deb -f "$deb" Suggests)"

# The package holds what the installation holds, under /usr.
packaged=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sed 's|^\./usr/||' | sort)
[ "$packaged" = "$installed" ] ||
  fail "the package's files differ from the installation's: $(diff <(echo "$installed") <(echo "$packaged"))"
depends=$(dpkg-deb -f "$deb" Depends)
for d in libc6 libqt6widgets6 libfreetype6 libfontconfig1 libharfbuzz0b libfribidi0 fonts-wqy-zenhei; do
  grep -qw "$d" <<<"$depends" || fail "Depends lacks $d: $depends"
done
recommends=$(dpkg-deb -f "$deb" Recommends)
for r in xfonts-base xfonts-wqy; do
  grep -qw "$r" <<<"$recommends" || fail "Recommends lacks $r: $recommends"
done
# The bash completion works only with bash-completion, which apt does not install unasked.
suggests=$(dpkg-deb -f "$deb" Suggests)
grep -qw bash-completion <<<"$suggests" || fail "Suggests lacks bash-completion: $suggests"
# The package's version is the program's, and the changelog's newest entry names it.
version=$(dpkg-deb -f "$deb" Version)
program_version=$(cli --version | awk '{ print $2 }')
[ "${version%-*}" = "$program_version" ] ||
  fail "package version $version, but charpic-cli --version says $program_version"
changelog_version=$(zcat "$prefix/share/doc/charpic/changelog.Debian.gz" | sed -n '1s/^charpic (\(.*\)).*/\1/p')
[ "$changelog_version" = "$version" ] ||
  fail "the changelog's newest entry is $changelog_version, the package $version: add an entry to data/debian/changelog"
grep -q "<release version=\"$program_version\"" "$prefix/share/metainfo/org.ruvo.charpic.metainfo.xml" ||
  fail "the AppStream metadata has no release $program_version"

step "lintian"
lint=$(lintian --pedantic "$deb" 2>&1) || true
echo "$lint"
if grep -q '^E:' <<<"$lint"; then fail "lintian reports errors"; fi

echo "package check passed: $deb"

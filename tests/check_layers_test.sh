#!/usr/bin/env bash
# The layer check itself, on a small tree with the project's README.md: a clean include passes,
# and an include against the arrows, a relative or a bare include into another layer, a Qt
# header outside ui/, a link against the arrows and an arrow that nothing uses all fail.
set -u
check=${1:?usage: check_layers_test.sh CHECK_LAYERS_SCRIPT README}
readme=${2:?usage: check_layers_test.sh CHECK_LAYERS_SCRIPT README}
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
status=0

# One link for each arrow, so that every arrow is used.
cp "$readme" "$tree/README.md"
"$check" --arrows "$tree" | awk '{ print $1 "/a " $2 "/b" }' >"$tree/arrows.txt"
[ -s "$tree/arrows.txt" ] || { echo "FAIL: the check reads no arrows from $readme"; exit 1; }

# layer/file and the line it holds (empty: none), a change to the links (+LINE adds the line,
# -FROM_LAYER TO_LAYER drops that arrow's link), then whether the check must pass.
cases=(
  "app/a.cpp|#include \"ui/controls.h\"||pass"
  "cli/a.cpp|#include \"convert/picture.h\"||pass"
  "ui/a.cpp|#include <QWidget>||pass"
  "raster/a.cpp|#include \"convert/picture.h\"||fail"
  "convert/a.cpp|#include \"ui/controls.h\"||fail"
  "convert/a.h|  #  include <app/shell.h>||fail"
  "ui/a.cpp|#include \"app/mainwindow.h\"||fail"
  "cli/a.cpp|#include \"ui/toolkit.h\"||fail"
  "raster/a.cpp|#include \"cli/options.h\"||fail"
  "convert/a.cpp|#include <QString>||fail"
  "app/a.cpp|#include <QWidget>||fail"
  "cli/a.cpp|#include \"font/desktopfont.h\"||pass"
  "font/a.cpp|#include \"raster/raster.h\"||pass"
  "font/a.cpp|#include \"convert/picture.h\"||fail"
  "font/a.cpp|#include \"cli/options.h\"||fail"
  "raster/a.cpp|#include \"font/desktopfont.h\"||fail"
  "tools/a.cpp|#include \"cli/optiontable.h\"||pass"
  "tools/a.cpp|#include \"convert/picture.h\"||fail"
  "cli/a.h|#include \"tools/a.h\"||fail"
  "tools/a.cpp|#include <QString>||fail"
  "font/a.cpp|#include \"text/text.h\"||pass"
  "text/a.cpp|#include \"font/panelfont.h\"||fail"
  "text/a.cpp|#include \"raster/raster.h\"||fail"
  "raster/a.cpp|#include \"text/text.h\"||fail"
  "raster/a.cpp|#include \"font/panelfont.h\"||fail"
  "ui/a.cpp|#include \"font/drawing.h\"||pass"
  "web/a.cpp|#include \"font/panelfont.h\"||pass"
  "web/a.cpp|#include \"cli/display.h\"||fail"
  "web/a.cpp|#include \"app/command.h\"||fail"
  "web/a.cpp|#include <QString>||fail"
  # Relative includes, even into the layer's own headers, and bare ones.
  "raster/a.cpp|#include \"../convert/include/convert/picture.h\"||fail"
  "font/a.cpp|#include \"./include/font/panelfont.h\"||fail"
  "web/a.cpp|#include \"converter.h\"||fail"
  "cli/a.cpp|#include \"mainwindow.h\"||fail"
  "cli/a.cpp|#include \"converter.h\"||pass"
  "font/sub/a.cpp|#include \"panelfont.h\"||pass"
  "text/a.cpp|#include \"cp936_tables.inc\"||pass"
  "cli/a.cpp|#include <vector>||pass"
  # Links.
  "||+cli/cli_desktop font/font_desktop|pass"
  "||+cli/cli app/app|fail"
  "||+raster/raster text/text|fail"
  "||+font/font convert/convert|fail"
  "||+tests/cli_test cli/cli|pass"
  "||+bench/click_bench app/app|pass"
  # An arrow that nothing uses, and the same arrow used by an include.
  "||-ui raster|fail"
  "ui/a.cpp|#include \"raster/raster.h\"|-ui raster|pass"
)
for row in "${cases[@]}"; do
  IFS='|' read -r file line change expected <<<"$row"
  find "$tree" -mindepth 1 -maxdepth 1 -type d -exec rm -rf {} +
  mkdir -p "$tree"/{text,raster,font/include/font,convert,ui,app,cli,tools,web}
  # The files that bare includes may name.
  touch "$tree/cli/converter.h" "$tree/app/mainwindow.h" "$tree/font/include/font/panelfont.h"
  if [ -n "$file" ]; then
    mkdir -p "$tree/$(dirname "$file")"
    printf '%s\n' "$line" >"$tree/$file"
  fi
  case "$change" in
    +*) { cat "$tree/arrows.txt"; echo "${change#+}"; } >"$tree/links.txt" ;;
    -*) read -r from to <<<"${change#-}"
        grep -vx "$from/a $to/b" "$tree/arrows.txt" >"$tree/links.txt" ;;
    *) cp "$tree/arrows.txt" "$tree/links.txt" ;;
  esac
  if "$check" "$tree" "$tree/links.txt" >/dev/null; then got=pass; else got=fail; fi
  if [ "$got" != "$expected" ]; then
    echo "FAIL: $file with '$line' and links '$change': the check gave $got, not $expected"
    status=1
  fi
done
[ "$status" -eq 0 ] && echo "the layer check passes and fails as it should"
exit "$status"

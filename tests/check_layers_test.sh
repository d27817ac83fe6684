#!/usr/bin/env bash
# The layer check itself: on a small tree, a clean include passes and every include against
# the arrows, or a Qt header outside ui/, fails.
set -u
check=${1:?usage: check_layers_test.sh CHECK_LAYERS_SCRIPT}
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
status=0

# layer/file.cpp and the line it holds, then whether the check must pass.
cases=(
  "app/a.cpp|#include \"ui/controls.h\"|pass"
  "cli/a.cpp|#include \"convert/picture.h\"|pass"
  "ui/a.cpp|#include <QWidget>|pass"
  "raster/a.cpp|#include \"convert/picture.h\"|fail"
  "convert/a.cpp|#include \"ui/controls.h\"|fail"
  "convert/a.h|  #  include <app/shell.h>|fail"
  "ui/a.cpp|#include \"app/mainwindow.h\"|fail"
  "cli/a.cpp|#include \"ui/toolkit.h\"|fail"
  "raster/a.cpp|#include \"cli/options.h\"|fail"
  "convert/a.cpp|#include <QString>|fail"
  "app/a.cpp|#include <QWidget>|fail"
  "cli/a.cpp|#include \"font/desktopfont.h\"|pass"
  "font/a.cpp|#include \"raster/raster.h\"|pass"
  "font/a.cpp|#include \"convert/picture.h\"|fail"
  "font/a.cpp|#include \"cli/options.h\"|fail"
  "raster/a.cpp|#include \"font/desktopfont.h\"|fail"
  "tools/a.cpp|#include \"cli/optiontable.h\"|pass"
  "tools/a.cpp|#include \"convert/picture.h\"|fail"
  "cli/a.h|#include \"tools/a.h\"|fail"
  "tools/a.cpp|#include <QString>|fail"
  "font/a.cpp|#include \"text/text.h\"|pass"
  "text/a.cpp|#include \"font/panelfont.h\"|fail"
  "text/a.cpp|#include \"raster/raster.h\"|fail"
  "raster/a.cpp|#include \"text/text.h\"|fail"
  "raster/a.cpp|#include \"font/panelfont.h\"|fail"
  "ui/a.cpp|#include \"font/drawing.h\"|pass"
  "web/a.cpp|#include \"font/panelfont.h\"|pass"
  "web/a.cpp|#include \"cli/display.h\"|fail"
  "web/a.cpp|#include \"app/command.h\"|fail"
  "web/a.cpp|#include <QString>|fail"
)
for row in "${cases[@]}"; do
  IFS='|' read -r file line expected <<<"$row"
  rm -rf "${tree:?}"/*
  mkdir -p "$tree"/{text,raster,font,convert,ui,app,cli,tools,web}
  printf '%s\n' "$line" >"$tree/$file"
  if "$check" "$tree" >/dev/null; then got=pass; else got=fail; fi
  if [ "$got" != "$expected" ]; then
    echo "FAIL: $file with '$line': the check gave $got, not $expected"
    status=1
  fi
done
[ "$status" -eq 0 ] && echo "the layer check passes and fails as it should"
exit "$status"

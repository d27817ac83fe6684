#!/usr/bin/env bash
# Fails when a layer includes a header of a layer it may not reach, or when a file outside ui/
# includes a Qt header. The arrows: font → text, raster; convert → font, raster, text;
# ui → font, raster, text; app → ui, convert, font, raster, text; cli → convert, font, raster,
# text; web → convert, font, raster, text; and tools → cli, text (the build's generators read
# cli's option table and text's byte ranges). text and raster reach no other layer, and none
# reaches tools.
set -u
root=${1:?usage: check_layers.sh SOURCE-DIR}
declare -A allowed=(
  [text]="text"
  [raster]="raster"
  [font]="font text raster"
  [convert]="convert font raster text"
  [ui]="ui font raster text"
  [app]="app ui convert font raster text"
  [cli]="cli convert font raster text"
  [tools]="tools cli text"
  [web]="web convert font raster text"
)
layers="text raster font convert ui app cli tools web"
status=0
for layer in $layers; do
  for other in $layers; do
    case " ${allowed[$layer]} " in *" $other "*) continue ;; esac
    hits=$(grep -rnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*[<\"]$other/" "$root/$layer" \
           --include='*.h' --include='*.cpp' 2>/dev/null)
    if [ -n "$hits" ]; then
      echo "$layer/ may not include $other/:"
      echo "$hits"
      status=1
    fi
  done
  if [ "$layer" != ui ]; then
    hits=$(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]Q[A-Za-z]' "$root/$layer" \
           --include='*.h' --include='*.cpp' 2>/dev/null)
    if [ -n "$hits" ]; then
      echo "Qt headers outside ui/:"
      echo "$hits"
      status=1
    fi
  fi
done
[ "$status" -eq 0 ] && echo "every include follows the arrows; no Qt header outside ui/"
exit "$status"

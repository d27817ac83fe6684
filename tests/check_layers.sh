#!/usr/bin/env bash
# Fails when a layer includes a header of a layer it may not reach, or when a file outside ui/
# includes a Qt header. The arrows: ui → raster, convert → raster, app → ui, convert, raster,
# cli → convert, raster, web → convert, raster; raster reaches no other layer.
set -u
root=${1:?usage: check_layers.sh SOURCE-DIR}
declare -A allowed=(
  [raster]="raster"
  [convert]="convert raster"
  [ui]="ui raster"
  [app]="app ui convert raster"
  [cli]="cli convert raster"
  [web]="web convert raster"
)
layers="raster convert ui app cli web"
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

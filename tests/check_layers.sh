#!/usr/bin/env bash
# Holds the layers to the arrows that README.md states (the paragraph "The arrows: …"): fails
# when a layer includes a header of a layer it may not reach, when an include goes through a
# relative path ("../"), when a bare include ("name.h") names no file of the including file's
# own folder but one of another layer, when a file outside ui/ includes a Qt header, when a
# target of a layer links a target of a layer it may not reach (LINKS-FILE, which the build
# writes: "folder/target folder/target" a line), and when an arrow is used by no include and no
# link. A bare include found nowhere in the tree is a generated file, and passes.
# With --arrows it prints the arrows alone, "from to" a line.
set -u
usage="usage: check_layers.sh SOURCE-DIR LINKS-FILE, or check_layers.sh --arrows SOURCE-DIR"
print_arrows=false
if [ "${1:-}" = --arrows ]; then
  print_arrows=true
  shift
fi
root=${1:?$usage}
$print_arrows || links_file=${2:?$usage}

declare -A allowed=() used=()
mapfile -t arrows < <(sed -n '/^The arrows:/,/nothing else/p' "$root/README.md" |
  grep -o '`[a-z_]* → [a-z_, ]*`' | tr -d '`')
if [ ${#arrows[@]} -eq 0 ]; then
  echo "README.md states no arrows (a paragraph 'The arrows: \`a → b, c\`, … nothing else')"
  exit 1
fi
layers=""
for arrow in "${arrows[@]}"; do
  from=${arrow%% →*}
  to=$(tr -d ',' <<<"${arrow#*→ }")
  allowed[$from]="$from $to"
  layers="$layers $from $to"
done
if $print_arrows; then
  for from in "${!allowed[@]}"; do
    for to in ${allowed[$from]}; do [ "$to" = "$from" ] || echo "$from $to"; done
  done
  exit 0
fi
layers=$(tr ' ' '\n' <<<"$layers" | sort -u | tr '\n' ' ')
for layer in $layers; do
  [ -n "${allowed[$layer]:-}" ] || allowed[$layer]=$layer
done

status=0
refuse() {
  echo "$1"
  status=1
}
reaches() { case " ${allowed[$1]} " in *" $2 "*) return 0 ;; esac; return 1; }
is_layer() { case " $layers " in *" $1 "*) return 0 ;; esac; return 1; }
note_use() { [ "$1" != "$2" ] && used["$1 $2"]=1; }

# Every file of the layers, for bare includes.
files=$(cd "$root" && for layer in $layers; do [ -d "$layer" ] && find "$layer" -type f; done)

for layer in $layers; do
  [ -d "$root/$layer" ] || continue
  while IFS= read -r hit; do
    [ -n "$hit" ] || continue
    file=${hit%%:*}
    rest=${hit#*:}
    line=${rest%%:*}
    text=${rest#*:}
    name=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]([^>"]*)[>"].*/\1/' <<<"$text")
    quoted=false
    [[ $text =~ include[[:space:]]*\" ]] && quoted=true
    where="${file#"$root"/}:$line: $name"
    first=${name%%/*}
    case "/$name/" in */../* | */./*)
      refuse "$where: a relative include; name the header by its layer ($layer/…, or another's)"
      continue ;;
    esac
    if [ "$first" != "$name" ] && is_layer "$first"; then
      if reaches "$layer" "$first"; then
        note_use "$layer" "$first"
      else
        refuse "$where: $layer/ may not include $first/"
      fi
    elif $quoted && [ ! -e "$(dirname "$file")/$name" ]; then
      # A bare include: the file beside the including one, or one the build makes.
      elsewhere=$(awk -v n="/$name" -v own="$layer/" \
        'substr("/" $0, length($0) + 2 - length(n)) == n && index($0, own) != 1' <<<"$files")
      [ -z "$elsewhere" ] ||
        refuse "$where: a bare include of a file of another folder ($(head -n 1 <<<"$elsewhere")); name it by its layer"
    fi
    if [ "$layer" != ui ] && [[ $first == Q[A-Za-z]* ]]; then
      refuse "$where: a Qt header outside ui/"
    fi
  done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' "$root/$layer" \
             --include='*.h' --include='*.cpp' --include='*.inc' 2>/dev/null)
done

while read -r from to; do
  [ -n "${from:-}" ] || continue
  from_layer=${from%%/*}
  to_layer=${to%%/*}
  is_layer "$from_layer" && is_layer "$to_layer" || continue
  if reaches "$from_layer" "$to_layer"; then
    note_use "$from_layer" "$to_layer"
  else
    refuse "the target ${from#*/} ($from_layer/) links ${to#*/} ($to_layer/): $from_layer may not reach $to_layer"
  fi
done <"$links_file"

for layer in $layers; do
  for other in ${allowed[$layer]}; do
    [ "$other" = "$layer" ] || [ -n "${used["$layer $other"]:-}" ] ||
      refuse "README.md's arrow $layer → $other is used by no include and no link: drop it"
  done
done

[ "$status" -eq 0 ] && echo "every include and every link follows the README's arrows, each arrow is used, and no Qt header is outside ui/"
exit "$status"

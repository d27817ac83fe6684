#!/bin/sh
# Writes the font file $1 gzipped, in base64, as the script constant $3 of file $2, which the
# web page carries and inflates with the browser's DecompressionStream.
set -eu
{
  printf '// %s, gzipped, in base64.\nconst %s = "' "$(basename "$1")" "$3"
  gzip -9n -c "$1" | base64 -w0
  printf '";\n'
} >"$2.new"
mv "$2.new" "$2"

#!/usr/bin/env bash
# A person fills the output box with large pictures, selects all of it, copies it, and another
# program reads the clipboard: it gets exactly the box's text, and soon. COPY_MB sets the size
# (default 3); the time from Ctrl+C to the whole text read back is printed.
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/lib.sh"

megabytes=${COPY_MB:-3}
work=$(mktemp -d)
[ -n "${KEEP_WORK:-}" ] && echo "work: $work"
trap 'stop_app; [ -n "${KEEP_WORK:-}" ] || rm -rf "$work"' EXIT

start_app

# Pictures of at most 5 MiB each (the size limit), made of "Ruvo": 32 + 288 bytes a text byte.
unit="Ruvo工作室http://www.ruvo.example"  # 32 bytes in code page 936
total=$((megabytes << 20))
pictures=$(((total + (5 << 20) - 4097) / ((5 << 20) - 4096)))
repeats=$((total / pictures / 288 / 32))
text=$(for ((i = 0; i < repeats; ++i)); do printf '%s' "$unit"; done)

# The text goes into the input box through the clipboard, as a person would paste it.
printf '%s' "$text" | xclip -selection clipboard -i
click 300 18
keys ctrl+a ctrl+v
for ((i = 0; i < pictures; ++i)); do
  "$CHARPIC_CLI" --exact -c Ruvo -- "$text" | iconv -f CP936 -t UTF-8 | sed 's/\r$//'
done >"$work/expected"
expected_bytes=$(wc -c <"$work/expected")

for ((i = 0; i < pictures; ++i)); do click 733 39; done

# The clicks have been handled once a copy from the input box, asked for after them, arrives.
printf '%s' "-" | xclip -selection clipboard -i
click 300 18
keys ctrl+a ctrl+c
input_copied() { [ "$(clipboard)" == "$text" ]; }
wait_for 60 input_copied || fail "the conversions did not end"

copied() {
  xclip -selection clipboard -o >"$work/copied" 2>/dev/null || return 1
  [ "$(wc -c <"$work/copied")" -ge "$expected_bytes" ]
}
click 400 300
start=$(date +%s%N)
keys ctrl+a ctrl+c
wait_for 60 copied || fail "the clipboard never held the whole box: $(wc -c <"$work/copied") of $expected_bytes bytes"
elapsed_ms=$((($(date +%s%N) - start) / 1000000))

cmp -s "$work/expected" "$work/copied" || fail "the copied text differs"
echo "copy of $megabytes MB ($expected_bytes bytes): $elapsed_ms ms from Ctrl+C to the text read back"
echo "copy end to end: passed"

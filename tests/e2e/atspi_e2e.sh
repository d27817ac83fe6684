#!/usr/bin/env bash
# The window through AT-SPI, as a screen reader reads it: the program and the check share one
# D-Bus session with the accessibility bus, and Qt's accessibility is on from the start.
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
if [ -z "${CHARPIC_ATSPI_SESSION:-}" ]; then
  CHARPIC_ATSPI_SESSION=1 exec dbus-run-session -- "$0" "$@"
fi
source "$here/lib.sh"

export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
expected=$(mktemp)
trap 'stop_app; rm -f "$expected"' EXIT
"$CHARPIC_CLI" --exact -c '#' Hi | iconv -f CP936 -t UTF-8 | sed 's/\r$//' >"$expected"
start_app
/usr/bin/python3 "$here/atspi_check.py" "$expected" || fail "the window as AT-SPI shows it"
keys Escape
app_status
[ "$APP_STATUS" == 0 ] || fail "the program ended with status $APP_STATUS"
echo "atspi: passed"

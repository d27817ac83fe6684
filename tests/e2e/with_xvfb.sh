#!/usr/bin/env bash
# Runs a test on an X server of its own: with_xvfb.sh WIDTHxHEIGHT COMMAND…  Starts Xvfb, runs
# COMMAND with DISPLAY set, and ends the server again; the status is COMMAND's.
# start_xvfb, stop_xvfb and fail.
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
trap stop_xvfb EXIT
start_xvfb "$1"
shift
status=0
"$@" || status=$?
exit "$status"

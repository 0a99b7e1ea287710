#!/bin/sh
# Runs each program check of tests/xvfb/ under one virtual X server.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
checks=$(ls "$root"/tests/xvfb/*.sh 2>/dev/null || true)
if [ -z "$checks" ]; then
  echo "(no program checks yet)"
  exit 0
fi
display=:97
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
sleep 1
for check in $checks; do
  echo "-- $(basename "$check")"
  DISPLAY=$display RYN_ROOT="$root" sh "$check"
done

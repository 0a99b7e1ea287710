#!/bin/sh
# Runs each program check of tests/xvfb/ under one virtual X server, on the programs of the
# build folder given (default build/; build-tsan/ runs them under ThreadSanitizer).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
RYN_BUILD="$root/${1:-build}"
export RYN_BUILD
# A sanitizer build runs several times slower: checks of speed are left out there.
if [ "${1:-build}" != build ]; then RYN_SANITIZED=1; export RYN_SANITIZED; fi
checks=$(ls "$root"/tests/xvfb/*.sh 2>/dev/null || true)
if [ -z "$checks" ]; then
  echo "(no program checks yet)"
  exit 0
fi
# The server picks a free display number (the machine may run other servers) and writes it.
number=$(mktemp)
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$number" >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true; rm -f "$number"' EXIT
n=0
while [ ! -s "$number" ] && [ $n -lt 100 ]; do n=$((n + 1)); sleep 0.1; done
[ -s "$number" ] || { echo "Xvfb did not start"; exit 1; }
display=":$(tr -d '\n' <"$number")"
# Machines without a sound device play through SDL's silent driver (a check may pick another).
SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
export SDL_AUDIODRIVER
for check in $checks; do
  echo "-- $(basename "$check")"
  DISPLAY=$display RYN_ROOT="$root" sh "$check"
done

#!/bin/sh
# Sets up the machine and runs every test: the normal build, the sanitizer build and the fuzz
# targets, then the programs under Xvfb. QUICK=1 runs the normal build's suites only.
set -eu
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/setup.sh"
jobs=$(nproc)

echo "== normal build"
"$root/scripts/build.sh" normal
(cd "$root/build" && ctest --output-on-failure -j "$jobs")
[ "${QUICK:-0}" = 1 ] && exit 0

echo "== AddressSanitizer + UndefinedBehaviorSanitizer build"
"$root/scripts/build.sh" asan
(cd "$root/build-asan" && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --output-on-failure -j "$jobs")

echo "== libFuzzer build"
"$root/scripts/build.sh" fuzz
"$root/scripts/fuzz.sh"

echo "== programs under Xvfb"
"$root/scripts/xvfb.sh"
echo "All tests passed."

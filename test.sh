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
# Every sanitizer report, from a test or any process it starts, goes to a file of its own: any
# report fails the run, whatever the exit code of the process that made it says.
reports="$root/build-asan/sanitizer-reports"
rm -rf "$reports"
mkdir -p "$reports"
status=0
(cd "$root/build-asan" && ASAN_OPTIONS="detect_leaks=1:log_path=$reports/report" \
  UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:log_path=$reports/report" \
  ctest --output-on-failure -j "$jobs") || status=$?
if [ -n "$(ls -A "$reports")" ] ||
  grep -qE 'ERROR: [A-Za-z]*Sanitizer|runtime error:' "$root/build-asan/Testing/Temporary/LastTest.log"; then
  cat "$reports"/* 2>/dev/null || true
  echo "Sanitizer reports in the sanitizer build's tests (in $reports)." >&2
  exit 1
fi
[ "$status" -eq 0 ] || exit "$status"

echo "== libFuzzer build"
"$root/scripts/build.sh" fuzz
"$root/scripts/fuzz.sh"

echo "== programs under Xvfb"
"$root/scripts/xvfb.sh"
echo "All tests passed."

#!/bin/sh
# Sets up the machine and runs every test: the normal build, the sanitizer build and the fuzz
# targets, then the programs under Xvfb. QUICK=1 runs the normal build's suites only.
set -eu
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/setup.sh"
jobs=${JOBS:-$(nproc)}

echo "== normal build"
"$root/scripts/build.sh" normal
(cd "$root/build" && ctest --output-on-failure -j "$jobs")
[ "${QUICK:-0}" = 1 ] && exit 0

echo "== AddressSanitizer + UndefinedBehaviorSanitizer build"
"$root/scripts/build.sh" asan
# Any sanitizer report fails the run, whatever the exit code of the process that made it says.
# Reports of AddressSanitizer and LeakSanitizer, from a test or any process it starts, go to
# files of their own; those of UndefinedBehaviorSanitizer (which g++'s runtime prints to the
# error stream whatever log_path says) are found in the tests' output.
reports="$root/build-asan/sanitizer-reports"
rm -rf "$reports"
mkdir -p "$reports"
status=0
(cd "$root/build-asan" && ASAN_OPTIONS="detect_leaks=1:log_path=$reports/report" \
  UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:log_path=$reports/report" \
  ctest --output-on-failure -j "$jobs") || status=$?
output="$root/build-asan/Testing/Temporary/LastTest.log"
if [ -n "$(ls -A "$reports")" ] || grep -qE 'ERROR: [A-Za-z]*Sanitizer|runtime error:' "$output"; then
  cat "$reports"/* 2>/dev/null || true
  grep -E -A20 'ERROR: [A-Za-z]*Sanitizer|runtime error:' "$output" || true
  echo "Sanitizer reports in the sanitizer build's tests (see above, $reports and $output)." >&2
  exit 1
fi
[ "$status" -eq 0 ] || exit "$status"

echo "== libFuzzer build"
"$root/scripts/build.sh" fuzz
"$root/scripts/fuzz.sh"

echo "== programs under Xvfb"
"$root/scripts/xvfb.sh"
echo "All tests passed."

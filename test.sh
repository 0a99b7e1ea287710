#!/bin/sh
# Sets up the machine and runs every test: the normal build, the AddressSanitizer build, the
# ThreadSanitizer build of the suites that run threads, the fuzz targets, then the programs under
# Xvfb (built normally, and under ThreadSanitizer). QUICK=1 runs the normal build's suites only.
set -eu
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/setup.sh"
jobs=${JOBS:-$(nproc)}

# Any sanitizer report fails the run, whatever the exit code of the process that made it says.
# Reports go to files of their own in the folder $1 (from a test or any process it starts);
# those printed to the error stream (g++'s UndefinedBehaviorSanitizer prints there whatever
# log_path says) are found in the log $2 when it is given. $3 names what ran.
check_reports() {
  if [ -n "$(ls -A "$1")" ] ||
    { [ -n "$2" ] && grep -qE 'ERROR: [A-Za-z]*Sanitizer|WARNING: ThreadSanitizer|runtime error:' "$2"; }; then
    cat "$1"/* 2>/dev/null || true
    [ -n "$2" ] && grep -E -A20 'ERROR: [A-Za-z]*Sanitizer|WARNING: ThreadSanitizer|runtime error:' "$2" || true
    echo "Sanitizer reports in $3 (see above and $1)." >&2
    exit 1
  fi
}

# A fresh, empty folder for a step's reports.
reports_folder() {
  rm -rf "$1"
  mkdir -p "$1"
}

echo "== normal build"
"$root/scripts/build.sh" normal
(cd "$root/build" && ctest --output-on-failure -j "$jobs")
[ "${QUICK:-0}" = 1 ] && exit 0

echo "== AddressSanitizer + UndefinedBehaviorSanitizer build"
"$root/scripts/build.sh" asan
reports="$root/build-asan/sanitizer-reports"
reports_folder "$reports"
status=0
(cd "$root/build-asan" && ASAN_OPTIONS="detect_leaks=1:log_path=$reports/report" \
  UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:log_path=$reports/report" \
  ctest --output-on-failure -j "$jobs") || status=$?
check_reports "$reports" "$root/build-asan/Testing/Temporary/LastTest.log" "the sanitizer build's tests"
[ "$status" -eq 0 ] || exit "$status"

echo "== libFuzzer build"
"$root/scripts/build.sh" fuzz

# The fuzz targets run for a fixed time each on half the processors: the ThreadSanitizer build
# compiles meanwhile (its suites, whose tests keep time, run only once the targets are done).
echo "== fuzz targets, while the ThreadSanitizer build compiles"
"$root/scripts/fuzz.sh" >"$root/build-fuzz/fuzz.log" 2>&1 &
fuzzing=$!
built=0
"$root/scripts/build.sh" tsan || built=$?
fuzzed=0
wait "$fuzzing" || fuzzed=$?
cat "$root/build-fuzz/fuzz.log"
[ "$fuzzed" -eq 0 ] || exit "$fuzzed"
[ "$built" -eq 0 ] || exit "$built"

echo "== ThreadSanitizer build: the suites that run threads"
reports="$root/build-tsan/sanitizer-reports"
reports_folder "$reports"
status=0
(cd "$root/build-tsan" && TSAN_OPTIONS="halt_on_error=0 second_deadlock_stack=1 log_path=$reports/report" \
  ctest --output-on-failure -j "$jobs") || status=$?
check_reports "$reports" "$root/build-tsan/Testing/Temporary/LastTest.log" "the ThreadSanitizer build's tests"
[ "$status" -eq 0 ] || exit "$status"

echo "== programs under Xvfb"
"$root/scripts/xvfb.sh"

echo "== programs under Xvfb, built with ThreadSanitizer"
reports="$root/build-tsan/xvfb-reports"
reports_folder "$reports"
TSAN_OPTIONS="halt_on_error=0 second_deadlock_stack=1 suppressions=$root/tests/xvfb/lib/tsan.supp log_path=$reports/report" \
  "$root/scripts/xvfb.sh" build-tsan
check_reports "$reports" "" "the programs built with ThreadSanitizer"
echo "All tests passed."

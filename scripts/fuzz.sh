#!/bin/sh
# Runs the fuzz targets of build-fuzz/ from their seed corpora, each for FUZZ_SECONDS (default
# 20: the short, bounded run of CI; a soak gives each target longer). Names given as arguments
# (animation_list, targa, ...) run only those targets. The corpus a target grows is kept in
# build-fuzz/corpus/<target>, so the next run goes on from it, and its log in
# build-fuzz/logs/<target>.log. A target fails when it crashes or when any sanitizer reports,
# whatever its exit code says; its reproducer is kept under build-fuzz/findings/. Exits 1 when
# any target failed.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${FUZZ_SECONDS:-20}
findings="$root/build-fuzz/findings"
corpora="$root/build-fuzz/corpus"
logs="$root/build-fuzz/logs"
# Reports of AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer, and libFuzzer's own
# (deadly signal, timeout, out of memory).
reports='ERROR: [A-Za-z]*Sanitizer|SUMMARY: [A-Za-z]*Sanitizer|runtime error:|ERROR: libFuzzer'
# An abort (a harness's finding) gets a stack; UBSan stops at its first report.
ASAN_OPTIONS="handle_abort=1:detect_leaks=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
export ASAN_OPTIONS UBSAN_OPTIONS
# Scratch folders in memory where the machine has one.
ram=/dev/shm
[ -d "$ram" ] && [ -w "$ram" ] || ram=${TMPDIR:-/tmp}

if [ $# -gt 0 ]; then
  targets=""
  for name in "$@"; do targets="$targets $root/build-fuzz/fuzz/fuzz_$name"; done
else
  targets=$(ls "$root"/build-fuzz/fuzz/fuzz_* 2>/dev/null || true)
fi
[ -n "$targets" ] || { echo "(no fuzz targets yet)"; exit 0; }

# Targets run FUZZ_JOBS at a time (default: half the processors), each reporting into a file of
# its own that is shown when its batch ends.
jobs=${FUZZ_JOBS:-$(( $(nproc) / 2 ))}
[ "$jobs" -ge 1 ] || jobs=1
results=$(mktemp -d "$ram/ryn-fuzz-results-XXXXXX")

fuzz_one() {
  target=$1
  name=$(basename "$target" | sed 's/^fuzz_//')
  out="$results/$name"
  [ -x "$target" ] || { echo "-- no fuzz target $name" >"$out.failed"; return; }
  # The target runs in an empty folder of its own; the corpus it grows is kept apart.
  work=$(mktemp -d "$ram/ryn-fuzz-run-XXXXXX")
  mkdir "$work/run"
  mkdir -p "$findings" "$corpora/$name" "$logs"
  log="$logs/$name.log"
  seeds="$root/fuzz/corpus/$name"
  [ -d "$seeds" ] || seeds=""
  echo "-- fuzzing $name for ${seconds}s" >"$out"
  status=0
  # shellcheck disable=SC2086
  (cd "$work/run" && "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$findings/$name-" "$corpora/$name" $seeds \
    >"$log" 2>&1) || status=$?
  first=$(grep -n -m1 -E "$reports" "$log" | cut -d: -f1 || true)
  if [ "$status" -ne 0 ] || [ -n "$first" ]; then
    if [ -n "$first" ]; then sed -n "$((first > 5 ? first - 5 : 1)),$((first + 80))p" "$log"; else tail -60 "$log"; fi >>"$out"
    echo "-- $name FAILED (exit code $status); a reproducer it wrote is in $findings/$name-*" >>"$out"
    mv "$out" "$out.failed"
  else
    grep -E "stat::(number_of_executed_units|average_exec_per_sec)" "$log" >>"$out" || true
    grep -m1 "disabled leak detection" "$log" >>"$out" || true
  fi
  rm -rf "$work"
}

running=0
for target in $targets; do
  fuzz_one "$target" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait
    running=0
  fi
done
wait
failed=""
for out in "$results"/*; do
  [ -e "$out" ] || continue
  cat "$out"
  case "$out" in
    *.failed) failed="$failed $(basename "$out" .failed)" ;;
  esac
done
rm -rf "$results"
if [ -n "$failed" ]; then
  echo "Fuzz targets failed:$failed" >&2
  exit 1
fi

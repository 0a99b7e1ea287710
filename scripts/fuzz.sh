#!/bin/sh
# Runs each fuzz target for a short, bounded time from its seed corpus.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${FUZZ_SECONDS:-20}
found=0
for target in "$root"/build-fuzz/fuzz/fuzz_*; do
  [ -x "$target" ] || continue
  found=1
  name=$(basename "$target" | sed 's/^fuzz_//')
  work=$(mktemp -d)
  seeds="$root/fuzz/corpus/$name"
  [ -d "$seeds" ] || seeds=""
  echo "-- fuzzing $name for ${seconds}s"
  # shellcheck disable=SC2086
  (cd "$work" && "$target" -max_total_time="$seconds" -rss_limit_mb=2048 -print_final_stats=1 \
    "$work" $seeds >"$work/log" 2>&1) || { tail -50 "$work/log"; exit 1; }
  grep -E "stat::number_of_executed_units" "$work/log" || true
  rm -rf "$work"
done
[ "$found" = 1 ] || echo "(no fuzz targets yet)"

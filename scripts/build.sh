#!/bin/sh
# Configures and builds one variant: normal (build/), asan (build-asan/), tsan (build-tsan/, the
# suites that run threads and the programs) or fuzz (build-fuzz/).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
variant=${1:-normal}
jobs=${JOBS:-$(nproc)}
case "$variant" in
  normal) dir="$root/build"; flags="" ;;
  asan) dir="$root/build-asan"; flags="-DRYN_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug" ;;
  tsan) dir="$root/build-tsan"; flags="-DRYN_TSAN=ON -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++" ;;
  fuzz) dir="$root/build-fuzz"; flags="-DRYN_FUZZ=ON -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++" ;;
  *) echo "unknown variant $variant" >&2; exit 2 ;;
esac
# shellcheck disable=SC2086
cmake -S "$root" -B "$dir" $flags >/dev/null
cmake --build "$dir" -j "$jobs"

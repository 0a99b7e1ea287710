#!/bin/sh
# Sets up the machine, builds the game, generates the sample world and starts the game in it.
set -eu
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh" normal
if [ ! -x "$root/build/ryn" ] || [ ! -x "$root/build/rynsample" ]; then
  echo "The game program is not built yet: nothing to start."
  exit 0
fi
world="$root/build/sample-world"
"$root/build/rynsample" "$world"
RYN_DIR="$world" exec "$root/build/ryn"

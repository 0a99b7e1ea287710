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
# The sample world is generated when it is missing or older than the generator that writes it;
# otherwise it is kept as the game left it (the game restores its world files at every start).
world="$root/build/sample-world"
stamp="$world/.generated"
if [ ! -f "$stamp" ] || [ "$root/build/rynsample" -nt "$stamp" ]; then
  "$root/build/rynsample" "$world"
  touch "$stamp"
fi
RYN_DIR="$world" exec "$root/build/ryn"

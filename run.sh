#!/bin/sh
# Sets up the machine, builds the game, generates the sample world and starts the game in it.
# "./run.sh velbench" starts the renderer speed test in the tools' sample folder instead.
set -eu
root=$(cd "$(dirname "$0")" && pwd)
case "${1:-}" in
  "" | velbench) ;;
  *) echo "Usage: ./run.sh [velbench]" >&2; exit 2 ;;
esac
"$root/scripts/setup.sh"
"$root/scripts/build.sh" normal
if [ "${1:-}" = velbench ]; then
  # The speed test reads "book.tga", drawn by the generator into build/sample-art.
  art="$root/build/sample-art"
  if [ ! -f "$art/book.tga" ] || [ "$root/build/rynsample" -nt "$art/book.tga" ]; then
    "$root/build/rynsample" "$art" --art
    touch "$art/book.tga"
  fi
  cd "$art"
  exec "$root/build/velbench"
fi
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

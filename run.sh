#!/bin/sh
# Sets up the machine, builds the game, generates the sample world and starts the game in it;
# "./run.sh tavlina2" and "./run.sh tavlina" start the picture-list editors in the artists' sample
# folder instead, "./run.sh tavlinabuild" the console builder there (its questions on the terminal),
# and "./run.sh velbench" the renderer speed test on that folder's book.tga.
set -eu
root=$(cd "$(dirname "$0")" && pwd)
program=${1:-ryn}
"$root/scripts/setup.sh"
"$root/scripts/build.sh" normal

# Generates a sample folder when it is missing or older than the generator that writes it;
# otherwise it is kept as the programs left it.
generate() {
  folder=$1
  shift
  stamp="$folder/.generated"
  if [ ! -f "$stamp" ] || [ "$root/build/rynsample" -nt "$stamp" ]; then
    "$root/build/rynsample" "$@" "$folder"
    touch "$stamp"
  fi
}

# Starts a tool in the artists' sample folder, made current and named by RYN_DIR.
in_art_folder() {
  if [ ! -x "$root/build/$1" ] || [ ! -x "$root/build/rynsample" ]; then
    echo "$2 is not built yet: nothing to start."
    exit 0
  fi
  art="$root/build/sample-art"
  generate "$art" --art
  cd "$art"
  RYN_DIR="$art" exec "$root/build/$1"
}

case "$program" in
  ryn)
    if [ ! -x "$root/build/ryn" ] || [ ! -x "$root/build/rynsample" ]; then
      echo "The game program is not built yet: nothing to start."
      exit 0
    fi
    # The game restores its world files at every start.
    world="$root/build/sample-world"
    generate "$world"
    RYN_DIR="$world" exec "$root/build/ryn"
    ;;
  tavlina2) in_art_folder tavlina2 "The picture-list editor" ;;
  tavlina) in_art_folder tavlina "The first picture-list editor" ;;
  tavlinabuild) in_art_folder tavlinabuild "The console builder" ;;
  velbench) in_art_folder velbench "The renderer speed test" ;;
  *)
    echo "Usage: $0 [tavlina2 | tavlina | tavlinabuild | velbench]" >&2
    exit 2
    ;;
esac

#!/bin/sh
# Plays the sample world's characters as a user would: the game opens on the clothed hero at
# "start"; the view is scrolled to the egg, H hatches its two guards and they walk cell by
# cell in their walking animation (the pictures change from second to second); F3 shows the
# walk grid and their cubes (cyan wire boxes); Escape ends the game with exit code 0. Screenshots stay in
# build/tests/xvfb-shots (ryn-characters-*.png).
set -eu
ryn="$RYN_BUILD/ryn"
sample="$RYN_BUILD/rynsample"
. "$RYN_ROOT/tests/xvfb/lib/checks.sh"
. "$RYN_ROOT/tests/xvfb/lib/ryn.sh"
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT

# How many pixels of the game area differ between two screenshots.
differing() {
  compare -metric AE -crop 640x480+0+0 "$1" "$2" null: 2>&1 | cut -d' ' -f1
}
# How many pixels of the debug view's colour (its grid and the wire boxes of the cubes) the
# game area holds.
debug_pixels() {
  convert "$1" -crop 640x480+0+0 -fill black +opaque "rgb(123,255,255)" -fill white -opaque "rgb(123,255,255)" \
    -format "%[fx:round(w*h*mean)]" info:
}
# Holds a key for a moment, so the game sees one press.
tap() {
  xdotool keydown "$1"
  sleep 0.3
  xdotool keyup "$1"
  sleep 0.2
}

world="$work/world"
"$sample" "$world" >/dev/null
(cd "$world" && exec "$ryn") >"$work/characters.txt" 2>&1 &
pid=$!
answer "Message from 'Ostravel'" "characters-notice"
if wait_window "RYN Options"; then
  sleep 0.3
  point_at "RYN Options"
  xdotool key Return
fi
wait_game "characters"
sleep 1
screenshot "$shots/ryn-characters-start.png"
point_at "Ostravel"
# The egg lies 22 cells east and 24 south of the start (an arrow scrolls one cell), out of
# the view: scroll there, then hatch it.
scroll() {
  n=0
  while [ $n -lt "$2" ]; do
    xdotool keydown "$1"
    sleep 0.08
    xdotool keyup "$1"
    sleep 0.04
    n=$((n + 1))
  done
}
scroll Right 22
scroll Down 24
sleep 0.5
screenshot "$shots/ryn-characters-egg.png"
tap h
sleep 1.5
screenshot "$shots/ryn-characters-guards-1.png"
sleep 1.2
screenshot "$shots/ryn-characters-guards-2.png"
moved=$(differing "$shots/ryn-characters-guards-1.png" "$shots/ryn-characters-guards-2.png")
[ "$moved" -gt 100 ] || fail "characters" "the hatched guards did not move ($moved pixels changed)"
tap F3
sleep 0.6
screenshot "$shots/ryn-characters-cubes.png"
boxes=$(debug_pixels "$shots/ryn-characters-cubes.png")
before=$(debug_pixels "$shots/ryn-characters-guards-2.png")
[ "$boxes" -gt "$((before + 50))" ] || fail "characters" "F3 drew no grid or wire boxes ($before, then $boxes pixels)"
tap F3
leave_game "characters"
wait_end "characters"
[ "$failures" -eq 0 ] || exit 1
echo "ryn characters: all checks passed, screenshots in $shots"

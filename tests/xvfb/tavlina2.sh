#!/bin/sh
# Runs the picture-list editor on a fresh artists' sample folder as an artist would, by the
# keyboard (Alt, then the menus' letters) and the mouse: the Welcome box; a TGA opened with the
# file dialog, a knight auto-selected and grabbed by a double click; the grab inserted after the
# last picture; Make Black's mask in the view window, saved; a cube moved in the cube window;
# the animation lists' playing previews; an animation loaded into the grid; the frame
# positioner with a frame moved; the quit question. Checks the screen at each step and the
# list files afterwards. Screenshots stay in build/tests/xvfb-shots (tavlina2-*.png).
set -eu
editor="$RYN_BUILD/tavlina2"
sample="$RYN_BUILD/rynsample"
. "$RYN_ROOT/tests/xvfb/lib/checks.sh"
program=tavlina2
. "$RYN_ROOT/tests/xvfb/lib/tool_windows.sh"
pid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT

# The pointer to a point of the window (counted from its top-left corner), so keys go there.
move_in() {
  set -- "$1" "$2" "$3" $(corner "$1")
  xdotool mousemove $(($4 + $2)) $(($5 + $3))
  sleep 0.2
}
# The main window's client: its menu bar is the window's top rows.
bar=20
client() {
  move_in "$main" "$1" $(($2 + bar))
}
double_click() {
  client "$1" "$2"
  xdotool click --repeat 2 --delay 60 1
  sleep 0.6
}
keys() {
  for k in "$@"; do
    xdotool key "$k"
    sleep 0.25
  done
}
shoot() {
  sleep 0.4
  screenshot "$shots/tavlina2-$1.png"
}
# The colour of a client point of the main window in a screenshot.
client_pixel() {
  set -- "$1" "$2" "$3" $(corner "$main")
  pixel_at "$1" $(($4 + $2)) $(($5 + $3 + bar))
}
# Answers a box by Return (its default button).
answer() {
  if ! wait_window "$1"; then
    fail "$2" "no box '$1'"
    return 1
  fi
  move_in "$1" 20 40
  shoot "$2"
  xdotool key Return
  wait_gone "$1" || fail "$2" "the box stayed"
}
# Bytes of a file.
bytes() { wc -c <"$work/art/$1" | tr -d ' '; }

"$sample" --art "$work/art" >/dev/null
(cd "$work/art" && exec "$editor") >"$work/editor.txt" 2>&1 &
pid=$!
answer "Welcome" "welcome"
main="Tavlina 2"
wait_window "$main" || { fail "main" "not shown"; cat "$work/editor.txt"; exit 1; }
n=0
while set -- $(size "$main") && { [ "$1" -lt 810 ] || [ "$2" -lt $((552 + bar)) ]; }; do
  n=$((n + 1))
  [ $n -gt 30 ] && { fail "main" "window $1 x $2 is smaller than its parts"; break; }
  sleep 0.1
done
shoot main

# Open "Targa": the file dialog answered with a typed name.
client 400 300
keys alt f o t
if wait_window "Load Targa"; then
  move_in "Load Targa" 200 40
  xdotool type sprites
  keys Return
else
  fail "open" "no file dialog"
fi
wait_window "sprites.tga" && main="sprites.tga" || fail "open" "the title is not the file's"
shoot open
[ "$(client_pixel "$shots/tavlina2-open.png" 600 400)" = "0 0 0" ] || fail "open" "the picture is not shown"

# A double click on the first knight selects it and grabs it into the preview.
double_click 40 56
shoot grab
[ "$(client_pixel "$shots/tavlina2-grab.png" 700 130)" = "255 255 255" ] || fail "grab" "the panels are not drawn"
[ "$(client_pixel "$shots/tavlina2-grab.png" 666 40)" != "255 255 255" ] || fail "grab" "the preview is empty"

# Insert after the last picture: End shows the last ten, the last slot is entry 23.
keys alt o a End
double_click $((9 * 68 + 30)) 518
shoot insert
[ "$(bytes knight.idx)" = $((25 * 44)) ] || fail "insert" "knight.idx holds $(bytes knight.idx) bytes"
[ "$(bytes knight.ico)" = $((25 * 8192)) ] || fail "insert" "knight.ico holds $(bytes knight.ico) bytes"
[ "$(bytes knight.cub)" = $((25 * 20)) ] || fail "insert" "knight.cub holds $(bytes knight.cub) bytes"

# The view window on entry 20: Make Black shows white where black keys out, then Close and Save.
keys alt o v
double_click $((6 * 68 + 30)) 518
if wait_window "View Window"; then
  move_in "View Window" 320 240
  keys alt m a alt m b
  shoot black
  set -- $(corner "View Window")
  [ "$(pixel_at "$shots/tavlina2-black.png" $(($1 + 5)) $(($2 + bar + 5)))" = "255 255 255" ] ||
    fail "black" "the background is not white"
  [ "$(pixel_at "$shots/tavlina2-black.png" $(($1 + 320)) $(($2 + bar + 240)))" != "255 255 255" ] ||
    fail "black" "the picture's mask is not grey"
  keys alt c
  answer "Check" "save-index"
else
  fail "view" "no view window"
fi
# Entry 20's IsTransparent (bytes 16-19 of its record) is 1.
[ "$(od -A n -t d4 -j $((20 * 44 + 16)) -N 4 "$work/art/knight.idx" | tr -d ' ')" = 1 ] ||
  fail "view" "the transparency was not saved"

# The cube window on entry 21: Right widens the cube; Escape closes, the change is saved.
keys alt o e
double_click $((7 * 68 + 30)) 518
if wait_window "Bounding Box"; then
  move_in "Bounding Box" 320 240
  keys Right Right
  shoot cube
  keys Escape
  answer "Check" "save-cube"
else
  fail "cube" "no cube window"
fi
[ "$(od -A n -t d4 -j $((21 * 20)) -N 4 "$work/art/knight.cub" | tr -d ' ')" = 50 ] ||
  fail "cube" "the width was not saved"

# The animation lists: the previews play (a later screenshot differs in the strip; looked at
# a few times, since a busy machine or a sanitizer build steps them slowly and a wait can end
# on the same frame of a cycle).
client 400 300
keys alt f a
sleep 0.3
shoot previews-1
crop() { convert "$1" -crop 200x64+$(($(corner "$main" | cut -d' ' -f1)))+$(($(corner "$main" | cut -d' ' -f2) + bar + 488)) -format "%#" info:; }
first=$(crop "$shots/tavlina2-previews-1.png")
n=0
while :; do
  sleep 0.35
  shoot previews-2
  [ "$(crop "$shots/tavlina2-previews-2.png")" != "$first" ] && break
  n=$((n + 1))
  if [ $n -ge $((8 * patience)) ]; then
    fail "previews" "the previews stand still"
    break
  fi
done

# View loads the first animation into the grid of the animation under edit.
keys alt o v
double_click 30 518
shoot grid
[ "$(client_pixel "$shots/tavlina2-grid.png" 64 30)" = "0 255 0" ] || fail "grid" "no grid line"

# The animation editor and its frame positioner: a frame moved by the arrows.
keys alt f a alt f e
if wait_window "AnimFramePosWindow"; then
  move_in "AnimFramePosWindow" 320 300
  keys alt d s Right Right Right
  shoot positioner
  keys alt c
  wait_gone "AnimFramePosWindow" || fail "positioner" "did not close"
  # No window manager here to give the keyboard back to the main window, as one would.
  xdotool windowfocus "$(window_named "$main")"
else
  fail "positioner" "no positioner window"
fi

# Quit asks for the moved frame; Return says Yes and the editor ends with 0.
client 400 300
keys alt f q
answer "Warning" "quit"
wait_exit "quit" "$pid" 50
pid=""
[ "$failures" = 0 ] || { cat "$work/editor.txt"; exit 1; }
echo "tavlina2: all checks passed, screenshots in $shots"

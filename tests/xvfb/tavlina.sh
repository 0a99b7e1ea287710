#!/bin/sh
# The first picture-list tools as an artist uses them, with no window manager: the console builder
# answered 1, 1, grabs, n, n appends the build script's example to "knight" and "walks"; then the
# editor on the same folder: its main window, a grab chosen in the file dialog and auto-selected,
# an insert at the strip's first picture, the 70 cells of an animation, the animation window
# playing, the file-names dialog, and "&Quit". Menus are driven from the keyboard (Alt, then the
# items' letters). Screenshots stay in build/tests/xvfb-shots.
set -eu
tavlina="$RYN_BUILD/tavlina"
builder="$RYN_BUILD/tavlinabuild"
sample="$RYN_BUILD/rynsample"
. "$RYN_ROOT/tests/xvfb/lib/checks.sh"
program=tavlina
. "$RYN_ROOT/tests/xvfb/lib/tool_windows.sh"
pid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
art="$work/art"
"$sample" --art "$art" >/dev/null

# "X Y W H" of the window on the screen.
geometry() {
  echo $(corner "$1") $(size "$1")
}
# The records of a list file of records of $2 bytes.
records() {
  echo $(($(wc -c <"$1") / $2))
}
size_of() {
  wc -c <"$1" | tr -d ' '
}
shoot() {
  sleep 0.4
  screenshot "$shots/tavlina-$1.png"
}
# The colour "r g b" of the main window's client pixel (x, y) in the last screenshot of the step.
client_pixel() {
  pixel_at "$shots/tavlina-$1.png" $((ox + $2)) $((oy + $3))
}
expect_pixel() {
  got=$(client_pixel "$1" "$2" "$3")
  [ "$got" = "$4" ] || fail "$1" "pixel at $2,$3 is $got, not $4"
}
expect_not_pixel() {
  got=$(client_pixel "$1" "$2" "$3")
  [ "$got" != "$4" ] || fail "$1" "pixel at $2,$3 is $got"
}
# A double click at the main window's client point.
double_click() {
  xdotool mousemove $((ox + $1)) $((oy + $2))
  sleep 0.1
  xdotool click --repeat 2 --delay 60 1
  sleep 0.2
}
keys() {
  for k in "$@"; do
    xdotool key "$k"
    sleep 0.15
  done
}

# 1. The builder, its questions answered on its standard input.
if (cd "$art" && printf '1\n1\ngrabs\nn\nn\n' | "$builder" >"$work/build.out" 2>"$work/build.err"); then
  [ "$(records "$art/knight.idx" 44)" = 29 ] || fail "build" "knight holds $(records "$art/knight.idx" 44) pictures"
  [ "$(records "$art/knight.ico" 8192)" = 29 ] || fail "build" "knight's icons: $(records "$art/knight.ico" 8192)"
  [ "$(records "$art/walks.idx" 44)" = 5 ] || fail "build" "walks holds $(records "$art/walks.idx" 44) animations"
  grep -q "^Animation has pingpong$" "$work/build.out" || fail "build" "no ping-pong animation"
else
  fail "build" "exit code $?"
  cat "$work/build.err"
fi

# 2. The editor in the same folder.
(cd "$art" && exec "$tavlina") >"$work/tavlina.txt" 2>&1 &
pid=$!
if ! wait_window "TavLina"; then
  fail "main" "no window"
  cat "$work/tavlina.txt"
  exit 1
fi
sleep 0.5
# The window holds the menu bar above its 800 x 560 client.
set -- $(geometry "TavLina")
ox=$1
oy=$(($2 + $4 - 560))
xdotool mousemove $((ox + 400)) $((oy + 300))
shoot main
# White view, the strip's first icon, the logo's blue, the button face.
expect_pixel main 320 240 "255 255 255"
expect_not_pixel main 40 520 "255 255 255"
expect_not_pixel main 761 414 "255 255 255"
expect_not_pixel main 744 470 "255 255 255"

# A grab: the file dialog answered with a typed name, the first knight auto-selected.
keys alt+f t o
if wait_window "Select the .TGA file"; then
  shoot dialog
  xdotool type sprites
  keys Return
  sleep 0.5
  double_click 36 46
  shoot grab
  # The green outline at the selection's left edge, the knight in the view and the grab panel.
  expect_pixel grab 30 50 "0 255 0"
  expect_not_pixel grab 40 30 "0 0 0"
  expect_not_pixel grab 671 30 "255 255 255"
else
  fail "dialog" "no file dialog"
fi

# Insert before the strip's first picture: the list grows by one in every file.
keys alt+o i
double_click 38 518
shoot insert
# The insert rewrites every file of the list; a loaded machine may still be at it.
n=0
while [ "$(records "$art/knight.idx" 44) $(records "$art/knight.ico" 8192) $(records "$art/knight.cub" 20)" != "30 30 30" ] &&
  [ $n -lt 50 ]; do
  n=$((n + 1))
  sleep 0.1
done
[ "$(records "$art/knight.idx" 44)" = 30 ] || fail "insert" "knight holds $(records "$art/knight.idx" 44) pictures"
[ "$(records "$art/knight.ico" 8192)" = 30 ] || fail "insert" "icons: $(records "$art/knight.ico" 8192)"
[ "$(records "$art/knight.cub" 20)" = 30 ] || fail "insert" "cubes: $(records "$art/knight.cub" 20)"

# Animation mode: picture 1 selected, then inserted before cell 0 seventy times.
keys alt+e a Return
double_click 110 518
n=0
while [ $n -lt 70 ]; do
  xdotool mousemove $((ox + 30)) $((oy + 30)) click --repeat 2 --delay 40 1
  sleep 0.08
  n=$((n + 1))
done
xdotool mousemove $((ox + 700)) $((oy + 300))
# A loaded machine may still be drawing the last of the seventy.
n=0
while shoot cells && [ "$(client_pixel cells 610 420)" = "0 0 0" ] && [ $n -lt 20 ]; do
  n=$((n + 1))
done
# A grid line in the frame colour, the last cell filled, the black beyond the cells.
expect_pixel cells 65 10 "0 255 0"
expect_not_pixel cells 610 420 "0 0 0"
expect_pixel cells 652 300 "255 255 255"

# The animation window playing its frames.
keys alt+f c
if wait_window "Animation Editor"; then
  set -- $(geometry "Animation Editor")
  ax=$1
  ay=$(($2 + $4 - 480))
  xdotool mousemove $((ax + 300)) $((ay + 300))
  keys alt+p g
  sleep 0.5
  screenshot "$shots/tavlina-playing.png"
  got=$(pixel_at "$shots/tavlina-playing.png" $((ax + 124)) $((ay + 140)))
  [ "$got" != "0 0 0" ] || fail "playing" "no frame at the origin"
  [ "$(pixel_at "$shots/tavlina-playing.png" $((ax + 600)) $((ay + 400)))" = "0 0 0" ] || fail "playing" "not black"
  keys alt+d
  sleep 0.5
  wait_gone "Animation Editor" || fail "playing" "the window stayed after Done"
else
  fail "playing" "no animation window"
fi

# The file-names dialog, closed again with Escape (back in picture-list mode, where it is not
# greyed); the main window has the keyboard again once the popup has gone.
xdotool mousemove $((ox + 700)) $((oy + 350))
keys alt+e p
shoot pictures
keys alt+p y f
if wait_window "Edit list filenames"; then
  shoot filenames
  keys Escape
  sleep 0.3
else
  fail "filenames" "no dialog"
fi

keys alt+f q
wait_exit "quit" "$pid" 50
pid=""
[ "$(records "$art/knight.idx" 44)" = 30 ] || fail "quit" "knight.idx holds $(records "$art/knight.idx" 44) records"
[ "$failures" = 0 ] || { cat "$work/tavlina.txt"; exit 1; }
echo "tavlina: all checks passed, screenshots in $shots"

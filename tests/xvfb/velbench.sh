#!/bin/sh
# Runs the renderer speed test uncapped on the generator's book.tga: two screenshots a second
# apart show the book's tiles lit by the moving noise light; the window is closed as a window
# manager's close box does (tests/helpers/x_close_window) and the two boxes are answered.
# Without a board (RYN_RASTER=none) the window stays white. Screenshots stay in
# build/tests/xvfb-shots.
set -eu
. "$RYN_ROOT/tests/xvfb/lib/checks.sh"
trap 'rm -rf "$work"' EXIT
bench="$RYN_BUILD/velbench"
closer="$RYN_BUILD/tests/x_close_window"
art="$work/art"
"$RYN_BUILD/rynsample" "$art" --art >/dev/null

# The speed test's windows: its main window by title, its boxes (no title) by class.
main_window() {
  xwininfo -root -tree 2>/dev/null | grep -F '"Velbench 1": ("velbench"' | head -n 1 | awk '{print $1}'
}
box_window() {
  xwininfo -root -tree 2>/dev/null | grep -F '("velbench" "velbench")' | grep -vF '"Velbench 1"' |
    head -n 1 | awk '{print $1}'
}

# Waits up to ten seconds for the main window.
wait_main() {
  n=0
  while [ -z "$(main_window)" ]; do
    n=$((n + 1))
    [ $n -gt 100 ] && return 1
    sleep 0.1
  done
}

# Waits for a box other than $2, screenshots it as $1 and answers it with Return; sets box to
# its id (empty when none came).
box=""
answer_box() {
  box=""
  n=0
  while :; do
    id=$(box_window)
    [ -n "$id" ] && [ "$id" != "$2" ] && break
    n=$((n + 1))
    if [ $n -gt 100 ]; then
      fail "$1" "no box"
      return 0
    fi
    sleep 0.1
  done
  sleep 0.3
  screenshot "$shots/$1.png"
  geometry=$(xwininfo -id "$id" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
    /Width/ {w=$NF} /Height/ {h=$NF} END {print x + int(w / 2), y + int(h / 2)}')
  xdotool mousemove $geometry
  sleep 0.2
  xdotool key Return
  box=$id
}

# The mean of the red, green and blue channels (0-255) over the book's rows of a screenshot.
book_means() {
  convert "$1" -crop 640x448+0+0 +repage -format "%[fx:round(255*mean.r)] %[fx:round(255*mean.g)] %[fx:round(255*mean.b)]" info:
}

# Starts the speed test in the art folder with the settings given.
start() {
  name=$1
  shift
  (cd "$art" && exec env "$@" RYN_FRAME_CAP=0 "$bench") &
  pid=$!
  if ! wait_main; then
    fail "$name" "no window 'Velbench 1'"
    kill "$pid" 2>/dev/null || true
    return 1
  fi
}

# Closes the main window, answers the two boxes and checks the exit.
finish() {
  "$closer" "Velbench 1" || fail "$1" "the window could not be closed"
  answer_box "velbench-$1-rate" none
  [ -n "$box" ] && answer_box "velbench-$1-traffic" "$box"
  wait_exit "$1" "$pid" 100
}

# With the board: the lit book, moving.
if start board RYN_BACKEND=sdl; then
  sleep 1.5
  screenshot "$shots/velbench-board-1.png"
  sleep 1
  screenshot "$shots/velbench-board-2.png"
  read -r r g b <<EOF
$(book_means "$shots/velbench-board-1.png")
EOF
  # The green noise light: green over red and blue, and not black.
  [ "$g" -gt "$r" ] && [ "$g" -gt "$b" ] && [ "$g" -gt 30 ] || fail board "the book is not lit green ($r $g $b)"
  convert "$shots/velbench-board-1.png" -crop 640x448+0+0 +repage "$work/book-1.png"
  convert "$shots/velbench-board-2.png" -crop 640x448+0+0 +repage "$work/book-2.png"
  moved=$(compare -metric AE "$work/book-1.png" "$work/book-2.png" null: 2>&1 || true)
  [ "${moved%% *}" -gt 20000 ] 2>/dev/null || fail board "the light did not move ($moved pixels changed)"
  [ "$(pixel_at "$shots/velbench-board-1.png" 320 600)" = "255 255 255" ] || fail board "not white below the picture"
  finish board
  echo "board: book means $r $g $b, $moved pixels changed in a second"
fi

# Without a board: nothing drawn, the window stays white.
if start none RYN_BACKEND=sdl RYN_RASTER=none; then
  sleep 1.5
  screenshot "$shots/velbench-none.png"
  read -r r g b <<EOF
$(book_means "$shots/velbench-none.png")
EOF
  [ "$r $g $b" = "255 255 255" ] || fail none "the window is not white ($r $g $b)"
  finish none
fi
[ "$failures" = 0 ] || exit 1
echo "velbench: all checks passed"

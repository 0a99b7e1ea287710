#!/bin/sh
# Runs the tool demo: a tool window shown maximised with its menu bar, picture, outline and text; the
# File popup opened with the mouse; the file dialog over a fixture folder answered by a typed
# name and Return; a mark moved and an owned popup opened from the keyboard, the popup closed by
# Escape; the window closed as a window manager would. Checks each on the screen (from a
# screenshot) and checks what the demo got. Screenshots stay in build/tests/xvfb-shots.
set -eu
demo="$RYN_BUILD/tests/plat_tool_demo"
closer="$RYN_BUILD/tests/x_close_window"
. "$RYN_ROOT/tests/xvfb/lib/checks.sh"
trap 'rm -rf "$work"' EXIT
report="$work/report.txt"

wait_for() {
  wait_for_line "$report" "$1"
}

# The screen point "X Y" the demo reported under the name.
point() {
  grep "^at $1 " "$report" | tail -n 1 | cut -d' ' -f3,4
}

shoot() {
  shoot_probed "$1" "$shots/tool-$1.png"
}

click() {
  xdotool mousemove $(point "$1")
  sleep 0.2
  xdotool click 1
}

expect_line() {
  wait_for "^$1\$" || fail "$2" "no line '$1' in the report"
}

# The fixture folder the dialog opens: targa files in both letter cases, one with blanks, a
# folder and a file of another kind.
mkdir -p "$work/pics/sub"
for f in a.tga B.TGA "with blank.tga" notes.txt sub/c.tga; do echo x >"$work/pics/$f"; done

cd "$work"
"$demo" "$report" "$work/pics" 2>"$work/stderr.txt" &
pid=$!

if ! wait_for "^show main\$"; then
  fail "main" "not shown"
  cat "$report" "$work/stderr.txt"
  kill "$pid" 2>/dev/null || true
  exit 1
fi
shoot main

# The File popup, opened with the mouse.
click file
shoot menu

# Open targa: the file dialog, answered with a typed name (the default extension is added).
click open
if wait_for "^show dialog\$"; then
  shoot dialog
  click name
  xdotool type "with blank"
  sleep 0.2
  xdotool key Return
  expect_line "chosen pics/with blank.tga" "dialog"
else
  fail "dialog" "not shown"
fi

# From the keyboard: Alt+P, G moves the pen's radio mark (seen when Pen opens again); View
# shows a check mark and a greyed item; its P opens the popup.
xdotool mousemove $(point open)
sleep 0.2
xdotool key alt+p g
expect_line "command 202" "keyboard"
xdotool key alt+p
shoot pen
xdotool key Escape Escape alt+v
shoot view
xdotool key p
expect_line "command 303" "keyboard"
if wait_for "^show popup\$"; then
  shoot popup
  xdotool mousemove $(point popup)
  sleep 0.2
  xdotool key Escape
  expect_line "popup closed" "popup"
  shoot after-popup
else
  fail "popup" "not shown"
fi

# No window manager here: the close request comes from the helper, as one would send it.
"$closer" "Tool demo" || fail "close" "no window to close"
wait_exit "end" "$pid" 50
expect_line "end" "end"
[ "$failures" = 0 ] || { cat "$report" "$work/stderr.txt"; exit 1; }
echo "tool demo: all checks passed, screenshots in $shots"

#!/bin/sh
# Runs the dialog demo: the OPTIONS dialog before any window, a notice box, a Yes/No box from a
# second thread over a main window and the DEBUG dialog. Checks each on the screen (from a
# screenshot), answers it with xdotool as a user would, and checks the answers the demo got.
# Screenshots stay in build/tests/xvfb-shots.
set -eu
demo="$RYN_BUILD/tests/plat_dialog_demo"
. "$RYN_ROOT/tests/xvfb/lib/checks.sh"
trap 'rm -rf "$work"' EXIT
report="$work/report.txt"

# Waits up to five seconds for a line in the report.
wait_for() {
  wait_for_line "$report" "$1"
}

# The screen point of a control: "at STEP ID X Y".
point() {
  grep "^at $1 $2 " "$report" | head -n 1 | cut -d' ' -f4,5
}

shoot() {
  shoot_probed "$1" "$shots/dialog-$1.png"
}

click() {
  xdotool mousemove $(point "$1" "$2")
  sleep 0.2
  xdotool click 1
}

step() {
  if ! wait_for "^show $1\$"; then
    fail "$1" "not shown"
    cat "$report"
    return 1
  fi
  shoot "$1"
}

expect_line() {
  wait_for "^$1\$" || fail "answer" "no line '$1' in the report"
}

cd "$work"
"$demo" "$report" 2>"$work/stderr.txt" &
pid=$!

# OPTIONS: the demo checks Lights and 565 Rgb. A click sets Interlaced scroll, Tab goes on
# to 565 Rgb and Space clears it, Return presses Ok.
if step options; then
  click options 102
  xdotool key Tab space
  sleep 0.3
  screenshot "$shots/dialog-options-changed.png"
  xdotool key Return
  expect_line "options 101=1 102=1 103=0 104=0 105=0 106=0 result=1"
fi

# The notice, answered with Return over it.
if step notice; then
  xdotool mousemove $(point notice 1)
  xdotool key Return
  expect_line "notice 1"
fi

# The question from another thread, answered by a click on No.
if step question; then
  click question 7
  expect_line "question 7"
fi

# The DEBUG dialog: Clear empties it, OK closes it.
if step debug; then
  click debug 102
  sleep 0.3
  screenshot "$shots/dialog-debug-cleared.png"
  click debug 101
  expect_line "debug kept 0"
fi

wait_exit "end" "$pid" 50
expect_line "end"
[ "$failures" = 0 ] || { cat "$work/stderr.txt"; exit 1; }
echo "dialog demo: all checks passed, screenshots in $shots"

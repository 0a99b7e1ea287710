#!/bin/sh
# Runs the window demo in both pixel formats, windowed and full screen: checks the picture on
# the screen (from a screenshot), then types keys, clicks and holds a key with xdotool and checks
# what the demo got. Screenshots stay in build/tests/xvfb-shots.
set -eu
demo="$RYN_BUILD/tests/plat_window_demo"
. "$RYN_ROOT/tests/xvfb/lib/checks.sh"
trap 'rm -rf "$work"' EXIT

expect_line() {
  grep -qx "$3" "$2" || fail "$1" "no line '$3' in the report"
}

for format in 565 555; do
  for mode in windowed fullscreen; do
    name="$format-$mode"
    report="$work/$name.txt"
    : >"$report"
    "$demo" "$format" "$mode" "$report" &
    pid=$!
    if ! wait_for_line "$report" '^ready'; then
      fail "$name" "the demo did not start"
      cat "$report"
      kill "$pid" 2>/dev/null || true
      continue
    fi
    # Each probe: a screen point and the colour the demo drew there. A loaded machine may
    # take a moment to show the first frames, so the screenshot is taken again a few times.
    tries=0
    while :; do
      tries=$((tries + 1))
      screenshot "$shots/$name.png"
      wrong=""
      while read -r kind x y r g b; do
        [ "$kind" = probe ] || continue
        got=$(pixel_at "$shots/$name.png" "$x" "$y")
        [ "$got" = "$r $g $b" ] || wrong="$wrong; pixel at $x,$y is $got, drawn $r $g $b"
      done <"$report"
      [ -z "$wrong" ] && break
      [ $tries -ge 5 ] && { fail "$name" "${wrong#; }"; break; }
      sleep 0.5
    done

    read -r _ cx cy lx ly <<EOF2
$(grep '^click' "$report")
EOF2
    xdotool mousemove "$cx" "$cy"
    sleep 0.2
    xdotool click 1
    xdotool key a KP_8 Up
    xdotool keydown w
    sleep 0.7
    xdotool keyup w
    xdotool key h
    sleep 0.3
    xdotool keydown space
    sleep 0.5
    xdotool keyup space
    sleep 0.3
    xdotool key shift+F10 Escape
    wait_exit "$name" "$pid" 50

    expect_line "$name" "$report" "lbutton $lx $ly"
    expect_line "$name" "$report" "keydown 65 repeat 0 shift 0"   # A
    expect_line "$name" "$report" "keydown 104 repeat 0 shift 0"  # keypad 8
    expect_line "$name" "$report" "keydown 38 repeat 0 shift 0"   # Up
    expect_line "$name" "$report" "keydown 87 repeat 0 shift 0"   # W, then its repeats
    expect_line "$name" "$report" "keydown 87 repeat 1 shift 0"
    expect_line "$name" "$report" "held-space seen"               # while not taking messages
    expect_line "$name" "$report" "held-space released"
    expect_line "$name" "$report" "keydown 121 repeat 0 shift 1"  # F10 with Shift
    expect_line "$name" "$report" "destroy 1"
    expect_line "$name" "$report" "end 0"
    [ "$(grep -c '^keyup 87$' "$report")" = 1 ] || fail "$name" "W was not released exactly once"
    echo "$name: $(grep '^frames' "$report"), screenshot $shots/$name.png"
  done
done
[ "$failures" = 0 ] || exit 1
echo "window demo: all checks passed"

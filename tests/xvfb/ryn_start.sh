#!/bin/sh
# Starts the game as a user would, three times, answering its boxes with Return and ending it
# with Escape: a first start in a fresh sample world without an options record (full screen,
# no OPTIONS dialog), a second start in the sample world with its own record (the OPTIONS
# dialog, then the windowed game), and a start in an empty folder (the picture lists' fatal
# box). Checks the exit codes and the files written. Screenshots stay in build/tests/xvfb-shots.
set -eu
ryn="$RYN_ROOT/build/ryn"
sample="$RYN_ROOT/build/rynsample"
. "$RYN_ROOT/tests/xvfb/lib/checks.sh"
pid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT

# The id of the shown window with exactly this title, or nothing.
window_named() {
  xwininfo -root -tree 2>/dev/null | grep -F "\"$1\": (\"ryn\"" | head -n 1 | awk '{print $1}'
}

# Waits up to ten seconds for a window with the title.
wait_window() {
  n=0
  while [ -z "$(window_named "$1")" ]; do
    n=$((n + 1))
    [ $n -gt 100 ] && return 1
    sleep 0.1
  done
}

# Waits for the window to go away.
wait_gone() {
  n=0
  while [ -n "$(window_named "$1")" ]; do
    n=$((n + 1))
    [ $n -gt 100 ] && return 1
    sleep 0.1
  done
}

# The pointer over the middle of the window, so the keys go to it.
point_at() {
  geometry=$(xwininfo -id "$(window_named "$1")" 2>/dev/null | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
    /Width/ {w=$NF} /Height/ {h=$NF} END {print x + int(w / 2), y + int(h / 2)}')
  xdotool mousemove $geometry
  sleep 0.2
}

# Answers the box or dialog with that title by Return; the screenshot is taken first.
answer() {
  if ! wait_window "$1"; then
    fail "$2" "no window '$1'"
    return 1
  fi
  sleep 0.3
  screenshot "$shots/ryn-$2.png"
  point_at "$1"
  xdotool key Return
  wait_gone "$1" || fail "$2" "'$1' stayed after Return"
}

# Waits up to ten seconds for the game to end and checks its exit code.
wait_end() {
  wait_exit "$1" "$pid" 100
  pid=""
}

# The game window, once no box is over it: its size, a screenshot, Escape, the frame-rate box.
play_and_leave() {
  if ! wait_window "Ostravel"; then
    fail "$1" "no game window"
    return
  fi
  n=0
  while [ -n "$(window_named "Message from 'Ostravel'")" ] && [ $n -lt 50 ]; do n=$((n + 1)); sleep 0.1; done
  sleep 0.5
  size=$(xwininfo -id "$(window_named Ostravel)" 2>/dev/null | awk '/Width/ {w=$NF} /Height/ {h=$NF} END {print w "x" h}')
  [ "$size" = "$2" ] || fail "$1" "game window $size, expected $2"
  screenshot "$shots/ryn-$1-game.png"
  point_at "Ostravel"
  xdotool key Escape
  answer "Message" "$1-frame-rate"
}

# The 40 bytes of a record of ten little-endian fields.
record() {
  for f in "$@"; do printf '%08x' "$f" | sed 's/\(..\)\(..\)\(..\)\(..\)/\4\3\2\1/'; done
}

check_record() {
  got=$(od -An -v -tx1 "$2" | tr -d ' \n')
  [ "$got" = "$3" ] || fail "$1" "options.000 is $got, expected $3"
}

check_log() {
  head -n 1 "$2" | grep -q '^Debug Log\.' || fail "$1" "debug.lst does not begin with its banner"
  for slot in 0 1 2 3 4 5 6 7 8 9 10 100; do
    grep -q "^Count for event $slot is .* ms\$" "$2" || fail "$1" "debug.lst lacks the profile of slot $slot"
  done
}

# 1. A fresh sample world without an options record.
world="$work/world"
"$sample" "$world" >/dev/null
rm "$world/options.000"
(cd "$world" && exec "$ryn") >"$work/first.txt" 2>&1 &
pid=$!
answer "Message from 'Ostravel'" "first-notice"
[ -z "$(window_named "RYN Options")" ] || fail "first" "the OPTIONS dialog came without a record"
play_and_leave "first" "1024x768"
wait_end "first"
check_record "first" "$world/options.000" "$(record 0 0 0 0 0 0 0 100 100 0)"
check_log "first" "$world/debug.lst"

# 2. The sample world's own record (windowed, RGB565): the OPTIONS dialog, answered with Ok.
"$sample" "$world" >/dev/null
(cd "$world" && exec "$ryn") >"$work/second.txt" 2>&1 &
pid=$!
answer "Message from 'Ostravel'" "second-notice"
answer "RYN Options" "second-options"
play_and_leave "second" "640x480"
wait_end "second"
check_record "second" "$world/options.000" "$(record 0 1 1 1 1 0 0 100 100 0)"
check_log "second" "$world/debug.lst"

# 3. An empty folder: the picture lists are missing, which is fatal.
empty="$work/empty"
mkdir "$empty"
(cd "$empty" && exec "$ryn") >"$work/empty.txt" 2>&1 &
pid=$!
answer "Message from 'Ostravel'" "empty-notice"
answer "Error" "empty-fatal"
wait_end "empty"
[ "$(wc -c <"$empty/options.000")" = 40 ] || fail "empty" "no 40-byte options.000"

if [ "$failures" != 0 ]; then
  for f in first second empty; do echo "-- $f:"; cat "$work/$f.txt"; done
  exit 1
fi
echo "ryn start: all checks passed, screenshots in $shots"

#!/bin/sh
# Starts the game as a user would, three times, answering its boxes with Return and ending it
# with Escape: a first start in a fresh sample world without an options record (full screen,
# no OPTIONS dialog), a second start in the sample world with its own record (the OPTIONS
# dialog, then the windowed game), and a start in an empty folder (the picture lists' fatal
# box). Checks the exit codes and the files written. Screenshots stay in build/tests/xvfb-shots.
set -eu
# No sound device here: SDL's silent driver, so that the sound manager starts.
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
ryn="$RYN_BUILD/ryn"
sample="$RYN_BUILD/rynsample"
. "$RYN_ROOT/tests/xvfb/lib/checks.sh"
. "$RYN_ROOT/tests/xvfb/lib/ryn.sh"
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT

# The game window, once no box is over it: its size, a screenshot, Escape, the frame-rate box.
play_and_leave() {
  wait_game "$1" || return
  size=$(window_size Ostravel)
  [ "$size" = "$2" ] || fail "$1" "game window $size, expected $2"
  screenshot "$shots/ryn-$1-game.png"
  point_at "Ostravel"
  leave_game "$1"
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

# 3. An empty folder: no inventory bundle to unpack (a notice), then the picture lists are
# missing, which is fatal: exit code 1.
empty="$work/empty"
mkdir "$empty"
(cd "$empty" && exec "$ryn") >"$work/empty.txt" 2>&1 &
pid=$!
answer "Message from 'Ostravel'" "empty-notice"
answer "Message from 'Ostravel'" "empty-no-bundle"
answer "Error" "empty-fatal"
wait_end "empty" 1
[ "$(wc -c <"$empty/options.000")" = 40 ] || fail "empty" "no 40-byte options.000"

if [ "$failures" != 0 ]; then
  for f in first second empty; do echo "-- $f:"; cat "$work/$f.txt"; done
  exit 1
fi
echo "ryn start: all checks passed, screenshots in $shots"

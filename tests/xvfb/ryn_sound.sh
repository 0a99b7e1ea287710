#!/bin/sh
# Starts the game with SDL's disk audio driver: no "No Sound" box, and F12's beep reaches the
# driver's file as a tone; then with the "none" driver the "No Sound" notice shows and play goes on.
set -eu
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
. "$RYN_ROOT/tests/xvfb/lib/checks.sh"
. "$RYN_ROOT/tests/xvfb/lib/ryn.sh"
world="$work/world"
"$RYN_ROOT/build/rynsample" "$world" >/dev/null
(cd "$world" && SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/out.raw" exec "$RYN_ROOT/build/ryn") >"$work/run.txt" 2>&1 &
pid=$!
answer "Message from 'Ostravel'" "snd-notice"
answer "RYN Options" "snd-options"
wait_game snd
screenshot "$shots/ryn-snd-game.png"
[ -z "$(window_named "Message from 'Ostravel'")" ] || fail "snd" "a box over the game"
point_at "Ostravel"
xdotool key F12
sleep 1
leave_game snd
wait_end snd
# Some 16-bit sample of the recording is not silent.
[ -n "$(od -An -v -tx2 "$work/out.raw" | tr ' ' '\n' | grep -v '^$' | grep -v '^0000$' | head -n 1)" ] ||
  fail "snd" "the disk driver's file is silent"

(cd "$world" && SDL_AUDIODRIVER=none exec "$RYN_ROOT/build/ryn") >"$work/none.txt" 2>&1 &
pid=$!
answer "Message from 'Ostravel'" "none-notice"
answer "RYN Options" "none-options"
answer "Message from 'Ostravel'" "none-nosound"
wait_game none
point_at "Ostravel"
leave_game none
wait_end none

[ "$failures" = 0 ] || { cat "$work/run.txt" "$work/none.txt"; exit 1; }
echo "ryn sound: all checks passed"

#!/bin/sh
# Starts the game with SDL's disk audio driver: no "No Sound" box, and F12's beep reaches the
# driver's file as a tone; then with the "none" driver the "No Sound" notice shows and play goes on.
set -eu
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
. "$RYN_ROOT/tests/xvfb/lib/checks.sh"
. "$RYN_ROOT/tests/xvfb/lib/ryn.sh"
# The layer streams at the device's rate; its samples reach the disk driver's file unchanged.
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/demo.raw" "$RYN_BUILD/tests/plat_sound_demo" 2 "$work/demo.raw" \
  >"$work/demo.txt" 2>&1 || fail "demo" "$(tail -n 1 "$work/demo.txt")"
# The same demo in the AddressSanitizer build, when it is built: its timer thread and the mixer
# under the sanitizer, which ends it with a failure at any report (SDL's own leak in libdbus is
# not the demo's).
asan_demo="$RYN_ROOT/build-asan/tests/plat_sound_demo"
if [ -z "${RYN_SANITIZED:-}" ] && [ -x "$asan_demo" ]; then
  LSAN_OPTIONS="suppressions=$RYN_ROOT/tests/xvfb/lib/lsan.supp" SDL_AUDIODRIVER=disk \
    SDL_DISKAUDIOFILE="$work/asan.raw" "$asan_demo" 2 "$work/asan.raw" >"$work/asan.txt" 2>&1 ||
    fail "asan demo" "$(grep -m 1 ERROR "$work/asan.txt" || tail -n 1 "$work/asan.txt")"
fi

world="$work/world"
"$RYN_BUILD/rynsample" "$world" >/dev/null
(cd "$world" && SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/out.raw" exec "$RYN_BUILD/ryn") >"$work/run.txt" 2>&1 &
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

# The dummy driver (CI's): the game starts with sound, no box over the loading screen or the view.
(cd "$world" && SDL_AUDIODRIVER=dummy exec "$RYN_BUILD/ryn") >"$work/dummy.txt" 2>&1 &
pid=$!
answer "Message from 'Ostravel'" "dummy-notice"
answer "RYN Options" "dummy-options"
screenshot "$shots/ryn-dummy-loading.png"
wait_game dummy
[ -z "$(window_named "Message from 'Ostravel'")" ] || fail "dummy" "a box over the game"
screenshot "$shots/ryn-dummy-game.png"
point_at "Ostravel"
leave_game dummy
wait_end dummy

(cd "$world" && SDL_AUDIODRIVER=none exec "$RYN_BUILD/ryn") >"$work/none.txt" 2>&1 &
pid=$!
answer "Message from 'Ostravel'" "none-notice"
answer "RYN Options" "none-options"
answer "Message from 'Ostravel'" "none-nosound"
wait_game none
point_at "Ostravel"
leave_game none
wait_end none

[ "$failures" = 0 ] || { cat "$work/run.txt" "$work/none.txt" "$work/asan.txt" 2>/dev/null; exit 1; }
echo "ryn sound: all checks passed"

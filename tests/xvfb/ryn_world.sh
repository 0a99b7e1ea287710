#!/bin/sh
# Plays the sample world as a user would: the version notice, the OPTIONS dialog, the loading
# screen, the island lit with its objects; the arrow keys scroll it, F9 lets the hours pass to
# dusk and night (the day schedule's boxes answered), Escape ends it with exit code 0.
# Screenshots stay in build/tests/xvfb-shots (ryn-world-*.png).
set -eu
ryn="$RYN_BUILD/ryn"
sample="$RYN_BUILD/rynsample"
. "$RYN_ROOT/tests/xvfb/lib/checks.sh"
. "$RYN_ROOT/tests/xvfb/lib/ryn.sh"
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT

# The mean brightness (0-10000) of a screenshot's game area.
brightness() {
  convert "$1" -crop 640x480+0+0 -colorspace Gray -format "%[fx:round(10000*mean)]" info:
}

# Answers every box of the day schedule that is up.
answer_schedule() {
  n=0
  while [ $n -lt 10 ]; do
    [ -n "$(window_named "Message from 'Ostravel'")" ] || return 0
    point_at "Message from 'Ostravel'"
    xdotool key Return
    sleep 0.3
    n=$((n + 1))
  done
}

# F9 $1 times: each skips to the end of an hour.
skip_hours() {
  i=0
  while [ $i -lt "$1" ]; do
    point_at "Ostravel"
    xdotool key F9
    sleep 0.25
    answer_schedule
    i=$((i + 1))
  done
}

world="$work/world"
"$sample" "$world" >/dev/null
(cd "$world" && SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/out.raw" exec "$ryn") >"$work/world.txt" 2>&1 &
pid=$!
answer "Message from 'Ostravel'" "world-notice"
if wait_window "RYN Options"; then
  sleep 0.3
  screenshot "$shots/ryn-world-options.png"
  point_at "RYN Options"
  xdotool key Return
fi
sleep 0.2
screenshot "$shots/ryn-world-loading.png"
wait_game "world"
sleep 1
screenshot "$shots/ryn-world-start.png"
point_at "Ostravel"
for key in Right Right Right Right Down Down Down; do
  xdotool keydown $key
  sleep 0.4
  xdotool keyup $key
done
sleep 0.5
screenshot "$shots/ryn-world-scrolled.png"
cmp -s "$shots/ryn-world-start.png" "$shots/ryn-world-scrolled.png" && fail "world" "the arrow keys did not scroll"
# The game starts at 7 o'clock, before dawn.
early=$(brightness "$shots/ryn-world-scrolled.png")
# From 7:00 to the day (two hours), then to dusk (eleven more) and night (two more).
skip_hours 2
sleep 1
screenshot "$shots/ryn-world-day.png"
day=$(brightness "$shots/ryn-world-day.png")
[ "$early" -lt "$day" ] || fail "world" "the morning ($early) is not darker than the day ($day)"
skip_hours 11
# A step of dusk's ramp lasts some 8 s (164 ticks).
sleep 10
screenshot "$shots/ryn-world-dusk.png"
dusk=$(brightness "$shots/ryn-world-dusk.png")
[ "$dusk" -lt "$day" ] || fail "world" "the dusk ($dusk) is not darker than the day ($day)"
skip_hours 2
sleep 1
answer_schedule
screenshot "$shots/ryn-world-night.png"
night=$(brightness "$shots/ryn-world-night.png")
[ "$night" -lt "$day" ] || fail "world" "the night ($night) is not darker than the day ($day)"
point_at "Ostravel"
leave_game "world"
wait_end "world"
[ "$failures" -eq 0 ] || exit 1
echo "ryn world: all checks passed, screenshots in $shots"

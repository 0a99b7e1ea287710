#!/bin/sh
# The game window as a player meets it, with no window manager: the idle game's processor time
# stays under half a core; after the DEBUG dialog (A, then Return) the keys still reach the game
# (F12 writes a capture); the windowed window can be resized; a full-screen start with an
# 80-row panel shows black panel rows; the launcher starts the real game, which ends with 0 and
# is started again; without a display the game ends with 1 and its fatal text.
# Screenshots stay in build/tests/xvfb-shots.
set -eu
# No sound device here: SDL's silent driver, so that the sound manager starts.
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
ryn="$RYN_BUILD/ryn"
sample="$RYN_BUILD/rynsample"
starter="$RYN_BUILD/rynstarter"
. "$RYN_ROOT/tests/xvfb/lib/checks.sh"
. "$RYN_ROOT/tests/xvfb/lib/ryn.sh"
launcher=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; [ -n "$launcher" ] && kill "$launcher" 2>/dev/null; rm -rf "$work"' EXIT

# Starts the game in a fresh sample world with the options record of the fields and answers
# the version notice and the OPTIONS dialog.
start_game() {
  name=$1
  shift
  world="$work/$name"
  "$sample" "$world" >/dev/null
  put_record "$world/options.000" "$@"
  (cd "$world" && exec "$ryn") >"$work/$name.txt" 2>&1 &
  pid=$!
  answer "Message from 'Ostravel'" "$name-notice"
  answer "RYN Options" "$name-options"
  wait_game "$name"
}

# 1. Windowed: the idle game, the DEBUG dialog, a capture, a resize.
if start_game window 0 1 1 1 1 0 0 100 100 0; then
  # Over three seconds an idle game uses well under half of one core (not measured in a
  # sanitizer build, which is several times slower).
  if [ -z "${RYN_SANITIZED:-}" ]; then
    hz=$(getconf CLK_TCK)
    before=$(cpu_ticks "$pid")
    sleep 3
    used=$(($(cpu_ticks "$pid") - before))
    [ $((used * 100 / (3 * hz))) -lt 50 ] || fail "window" "the idle game used $((used * 100 / (3 * hz))) % of a core"
  fi
  # The keys go to the focused window; nothing moves the pointer or the focus by hand.
  xdotool key a
  if wait_window "Debug log"; then
    screenshot "$shots/ryn-window-debug.png"
    xdotool key Return
    wait_gone "Debug log" || fail "window" "the DEBUG dialog stayed after Return"
    sleep 0.3
    xdotool key F12
    n=0
    while ! ls "$world/capture/"*.tga >/dev/null 2>&1 && [ $n -lt 50 ]; do n=$((n + 1)); sleep 0.1; done
    ls "$world/capture/"*.tga >/dev/null 2>&1 || fail "window" "F12 after the DEBUG dialog wrote no capture"
  else
    fail "window" "A opened no DEBUG dialog"
  fi
  # A window the user may resize: no fixed size for the window manager, and it takes a new one.
  id=$(window_named Ostravel)
  xprop -id "$id" WM_NORMAL_HINTS | grep -q "maximum size" && fail "window" "the game window has a fixed size"
  xdotool windowsize "$id" 800 700
  sleep 0.5
  [ "$(window_size Ostravel)" = "800x700" ] || fail "window" "the game window is $(window_size Ostravel) after a resize to 800x700"
  screenshot "$shots/ryn-window-resized.png"
  leave_game "window"
  wait_end "window"
fi

# 2. Full screen with an 80-row panel: once loaded, the panel rows are black (the screen's
# 480 rows scaled to the desktop's 768: the panel from row 640).
if start_game panel 0 0 1 1 1 0 0 100 100 80; then
  # Until loading ends the loading screen covers the panel rows (a sanitizer build loads for
  # several seconds): looked at again for up to twenty seconds.
  n=0
  while :; do
    sleep 0.5
    screenshot "$shots/ryn-panel.png"
    wrong=""
    for y in 650 700 760; do
      got=$(pixel_at "$shots/ryn-panel.png" 512 "$y")
      [ "$got" = "0 0 0" ] || wrong="$wrong pixel 512,$y of the panel rows is $got;"
    done
    [ -z "$wrong" ] && break
    n=$((n + 1))
    if [ $n -ge 40 ]; then
      fail "panel" "$wrong"
      break
    fi
  done
  point_at "Ostravel"
  leave_game "panel"
  wait_end "panel"
fi

# 3. The launcher starts the real game, which ends with 0, and starts it once more.
world="$work/launcher"
"$sample" "$world" >/dev/null
ln -s "$ryn" "$world/ryn"
(cd "$world" && exec "$starter") >"$work/launcher.txt" 2>&1 &
launcher=$!
for round in first second; do
  answer "Message from 'Ostravel'" "launcher-$round-notice" || break
  answer "RYN Options" "launcher-$round-options" || break
  wait_game "launcher-$round" || break
  point_at "Ostravel"
  leave_game "launcher-$round"
  wait_gone "Ostravel" || fail "launcher-$round" "the game did not end"
done
wait_exit "launcher" "$launcher" 50
launcher=""

# 4. No display at all: the display set-up's fatal box, on the error stream, and exit code 1.
world="$work/none"
"$sample" "$world" >/dev/null
(cd "$world" && exec env -u DISPLAY -u WAYLAND_DISPLAY "$ryn") >"$work/none.txt" 2>&1 &
pid=$!
wait_end "none" 1
grep -q "Error setting up DirectDraw (-1)" "$work/none.txt" || fail "none" "no fatal text on the error stream"

if [ "$failures" != 0 ]; then
  for f in window panel launcher none; do echo "-- $f:"; cat "$work/$f.txt" 2>/dev/null || true; done
  exit 1
fi
echo "ryn window: all checks passed, screenshots in $shots"

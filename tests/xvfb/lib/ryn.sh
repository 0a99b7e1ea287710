# Driving the game's windows as a user would; sourced by the checks that start ryn, after
# checks.sh. Sets: pid (the game started last, empty once it has ended).
pid=""

# The id of the shown window with exactly this title, or nothing.
window_named() {
  xwininfo -root -tree 2>/dev/null | grep -F "\"$1\": (\"ryn\"" | head -n 1 | awk '{print $1}'
}

# Waits up to ten seconds until the window with the title is shown ($1 = shown) or gone.
wait_until() {
  n=0
  while :; do
    found=$(window_named "$2")
    if [ "$1" = shown ]; then [ -n "$found" ] && return 0; else [ -z "$found" ] && return 0; fi
    n=$((n + 1))
    [ $n -gt $((100 * patience)) ] && return 1
    sleep 0.1
  done
}
wait_window() { wait_until shown "$1"; }
wait_gone() { wait_until gone "$1"; }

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

# Waits up to ten seconds for the game to end and checks its exit code ($2, 0 when not given).
wait_end() {
  wait_exit "$1" "$pid" 100 "${2:-0}"
  pid=""
}

# Waits for the game window with no box over it (the start's notices answered).
wait_game() {
  if ! wait_window "Ostravel"; then
    fail "$1" "no game window"
    return 1
  fi
  n=0
  while [ -n "$(window_named "Message from 'Ostravel'")" ] && [ $n -lt 50 ]; do n=$((n + 1)); sleep 0.1; done
  sleep 0.5
}

# The size "WxH" of the window with the title.
window_size() {
  xwininfo -id "$(window_named "$1")" 2>/dev/null | awk '/Width/ {w=$NF} /Height/ {h=$NF} END {print w "x" h}'
}

# Escape in the game, then the frame-rate box answered.
leave_game() {
  xdotool key Escape
  answer "Message" "$1-frame-rate"
}

# The 40 bytes of an options record of ten little-endian fields.
record() {
  for f in "$@"; do printf '%08x' "$f" | sed 's/\(..\)\(..\)\(..\)\(..\)/\4\3\2\1/'; done
}

# Writes the record of the fields into the file.
put_record() {
  file=$1
  shift
  bytes=""
  for f in "$@"; do
    for k in 0 1 2 3; do bytes="$bytes\\$(printf '%03o' $(((f >> (8 * k)) & 255)))"; done
  done
  printf "$bytes" >"$file"
}

# The processor time of the process in clock ticks (user and system).
cpu_ticks() {
  awk '{print $14 + $15}' "/proc/$1/stat"
}

# A tool's windows under Xvfb, found by their titles; sourced by the tools' checks after checks.sh,
# with $program set to the tool's program name (the class of its X windows).

# The id of the shown window of the program with exactly this title, or nothing.
window_named() {
  xwininfo -root -tree 2>/dev/null | grep -F "\"$1\": (\"$program\"" | head -n 1 | awk '{print $1}'
}
# Waits up to ten seconds for the window to show, or to be gone.
wait_window() {
  n=0
  until [ -n "$(window_named "$1")" ]; do
    n=$((n + 1))
    [ $n -gt 100 ] && return 1
    sleep 0.1
  done
}
wait_gone() {
  n=0
  while [ -n "$(window_named "$1")" ]; do
    n=$((n + 1))
    [ $n -gt 100 ] && return 1
    sleep 0.1
  done
}
# "X Y" of the window's top-left corner on the screen, and its width and height.
corner() {
  xwininfo -id "$(window_named "$1")" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF} END {print x, y}'
}
size() {
  xwininfo -id "$(window_named "$1")" | awk '/Width/ {w=$NF} /Height/ {h=$NF} END {print w, h}'
}

# Shared pieces of the program checks under Xvfb; sourced by tests/xvfb/*.sh.
# Sets: shots (the screenshot folder), work (a temporary folder removed at exit), failures.
shots="$RYN_BUILD/tests/xvfb-shots"
mkdir -p "$shots"
work=$(mktemp -d)
failures=0
# A sanitizer build runs several times slower: every wait for a program is that much longer.
patience=1
[ -n "${RYN_SANITIZED:-}" ] && patience=4

fail() {
  echo "FAIL ($1): $2"
  failures=$((failures + 1))
}

# Waits up to five seconds for a line matching the pattern in the file.
wait_for_line() {
  n=0
  while ! grep -q "$2" "$1" 2>/dev/null; do
    n=$((n + 1))
    [ $n -gt $((50 * patience)) ] && return 1
    sleep 0.1
  done
}

# Saves a screenshot of the whole screen as a PNG.
screenshot() {
  xwd -root -silent 2>/dev/null | convert xwd:- "$1"
}

# The colour "r g b" of the pixel at (x, y) of a screenshot.
pixel_at() {
  convert "$1" -format "%[fx:round(255*p{$2,$3}.r)] %[fx:round(255*p{$2,$3}.g)] %[fx:round(255*p{$2,$3}.b)]" info:
}

# Waits up to $3 tenths of a second for the process $2 to end, ends it when it does not, and
# checks its exit code ($4, 0 when not given); failures count under the name $1.
wait_exit() {
  n=0
  while kill -0 "$2" 2>/dev/null && [ $n -lt $(($3 * patience)) ]; do
    n=$((n + 1))
    sleep 0.1
  done
  if kill -0 "$2" 2>/dev/null; then
    fail "$1" "the program did not end"
    kill "$2"
  fi
  code=0
  wait "$2" || code=$?
  [ "$code" = "${4:-0}" ] || fail "$1" "exit code $code"
}

# Takes the screenshot $2 once the screen shows the colours the program reported for step $1 in
# "$report" ("probe STEP X Y R G B" lines; a loaded machine may take a moment to show them).
shoot_probed() {
  tries=0
  while :; do
    tries=$((tries + 1))
    screenshot "$2"
    wrong=""
    grep "^probe $1 " "$report" >"$work/probes" || true
    while read -r _ _ x y r g b; do
      got=$(pixel_at "$2" "$x" "$y")
      [ "$got" = "$r $g $b" ] || wrong="$wrong; pixel at $x,$y is $got, drawn $r $g $b"
    done <"$work/probes"
    [ -z "$wrong" ] && return 0
    [ $tries -ge 30 ] && { fail "$1" "${wrong#; }"; return 0; }
    sleep 0.3
  done
}

# Shared pieces of the program checks under Xvfb; sourced by tests/xvfb/*.sh.
# Sets: shots (the screenshot folder), work (a temporary folder removed at exit), failures.
shots="$RYN_ROOT/build/tests/xvfb-shots"
mkdir -p "$shots"
work=$(mktemp -d)
failures=0

fail() {
  echo "FAIL ($1): $2"
  failures=$((failures + 1))
}

# Waits up to five seconds for a line matching the pattern in the file.
wait_for_line() {
  n=0
  while ! grep -q "$2" "$1" 2>/dev/null; do
    n=$((n + 1))
    [ $n -gt 50 ] && return 1
    sleep 0.1
  done
}

# Saves a screenshot of the whole screen as a PNG.
screenshot() {
  xwd -root -silent 2>/dev/null | convert xwd:- "$1"
}

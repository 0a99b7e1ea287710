#!/bin/sh
# Installs the Debian packages the build, the tests and the game need, when any is missing.
set -eu
packages="build-essential cmake pkg-config g++ clang libclang-rt-14-dev googletest libgtest-dev libgmock-dev
libbenchmark-dev libsdl2-dev libx11-dev libmspack-dev xvfb xdotool x11-apps imagemagick"
missing=""
for p in $packages; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
  echo "Installing:$missing"
  if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends $missing
fi

#!/usr/bin/env bash
# Installs what is missing, builds, makes the placeholder installation and starts the credits
# program QUINTARO from its folder in the installation: in a window when there is a display,
# headless otherwise. Keys: Space skips the credits and starts the shooter, the cursor keys fly,
# right Ctrl or keypad 0 fires, P pauses, Esc returns to the title and quits from there.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSOLTARIX_TESTS=OFF -DSOLTARIX_BENCH=OFF >/dev/null
cmake --build build -j"$(nproc)" --target QUINTARO makedata
root="${SOLTARIX_ROOT:-$PWD/build/install}"
build/tools/makedata "$root"
export SOLTARIX_ROOT="$root"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  export SOLTARIX_HEADLESS=1
  : "${SOLTARIX_FRAMES:=600}"
  export SOLTARIX_FRAMES
  echo "No display: running headless for $SOLTARIX_FRAMES frames."
fi
exec build/QUINTARO "$@"

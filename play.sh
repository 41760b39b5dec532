#!/usr/bin/env bash
# Installs what is missing, builds, makes the placeholder installation and starts the game:
# in a window when there is a display, headless for 200 frames otherwise. A display that is named
# but cannot be opened ends the game with one line saying so and exit code 1 (SOLTARIX_HEADLESS=1
# runs it without a window). Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
# A build folder that is already configured (build, or test.sh's build-asan) is reused rather than
# a second tree configured and compiled; only the game and the data generator are brought up to date.
if [ -f build/CMakeCache.txt ]; then
  dir=build
elif [ -f build-asan/CMakeCache.txt ]; then
  dir=build-asan
else
  dir=build
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSOLTARIX_TESTS=OFF -DSOLTARIX_BENCH=OFF >/dev/null
fi
cmake --build "$dir" -j"$(nproc)" --target main makedata
root="${SOLTARIX_ROOT:-$PWD/$dir/install}"
"$dir"/tools/makedata "$root"
export SOLTARIX_ROOT="$root"
# In a sanitizer build the display libraries' own leaks are suppressed; the game's are reported.
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$PWD/scripts/lsan.supp:print_suppressions=0}"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  export SOLTARIX_HEADLESS=1
  : "${SOLTARIX_FRAMES:=200}"
  export SOLTARIX_FRAMES
  echo "No display: running headless for $SOLTARIX_FRAMES frames."
fi
exec "$dir"/main "$@"

#!/usr/bin/env bash
# Installs what is missing, builds everything with AddressSanitizer and UndefinedBehaviorSanitizer
# and runs every test through CTest. SOLTARIX_WERROR=1 makes a compiler warning fail the build (CI).
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
werror=OFF
[ "${SOLTARIX_WERROR:-0}" = 1 ] && werror=ON
# Ninja when it is there, for a new build folder (one made before keeps its own generator).
generator=()
[ ! -f build-asan/CMakeCache.txt ] && command -v ninja >/dev/null && generator=(-G Ninja)
cmake -S . -B build-asan "${generator[@]}" -DCMAKE_BUILD_TYPE=Debug -DSOLTARIX_SANITIZE=ON -DSOLTARIX_BENCH=ON \
  -DSOLTARIX_WERROR="$werror" >/dev/null
cmake --build build-asan -j"$(nproc)"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
# Leaks inside the display libraries (SDL, D-Bus, X11) are theirs; the program's own stay reported.
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export SOLTARIX_HEADLESS=1
cd build-asan
# The tests run with their own temporary folder in the build folder; the last test fails when one
# of them left anything there.
ctest --output-on-failure -j"$(nproc)" "$@"

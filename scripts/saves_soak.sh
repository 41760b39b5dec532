#!/bin/sh
# The checked-saves soak (BM_CheckedSaves): computer players on every seat of every campaign level
# and every custom level the generator writes, at tech levels 0 and 30, each game written through
# the save writer's stream after every 100th turn and put through the game's own load check. The
# games run in parallel, one process each; then every refusal is printed with its level, tech
# level, turn and reason, and the figures: games, turns, saves checked, refusals, and the refusals
# by kind (the reason without the number of the record it names).
#   scripts/saves_soak.sh [build folder, build-rel by default] [turns a game, 1000000 by default] [logs folder]
# JOBS sets how many games run at once (4 by default); the whole run takes some twenty minutes
# seven at a time on eight cores. Build the bench optimised first:
#   cmake -S . -B build-rel -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
#   cmake --build build-rel -j4 --target soltarix_bench
# Ends with code 1 when a save was refused or a game did not finish.
set -eu
build=${1:-build-rel}
turns=${2:-1000000}
logs=${3:-$(mktemp -d)}
jobs=${JOBS:-4}
bench=$build/bench/soltarix_bench
if [ ! -x "$bench" ]; then
  echo "saves_soak: no $bench; build the soltarix_bench target first" >&2
  exit 2
fi
case $bench in /*) ;; *) bench=$PWD/$bench ;; esac
mkdir -p "$logs"

# The games: campaign levels 1-24 and custom levels 0-20, each at tech levels 0 and 30.
games() {
  for tech in 0 30; do
    for n in $(seq 1 24); do echo "$n $tech"; done
    for n in $(seq 0 20); do echo "c$n $tech"; done
  done
}

# One game in a temporary folder of its own, since each writes the placeholder levels there. Its
# log keeps the soak's own lines and the last 100 lines of everything it printed (a game of a
# million turns prints more than a gigabyte of the game's messages).
export bench turns logs
games | xargs -P "$jobs" -n 2 sh -c '
  mkdir -p "$logs/tmp-$0-$1"
  { TMPDIR="$logs/tmp-$0-$1" SOLTARIX_SOAK_LEVEL=$0 SOLTARIX_SOAK_TECH=$1 SOLTARIX_SOAK_TURNS=$turns \
      "$bench" --benchmark_filter=CheckedSaves 2>&1 || echo "game $0 at tech $1 failed" >&2; } |
    awk "/^(REFUSED|SAVES) / { print; next } { last[++n % 100] = \$0 }
         END { print \"--- the last lines\"; for (i = n - 99; i <= n; ++i) if (i > 0) print last[i % 100] }" \
      >"$logs/saves-$0-$1.log"
  rm -rf "$logs/tmp-$0-$1"'

count=$(games | wc -l)
status=0
cat "$logs"/saves-*.log | awk -v expected="$count" '
  $1 == "REFUSED" {
    print
    why = $0
    sub(/^[^:]*: /, "", why)
    kind = why
    sub(/[0-9]+/, "N", kind)
    kinds[kind] += 1
  }
  $1 == "SAVES" {
    games += 1
    for (i = 2; i < NF; ++i) {
      if ($i == "turns") turns += $(i + 1)
      if ($i == "saves") saves += $(i + 1)
      if ($i == "refusals") refusals += $(i + 1)
    }
  }
  END {
    printf "games %d (of %d), turns %d, saves checked %d, refusals %d\n", games, expected, turns, saves, refusals
    for (k in kinds) printf "  %d  %s\n", kinds[k], k
    exit (games == expected && refusals == 0) ? 0 : 1
  }' || status=1
echo "(logs in $logs)" >&2
exit $status

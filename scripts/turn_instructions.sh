#!/usr/bin/env bash
# Counts the instructions of one turn at full pools under callgrind: the fixed 2,000-turn runs of
# the two turn benchmarks, counting only inside the simulation step and the computer players'
# update (not the world's building or the pools' topping up between turns). The counts do not
# depend on the host's speed or load, so two builds compare exactly.
# It then prints the state those runs leave.
# Usage: scripts/turn_instructions.sh [build folder, default build-rel] [benchmark regex]
set -euo pipefail
build=${1:-build-rel}
filter=${2:-'BM_TurnFullPools(LargestMorphs|FourComputerPlayers)/iterations:2000'}
bench="$build/bench/soltarix_bench"
[ -x "$bench" ] || { echo "no $bench: build the soltarix_bench target first" >&2; exit 1; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
names=$("$bench" --benchmark_list_tests --benchmark_filter="$filter")
for name in $names; do
  valgrind --tool=callgrind --callgrind-out-file="$out/cg" \
    --toggle-collect='simulation_step()' --toggle-collect='computer_players_update()' \
    "$bench" --benchmark_filter="^${name}\$" > /dev/null 2>&1
  total=$(grep -m1 '^summary:' "$out/cg" | awk '{print $2}')
  turns=${name##*:}
  echo "$name: $((total / turns)) instructions a turn"
done
# The state the same runs leave (the hashes of the tile map and the things, and the draw count), which a change that keeps
# the game's results must leave as it was.
"$bench" --benchmark_filter="$filter|BM_TurnStateAfter300" --benchmark_out="$out/state.json" \
  --benchmark_out_format=json > /dev/null 2>&1
python3 -c '
import json, sys
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    print("%s: grid_hash %d, things_hash %d, rnd_count %d"
          % (b["name"], b["grid_hash"], b["things_hash"], b["rnd_count"]))' "$out/state.json"

#!/usr/bin/env bash
# A scripted custom game, set up at the custom screen by one host and players-1 joiners on this
# machine, each player played by the computer opponent's decisions; prints every machine's
# NETPLAY END lines and whether the written games agree, and for a machine that wrote none why
# (its player won, or was wiped out). Outside the test suite (a soak).
#   scripts/netplay_custom.sh [players (1-4)] [level (1-20)] [turns] [build folder]
# With KEEP set, the installation and the machines' logs stay in the folder /tmp/soltarix-netplay-custom.*.
set -euo pipefail
cd "$(dirname "$0")/.."
players=${1:-4}
level=${2:-13}
turns=${3:-5000}
dir=${4:-build-asan}
root=$(mktemp -d /tmp/soltarix-netplay-custom.XXXXXX)
trap '[ -n "${KEEP:-}" ] || rm -rf "$root"' EXIT
"$dir"/tools/makedata "$root" >/dev/null
export SOLTARIX_ROOT="$root" SOLTARIX_HEADLESS=1 SOLTARIX_IPX=1 SOLTARIX_NETPLAY_TURNS="$turns"
export SOLTARIX_IPX_PORT=$((41000 + $$ % 1000 * 8)) SOLTARIX_IPX_PORTS=8
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$PWD/scripts/lsan.supp:print_suppressions=0}"
pids=()
for ((i = 0; i < players; i++)); do
  if [ "$i" -eq 0 ]; then mode="custom:host:$players:$level"; else mode="custom:join"; fi
  SOLTARIX_NETPLAY="$mode" SOLTARIX_NETPLAY_SEED=$((i + 1)) SOLTARIX_NETPLAY_SAVE="save\\net$i.sav" \
    "$dir"/main -xCUSTOM >"$root/machine$i.log" 2>&1 &
  pids+=($!)
  # The next machine joins once this one is in the session.
  for _ in $(seq 600); do
    grep -q "NETPLAY: player $i in session" "$root/machine$i.log" 2>/dev/null && break
    sleep 0.1
  done
done
status=0
for ((i = 0; i < players; i++)); do
  if wait "${pids[$i]}"; then code=0; else code=$?; status=1; fi
  echo "machine $i exit code $code"
  grep "NETPLAY END" "$root/machine$i.log" || { echo "machine $i: no end lines"; tail -5 "$root/machine$i.log"; status=1; }
done
# The written games agree. A machine whose player won (it left for its win screen) or was wiped
# out writes none; it says so in its log, and the others are compared with the first that wrote.
ref=""
for ((i = 0; i < players; i++)); do
  if [ -f "$root/save/net$i.sav" ]; then
    if [ -z "$ref" ]; then
      ref=$i
    elif cmp -s "$root/save/net$ref.sav" "$root/save/net$i.sav"; then
      echo "save $i equals save $ref"
    else
      echo "save $i DIFFERS from save $ref"
      status=1
    fi
    continue
  fi
  why=$(grep -o "NETPLAY: player [0-9]* \(won\|wiped out\) at turn [0-9]*" "$root/machine$i.log" | head -1 || true)
  if [ -n "$why" ]; then
    echo "machine $i wrote no save: ${why#NETPLAY: }"
  else
    echo "machine $i wrote no save and says not why"
    status=1
  fi
done
exit $status

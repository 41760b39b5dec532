#!/usr/bin/env bash
# Soak run of network set-up under loss: four `main` processes set a custom game up at the custom
# screen (one creates the session, three join it one after another, the host picks the level and
# presses Go), agree the seed, land and play a short game, with datagrams lost and held back
# behind the next one. Every round must start on every machine, end with exit code 0 and leave four
# byte-identical saves. Prints one line per round and a summary; exits 1 when any round failed.
#
#   scripts/netsoak.sh [rounds] [loss %] [reorder %] [turns]     (defaults: 50 10 10 300)
#   SOLTARIX_BUILD=build-asan scripts/netsoak.sh                 (which build folder; default build)
set -uo pipefail
cd "$(dirname "$0")/.."
rounds="${1:-50}"
loss="${2:-10}"
reorder="${3:-10}"
turns="${4:-300}"
build="${SOLTARIX_BUILD:-build}"
players=4
if [ ! -x "$build/main" ] || [ ! -x "$build/tools/makedata" ]; then
  echo "netsoak: $build/main and $build/tools/makedata are needed (cmake --build $build --target main makedata)" >&2
  exit 1
fi
work="$(mktemp -d "${TMPDIR:-/tmp}/soltarix_netsoak.XXXXXX")"
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT
root="$work/install"
"$build"/tools/makedata "$root" >/dev/null || exit 1
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$PWD/scripts/lsan.supp:print_suppressions=0}"
# A port list of this run's own.
base=$((30000 + ($$ % 1000) * 8))
failed=0
for ((round = 1; round <= rounds; ++round)); do
  rm -f "$root"/save/net*.sav
  pids=()
  ok=1
  for ((i = 0; i < players; ++i)); do
    if [ "$i" -eq 0 ]; then mode="custom:host:$players:$(((round % 20) + 1))"; else mode="custom:join"; fi
    SOLTARIX_ROOT="$root" SOLTARIX_HEADLESS=1 SOLTARIX_CD='' SOLTARIX_IPX=1 \
      SOLTARIX_IPX_PORT="$base" SOLTARIX_IPX_PORTS=8 SOLTARIX_IPX_LOSS="$loss" SOLTARIX_IPX_REORDER="$reorder" \
      SOLTARIX_IPX_SEED=$((round * 100 + i)) SOLTARIX_NET_TIMEOUT=20 SOLTARIX_NETPLAY="$mode" \
      SOLTARIX_NETPLAY_TURNS="$turns" SOLTARIX_NETPLAY_SEED=$((round * 10 + i)) \
      SOLTARIX_NETPLAY_SAVE="save\\net$i.sav" "$build"/main -xSOAK >"$work/m$i.log" 2>&1 &
    pids+=($!)
    # The next machine joins once this one is in the session (in whichever row the host gave it:
    # a machine slow to start may be overtaken by the next), as players would take turns.
    for ((t = 0; t < 600; ++t)); do
      grep -qsE "NETPLAY: player [0-9] in session" "$work/m$i.log" && break
      sleep 0.1
    done
  done
  codes=""
  for ((i = 0; i < players; ++i)); do
    wait "${pids[$i]}"
    code=$?
    codes+="$code "
    [ "$code" -eq 0 ] || ok=0
    grep -qs "NETWORK GAME WRITTEN AT TURN $turns" "$work/m$i.log" || ok=0
    cmp -s "$root/save/net0.sav" "$root/save/net$i.sav" || ok=0
  done
  pids=()
  if [ "$ok" -eq 1 ]; then
    echo "round $round: ok (exit codes $codes)"
  else
    failed=$((failed + 1))
    echo "round $round: FAILED (exit codes $codes); logs kept in $work/failed$round"
    mkdir -p "$work/failed$round" && cp "$work"/m*.log "$work/failed$round/"
    trap - EXIT  # the logs stay for a look
  fi
done
echo "netsoak: $((rounds - failed)) of $rounds rounds started and ended in step ($players machines, $loss % loss, $reorder % reordering)"
[ "$failed" -eq 0 ]

#!/usr/bin/env bash
# Soak run of the ends of a network game under loss: `players` machines set a custom game up at the
# custom screen (one creates the session, the others join it one after another), and one machine
# leaves it in the way the case names, while datagrams are lost and held back behind the next one:
#   leave    player 1 clicks Leave at the custom screen once all sit; the others start and play
#   setupquit player 1 presses Alt+Q at the custom screen once all sit; the others start and play
#   win      player 1 alone reaches the level's goal at the event turn and leaves for its win screen
#   wipeout  the last player's base and team are taken away at the event turn: it is wiped out
#   quit     the last player quits at the event turn (the order Alt+Q gives)
#   band     nobody leaves: every player gives a band order (a group order, whose list of creatures
#            follows its packet) at the event turn and 20, 40 and 60 turns later, all in the same
#            turns, and every machine must have every list (4 x players "EXCHANGE COMPLETE" each)
#   bandquit every player gives a band order at the event turn, 20 and 40 turns later, but the last
#            player quits in place of its second one: it must end as its quit, the others must have
#            every list of the players still there
#   startquit the host gives its start order in the turn after all sit, and a joiner (the middle one
#            in odd rounds, the last one in even rounds) quits in that same turn: the others start
#            with its seat empty
#   startjoin the joiners wait at the custom screen before the host creates its session and join as
#            they hear it; the host gives its start order as soon as a second player is in its rows,
#            before the join orders have gone round: every machine refuses it alike, and the host's
#            Go then starts them all
#   handover the host quits with Alt+Q (odd rounds) or clicks Leave (even rounds) once all sit, and
#            player 1, which hosts the session in its place, took no table of the host after its join
#            answer (SOLTARIX_NETPLAY_DEAF): it lacks every later joiner's row, and the others must
#            still start with it and play in step
#   joinleavecreate player 1 joins the host's session, leaves it and creates its own under the next
#            session name for the players after it, who join it once the first host (left alone)
#            has started its game; they must play in step, the first host alone to its turn count
#   leftrow  the host gives its start order in the turn after all sit, and a joiner (the middle one or
#            the last, by rounds) gives its quit order (odd rounds) or its leave order (even rounds)
#            in that same turn; every player still there then gives band orders at the event turn
#            and 20 turns later, which wait on every row a machine holds: a row left that came
#            back would end every game
#   address  as band, with the host reached at 127.0.0.2 (SOLTARIX_IPX_ADDRESS): its datagrams must
#            leave from there, the node it gives itself, for the others to take its tables
#   newcomerhost player 1 leaves once all sit, a newcomer (one machine more than the players) joins in
#            its place, taking row 1, and the host then quits with Alt+Q (odd rounds) or clicks Leave
#            (even rounds); player 2 took no table of the host after its join answer
#            (SOLTARIX_NETPLAY_DEAF), so that it lacks the newcomer's row: the newcomer hosts the
#            session on every machine, and the players still there start with it and play in step
# Every round must end every machine with exit code 0, the machine that left with its own line
# (left the session, won, wiped out, quit), and the others with identical saves at the turn count.
# Prints one line per round and a summary; exits 1 when any round failed.
#
#   scripts/netends_soak.sh <case> [rounds] [players] [loss %] [reorder %] [turns] [event turn]
#                                       (the event turn plays no part in startquit, startjoin,
#                                        handover, joinleavecreate and newcomerhost)
#                                       (defaults: 10 3 10 10 400 300; for win 2400 2000, since
#                                        the goal is goop stored, which no base holds by turn 300)
#   SOLTARIX_BUILD=build-asan scripts/netends_soak.sh wipeout   (which build folder; default build)
#   SOLTARIX_SOAK_RATE=10 scripts/netends_soak.sh band          (the network time rate the machines
#                                        run at, their time limit as many times longer; default 1)
set -uo pipefail
cd "$(dirname "$0")/.."
case="${1:-}"
rounds="${2:-10}"
players="${3:-3}"
loss="${4:-10}"
reorder="${5:-10}"
if [ "$case" = win ]; then
  turns="${6:-2400}"
  event="${7:-2000}"
else
  turns="${6:-400}"
  event="${7:-300}"
fi
build="${SOLTARIX_BUILD:-build}"
rate="${SOLTARIX_SOAK_RATE:-1}"
case "$case" in
  leave | setupquit | win | wipeout | quit | band | bandquit | startquit | startjoin | handover | joinleavecreate | leftrow | address | newcomerhost) ;;
  *)
    echo "netends_soak: the case is leave, setupquit, win, wipeout, quit, band, bandquit, startquit, startjoin," \
      "handover, joinleavecreate, leftrow, address or newcomerhost" >&2
    exit 1
    ;;
esac
if [ "$case" = leftrow ] && [ $((event + 20)) -ge "$turns" ]; then
  echo "netends_soak: the band orders' last turn, $((event + 20)), must come before turn $turns" >&2
  exit 1
fi
if { [ "$case" = band ] || [ "$case" = bandquit ] || [ "$case" = address ]; } && [ $((event + 60)) -ge "$turns" ]; then
  echo "netends_soak: the band orders' last turn, $((event + 60)), must come before turn $turns" >&2
  exit 1
fi
if [ "$players" -lt 3 ] || [ "$players" -gt 4 ]; then
  echo "netends_soak: 3 or 4 players" >&2
  exit 1
fi
if [ ! -x "$build/main" ] || [ ! -x "$build/tools/makedata" ]; then
  echo "netends_soak: $build/main and $build/tools/makedata are needed (cmake --build $build --target main makedata)" >&2
  exit 1
fi
work="$(mktemp -d "${TMPDIR:-/tmp}/soltarix_netends.XXXXXX")"
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT
root="$work/install"
"$build"/tools/makedata "$root" >/dev/null || exit 1
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$PWD/scripts/lsan.supp:print_suppressions=0}"
# A list of 8 ports of its own, held for the whole run by its lock file, which the tests' port lists
# share (tests/support/net_machines.h): two runs on one list, or a run beside the suite, joined each
# other's sessions (every one of them named SOLT0).
mkdir -p /tmp/soltarix-ports
base=""
for ((n = 0; n < 2000; ++n)); do
  list=$((($$ + n) % 2000))
  exec {lock}>>"/tmp/soltarix-ports/$list" || continue
  if flock -n "$lock"; then
    base=$((40000 + list * 8))
    break
  fi
  exec {lock}>&-
done
if [ -z "$base" ]; then
  echo "netends_soak: every port list is held by another run" >&2
  exit 1
fi
last=$((players - 1))
# The machines of a round: the players, and for newcomerhost the newcomer beside them.
machines=$players
[ "$case" = newcomerhost ] && machines=$((players + 1))
# The machine that leaves, and the line it ends with (none for band orders).
case "$case" in
  leave | setupquit | win) leaver=1 ;;
  band | startjoin | address) leaver=-1 ;;
  handover | joinleavecreate | newcomerhost) leaver=0 ;;
  *) leaver=$last ;;
esac
failed=0
for ((round = 1; round <= rounds; ++round)); do
  rm -f "$root"/save/net*.sav
  pids=()
  ok=1
  [ "$case" = startquit ] && leaver=$((round % 2 == 1 ? 1 : last))
  [ "$case" = leftrow ] && leaver=$(((round + 1) % 4 < 2 ? 1 : last))
  # The order the machines start in: for startjoin the joiners first, the host once they wait.
  order=()
  for ((i = 0; i < machines; ++i)); do order+=("$i"); done
  [ "$case" = startjoin ] && order=("${order[@]:1}" 0)
  for i in "${order[@]}"; do
    extra=()
    if [ "$i" -eq 0 ]; then mode="custom:host:$players:$(((round % 20) + 1))"; else mode="custom:join"; fi
    case "$case" in
      leave)
        [ "$i" -eq 0 ] && extra+=(SOLTARIX_NETPLAY_LEAVES=1)
        [ "$i" -eq "$leaver" ] && extra+=(SOLTARIX_NETPLAY_LEAVE="$players")
        ;;
      setupquit)
        [ "$i" -eq 0 ] && extra+=(SOLTARIX_NETPLAY_LEAVES=1)
        [ "$i" -eq "$leaver" ] && extra+=(SOLTARIX_NETPLAY_QUIT="$players")
        ;;
      win) extra+=(SOLTARIX_NETPLAY_GOAL="$event:$leaver") ;;
      wipeout) extra+=(SOLTARIX_NETPLAY_WIPEOUT="$event:$leaver") ;;
      quit) [ "$i" -eq "$leaver" ] && extra+=(SOLTARIX_NETPLAY_FORGE="$event:1") ;;
      band) extra+=(SOLTARIX_NETPLAY_GROUP="$event,$((event + 20)),$((event + 40)),$((event + 60))") ;;
      bandquit)
        extra+=(SOLTARIX_NETPLAY_GROUP="$event,$((event + 20)),$((event + 40))")
        [ "$i" -eq "$leaver" ] && extra+=(SOLTARIX_NETPLAY_FORGE="$((event + 20)):1")
        ;;
      startquit)
        [ "$i" -eq 0 ] && extra+=(SOLTARIX_NETPLAY_GO="seated:$players")
        [ "$i" -eq "$leaver" ] && extra+=(SOLTARIX_NETPLAY_QUIT="$players:order")
        ;;
      startjoin) [ "$i" -eq 0 ] && extra+=(SOLTARIX_NETPLAY_GO="rows:2") ;;
      handover)
        if [ "$i" -eq 0 ]; then
          if [ $((round % 2)) -eq 1 ]; then extra+=(SOLTARIX_NETPLAY_QUIT="$players"); else extra+=(SOLTARIX_NETPLAY_LEAVE="$players"); fi
        fi
        [ "$i" -eq 1 ] && extra+=(SOLTARIX_NETPLAY_DEAF=1)
        ;;
      joinleavecreate)
        [ "$i" -eq 0 ] && mode="custom:host:2:$(((round % 20) + 1))" && extra+=(SOLTARIX_NETPLAY_LEAVES=1)
        [ "$i" -eq 1 ] && extra+=(SOLTARIX_NETPLAY_LEAVE="2:create:$((players - 1))")
        ;;
      leftrow)
        [ "$i" -eq 0 ] && extra+=(SOLTARIX_NETPLAY_GO="seated:$players")
        if [ "$i" -eq "$leaver" ]; then
          if [ $((round % 2)) -eq 1 ]; then extra+=(SOLTARIX_NETPLAY_QUIT="$players:order"); else extra+=(SOLTARIX_NETPLAY_LEAVE="$players:order"); fi
        fi
        extra+=(SOLTARIX_NETPLAY_GROUP="$event,$((event + 20))")
        ;;
      address)
        extra+=(SOLTARIX_NETPLAY_GROUP="$event,$((event + 20)),$((event + 40)),$((event + 60))")
        [ "$i" -eq 0 ] && extra+=(SOLTARIX_IPX_ADDRESS=127.0.0.2)
        ;;
      newcomerhost)
        if [ "$i" -eq 0 ]; then
          extra+=(SOLTARIX_NETPLAY_LEAVES=1:1)
          if [ $((round % 2)) -eq 1 ]; then extra+=(SOLTARIX_NETPLAY_QUIT="$players"); else extra+=(SOLTARIX_NETPLAY_LEAVE="$players"); fi
        fi
        [ "$i" -eq 1 ] && extra+=(SOLTARIX_NETPLAY_LEAVE="$players")
        [ "$i" -eq 2 ] && extra+=(SOLTARIX_NETPLAY_DEAF=1)
        ;;
    esac
    # The log is emptied here, before the machine starts: emptied by the machine's own start, which
    # may come after the wait below has begun, the last round's log said the machine was in, and
    # the next one joined before it. The machine's exit code goes to a file of its own: with many
    # runs side by side the process numbers wrap round, and the shell then forgot the code of a
    # machine whose number a later process took.
    : >"$work/m$i.log"
    rm -f "$work/m$i.code"
    (
      trap 'kill "$game" 2>/dev/null' TERM
      env SOLTARIX_ROOT="$root" SOLTARIX_HEADLESS=1 SOLTARIX_CD='' SOLTARIX_IPX=1 \
        SOLTARIX_IPX_PORT="$base" SOLTARIX_IPX_PORTS=8 SOLTARIX_IPX_LOSS="$loss" SOLTARIX_IPX_REORDER="$reorder" \
        SOLTARIX_IPX_SEED=$((round * 100 + i)) SOLTARIX_NET_TIMEOUT=$((20 * rate)) SOLTARIX_NET_TIME_RATE="$rate" \
        SOLTARIX_NETPLAY="$mode" \
        SOLTARIX_NETPLAY_TURNS="$turns" SOLTARIX_NETPLAY_SEED=$((round * 10 + i)) \
        SOLTARIX_NETPLAY_SAVE="save\\net$i.sav" "${extra[@]}" "$build"/main -xENDS >"$work/m$i.log" 2>&1 &
      game=$!
      wait "$game"
      echo $? >"$work/m$i.code"
    ) &
    pids[$i]=$!
    # Each machine joins once the one before is in; the joiners of startjoin wait at the custom
    # screen for the host (their player numbers are the host's to give).
    ready="NETPLAY: player [0-9] in session"
    [ "$case" = startjoin ] && [ "$i" -ne 0 ] && ready="NETPLAY: waits at the custom screen"
    # The players after the creator of joinleavecreate join its session once it is there and the
    # first host, alone, has started its game.
    # (a joiner names the session by its own slot's name, whichever it joined).
    [ "$case" = joinleavecreate ] && [ "$i" -eq 1 ] && ready="in session SOLT1"
    [ "$case" = joinleavecreate ] && [ "$i" -ge 2 ] && ready="JOINED SESSION AS"
    # The newcomer joins once player 1 has left, and takes its row.
    [ "$case" = newcomerhost ] && [ "$i" -eq "$players" ] && ready="JOINED SESSION AS"
    if [ "$case" = newcomerhost ] && [ "$i" -eq $((players - 1)) ]; then
      for ((t = 0; t < 3000; ++t)); do
        grep -qs "NETPLAY: player 1 left the session" "$work/m1.log" && break
        sleep 0.1
      done
    fi
    # (five minutes at most: on a busy machine a program may take long to come up)
    for ((t = 0; t < 3000; ++t)); do
      grep -qs "$ready" "$work/m$i.log" && break
      sleep 0.1
    done
    if [ "$case" = joinleavecreate ] && [ "$i" -eq 1 ]; then
      for ((t = 0; t < 3000; ++t)); do
        grep -qs "NETWORK GAME STARTED" "$work/m0.log" && break
        sleep 0.1
      done
    fi
  done
  codes=""
  ref=""
  for ((i = 0; i < machines; ++i)); do
    wait "${pids[$i]}" 2>/dev/null
    for ((t = 0; t < 6000; ++t)); do
      [ -s "$work/m$i.code" ] && break
      sleep 0.1
    done
    code="$(cat "$work/m$i.code" 2>/dev/null || echo 127)"
    codes+="$code "
    [ "$code" -eq 0 ] || ok=0
    if [ "$i" -eq "$leaver" ]; then
      case "$case" in
        leave) grep -qs "NETPLAY: player $i left the session" "$work/m$i.log" || ok=0 ;;
        setupquit) grep -qs "NETPLAY: player $i presses Alt+Q at the custom screen" "$work/m$i.log" || ok=0 ;;
        win) grep -qs "NETPLAY: player $i won at turn" "$work/m$i.log" || ok=0 ;;
        wipeout) grep -qs "NETPLAY: player $i wiped out at turn" "$work/m$i.log" || ok=0 ;;
        quit) grep -qs "LOCAL QUIT" "$work/m$i.log" || ok=0 ;;
        bandquit)
          grep -qs "LOCAL QUIT" "$work/m$i.log" || ok=0
          grep -qs "NETWORK GAME ENDED" "$work/m$i.log" && ok=0
          ;;
        startquit)
          grep -qs "NETPLAY: player $i gives the quit order at the custom screen" "$work/m$i.log" || ok=0
          grep -qs "Loading levels" "$work/m$i.log" && ok=0
          ;;
        leftrow)
          # Its player number is the one the host gave it, whichever machine joined first.
          grep -qsE "NETPLAY: player [0-9] gives the (quit|leave) order at the custom screen" "$work/m$i.log" || ok=0
          grep -qs "Loading levels" "$work/m$i.log" && ok=0
          ;;
        handover | newcomerhost)
          grep -qsE "LOCAL QUIT|NETPLAY: player 0 left the session" "$work/m$i.log" || ok=0
          grep -qs "Loading levels" "$work/m$i.log" && ok=0
          ;;
        joinleavecreate)
          # Left alone, it played its own game to the turn count.
          grep -qs "NETWORK GAME WRITTEN AT TURN $turns" "$work/m$i.log" || ok=0
          grep -qs "OUT OF SYNC" "$work/m$i.log" && ok=0
          ;;
      esac
      continue
    fi
    if [ "$case" = newcomerhost ] && [ "$i" -eq 1 ]; then
      grep -qs "NETPLAY: player 1 left the session" "$work/m$i.log" || ok=0
      grep -qs "Loading levels" "$work/m$i.log" && ok=0
      continue
    fi
    grep -qs "NETWORK GAME WRITTEN AT TURN $turns" "$work/m$i.log" || ok=0
    grep -qs "OUT OF SYNC" "$work/m$i.log" && ok=0
    case "$case" in
      band) [ "$(grep -o "EXCHANGE COMPLETE" "$work/m$i.log" | wc -l)" -eq $((4 * players)) ] || ok=0 ;;
      bandquit) [ "$(grep -o "EXCHANGE COMPLETE" "$work/m$i.log" | wc -l)" -eq $((players + 2 * last)) ] || ok=0 ;;
      startquit) grep -qs "START ORDER REFUSED" "$work/m$i.log" && ok=0 ;;
      leftrow)
        grep -qs "START ORDER REFUSED" "$work/m$i.log" && ok=0
        [ "$(grep -o "EXCHANGE COMPLETE" "$work/m$i.log" | wc -l)" -eq $((2 * last)) ] || ok=0
        ;;
      handover) grep -qs "NETWORK GAME STARTED WITH" "$work/m$i.log" || ok=0 ;;
      joinleavecreate) [ "$i" -ne 1 ] || grep -qs "NETPLAY: creates a session of its own as SOLT1" "$work/m$i.log" || ok=0 ;;
      startjoin)
        # Refused once on the host, and on each joiner in the session by then: a joiner let in a
        # turn later never sees the order.
        refused=$(grep -c "START ORDER REFUSED" "$work/m$i.log")
        { [ "$refused" -eq 1 ] || { [ "$i" -ne 0 ] && [ "$refused" -eq 0 ]; }; } || ok=0
        ;;
      address) [ "$(grep -o "EXCHANGE COMPLETE" "$work/m$i.log" | wc -l)" -eq $((4 * players)) ] || ok=0 ;;
      newcomerhost)
        grep -qs "NETWORK GAME STARTED WITH" "$work/m$i.log" || ok=0
        grep -qs "START ORDER REFUSED" "$work/m$i.log" && ok=0
        if [ "$i" -eq "$players" ]; then
          grep -qs "JOINED SESSION AS 1" "$work/m$i.log" || ok=0
          grep -qs "NETPLAY: player 1 hosts the session in place of the host who left" "$work/m$i.log" || ok=0
        fi
        ;;
    esac
    if [ -z "$ref" ]; then ref=$i; else cmp -s "$root/save/net$ref.sav" "$root/save/net$i.sav" || ok=0; fi
  done
  pids=()
  # How many joins went round with the refused start order, on the host.
  joins=""
  if [ "$case" = startjoin ]; then
    turn=$(grep -o "[0-9]*:(2)\[p=0\][0-9]*,[0-9]*,1,0,0" "$work/m0.log" | head -1 | cut -d: -f1)
    [ -n "$turn" ] && joins=", $(grep -cE "(^|[^0-9])$turn:\(26\)" "$work/m0.log") joins with the start order"
  fi
  if [ "$ok" -eq 1 ]; then
    echo "round $round: ok (exit codes $codes$joins)"
  else
    failed=$((failed + 1))
    echo "round $round: FAILED (exit codes $codes$joins); logs kept in $work/failed$round"
    mkdir -p "$work/failed$round" && cp "$work"/m*.log "$work/failed$round/"
    trap - EXIT
  fi
done
echo "netends_soak: $((rounds - failed)) of $rounds rounds of $case ended right ($players machines$([ "$machines" -gt "$players" ] && echo " and a newcomer"), $loss % loss, $reorder % reordering, network time rate $rate)"
[ "$failed" -eq 0 ]

#!/bin/sh
# Plays the computer rivals' soak (BM_RivalsOverALongGame) on campaign levels 9, 14, 17 and 20 and
# custom levels 13 and 16 against a passive person, three games at a time, and prints the
# table of docs/rivals-soak.md: each rival's finished buildings, bases, upgraded buildings, creatures and attack waves at
# 10,000, 20,000 and 30,000 turns, its upgrades at the end (finished / paid for / half-built for
# 5,000 turns or more) and its architects on one job for 5,000 turns or more at the end.
#   scripts/rivals_soak_table.sh [build folder, build-rel by default] [logs folder]
# LEVELS names other levels ("14 c13"), or "all": every campaign and custom level the generator
# writes (those without rivals print nothing); a level written "14@5000" is played with player 0 a
# computer player until turn 5,000 and a passive person after, who keeps what stands by then.
# SOLTARIX_SOAK_SEED=n plays other games of the same levels (the synchronised draws from another
# seed); JOBS sets how many games run at once (3 by default). The totals give the rivals'
# buildings, their upgrades, the architects and the farmers on one job for 5,000 turns or more and
# the specialists frozen (in a job mode with no job running for 1,000 turns or more) at turn 30,000. After them,
# each personality's rivals, those that finished an upgrade and the levels they did it on.
# Build the bench optimised first:
#   cmake -S . -B build-rel -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
#   cmake --build build-rel -j4 --target soltarix_bench
set -eu
build=${1:-build-rel}
logs=${2:-$(mktemp -d)}
bench=$build/bench/soltarix_bench
if [ ! -x "$bench" ]; then
  echo "rivals_soak_table: no $bench; build the soltarix_bench target first" >&2
  exit 2
fi
mkdir -p "$logs"
levels=${LEVELS:-9 14 17 20 c13 c16}
if [ "$levels" = all ]; then
  levels=$(seq 1 24; seq 0 20 | sed 's/^/c/')
  levels=$(echo $levels)
fi

# One game: its own temporary folder, since each writes the placeholder levels there.
# A level "N@T" has player 0 a computer player until turn T.
soak() {
  mkdir -p "$logs/tmp-$1"
  case $1 in *@*) person=${1#*@} ;; *) person=passive ;; esac
  TMPDIR="$logs/tmp-$1" SOLTARIX_SOAK_LEVEL=${1%@*} SOLTARIX_SOAK_TURNS=30000 SOLTARIX_SOAK_PERSON=$person \
    "$bench" --benchmark_filter=RivalsOverALongGame >"$logs/soak-$1.log" 2>&1
  rm -rf "$logs/tmp-$1"
}
jobs=${JOBS:-3}
set -- $levels
while [ $# -gt 0 ]; do
  pids=""
  for n in $(seq "$jobs"); do
    [ $# -gt 0 ] || break
    soak "$1" &
    pids="$pids $!"
    shift
  done
  for p in $pids; do wait "$p"; done
done

echo "| level | rival | buildings | bases | upgraded | upgrades at 30k | creatures | waves | stuck at 30k |"
echo "|---|---|---|---|---|---|---|---|---|"
for l in $levels; do
  n=${l%@*}
  case $n in c*) name="custom ${n#c}" ;; *) name="campaign $n" ;; esac
  case $l in *@*) name="$name, player 0 a computer until ${l#*@}" ;; esac
  awk -v name="$name" '
    $1 == "turn" && ($2 == 10000 || $2 == 20000 || $2 == 30000) && $5 == "C" {
      p = $4; k = $2 / 10000
      for (i = 6; i < NF; ++i) {
        if ($i == "buildings") b[p, k] = $(i + 1)
        if ($i == "upgraded") u[p, k] = $(i + 1)
        if ($i == "upgrades") { split($(i + 1), s, "/"); uf[p, k] = s[1]; us[p, k] = s[2]; uo[p, k] = s[3] }
        if ($i == "bases") { split($(i + 1), s, "/"); ba[p, k] = s[1] }
        if ($i == "creatures") c[p, k] = $(i + 1)
        if ($i == "waves") w[p, k] = $(i + 1)
        if ($i == "stuck") st[p, k] = $(i + 1)
        if ($i == "personality") pe[p] = $(i + 1)
      }
      seen[p] = 1
    }
    END {
      for (p = 1; p <= 3; ++p) {
        if (!seen[p]) continue
        printf "| %s | %d %s | %s / %s / %s | %s / %s / %s | %s / %s / %s | %s / %s / %s | %s / %s / %s | %s / %s / %s | %s |\n",
               name, p, pe[p], b[p, 1], b[p, 2], b[p, 3], ba[p, 1], ba[p, 2], ba[p, 3], u[p, 1], u[p, 2], u[p, 3],
               uf[p, 3], us[p, 3], uo[p, 3],
               c[p, 1], c[p, 2], c[p, 3], w[p, 1], w[p, 2], w[p, 3], st[p, 3]
      }
    }' "$logs/soak-$l.log"
done
# The totals at 30,000 turns over every rival: finished buildings, and upgrades finished, paid for and
# half-built for 5,000 turns or more.
for l in $levels; do cat "$logs/soak-$l.log"; done | awk '
  $1 == "turn" && $2 == 30000 && $5 == "C" {
    for (i = 6; i < NF; ++i) {
      if ($i == "buildings") b += $(i + 1)
      if ($i == "upgrades") { split($(i + 1), s, "/"); uf += s[1]; us += s[2]; uo += s[3] }
      if ($i == "stuck") st += $(i + 1)
      if ($i == "stuckFarmers") sf += $(i + 1)
      if ($i == "frozen") fr += $(i + 1)
    }
    n += 1
  }
  END {
    printf "\n%d rivals at 30k: %d buildings; upgrades %d finished / %d paid for / %d half-built for 5,000 turns; ", n, b, uf, us, uo
    printf "%d architects and %d farmers on one job for 5,000 turns, %d specialists frozen\n", st, sf, fr
  }'
# By personality: its rivals, those that finished an upgrade, and the levels they did it on.
for l in $levels; do
  awk -v l="$l" '$1 == "turn" && $2 == 30000 && $5 == "C" {
      for (i = 6; i < NF; ++i) {
        if ($i == "upgrades") { split($(i + 1), s, "/"); f = s[1] }
        if ($i == "personality") pe = $(i + 1)
      }
      print pe, l, f
    }' "$logs/soak-$l.log"
done | awk '
  { n[$1] += 1; if ($3 > 0) { some[$1] += 1; on[$1] = on[$1] " " $2 } }
  END { for (p in n) printf "%s: %d rivals, %d finished an upgrade, on levels%s\n", p, n[p], some[p] + 0, on[p] }' | sort

echo "(logs in $logs)" >&2

#!/usr/bin/env bash
# Screenshots of the game in a real SDL window under Xvfb, driven by xdotool: a base of eight
# building types, a power station's reach, the target flag of a move order, the level editor, the
# developer screen and personality editor, the options screen, the win and lose screens.
#
#   scripts/look_xvfb.sh BUILD_DIR OUT_DIR
#
# Builds nothing. Needs BUILD_DIR/main, BUILD_DIR/install (tools/makedata) and BUILD_DIR/tests/kal_tests:
# the map-look tests write saves of bases with every building type; a copy of the test program runs
# beside a stand-in `main` that keeps those saves before starting the real one. The game plays a copy
# of the installation with those saves in its slots 0-3, so the player's own saves stay as they are.
# Needs xvfb-run, xdotool and ImageMagick's import.
set -euo pipefail
build="$(realpath "${1:?build folder}")"
out="$(realpath -m "${2:?output folder}")"
mkdir -p "$out"

if [[ -z "${LOOK_INSIDE_XVFB:-}" ]]; then
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  # The saves, as the map-look tests write them.
  mkdir -p "$work/tb/tests"
  cp "$build/tests/kal_tests" "$work/tb/tests/"
  cat > "$work/tb/main" <<STANDIN
#!/bin/sh
cp "\$SOLTARIX_ROOT"/save/*.sav "\$KEEP_SAVES"/ 2>/dev/null
exec "$build/main" "\$@"
STANDIN
  chmod +x "$work/tb/main"
  for t in EveryBuildingTypeStandsOnTheMap APowerStationShowsItsReach ASpecialistIsSentWhileTheRocketComesDownUnderASaucer; do
    mkdir -p "$work/$t"
    (cd "$work" && KEEP_SAVES="$work/$t" tb/tests/kal_tests --gtest_filter="MapLookTest.$t" > "$work/$t.log" 2>&1)
  done
  cp -r "$build/install" "$work/install"
  mkdir -p "$work/install/save"
  cp "$work/EveryBuildingTypeStandsOnTheMap/save5.sav" "$work/install/save/save0.sav"
  cp "$work/EveryBuildingTypeStandsOnTheMap/save6.sav" "$work/install/save/save1.sav"
  cp "$work/APowerStationShowsItsReach/save5.sav" "$work/install/save/save2.sav"
  cp "$work/ASpecialistIsSentWhileTheRocketComesDownUnderASaucer/save5.sav" "$work/install/save/save3.sav"
  LOOK_ROOT="$work/install" LOOK_INSIDE_XVFB=1 timeout 900 xvfb-run -a -s "-screen 0 1400x1100x24" "$0" "$build" "$out"
  exit
fi

export SOLTARIX_ROOT="$LOOK_ROOT" SOLTARIX_HEADLESS=0 SOLTARIX_AUDIO=null SOLTARIX_SCALE=2
pid=""
win=""
# Starts the game (SOLTARIX_START as given, or the title), its window at the screen's corner.
start() {
  [[ -n $pid ]] && { kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; }
  SOLTARIX_START="$1" "$build/main" >> "$out/game.log" 2>&1 &
  pid=$!
  xdotool search --sync --name SOLTARIX > /dev/null
  sleep 3
  win=$(xdotool search --name SOLTARIX | tail -1)
  xdotool windowmove "$win" 0 0
  xdotool mousemove --window "$win" 900 500
  sleep 1
}
# Window pixels (the game's pixels times two).
at() { xdotool mousemove --window "$win" "$1" "$2"; }
click() { at "$1" "$2"; sleep 0.2; xdotool mousedown 1; sleep 0.15; xdotool mouseup 1; sleep 0.5; }
key() { xdotool keydown "$1"; sleep 0.12; xdotool keyup "$1"; sleep 0.4; }
shot() { import -window "$win" "$out/$1.png"; }

# The title and the level editor (E); a pointer over a forest on the editor's map fills its item panel.
start ""
key Escape; sleep 10
shot 00-title
at 1200 900; key e; sleep 4
shot 04-level-editor
at 831 100; sleep 1.5
shot 04b-level-editor-item

# Eight building types standing; the view scrolled up a little; the power help it brings up.
start save:0
shot 01a-base-eight-types
at 900 1; sleep 0.6; at 640 500; sleep 2
shot 01c-power-event-help
click 640 500; sleep 1
at 900 958; sleep 0.35; at 640 500; sleep 2
shot 01b-base-eight-types-scrolled
sleep 5
shot 01d-base-later

# A click on the power station: its pad and its reach; the help box put away.
start save:2
click 890 256; sleep 1.5
shot 02a-power-reach-with-help
sleep 4; click 640 500; sleep 1; at 1000 880; sleep 1
shot 02b-power-reach

# The first team circle, then a move order: the target flag.
start save:3
at 600 600; sleep 0.5
click 72 388; sleep 1
shot 03a-specialist-selected
click 640 500; sleep 1
click 760 860; at 1200 500; sleep 0.2
shot 03b-target-flag

# F4: the developer screen; backslash: the personality editor, before and after Load.
at 900 500; key F4; sleep 2
shot 05a-developer-screen
key backslash; sleep 2
shot 05b-personality-editor
click 62 876; sleep 1; at 1200 880; sleep 1
shot 05c-personality-editor-loaded

# W: the win screen.
start save:3
key w; sleep 7
shot 06a-win-screen

# O: the options screen; Abandon: the lose screen.
start save:3
key o; sleep 3
shot 06b-options-screen
click 762 688; sleep 3; at 1200 900; sleep 2
shot 06c-lose-screen-after-abandon

# Shift+W: the lose screen.
start save:3
xdotool keydown shift; sleep 0.1; key w; xdotool keyup shift; sleep 4
shot 06d-lose-screen-shift-w

kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true

#!/usr/bin/env bash
# Plays, in a real SDL window under Xvfb with xdotool, a new game after a finished one: the first
# campaign level won by its three solar panels (mine, power station and panels ordered by the
# architect and finished at once with the developer key B), Enter to the win screen, on to the
# level select, Escape to the title; then Multi Player, Create and Go: the custom game must start
# clean. Then the options screen's Abandon in that game, alone in its session, leads through the
# lose screen back to the title. Screenshots of the window go to the folder ${1:-xvfb_shots}.
# Needs xvfb-run, xdotool and ImageMagick's import; the build in ${BUILD:-build} with the
# installation in <build>/install (./play.sh makes both).
set -euo pipefail
cd "$(dirname "$0")/.."
build="$(realpath -m "${BUILD:-build}")"
out="$(realpath -m "${1:-xvfb_shots}")"
mkdir -p "$out"
inner=$(mktemp)
cat > "$inner" <<INNER
#!/usr/bin/env bash
export SOLTARIX_ROOT="$build/install" SOLTARIX_HEADLESS=0 SOLTARIX_AUDIO=null SOLTARIX_SCALE=1
export ASAN_OPTIONS=detect_leaks=0
"$build/main" > "$out/game.log" 2>&1 &
pid=\$!
win=\$(xdotool search --sync --name SOLTARIX | head -1)
sleep 3
xdotool windowmove \$win 0 0
shot() { import -window \$win "$out/\$1.png"; }
at() { xdotool mousemove --window \$win \$1 \$2; }
click() { at \$1 \$2; sleep 0.2; xdotool mousedown 1; sleep 0.15; xdotool mouseup 1; sleep 0.5; }
key() { xdotool keydown \$1; sleep 0.12; xdotool keyup \$1; sleep 0.4; }
dismiss() { sleep 1; click 300 240; sleep 0.5; }   # a help box takes a click
key Escape; sleep 12  # past the opening video
shot 01-title
click 150 95
sleep 3
for i in \$(seq 1 30); do key Return; sleep 0.6; done
sleep 5
at 400 300; sleep 10
shot 02-landed
key 1; sleep 2
dismiss
# The mine on the good site by the deposit (the base script's site), finished with B.
click 95 232; dismiss
at 184 296; sleep 0.5
key n; sleep 1
click 232 240
sleep 1
key b; sleep 1
key b; sleep 2
shot 03-mine
# The power station beside it, then three solar panels in its reach, each finished with B.
click 95 264; dismiss
click 330 240; sleep 1
key b; sleep 1
key b; sleep 2
shot 04-station
for x in 300 330 360; do
  click 95 296; dismiss
  click \$x 300; sleep 1
  key b; sleep 1
  key b; sleep 1
done
sleep 3
shot 05-won
key Return; sleep 8
shot 06-winscreen
click 300 300; sleep 4
shot 07-levelselect
key Escape; sleep 4
shot 08-title
click 150 166; sleep 4
shot 09-custom
click 197 153; sleep 2
shot 10-created
click 268 427; sleep 8
at 400 300; sleep 2
shot 11-custom-game
sleep 10
shot 12-custom-game-later
key 1; sleep 2
shot 13-custom-help
dismiss
key o; sleep 3
shot 14-options
click 360 335; sleep 8
shot 15-abandoned
click 300 300; sleep 4
shot 16-title-again
kill \$pid || true
wait \$pid || true
INNER
chmod +x "$inner"
trap 'rm -f "$inner"' EXIT
timeout 600 xvfb-run -a -s "-screen 0 1024x768x24" "$inner"

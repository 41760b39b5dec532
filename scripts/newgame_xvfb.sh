#!/usr/bin/env bash
# Plays, in a real SDL window under Xvfb with xdotool, a new game after a finished one: the first
# campaign level won with the developer key W (the win screen raises the tech level as a won level
# does), on to the level select, Escape to the title; then Multi Player, Create and Go, a team
# chosen and launched: the custom game must start clean, without LEVEL COMPLETE. Then the options screen's Abandon in that game, alone in its session, leads through the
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
key Escape; sleep 20  # past the opening video
shot 01-title
click 150 95
sleep 4
for i in \$(seq 1 30); do key Return; sleep 0.6; done
sleep 8
at 400 300; sleep 10
shot 02-landed
# The developer's win (W): the win screen raises the tech level as a won level does.
key w; sleep 12
shot 03-winscreen
click 300 300; sleep 6
shot 04-levelselect
key Escape; sleep 6
shot 05-title
click 150 166; sleep 6
shot 06-custom
click 197 153; sleep 3
shot 07-created
click 268 427; sleep 12
shot 08-landing-choice
dismiss
# The front specialist of each crew stack aboard, then the launch.
for xy in "30 200" "80 200" "30 240" "80 240"; do click \$xy; sleep 0.5; done
shot 09-team
click 40 355; sleep 6
at 400 300; sleep 4
shot 10-custom-game
sleep 15
shot 11-custom-game-later
key o; sleep 5
shot 12-options
click 360 335; sleep 12
shot 13-abandoned
click 300 300; sleep 6
shot 14-title-again
kill \$pid || true
wait \$pid || true
INNER
chmod +x "$inner"
trap 'rm -f "$inner"' EXIT
timeout 600 xvfb-run -a -s "-screen 0 1024x768x24" "$inner"

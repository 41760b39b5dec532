#!/usr/bin/env bash
# Plays the first campaign level in a real SDL window under Xvfb with xdotool, as a person would:
# Single Player, Enter through the level select, the architect picked with 1, the mine chosen in
# the palette and ordered with a click on a good site next to the deposit; a minute later the mine
# stands; then the pointer leaves the window and comes
# back. Screenshots of the whole X screen go to the folder ${1:-xvfb_shots} (one per step).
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
export SOLTARIX_ROOT="$build/install" SOLTARIX_HEADLESS=0 SOLTARIX_AUDIO=null SOLTARIX_SCALE=2
export ASAN_OPTIONS=detect_leaks=0
shot() { import -window root "$out/\$1.png"; }
"$build/main" > "$out/game.log" 2>&1 &
pid=\$!
win=\$(xdotool search --sync --name SOLTARIX | head -1)
sleep 3
xdotool windowmove \$win 40 40
at() { xdotool mousemove --window \$win \$((\$1 * 2)) \$((\$2 * 2)); }
click() { at \$1 \$2; sleep 0.2; xdotool mousedown 1; sleep 0.15; xdotool mouseup 1; sleep 0.5; }
key() { xdotool keydown \$1; sleep 0.12; xdotool keyup \$1; sleep 0.4; }
key Escape; sleep 12  # past the opening video
shot 01-title
click 150 95
sleep 3
shot 02-levelselect
for i in \$(seq 1 30); do key Return; sleep 0.6; done
sleep 5
shot 03-landed
at 400 300; sleep 15
key 1; sleep 2
# Choosing the architect shows his help box; a click on it puts it away.
click 300 240; sleep 1
click 95 232
shot 04-palette
# Choosing the mine shows its help box too.
click 300 240; sleep 1
# The level's deposit lies under the side panel in the landing view: N centres the view on the
# ground under the pointer, which brings it out. Over a good mine site the pointer gives way to
# the mine's picture on a yellow foundation (red where a mine cannot stand).
at 184 296; sleep 0.5
key n; sleep 1
at 232 240; sleep 1
shot 05-good-site
click 232 240
sleep 2
shot 06-ordered
at 500 420
sleep 60
shot 07-after-a-minute
sleep 60
shot 07-after-two-minutes
sleep 60
shot 07-after-three-minutes
# Out of the window at the right, past the edge the view would scroll at, and back.
at 600 260; sleep 0.3
xdotool mousemove 1500 400
sleep 4
shot 08-pointer-away
sleep 4
shot 09-pointer-still-away
at 400 260; sleep 2
shot 10-pointer-back
# The window moved: a click still lands under the pointer.
xdotool windowmove \$win 200 120; sleep 1
at 300 200; sleep 1
shot 11-window-moved
kill \$pid || true
wait \$pid || true
INNER
chmod +x "$inner"
trap 'rm -f "$inner"' EXIT
timeout 600 xvfb-run -a -s "-screen 0 1600x1200x24" "$inner"

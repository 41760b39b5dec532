#!/usr/bin/env bash
# Plays QUINTARO in a real SDL window under Xvfb with keys sent by xdotool: Space past the credits
# and the title (presses of 100 ms, two frames), fire held while flying right and left, Esc tapped
# back to the title and Esc to quit. An Esc held into the title's first frame ends the program
# from there at once, as the title's key handler still reads it.
# Needs xvfb-run and xdotool; the installation from ./quintaro.sh (build/install). Ends with the
# program's exit code; the last picture goes to ${1:-quintaro_xvfb.png}.
set -euo pipefail
cd "$(dirname "$0")/.."
out="$(realpath -m "${1:-quintaro_xvfb.png}")"
inner=$(mktemp)
cat > "$inner" <<INNER
#!/usr/bin/env bash
export SOLTARIX_ROOT="$PWD/build/install" SOLTARIX_HEADLESS=0 SOLTARIX_AUDIO=null SOLTARIX_DUMP="$out"
export ASAN_OPTIONS=detect_leaks=0
build/QUINTARO > /dev/null &
pid=\$!
win=\$(xdotool search --sync --name QUINTARO | head -1)
sleep 2
xdotool windowmap \$win; xdotool mousemove --window \$win 50 50 click 1; xdotool windowfocus --sync \$win
press() { xdotool keydown \$1; sleep 0.1; xdotool keyup \$1; sleep 0.5; }
press space; press space; sleep 3
xdotool keydown KP_0; sleep 0.5; xdotool keydown Right; sleep 1.5; xdotool keyup Right; sleep 0.5
xdotool keydown Left; sleep 1; xdotool keyup Left; sleep 1; xdotool keyup KP_0
xdotool key Escape; sleep 1; press Escape
wait \$pid
INNER
chmod +x "$inner"
trap 'rm -f "$inner"' EXIT
timeout 120 xvfb-run -a -s "-screen 0 1400x1100x24" "$inner"

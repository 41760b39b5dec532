# Sourced by the scripts that play the game in a real SDL window under Xvfb with xdotool: starts the
# game from the build's installation, gives the steps their helpers and stops the game after them.
# Needs xvfb-run, xdotool and ImageMagick's import; the build in ${BUILD:-build} with the
# installation in <build>/install (./play.sh makes both). Screenshots and the game's log go to the
# folder given as the calling script's first argument (default xvfb_shots).
#
#   play_in_xvfb SCALE SCREEN SHOTS WINDOW_X WINDOW_Y < steps
#
# SCALE is the window's scale: `at` and `click` take the game's own pixels and multiply. SCREEN is
# the X screen's size (e.g. 1024x768). SHOTS is `window` (the game's window) or `root` (the whole X
# screen). The steps, read from standard input, are bash using `shot NAME`, `at X Y`, `click X Y`,
# `key KEYSYM` and `$win`; write them in a quoted here-document so that they run as written.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
build="$(realpath -m "${BUILD:-build}")"
out="$(realpath -m "${1:-xvfb_shots}")"
mkdir -p "$out"

play_in_xvfb() {
  local scale=$1 screen=$2 shots=$3 x=$4 y=$5 target
  target='$win'
  [[ $shots == root ]] && target=root
  inner=$(mktemp)  # global: the EXIT trap removes it after this function has returned
  trap 'rm -f "$inner"' EXIT
  {
    cat <<PROLOGUE
#!/usr/bin/env bash
export SOLTARIX_ROOT="$build/install" SOLTARIX_HEADLESS=0 SOLTARIX_AUDIO=null SOLTARIX_SCALE=$scale
export ASAN_OPTIONS=detect_leaks=0
"$build/main" > "$out/game.log" 2>&1 &
pid=\$!
xdotool search --sync --name SOLTARIX > /dev/null
sleep 3
# Looked up again once the game has settled: the first window found may be gone by then.
win=\$(xdotool search --name SOLTARIX | tail -1)
xdotool windowmove \$win $x $y
shot() { import -window $target "$out/\$1.png"; }
at() { xdotool mousemove --window \$win \$((\$1 * $scale)) \$((\$2 * $scale)); }
click() { at \$1 \$2; sleep 0.2; xdotool mousedown 1; sleep 0.15; xdotool mouseup 1; sleep 0.5; }
key() { xdotool keydown \$1; sleep 0.12; xdotool keyup \$1; sleep 0.4; }
PROLOGUE
    cat
    printf '%s\n' 'kill $pid || true' 'wait $pid || true'
  } > "$inner"
  chmod +x "$inner"
  timeout 600 xvfb-run -a -s "-screen 0 ${screen}x24" "$inner"
}

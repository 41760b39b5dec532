#!/usr/bin/env bash
# Plays the first campaign level in a real SDL window under Xvfb with xdotool, as a person would:
# Single Player, Enter through the level select, the architect picked with 1, the mine chosen in
# the palette and ordered with a click on a good site next to the deposit; a minute later the mine
# stands; then the pointer leaves the window and comes
# back. Screenshots of the whole X screen go to the folder ${1:-xvfb_shots} (one per step).
# Runs through scripts/xvfb_play.sh (see there for what it needs).
source "$(dirname "$0")/xvfb_play.sh"
play_in_xvfb 2 1600x1200 root 40 40 <<'STEPS'
key Escape; sleep 12  # past the opening video
shot 01-title
click 150 95
sleep 3
shot 02-levelselect
for i in $(seq 1 30); do key Return; sleep 0.6; done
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
xdotool windowmove $win 200 120; sleep 1
at 300 200; sleep 1
shot 11-window-moved
STEPS

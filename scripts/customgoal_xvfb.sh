#!/usr/bin/env bash
# Plays, in a real SDL window under Xvfb with xdotool, a custom game as its player meets its goal:
# Multi Player, Create and Go on custom level 1 at tech level 0, a team chosen and launched, the
# briefing from the Ethereal scope's lower part and the goal line; the game saved into slot 3,
# abandoned to the title, loaded again from the title's options, and its goal line and briefing
# once more. Then the first campaign planet landed on, and its briefing from the scope. Screenshots of the
# window go to the folder ${1:-xvfb_shots}. Runs through scripts/xvfb_play.sh (see there for what
# it needs).
source "$(dirname "$0")/xvfb_play.sh"
play_in_xvfb 1 1024x768 window 0 0 <<'STEPS'
dismiss() { sleep 1; click 300 240; sleep 0.5; }   # a help box takes a click
key Escape; sleep 20  # past the opening video
shot 01-title
click 150 166; sleep 6
click 197 153; sleep 3
click 268 427; sleep 12
dismiss
for xy in "30 200" "80 200" "30 240" "80 240"; do click $xy; sleep 0.5; done
click 40 355; sleep 8
dismiss; dismiss
shot 02-custom-game
click 100 330; sleep 8
shot 03-custom-briefing
click 300 240; sleep 1
key o; sleep 5
click 240 238; click 450 215; key Return; sleep 2
shot 04-saved
click 360 335; sleep 12
click 300 300; sleep 6
click 150 237; sleep 5
click 240 238; click 150 215; sleep 10
dismiss
shot 05-loaded
click 100 330; sleep 8
shot 06-loaded-briefing
click 300 240; sleep 1
key o; sleep 5
click 360 335; sleep 12
click 300 300; sleep 6
click 150 95; sleep 4
for i in $(seq 1 30); do key Return; sleep 0.6; done
sleep 8
dismiss; dismiss
shot 07-campaign-game
click 100 330; sleep 8
shot 08-campaign-briefing
STEPS

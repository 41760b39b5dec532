#!/usr/bin/env bash
# Plays, in a real SDL window under Xvfb with xdotool, a new game after a finished one: the first
# campaign level won with the developer key W (the win screen raises the tech level as a won level
# does), on to the level select, Escape to the title; then Multi Player, Create and Go, a team
# chosen and launched: the custom game must start clean, without LEVEL COMPLETE. Then the options screen's Abandon in that game, alone in its session, leads through the
# lose screen back to the title. Screenshots of the window go to the folder ${1:-xvfb_shots}.
# Runs through scripts/xvfb_play.sh (see there for what it needs).
source "$(dirname "$0")/xvfb_play.sh"
play_in_xvfb 1 1024x768 window 0 0 <<'STEPS'
dismiss() { sleep 1; click 300 240; sleep 0.5; }   # a help box takes a click
key Escape; sleep 20  # past the opening video
shot 01-title
click 150 95
sleep 4
for i in $(seq 1 30); do key Return; sleep 0.6; done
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
for xy in "30 200" "80 200" "30 240" "80 240"; do click $xy; sleep 0.5; done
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
STEPS

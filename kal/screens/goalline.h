// The goal line of the in-game screen: how far the local player has come towards the level's own
// goal, under the creature count at the top right of the map.
#pragma once
#include "LIBRARY7/GENERAL/lqtypes.h"

// The line for the local player: "Solar panels <built>/3" on a first campaign level, "Goop stored
// <goop>/<goal>" on a level with a goop goal (the goop in the base's stores, which the goal counts;
// the goop the player landed with is not), else empty.
void FormatGoalProgress(CBYTE* out, ULONG size);

// Draws the line right-aligned under the creature count, unless screenshot mode is on.
void DrawGoalProgress();

// A small but complete game for the save tests: every kind of thing, some on one tile and some
// across the map seam, players with a team and buildings, run state, view window and computers.
#pragma once
#include <vector>
#include "kal/state/kalgame.h"

namespace savefix {

// Builds the game into `kal` (through the world fixtures) and normalises what a load resets
// (shade 32, no drawing bits), so that a save, a load and a second save give the same bytes.
void Populate();

// Offsets into a current-format stream.
ULONG CreatureAt(ULONG i);
ULONG PlantAt(ULONG i);
ULONG BuildingAt(ULONG flat);

// The bytes a save of the current `kal` holds.
std::vector<UBYTE> Image();

// Sets in every thing record, used or free, what a load resets: the shade (which follows this
// machine's explored map) and the drawing bits.
void NormaliseAsLoaded();
// The save image with what a load resets set as a load sets it, so that a game that was saved and
// loaded can be compared with one that was not.
std::vector<UBYTE> ImageAsLoaded();
// The first offset at which two images differ; the length of the shorter when one begins the other.
size_t FirstDifference(const std::vector<UBYTE>& a, const std::vector<UBYTE>& b);
// `saved` (an ImageAsLoaded of the running game) passes the load check; the running game played on
// by `run` for `turns` turns, and the game loaded from `saved` and played on the same, give the
// same image.
void ExpectLoadsAndPlaysOnAlike(const std::vector<UBYTE>& saved, void (*run)(int turns), int turns);

// Spoils a save of the current game and checks that loading it is refused with a message holding
// `reason`, leaving the running game byte for byte as it was.
void ExpectRefusedUntouched(void (*spoil)(std::vector<UBYTE>&), const char* reason);

}  // namespace savefix

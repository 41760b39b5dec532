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

// Spoils a save of the current game and checks that loading it is refused with a message holding
// `reason`, leaving the running game byte for byte as it was.
void ExpectRefusedUntouched(void (*spoil)(std::vector<UBYTE>&), const char* reason);

}  // namespace savefix

// The check of a level's placed items before a level header or a game state may use them: every
// field that indexes a table or names a player must lie within its range.
#pragma once
#include <cstddef>
#include "kal/world/planet.h"

// Highest values a placed item may hold.
constexpr UBYTE STUFF_MAX_FOREST_SPECIES = FOREST_BY_TERRAIN;  // 0-11 plants, 12 by terrain
constexpr UBYTE STUFF_MAX_HERD_SPECIES = 24;
constexpr UBYTE STUFF_MAX_HERD_OWNER = 4;  // 4: an independent herd
constexpr UBYTE STUFF_MAX_BUILDING_TYPE = 13;
constexpr UBYTE STUFF_MAX_BUILDING_STAGE = 2;
constexpr UBYTE STUFF_MAX_BUILDING_OWNER = 3;
constexpr UBYTE STUFF_MAX_GPOINT_NUMBER = 15;
constexpr UBYTE STUFF_MAX_GPOINT_PLAYER = 3;
constexpr UBYTE STUFF_MAX_GPOINT_TYPE = 6;

// A zone's link: -1 for none, else the item slot 0-63 it leads to.
inline SBYTE EzLinkTo(const Stuff& s) { return SBYTE(s.b6); }
inline bool EzLinkInRange(const Stuff& s) { return EzLinkTo(s) >= -1 && EzLinkTo(s) < MAX_STUFF; }

// 1 when every item of the planet lies within its ranges; otherwise 0 with the first fault
// described in why (at most size bytes, terminated).
BBOOL PlanetItemsValid(const Planet& planet, char* why, size_t size);

// After an item's type changed, the bytes it kept from its old type are brought within what the
// new type may hold: a herd's owner at most the independent herd's, a building's whole first byte
// its type (0 after the change) and its stage and owner byte in range, a zone's link in range.
void FitItemToType(Stuff& s);

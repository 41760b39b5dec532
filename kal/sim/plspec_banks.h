// The start-up check of the specialists' anim banks, which the game otherwise loads only when a
// specialist first needs one.
#pragma once
#include "LIBRARY7/GENERAL/lqtypes.h"

// Every race's and class's bank "data/spec/<race><class>.anb" is there and sound, so that no
// specialist of a game goes undrawn. 0, with a message naming the first bank that is missing or
// unsound, when one is not; nothing stays loaded.
UBYTE CheckSpecialistBanks();

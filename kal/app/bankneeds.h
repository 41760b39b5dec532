// The least each anim bank of the start-up list must hold: the rows the game reads by a constant
// or a table value, and the frames of every row the simulation steps over a fixed count. A bank
// short of either is refused at start-up rather than read past later.
#pragma once
#include <vector>

#include "LIBRARY7/GENERAL/lqtypes.h"

struct MyAnimBank;

// What one bank must hold: frames[a] is the least number of frames of animation a, and the size
// of the table is the least number of animations.
struct BankNeeds {
  std::vector<UBYTE> frames;
};

// The needs of the bank loaded into slot (a start-up entry's target: &plgbl_anb, &effect_anb,
// &ethereal_anb, &building_anb[t] or &plant_anb[s]); empty for any other slot.
BankNeeds StartupBankNeeds(void** slot);

// Checks a converted bank against needs: nullptr when it holds enough, else what it lacks
// ("holds 70 animations; 71 are needed." or "has 1 frames in animation 25; 4 are needed."),
// written to why, to follow the bank's name.
const CBYTE* BankShortfall(const MyAnimBank* bank, const BankNeeds& needs, CBYTE* why, ULONG whySize);

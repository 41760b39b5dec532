// Placeholder banks of the bases, effects and Ethereals: every animation the simulation steps,
// with the frame counts its work phases count on.
#pragma once
#include <string>

#include "tools/lib/animbank_writer.h"

namespace tools {

// A building bank: row 0 the framework (one frame per stage), rows 1-3 the built stages with the
// type's working animation, row 4 busted (one frame per stage), row 5 a sawmill's wood pile.
AnbDescription buildingBankDescription(int type);
// The effects bank: one animation per effect type (and the shadows up to 65).
AnbDescription effectBankDescription();
// The Ethereal bank: the probe's eight facings (rows 0-7) and the saucer (row 8).
AnbDescription etherealBankDescription();

// Writes the fourteen building banks, data/eff.anb and data/ethereal.anb under folder.
bool writeBaseAndEffectBanks(const std::string& folder);

}  // namespace tools

// Start-up of the creature banks: the 25 species banks and the bones bank, repacked to four-bit
// pixels. Their frame counts end creature states, so every machine must hold them all.
#include <cstdio>

#include "kal/core/control.h"
#include "kal/state/kalgame.h"
#include "kal/display/nibble.h"
#include "kal/sim/creature.h"
#include "kal/sim/species.h"
#include "kal/smemory.h"

namespace {

const char* const baseNames[MAX_CRB] = {"dino", "crab", "frog", "bird", "mule"};

// Loads one bank and checks that it holds the animations the creatures use.
MyAnimBank* loadBank(const char* name, UWORD animations, MySprite*& table) {
  MyAnimBank* bank = LoadMyNibbleAnimBank(name);
  if (bank == nullptr) {
    std::printf("ERROR: creature bank %s could not be loaded.\n", name);
    return nullptr;
  }
  table = InitMyAnimBank(bank);
  if (table == nullptr || bank->numMSprites < animations) {
    std::printf("ERROR: creature bank %s holds %d animations; %d are needed.\n", name, int(bank->numMSprites),
                int(animations));
    LqMemoryFree(bank);
    return nullptr;
  }
  return bank;
}

}  // namespace

BBOOL LoadCreatureBanks() {
  char name[64];
  for (SLONG s = 0; s < MAX_CSPECIES; ++s) {
    std::snprintf(name, sizeof name, "data/creature/%s%s.anb", baseNames[genes[s].dominant],
                  s < MAX_CRB ? "" : baseNames[genes[s].recessive]);
    ani_anb[s] = loadBank(name, CR_SPRITES, ani_spr[s]);
    if (ani_anb[s] == nullptr) {
      FreeCreatureBanks();  // nothing stays loaded
      return 0;
    }
  }
  bones_anb = loadBank("data/creature/bones.anb", MAX_CRB, bones_spr);
  if (bones_anb == nullptr) FreeCreatureBanks();
  return bones_anb != nullptr;
}

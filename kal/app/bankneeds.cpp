// The rows and frames the game reads from each start-up anim bank.
#include "kal/app/bankneeds.h"

#include <cstdio>

#include "kal/app/game.h"
#include "kal/display/assets.h"
#include "kal/state/kalgame.h"
#include "kal/sim/building.h"
#include "kal/sim/drone.h"
#include "kal/sim/effect.h"
#include "kal/sim/ethereal.h"
#include "kal/sim/plant.h"
#include "kal/sim/player.h"
#include "kal/screens/pads.h"
#include "newmylib/animbank.h"

namespace {

// Rows of the planet-side set read by number: the status icons, the creatures' mood icons, the
// energy-zone markers (from row 21, one per zone kind), the drone's rows and the zone star, the
// highest of them.
constexpr UBYTE kPlanetsideRows = EZ_STAR_SPRITE + 1;

BankNeeds planetsideBankNeeds() {
  BankNeeds n;
  n.frames.assign(kPlanetsideRows, 1);
  n.frames[DRONE_SPR_FLY] = DRONE_FLY_FRAMES;
  n.frames[DRONE_SPR_CHOP] = DRONE_CHOP_FRAMES;
  n.frames[DRONE_SPR_BOOM] = DRONE_BOOM_FRAMES;
  n.frames[EZ_STAR_SPRITE] = EZ_STAR_FRAMES;
  n.frames[PLGBL_TGT] = NO_PLAYERS;  // a shepherd's quarry is marked with its owner's frame
  return n;
}

// One row per effect type, each stepped over its type's frames.
BankNeeds effectBankNeeds() {
  BankNeeds n;
  n.frames.assign(effectAnimFrames, effectAnimFrames + MAX_EFFECT_TYPES);
  return n;
}

// A probe's eight facings and the saucer: each steps over its own row's frames, however many, and
// no frame is read by number, so a row needs only one picture.
BankNeeds etherealBankNeeds() {
  BankNeeds n;
  n.frames.assign(ETHEREAL_SAUCER_ROW + 1, 1);
  return n;
}

// The framework shows the stage being built and the wreck the stage it had (three stages); the
// built rows, one per stage, step over the type's working frames; a sawmill also shows its wood
// pile, from none to three heaps.
BankNeeds buildingBankNeeds(UBYTE type) {
  constexpr UBYTE kStages = 3, kPileFrames = 4;
  BankNeeds n;
  n.frames.assign(type == BCID_SAWMILL ? B_SPR_CONTENTS + 1 : B_SPR_BUSTED + 1, buildingAnimFrames[type]);
  n.frames[B_SPR_FRAMEWORK] = kStages;
  n.frames[B_SPR_BUSTED] = kStages;
  if (type == BCID_SAWMILL) n.frames[B_SPR_CONTENTS] = kPileFrames;
  return n;
}

}  // namespace

BankNeeds StartupBankNeeds(void** slot) {
  if (slot == reinterpret_cast<void**>(&plgbl_anb)) return planetsideBankNeeds();
  if (slot == reinterpret_cast<void**>(&effect_anb)) return effectBankNeeds();
  if (slot == reinterpret_cast<void**>(&ethereal_anb)) return etherealBankNeeds();
  for (SLONG t = 0; t < NUM_BUILDING_ANBS && t < MAX_BUILDINGTYPES; ++t)
    if (slot == reinterpret_cast<void**>(&building_anb[t])) return buildingBankNeeds(UBYTE(t));
  // Plants never animate: each of their rows needs only its one picture.
  for (SLONG s = 0; s < NUM_PLANT_ANBS; ++s)
    if (slot == reinterpret_cast<void**>(&plant_anb[s])) return BankNeeds{std::vector<UBYTE>(PLANT_SPRITES, 1)};
  return {};
}

const CBYTE* BankShortfall(const MyAnimBank* bank, const BankNeeds& needs, CBYTE* why, ULONG whySize) {
  const ULONG wanted = ULONG(needs.frames.size());
  if (bank->numMSprites < wanted) {
    std::snprintf(why, whySize, "holds %u animations; %u are needed.", unsigned(bank->numMSprites), unsigned(wanted));
    return why;
  }
  const MySprite* anims = bank->mySprites.get();
  for (ULONG a = 0; a < wanted; ++a)
    if (anims[a].numFrames < needs.frames[a]) {
      std::snprintf(why, whySize, "has %u frames in animation %u; %u are needed.", unsigned(anims[a].numFrames),
                    unsigned(a), unsigned(needs.frames[a]));
      return why;
    }
  return nullptr;
}

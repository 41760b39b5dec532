// A reset world for the planet-generation tests, and fake plant, creature and building
// makers that record every request generation makes of those modules.
#pragma once
#include <gtest/gtest.h>

#include <vector>
#include "kal/state/kalgame.h"
#include "kal/world/planet.h"
#include "tests/kal/world/fixtures.h"

namespace planettest {

// One creation request as generation made it.
struct Made {
  UBYTE plyr;
  UBYTE species;
  XY xy;
  UBYTE quality;  // creatures only
};

// Requests since the last Reset.
extern std::vector<Made> plantsMade;
extern std::vector<Made> creaturesMade;
extern std::vector<Made> buildingsMade;  // species holds the building type
// When set, the plant maker answers null as a full pool does.
extern bool plantPoolFull;

// Installs the recording makers (plants and creatures are made as the world fixtures make them;
// buildings take the owner's first free slot, unbuilt, as TheBase::AddNewBuilding leaves them).
void InstallMakers();

class PlanetTest : public ::testing::Test {
 protected:
  // An empty world (fixtures::ResetWorld with `seed`), no makers, the block table built, the
  // terrain generator at seed 0, no morphs and no zones. The block choice table is given back
  // and the planet hooks are given back as they were found: the game's own modules install
  // theirs once at start-up, and the tests that run after these rely on them.
  void SetUp() override;
  void TearDown() override;
  static void Reset(UWORD seed = 1);

 private:
  PlanetHooks keptHooks_;
};

// The tile grid as bytes, for comparing two worlds.
std::vector<UBYTE> GridBytes();

}  // namespace planettest

// A small world for the simulation tests: flat temperate land with minerals, every pool empty,
// and creature, bones and building banks of known frame counts in machine memory.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "kal/state/kalgame.h"
#include "tests/LIBRARY7/lq_machine_fixture.h"
#include "tests/kal/world/fixtures.h"
#include "tools/lib/animbank_writer.h"

namespace simfix {

// Frames of every creature animation in the test banks (delay 0, so an animation of n frames
// plays to its end in n ticks); the spitting animations turn back at their end.
constexpr int kFrames = 4;

// Installs the banks for all 25 species, the bones bank and the generated bank of every building
// type (idempotent). Buildings made afterwards take their type's bank.
void InstallBanks();
// Bank `d` built, in machine memory and converted (nullptr, with a test failure, when it cannot be
// built); free it with LqMemoryFree.
MyAnimBank* PlaceBank(const tools::AnbDescription& d);
// A bank of `animations` animations, each the one frame of a single pixel of `colour` at its
// origin: a mark whose drawn places a test can find by its colour.
tools::AnbDescription PixelBank(uint8_t colour, int animations);
// Puts bank `d` in place of the generated one of building type `type`.
void InstallBuildingBank(UBYTE type, const tools::AnbDescription& d);
void RemoveBanks();

// The draw the synchronised generator gives next from `seed` with range n, stepping the seed:
// seed := seed * 0xE62D (16 bits), value ((seed >> 8) & 0x7FFF) mod n.
SLONG NextDraw(UWORD& seed, SLONG n);

// Standard output goes to a file while it lives (whatever capture another test left open); Take
// gives what was printed and puts the output back.
class StdoutToFile {
 public:
  StdoutToFile();
  ~StdoutToFile();
  std::string Take();
  // What has reached the file so far; what the program still holds in its output buffer is left
  // there, so that a line written and flushed shows and one only written does not.
  std::string Arrived() const;

 private:
  int saved_ = -1;
  std::string path_;
};

// One step of the creature, plant, event and effect pools, as the simulation step runs them,
// counting the turn.
void PoolsStep();
// No terrain morphs, Ethereal zones or Ethereal visit left over from other games.
void ClearMorphsAndZones();

// A booted machine (the banks live in its memory) with the small world above.
class SimTest : public LqMachineTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Runs n whole simulation steps of the creature, plant and event pools, counting turns.
  void Steps(int n);
};

}  // namespace simfix

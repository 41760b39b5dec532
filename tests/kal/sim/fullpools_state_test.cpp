// A crowded planet stepped for 1,500 turns must reach exactly the same state every time the
// simulation is built: the creature, plant, event and effect pools full, the dead replaced as they
// go, on flat land and on hills beside a lake. The whole saved state (tile map with its thing
// lists, every pool, the run state with the synchronised seed) and everything printed are hashed
// (all but the computer players, who do not play here) and compared with the hash this world has
// always given; any change of a draw, an order or a rounding anywhere in the step shows up here.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "kal/computer/computer.h"
#include "kal/core/control.h"
#include "kal/state/savegame.h"
#include "tests/kal/sim/sim_fixture.h"

using fixtures::V;

namespace {

uint64_t Fnv1a(const UBYTE* p, size_t n, uint64_t h = 0xcbf29ce484222325ull) {
  for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 0x100000001b3ull;
  return h;
}

XY CreatureSpot(SLONG n) { return XY((10 + (n * 11) % 96) * 256 + 100, (10 + (n * 17) % 96) * 256 + 37 * (n % 5)); }
XY PlantSpot(SLONG n) { return XY((8 + (n * 7) % 100) * 256 + 64, (8 + (n * 13) % 100) * 256 + 64); }

struct World {
  const char* name;
  void (*terrain)();
  uint64_t after200, after1500;
};

class FullPoolsStateTest : public simfix::SimTest, public ::testing::WithParamInterface<World> {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    // No terrain morphs, zones, shield rings, computer players or names left over from other games.
    std::memset(static_cast<void*>(computers), 0, sizeof computers);
    for (SLONG i = 0; i < 4; ++i) computers[i].Reset(UBYTE(i));
    std::memset(static_cast<void*>(kal.saveName), 0, sizeof kal.saveName);
    kal.evHelp = EventHelp{};
    if (viewWindow != nullptr) *viewWindow = XY(0, 0);
    kal.topoMorpher = TopoMorpher();
    std::memset(static_cast<void*>(&kal.ezHandler), 0, sizeof kal.ezHandler);
    kal.etherealVisit = 0;
    flickerHandler.Reset();
    GetParam().terrain();
    for (int i = 0; i < MAX_PLANTS; ++i) Plant::Create(WILD_PLAYER, UBYTE(i % 12), PlantSpot(i));
    for (int i = 0; i < MAX_CREATURES; ++i) {
      Creature* c = Creature::Create(i % 7 == 0 ? UBYTE(i % 2) : WILD_PLAYER, UBYTE(i % 25), CreatureSpot(i),
                                     UBYTE(40 + i % 50));
      if (c != nullptr && i % 5 == 0) {  // some adults, ready to breed
        c->lifeSpan = SWORD(c->Lifespan() - c->Childhood() - 1);
        c->adultScale8 = c->AdultScale8();
        c->UpdateGrowth();
      }
      if (c != nullptr && i % 9 == 0) c->energy = 5;  // some hungry
    }
    shield_ = fixtures::PlaceBuilding(0, BCID_SHIELD, XY(60 * 256, 60 * 256));
    simfix::StdoutToFile quiet;
    Event::Create(EV_METEOR_STORM, XY(30 * 256, 30 * 256), WILD_PLAYER);
    Event::Create(EV_LASER_BLAST, XY(40 * 256, 30 * 256), WILD_PLAYER);
  }

  // One step as the benchmark runs it: the pools topped up, shield arcs kept running.
  void Step() {
    for (; kal.numCreatures < MAX_CREATURES; ++next_)
      Creature::Create(WILD_PLAYER, UBYTE(next_ % 25), CreatureSpot(next_), 60);
    for (; kal.numPlants < MAX_PLANTS; ++next_) Plant::Create(WILD_PLAYER, UBYTE(next_ % 12), PlantSpot(next_));
    if (kal.numEvents < 4) {
      Event::Create(EV_SHIELDARCUP, shield_->loc, 0, shield_);
      Event::Create(EV_SHIELDARCDOWN, shield_->loc, 0, shield_);
    }
    if (control.Turn % 97 == 0) Event::Create(EV_METEOR_STORM, CreatureSpot(control.Turn), WILD_PLAYER);
    Creature::UpdateAll();
    Plant::UpdateAll();
    Event::UpdateAll();
    Effect::UpdateAll();
    control.Turn += 1;
  }

  uint64_t Hash(const std::string& printed) {
    std::vector<UBYTE> image;
    kal.WriteImage(image);
    // The computer players do not play here; their records are left out, as they carry bytes
    // no step writes.
    uint64_t h = Fnv1a(image.data(), SaveLayout::COMPUTERS);
    h = Fnv1a(reinterpret_cast<const UBYTE*>(printed.data()), printed.size(), h);
    return h;
  }

  Building* shield_ = nullptr;
  SLONG next_ = 0;
};

TEST_P(FullPoolsStateTest, SteppedFifteenHundredTurnsGivesTheSameStateAsEver) {
  std::string printed;
  uint64_t at200 = 0;
  {
    simfix::StdoutToFile capture;
    for (int i = 0; i < 200; ++i) Step();
    printed = capture.Take();
  }
  at200 = Hash(printed);
  EXPECT_EQ(V(kal.numCreatures), MAX_CREATURES);
  {
    simfix::StdoutToFile capture;
    for (int i = 0; i < 1300; ++i) Step();
    printed += capture.Take();
  }
  const uint64_t at1500 = Hash(printed);
  EXPECT_GT(kal.numEffects, 0);
  EXPECT_GT(next_, 100);  // many died and were replaced
  EXPECT_GT(V(control.Seed), 0u);
  EXPECT_EQ(at200, GetParam().after200) << std::hex << "0x" << at200;
  EXPECT_EQ(at1500, GetParam().after1500) << std::hex << "0x" << at1500;
}

INSTANTIATE_TEST_SUITE_P(
    Worlds, FullPoolsStateTest,
    ::testing::Values(World{"Flat", [] {}, 0x1d01b4efed499917ull, 0xcaa8482cf0a60964ull},
                      World{"HillsAndLake",
                            [] {
                              fixtures::SlopeEast(40, 1024, 48);
                              for (SLONG ty = 0; ty < MAP_TILES; ty += 3)
                                for (SLONG tx = 20; tx < 100; tx += 5)
                                  fixtures::SetCorner(tx, ty, SWORD(1024 + 40 * ((tx * 7 + ty * 3) % 23)),
                                                      TERRAIN_TEMPERATE_FLAT);
                              fixtures::WaterRect(70, 70, 12, 9);
                            },
                            0x2c55fe88240f028full, 0x6e7e5d5c51035c20ull}),
    [](const ::testing::TestParamInfo<World>& i) { return std::string(i.param.name); });

}  // namespace

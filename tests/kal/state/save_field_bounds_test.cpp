// Fields of the thing records that the game moves on turn by turn, each pushed by the game's own
// code to the furthest it goes, leave a save that loads again.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kal/core/control.h"
#include "kal/sim/building.h"
#include "kal/sim/event.h"
#include "kal/state/savegame.h"
#include "tests/kal/core/populate.h"

namespace save_field_bounds_test {
namespace {

Building* OwnGeneLab() {
  for (Building& b : kal.buildings[0])
    if (b.Valid() && b.type == BCID_GENELAB) return &b;
  return nullptr;
}

// A shield's rising arc whose ring, from `slice`, steps by `step` a turn.
Event* RisingArc(SWORD slice, SWORD step) {
  Building* lab = OwnGeneLab();
  if (lab == nullptr) return nullptr;
  Event* e = Event::Create(EV_SHIELDARCUP, lab->loc, 0, lab);
  if (e != nullptr) e->tgt = XY(slice, step);
  return e;
}

struct Row {
  const char* what;
  // Sets the game up and runs the game's own step; returns what the step left for the test to
  // look at, or -1 when the set-up failed.
  SLONG (*run)();
  SLONG most;  // the furthest the field may lie
};

const Row kRows[] = {
    // From slice 247 by the largest step of 11 the ring would stand at 258, past the dome's top.
    {"a shield's rising arc stepping past the top of the dome", [] {
       Event* e = RisingArc(247, 11);
       if (e == nullptr) return SLONG(-1);
       e->Update();
       return SLONG(e->Valid() ? e->tgt.x : -1);
     },
     256},
    {"a shield's rising arc stepping onto the top of the dome", [] {
       Event* e = RisingArc(245, 11);
       if (e == nullptr) return SLONG(-1);
       e->Update();
       return SLONG(e->Valid() ? e->tgt.x : -1);
     },
     256},
};

TEST(SaveFieldBounds, EachFieldAtTheFurthestTheGameTakesItLeavesASaveThatLoads) {
  for (const Row& r : kRows) {
    SCOPED_TRACE(r.what);
    savefix::Populate();
    testing::internal::CaptureStdout();
    const SLONG got = r.run();
    testing::internal::GetCapturedStdout();
    ASSERT_GE(got, 0);
    EXPECT_LE(got, r.most);
    const std::vector<UBYTE> image = savefix::Image();
    testing::internal::CaptureStdout();
    const UBYTE loaded = kal.ReadFromMemory(image.data(), ULONG(image.size()));
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(loaded) << KalGame::LastError();
  }
}

// A text table with no names for the races (outside input) gives nameless records: none becomes
// a crew member, so the ship's count stays that of its named members however many are made, and
// the save loads.
TEST(SaveFieldBounds, ACrewMadeWithoutNamesCountsOnlyNamedMembers) {
  savefix::Populate();
  CBYTE* kept[128];
  std::memcpy(kept, strings, sizeof kept);
  for (int i = 0; i < 128; ++i) strings[i] = nullptr;
  TheShip& ship = kal.players[3].theShip;
  testing::internal::CaptureStdout();
  ship.MakeInitialCrew(3);
  for (int level = 0; level < 10; ++level) ship.GetMoreSpecialists(RACE_HUMAN, 8);
  testing::internal::GetCapturedStdout();
  std::memcpy(strings, kept, sizeof kept);
  SLONG named = 0;
  for (const Specialist& c : ship.crew) named += c.Valid() ? 1 : 0;
  EXPECT_EQ(named, 0);
  EXPECT_EQ(+ship.numCrew, named);
  const std::vector<UBYTE> image = savefix::Image();
  testing::internal::CaptureStdout();
  const UBYTE loaded = kal.ReadFromMemory(image.data(), ULONG(image.size()));
  testing::internal::GetCapturedStdout();
  EXPECT_TRUE(loaded) << KalGame::LastError();
}

// The arc that reached the top ends on its next turn, as one a step short of the top does.
TEST(SaveFieldBounds, ARisingArcAtTheTopEndsOnItsNextTurn) {
  savefix::Populate();
  testing::internal::CaptureStdout();
  Event* e = RisingArc(247, 11);
  ASSERT_NE(e, nullptr);
  e->Update();
  ASSERT_TRUE(e->Valid());
  EXPECT_EQ(e->tgt.x, 256);
  e->Update();
  testing::internal::GetCapturedStdout();
  EXPECT_FALSE(e->Valid());
}

}  // namespace
}  // namespace save_field_bounds_test

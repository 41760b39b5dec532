// Four machines with three computer players and a scripted human stay byte for byte equal, and a
// game with computer players saved, loaded and continued equals the game continued.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "kal/computer/computer.h"
#include "kal/computer/scripted.h"
#include "kal/app/frame.h"
#include "kal/core/packet.h"
#include "tests/kal/sim/team_fixture.h"
#include "tests/kal/support/lockstep_harness.h"
#include "kal/app/turn.h"

using teamfix::Centre;
using teamfix::Member;

namespace {

class ComputerGameTest : public teamfix::TeamTest {
 protected:
  void SetUp() override {
    TeamTest::SetUp();
    for (UBYTE i = 0; i < 4; ++i) computers[i].Reset(i);
    for (CreatureInfo& c : creatureInfo) c.Invalidate();
    for (UBYTE pl = 0; pl < NO_PLAYERS; ++pl) {
      Player& p = kal.players[pl];
      Land(pl, Member((std::string("A") + char('0' + pl)).c_str(), pl, CLASS_ARCHITECT), Centre(20 + 20 * pl, 30));
      fixtures::PlaceBuilding(pl, BCID_POWERSTATION, Centre(20 + 20 * pl, 40));
      fixtures::PlaceBuilding(pl, BCID_GENELAB, Centre(26 + 20 * pl, 40));
      p.theBase.center = Centre(22 + 20 * pl, 40);
      p.theBase.goop = 3000;
      for (int k = 0; k < 6; ++k) Creature::Create(pl, UBYTE(k % 5), Centre(20 + 20 * pl + k, 34), 60);
      if (pl == 0) continue;
      p.computer = 1;
      Personality& per = computers[pl].personality;
      per.creaturesPerGuardPoint = 6;
      per.delayBetweenAttacks = 4;
      per.triggers[0].type = TRIGGER_TIME;
      per.triggers[0].speciesOrTurn = UBYTE(pl);  // war from the first check
      kal.planet.computerStartOnTurn[pl - 1] = UWORD(pl - 1);
    }
    for (int k = 0; k < 8; ++k) fixtures::PlaceCreature(Centre(10 + 10 * k, 60), WILD_PLAYER);
    for (int k = 0; k < 12; ++k) fixtures::PlacePlant(Centre(30 + 4 * k, 50), 20);
  }
  void TearDown() override {
    // Later tests find no computer players left running.
    for (UBYTE i = 0; i < 4; ++i) computers[i].Reset(i), kal.players[i].computer = 0;
    TeamTest::TearDown();
  }
};

// The human player walks its architect about now and then.
void Human(int m, ULONG turn, Packet& p) {
  if (m != 0 || turn % 97 != 0) return;
  p.Action = PA_MOVE_TO;
  p.X = SWORD(Centre(20 + SLONG(turn / 97 % 20), 30).x);
  p.Y = SWORD(Centre(20, 30 + SLONG(turn / 97 % 7)).y);
  p.Z = 0;
}

// SOLTARIX_SOAK_TURNS lengthens the run (a soak outside the suite); the counts of what the computers
// did are recorded as test properties.
TEST_F(ComputerGameTest, FourMachinesWithThreeComputerPlayersStayEqualForTenThousandTurns) {
  const char* env = std::getenv("SOLTARIX_SOAK_TURNS");
  const int turns = env && std::atoi(env) > 20 ? std::atoi(env) : 10000;
  lockstep::Harness h(4);
  h.AddRegion(&flickerHandler, sizeof flickerHandler, "flickerHandler");
  h.AddRegion(creatureInfo, sizeof creatureInfo, "creatureInfo");
  h.RunTurns(20, Human);
  // At their first turns the computers tie their creatures to their points.
  SLONG tied[4] = {}, living[4] = {};
  h.With(0, [&] {
    for (SWORD n = 0; n < MAX_CREATURES; ++n) {
      Creature& cr = kal.creatures[n];
      if (!cr.Valid() || cr.IsDead() || cr.player >= NO_PLAYERS) continue;
      living[cr.player] += 1;
      tied[cr.player] += creatureInfo[n].guardPoint >= 0 ? 1 : 0;
    }
  });
  SLONG hunts = 0;
  h.RunTurns(turns - 20, [&](int m, ULONG turn, Packet& p) {
    Human(m, turn, p);
    if (m != 0) return;
    for (Creature& cr : kal.creatures)
      hunts += cr.Valid() && cr.player >= 1 && cr.player < NO_PLAYERS && cr.IsScrapping() ? 1 : 0;
  });
  RecordProperty("fightingCreatureTurns", int(hunts));
  EXPECT_EQ(Output().find("OUT OF SYNC"), std::string::npos);
  for (UBYTE pl = 1; pl < 4; ++pl) {
    EXPECT_GT(living[pl], 0) << int(pl);
    EXPECT_EQ(tied[pl], living[pl]) << int(pl);
  }
  EXPECT_EQ(h.Compare(), "");
  h.With(0, [turns] {
    EXPECT_EQ(+control.Turn, ULONG(turns));
    for (UBYTE pl = 1; pl < 4; ++pl) {
      const Computer& c = computers[pl];
      EXPECT_EQ(fixtures::V(c.computerTurn), ULONG(turns)) << int(pl);
      EXPECT_EQ(c.oneTimeSteps, 7) << int(pl);
      EXPECT_TRUE(c.IsAtWarWith(0)) << int(pl);
      EXPECT_TRUE(c.gPoints[0].Valid()) << int(pl);
      EXPECT_TRUE(c.gPoints[pl].Valid()) << int(pl);
      EXPECT_GT(fixtures::V(c.lastAttackLaunched), 0u) << int(pl);  // waves went out
    }
    EXPECT_EQ(fixtures::V(computers[0].computerTurn), 0u);
  });
}

TEST_F(ComputerGameTest, SavedLoadedAndContinuedEqualsContinued) {
  auto run = [](int turns) {
    for (int i = 0; i < turns; ++i) {
      computer_players_update();
      process_packets();
      control.Turn += 1;
    }
  };
  // The save image with what a load resets (shade, drawing bits) set as a load sets it.
  auto image = [] {
    auto norm = [](Thing& t) {
      t.shade = SHADE_NEUTRAL;
      t.tflags = UWORD(t.tflags & ~TF_LOAD_CLEARED);
    };
    for (Creature& c : kal.creatures) norm(c);
    for (Plant& p : kal.plants) norm(p);
    for (Effect& e : kal.effects) norm(e);
    for (Event& e : kal.events) norm(e);
    for (auto& row : kal.team)
      for (PlSpec& p : row) norm(p);
    for (Drone& d : kal.drones) norm(d);
    for (Ethereal& e : kal.ethereals) norm(e);
    for (auto& row : kal.buildings)
      for (Building& b : row) norm(b);
    std::vector<UBYTE> out;
    kal.WriteImage(out);
    return out;
  };
  run(300);
  const std::vector<UBYTE> saved = image();
  run(700);
  const std::vector<UBYTE> straight = image();
  ASSERT_TRUE(kal.ReadFromMemory(saved.data(), ULONG(saved.size()))) << KalGame::LastError();
  run(700);
  const std::vector<UBYTE> loaded = image();
  ASSERT_EQ(straight.size(), loaded.size());
  size_t first = 0;
  while (first < straight.size() && straight[first] == loaded[first]) ++first;
  EXPECT_EQ(first, straight.size()) << "first difference at byte " << first;
  EXPECT_EQ(fixtures::V(computers[2].computerTurn), 1000u);
}

// A person's slot played by the computer opponent's decisions on one machine only: its orders
// travel as that player's packets, so the four machines stay equal, and its architect builds.
TEST_F(ComputerGameTest, AScriptedPlayersBrainChangesTheGameOnlyThroughItsPackets) {
  Personality per = ScriptedPersonality(0);  // no personality files here: the built-in builder
  per.delayBetweenBuildings = 0;
  // Every kind of building may be put up (on every machine alike: the level's end check reads the
  // local player's tech level).
  for (Player& p : kal.players) p.techLevel = 6, p.theBase.startingGoop = 20000;
  lockstep::Harness h(4);
  h.AddRegion(&flickerHandler, sizeof flickerHandler, "flickerHandler");
  h.AddRegion(creatureInfo, sizeof creatureInfo, "creatureInfo");
  ScriptedBrain brain;
  SLONG sent = 0;
  h.RunTurns(6000, [&](int m, ULONG, Packet& p) {
    if (m != 0) return;
    if (!brain.Started()) brain.Start(0, per);
    brain.Frame(p);
    sent += p.Action != PA_NULL ? 1 : 0;
  });
  EXPECT_EQ(Output().find("OUT OF SYNC"), std::string::npos);
  EXPECT_EQ(h.Compare(), "");
  EXPECT_GT(sent, 0);
  EXPECT_GT(fixtures::V(brain.Record().computerTurn), 0u);
  h.With(0, [] {
    // The shared record of the slot is never the brain's.
    EXPECT_EQ(fixtures::V(computers[0].computerTurn), 0u);
    SLONG finished = 0;
    for (Building& b : kal.buildings[0]) finished += b.Valid() && b.IsBuilt() ? 1 : 0;
    EXPECT_GT(finished, 2);  // more than the power station and the gene lab it began with
  });
}

}  // namespace

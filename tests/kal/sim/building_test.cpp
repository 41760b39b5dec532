// Bases and building records: goop accounting, building, upgrading, damage, destruction,
// demolition and the counts the base keeps of its standing buildings.
#include <gtest/gtest.h>

#include "kal/core/control.h"
#include "kal/state/kalgame.h"
#include "kal/sound/soundmanager.h"
#include "tests/kal/world/fixtures.h"

using fixtures::V;

namespace {

class BaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fixtures::ResetWorld(7);
    fixtures::FlatLand(1024);
    control.NoPlayers = 2;
  }
  TheBase& Base(UBYTE p = 0) { return kal.players[p].theBase; }
  // A building founded and completed at its first stage.
  Building* Completed(UBYTE type, XY at, UBYTE p = 0) {
    Building* b = Base(p).AddNewBuilding(type, at);
    EXPECT_NE(b, nullptr);
    b->Build(0, 1);
    return b;
  }
  PlSpec* Specialist(UBYTE p, SBYTE crew, SBYTE ability, XY at) {
    PlSpec& s = kal.team[p][0];
    s.Thing::Init(TT_PLS, at, p, SWORD(p * MAX_TEAM));
    s.crewIDX = crew;
    kal.players[p].theShip.crew[crew].ability = ability;
    at.GridtileAt()->Add(&s);
    return &s;
  }
};

TEST_F(BaseTest, AddGoopComparesSignedValues) {
  TheBase& b = Base();
  // No store: the capacity is 0, every addition fills to 0 and reports full.
  EXPECT_EQ(b.AddGoop(10), 1);
  EXPECT_EQ(V(b.goop), 0);
  b.goopCapacity = 100;
  b.goop = -50;
  // -50 + 30 < 100: the goop rises by 30 instead of jumping to the capacity.
  EXPECT_EQ(b.AddGoop(30), 0);
  EXPECT_EQ(V(b.goop), -20);
  EXPECT_EQ(b.AddGoop(120), 1);
  EXPECT_EQ(V(b.goop), 100);
}

TEST_F(BaseTest, UseGoopSpendsStartingGoopFirstAndTopsUpComputers) {
  TheBase& b = Base();
  b.startingGoop = 200;
  b.goop = 500;
  b.UseGoop(300);
  EXPECT_EQ(V(b.startingGoop), 0);
  EXPECT_EQ(V(b.goop), 400);
  kal.players[0].computer = 1;
  b.UseGoop(100);  // 300 left: a computer player is topped up to 1000
  EXPECT_EQ(V(b.goop), 1000);
}

TEST_F(BaseTest, UpgradesNeedAStandingSawmillTechAndAStage) {
  TheBase& b = Base();
  kal.players[0].techLevel = 30;
  for (UBYTE t = 0; t < MAX_BUILDINGTYPES; ++t) EXPECT_FALSE(b.IsUpgradable(t, 3)) << int(t);
  EXPECT_FALSE(b.IsUpgradable(BCID_FARM, 1));  // no sawmill stands
  Completed(BCID_SAWMILL, XY(20 * 256, 20 * 256));
  EXPECT_EQ(V(b.builtStuff[BCID_SAWMILL]), 1);
  EXPECT_TRUE(b.IsUpgradable(BCID_FARM, 1));
  EXPECT_FALSE(b.IsUpgradable(BCID_MINE, 1));
  EXPECT_FALSE(b.IsUpgradable(BCID_OPERATIONS, 1));
  EXPECT_FALSE(b.IsUpgradable(BCID_GOOPVAT, 1));
  kal.players[0].techLevel = 29;
  EXPECT_FALSE(b.IsUpgradable(BCID_LAUNCHER, 1));  // its stages 1 and 2 need level 30
  kal.players[0].techLevel = 4;
  EXPECT_FALSE(b.IsUpgradable(BCID_FARM, 1));  // a farm's second stage needs level 5
}

// A game that ends resets the bases but leaves the buildings to the next clearing of the planet
// (a new planet in the editor, say), which must free them without upsetting the base's count.
TEST_F(BaseTest, ClearingThePlanetAfterAGameEndedFreesItsBuildings) {
  Completed(BCID_SAWMILL, XY(20 * 256, 20 * 256));
  Completed(BCID_FARM, XY(30 * 256, 30 * 256));
  Completed(BCID_SAWMILL, XY(40 * 256, 20 * 256), 1);
  kal.ResetGameAndControl();
  EXPECT_EQ(V(Base(0).numBuildings), 0);
  kal.planet.ClearStuff();
  for (const auto& row : kal.buildings)
    for (const Building& b : row) EXPECT_FALSE(b.Valid());
  EXPECT_EQ(V(Base(0).numBuildings), 0);
  EXPECT_EQ(V(Base(1).numBuildings), 0);
  EXPECT_FALSE(XY(30 * 256, 30 * 256).GridtileAt()->things.Valid());
}

TEST_F(BaseTest, BuildUpgradeAndTheCountOfStandingBuildings) {
  TheBase& base = Base();
  kal.players[0].techLevel = 8;
  Building* s = base.AddNewBuilding(BCID_SAWMILL, XY(20 * 256, 20 * 256));
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(V(base.numBuildings), 1);
  EXPECT_FALSE(s->IsBuilt());
  EXPECT_EQ(s->Build(100, 0), 0);
  EXPECT_EQ(V(base.builtStuff[BCID_SAWMILL]), 0);
  EXPECT_EQ(s->Build(60, 0), 1);  // 160: the first stage is complete
  EXPECT_TRUE(s->IsBuilt());
  EXPECT_EQ(V(s->power), 200);
  EXPECT_EQ(V(base.builtStuff[BCID_SAWMILL]), 1);
  EXPECT_EQ(V(base.buildingTypesBuilt), 1u << BCID_SAWMILL);

  s->UserUpgrade();
  EXPECT_EQ(V(s->buildToStage), 1);
  EXPECT_FALSE(s->IsBuilt());
  s->UserUpgrade();  // an upgrade already runs: nothing more
  EXPECT_EQ(V(s->buildToStage), 1);
  EXPECT_EQ(s->Build(100, 0), 0);  // 260 of 400
  EXPECT_EQ(V(s->stage), 0);
  EXPECT_EQ(s->Build(140, 0), 1);
  EXPECT_EQ(V(s->stage), 1);
  EXPECT_EQ(V(s->build), 400);
  EXPECT_EQ(V(base.builtStuff[BCID_SAWMILL]), 1);  // an upgrade adds no building
  // Stage 2 needs tech level 12.
  s->UserUpgrade();
  EXPECT_EQ(V(s->buildToStage), 1);
}

// A sawmill's first stage finished while a game runs logs the upgrade help (entry 72) on every
// machine, whoever owns it: the log is kept alike by all. Not outside a game, nor in the editor,
// nor when an upgrade of a sawmill is finished.
TEST_F(BaseTest, TheFirstSawmillsFinishLogsTheUpgradeHelpWhoeverOwnsIt) {
  const struct {
    const char* what;
    UBYTE owner, local;
    bool running, editor, upgrade, logged;
  } cases[] = {
      {"the local player's", 0, 0, true, false, false, true},
      {"another player's", 1, 0, true, false, false, true},
      {"another player's, seen from player 2", 1, 2, true, false, false, true},
      {"before the game runs", 1, 0, false, false, false, false},
      {"in the editor", 0, 0, true, true, false, false},
      {"an upgrade to stage 1", 1, 0, true, false, true, false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    SetUp();
    kal.players[k.owner].techLevel = 8;
    Building* s = Base(k.owner).AddNewBuilding(BCID_SAWMILL, XY(20 * 256, 20 * 256));
    ASSERT_NE(s, nullptr);
    if (k.upgrade) {
      s->Build(0, 1);
      s->UserUpgrade();
      ASSERT_EQ(V(s->buildToStage), 1);
    }
    kal.evHelp.eventLog[EVH_UPGRADE] = 0;
    localPlayer = k.local;
    editorMode = k.editor;
    if (k.running)
      control.Flags.Set(GF_GAME_START);
    else
      control.Flags.Clear(GF_GAME_START);
    EXPECT_EQ(s->Build(UWORD(buildingBMax[BCID_SAWMILL][k.upgrade ? 1 : 0]), 0), 1);
    EXPECT_EQ(V(kal.evHelp.eventLog[EVH_UPGRADE]), k.logged ? 1 : 0);
  }
  localPlayer = 0;
  editorMode = 0;
  control.Flags.Clear(GF_GAME_START);
}

TEST_F(BaseTest, FreeingAFoundationLeavesTheCountAlone) {
  TheBase& base = Base();
  Completed(BCID_FARM, XY(10 * 256, 10 * 256));
  Building* f = base.AddNewBuilding(BCID_FARM, XY(30 * 256, 30 * 256));
  ASSERT_NE(f, nullptr);
  f->Build(10, 0);
  f->Free();
  EXPECT_EQ(V(base.builtStuff[BCID_FARM]), 1);
  EXPECT_EQ(V(base.numBuildings), 1);
}

TEST_F(BaseTest, DamageBustsBelowAThirdAndRepairsRestoreAboveIt) {
  Building* b = Completed(BCID_GENELAB, XY(20 * 256, 20 * 256));
  b->build = 100;
  EXPECT_EQ(b->Damage(7, nullptr), 0);  // 93: not below 280 / 3
  EXPECT_FALSE(b->IsBusted());
  EXPECT_EQ(V(b->damageWobble), 11);
  EXPECT_EQ(V(Base().status[STATUS_UNDER_ATTACK]), 1000);
  EXPECT_EQ(V(Base().status[STATUS_ALARM]), 100);
  EXPECT_EQ(b->Damage(1, nullptr), 0);  // 92
  EXPECT_TRUE(b->IsBusted());
  b->Build(1, 0);  // 93 is not above 93
  EXPECT_TRUE(b->IsBusted());
  b->Build(1, 0);  // 94
  EXPECT_FALSE(b->IsBusted());
}

TEST_F(BaseTest, ADestroyedStoreLeavesTheCapacityAndTheCount) {
  TheBase& base = Base();
  Building* farm = Completed(BCID_FARM, XY(20 * 256, 20 * 256));
  Completed(BCID_GOOPVAT, XY(40 * 256, 40 * 256));
  EXPECT_EQ(V(base.goopCapacity), 900u);  // 400 + 500
  base.goop = 700;
  EXPECT_EQ(farm->Damage(5000, nullptr), 1);
  EXPECT_FALSE(farm->Valid());
  EXPECT_EQ(V(base.goopCapacity), 500u);
  EXPECT_EQ(V(base.builtStuff[BCID_FARM]), 0);
  EXPECT_EQ(V(base.numBuildings), 1);
  EXPECT_FALSE(XY(20 * 256, 20 * 256).GridtileAt()->IsFoundation());
}

// A goop vat freed takes the goop it stores from the base: 120 of 700 leaves 580. While it is
// demolished the same four bytes hold its shrinking scale (128 half-way), which is no goop: one
// destroyed half-way takes nothing.
TEST_F(BaseTest, AFreedGoopVatTakesItsStoredGoopButNotItsWreckScale) {
  TheBase& base = Base();
  Building* vat = Completed(BCID_GOOPVAT, XY(20 * 256, 20 * 256));
  base.goop = 700;
  vat->StoredGoop() = 120;
  vat->Free();
  EXPECT_EQ(V(base.goop), 580);
  Building* wrecked = Completed(BCID_GOOPVAT, XY(30 * 256, 20 * 256));
  base.goop = 700;
  wrecked->StartWreck(nullptr);
  for (int i = 0; i < 16; ++i) wrecked->Update();
  ASSERT_EQ(wrecked->WreckScale(), 128);
  EXPECT_EQ(wrecked->Damage(5000, nullptr), 1);
  EXPECT_FALSE(wrecked->Valid());
  EXPECT_EQ(V(base.goop), 700);
}

TEST_F(BaseTest, NearestBuildingMatchesItsConditionWordExactly) {
  TheBase& base = Base();
  Building* a = Completed(BCID_FARM, XY(20 * 256, 20 * 256));
  Building* b = base.AddNewBuilding(BCID_FARM, XY(24 * 256, 20 * 256));
  a->flags = UWORD(a->flags & ~BF_POWERED);
  b->flags |= BF_POWERED;
  const ULONG farms = 1u << BCID_FARM;
  EXPECT_EQ(base.NearestBuilding(XY(26 * 256, 20 * 256), farms, 0x14), nullptr);
  a->flags |= BF_POWERED;
  EXPECT_EQ(base.NearestBuilding(XY(26 * 256, 20 * 256), farms, 0x14), a);
  EXPECT_EQ(base.NearestBuilding(XY(26 * 256, 20 * 256), farms, 0), b);  // nothing asked: the nearest
  EXPECT_EQ(base.NearestBuilding(XY(26 * 256, 20 * 256), 1u << BCID_MINE, 0), nullptr);
}

TEST_F(BaseTest, JumpToNextPowerStationWrapsToItself) {
  TheBase& base = Base();
  Building* d = Completed(BCID_POWERSTATION, XY(20 * 256, 20 * 256));
  EXPECT_EQ(base.JumpToNextPowerStation(d), d);
  Building* e = base.AddNewBuilding(BCID_POWERSTATION, XY(30 * 256, 20 * 256));
  EXPECT_EQ(base.JumpToNextPowerStation(d), e);
  EXPECT_EQ(base.JumpToNextPowerStation(e), d);
}

TEST_F(BaseTest, WreckShrinksForThirtyTwoTurnsThenFrees) {
  TheBase& base = Base();
  Building* b = Completed(BCID_SAWMILL, XY(20 * 256, 20 * 256));
  PlSpec* s = Specialist(0, 3, 50, XY(18 * 256, 20 * 256));
  b->StartWreck(s);
  EXPECT_EQ(b->WreckScale(), 256);
  for (int i = 0; i < 31; ++i) b->Update();
  EXPECT_TRUE(b->Valid());
  EXPECT_EQ(b->WreckScale(), 8);
  b->Update();
  EXPECT_FALSE(b->Valid());
  EXPECT_EQ(V(base.numBuildings), 0);
  EXPECT_EQ(V(base.builtStuff[BCID_SAWMILL]), 0);
}

TEST_F(BaseTest, WreckWithoutItsSpecialistStillFreesTheBuilding) {
  Building* b = Completed(BCID_SAWMILL, XY(20 * 256, 20 * 256));
  PlSpec* s = Specialist(0, 3, 50, XY(18 * 256, 20 * 256));
  b->StartWreck(s);
  s->Invalidate();  // killed or lifted off during the shrink
  for (int i = 0; i < 32; ++i) b->Update();
  EXPECT_FALSE(b->Valid());
  EXPECT_EQ(V(kal.numEffects), 0);
}

TEST_F(BaseTest, UpdateAllDrainsConsumersAndRaisesTheLowPowerAlert) {
  TheBase& base = Base();
  Building* t = Completed(BCID_TURRET, XY(20 * 256, 20 * 256));
  Completed(BCID_GOOPVAT, XY(40 * 256, 40 * 256));
  t->power = 3;
  Building::UpdateAll();
  // The turret draws 2, the vat 1: 1 and 199 left; the graph's average is 100.
  EXPECT_EQ(V(t->power), 1);
  EXPECT_EQ(V(base.powerGraph.index), 1);
  EXPECT_EQ(V(base.powerGraph.history[1]), 100);
  EXPECT_EQ(V(base.powerGraph.hi[1]), 199);
  EXPECT_EQ(V(base.powerGraph.lo[1]), 1);
  Building::UpdateAll();
  EXPECT_EQ(V(t->power), 0);
  EXPECT_FALSE(t->IsPowered());
  // Set to 1000 by the turret, taken to 800 by the alerts of the same pass, then counted down.
  EXPECT_EQ(V(base.status[STATUS_LOW_POWER]), 799);
  Building::UpdateAll();
  EXPECT_EQ(V(base.status[STATUS_LOW_POWER]), 798);
}

// While a base's alarm counter runs, its own player hears the alarm each turn: a plain request,
// type 2, no loop, volume 127, pitch 100, in the middle. Another player's alarm is not heard here.
TEST_F(BaseTest, TheAlarmSoundsEveryTurnWhileItsCounterRuns) {
  snd.Reset();
  localPlayer = 0;
  Base(0).status[STATUS_ALARM] = 2;
  Base(1).status[STATUS_ALARM] = 5;
  const SoundSourceID me = SoundManager::PlayerKey(0);
  for (int turn = 0; turn < 3; ++turn) {
    Building::UpdateAll();
    SoundRequest* r = snd.GetSoundReq(me, S_ALARM);
    if (turn < 2) {
      ASSERT_NE(r, nullptr) << "turn " << turn;
      EXPECT_EQ(r->type, 2);
      EXPECT_EQ(r->loop, 0);
      EXPECT_EQ(r->volume, 127);
      EXPECT_EQ(r->pitch, 100u);
      EXPECT_EQ(r->pan, 64);
    } else {
      EXPECT_EQ(r, nullptr);  // the counter reached 0 at the end of the second turn
    }
    EXPECT_EQ(V(snd.NumRequests()), turn < 2 ? 1 : 0);
    snd.Reset();  // as if the sample had finished before the next turn
  }
  EXPECT_EQ(V(Base(0).status[STATUS_ALARM]), 0);
  EXPECT_EQ(V(Base(1).status[STATUS_ALARM]), 2);
}

TEST_F(BaseTest, AFreedBuildingIsNotCountedInThePowerGraph) {
  TheBase& base = Base();
  Building* w = Completed(BCID_SAWMILL, XY(20 * 256, 20 * 256));
  Building* v = Completed(BCID_GOOPVAT, XY(40 * 256, 40 * 256));
  w->StartWreck(nullptr);
  w->WreckScale() = 8;  // ends this turn
  v->power = 51;
  Building::UpdateAll();
  EXPECT_FALSE(w->Valid());
  EXPECT_EQ(V(base.powerGraph.history[1]), 50);
  EXPECT_EQ(V(base.powerGraph.hi[1]), 50);
}

// A level's building is founded, completed and counted by the base like any other.
TEST_F(BaseTest, ALevelBuildingIsARealBuildingOfTheBase) {
  kal.planet.SlapBuildingDown(XY(20 * 256, 20 * 256), BCID_TURRET, 1, 100, 1);
  TheBase& base = Base(1);
  ASSERT_EQ(V(base.numBuildings), 1);
  Building& b = kal.buildings[1][0];
  EXPECT_TRUE(b.IsBuilt());
  EXPECT_EQ(V(b.stage), 1);
  EXPECT_EQ(V(b.build), 280);
  EXPECT_EQ(V(base.builtStuff[BCID_TURRET]), 1);
  kal.planet.ClearStuff();
  EXPECT_EQ(V(base.numBuildings), 0);
  EXPECT_EQ(V(base.builtStuff[BCID_TURRET]), 0);
}

}  // namespace

// The power network (generators, distributors and sparks) and the turn of working buildings.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "kal/core/control.h"
#include "kal/state/kalgame.h"
#include "kal/state/eventhelp.h"
#include "kal/screens/requester.h"
#include "kal/sound/soundmanager.h"
#include "tests/kal/world/fixtures.h"
#include "tests/kal/sound/heard_everywhere.h"
#include "kal/display/drawhelp.h"

using fixtures::V;

namespace {

class PowerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fixtures::ResetWorld(5);
    fixtures::FlatLand(1024);
    control.NoPlayers = 1;
    control.Turn = 1;
    kal.planet.solarEnergy = 50;
  }
  static XY At(SLONG tx, SLONG ty) { return XY(tx * 256 + 128, ty * 256 + 128); }
  Building* Completed(UBYTE type, XY at, SWORD power) {
    Building* b = kal.players[0].theBase.AddNewBuilding(type, at);
    b->Build(0, 1);
    b->power = power;
    return b;
  }
  static void Turn() {
    Building::UpdateAll();
    Effect::UpdateAll();
    ++control.Turn;
  }
  static std::vector<Effect*> Sparks() {
    std::vector<Effect*> v;
    for (Effect& e : kal.effects)
      if (e.Valid() && e.type == EF_SPARK) v.push_back(&e);
    return v;
  }
};

// A solar collector sends 200 in equal shares to the distributors in whose range it stands.
TEST_F(PowerTest, AGeneratorSharesTwoHundredAmongItsDistributors) {
  Building* solar = Completed(BCID_SOLAR, At(20, 20), 150);
  Building* d1 = Completed(BCID_POWERSTATION, At(23, 20), 0);
  Building* d2 = Completed(BCID_POWERSTATION, At(20, 24), 0);
  Completed(BCID_POWERSTATION, At(27, 20), 0);  // 1792 away: out of its 1536
  Building::UpdateAll();
  EXPECT_EQ(V(solar->power), 0);
  EXPECT_TRUE(solar->IsPowered());
  const auto sparks = Sparks();
  ASSERT_EQ(sparks.size(), 2u);
  EXPECT_EQ(V(sparks[0]->power), 100);
  EXPECT_TRUE(sparks[0]->thing == d1);
  EXPECT_EQ(V(sparks[1]->power), 100);
  EXPECT_TRUE(sparks[1]->thing == d2);
  EXPECT_EQ(V(sparks[0]->altitude), 1024 * 2 + 512);
  EXPECT_EQ(V(kal.players[0].theBase.powerGenerated), 50 + 2 + 2 + 2);
}

TEST_F(PowerTest, AGeneratorWithNoDistributorLosesItsPower) {
  Building* solar = Completed(BCID_SOLAR, At(20, 20), 150);
  Building::UpdateAll();
  EXPECT_EQ(V(solar->power), 0);
  EXPECT_TRUE(Sparks().empty());
}

// A stage-0 distributor alone makes 2 a turn, shares on turns that are multiples of 64 and, with
// nothing to feed, keeps its power up to 2000.
TEST_F(PowerTest, ALoneDistributorFillsToTwoThousandAndStays) {
  Building* d = Completed(BCID_POWERSTATION, At(20, 20), 0);
  control.Turn = 63;
  Turn();
  EXPECT_EQ(V(d->power), 2);
  Turn();  // turn 64: nobody to feed
  EXPECT_EQ(V(d->power), 4);
  EXPECT_EQ(d->Wood(), 0);
  d->power = 1998;
  Turn();
  EXPECT_EQ(V(d->power), 2000);
  Turn();
  EXPECT_EQ(V(d->power), 2000);
}

// Consumers in range get equal shares; generators and switched-off buildings get none.
TEST_F(PowerTest, ADistributorFeedsItsEnabledConsumers) {
  Building* d = Completed(BCID_POWERSTATION, At(20, 20), 598);
  Building* vat = Completed(BCID_GOOPVAT, At(22, 20), 200);
  Building* lab = Completed(BCID_GENELAB, At(20, 17), 200);
  Building* off = Completed(BCID_FARM, At(18, 20), 200);
  off->flags |= BF_DISABLED;
  Completed(BCID_SOLAR, At(20, 22), 0);
  control.Turn = 64;
  Building::UpdateAll();
  EXPECT_EQ(V(d->power), 0);
  EXPECT_EQ(d->Wood(), 2);
  const auto sparks = Sparks();
  ASSERT_EQ(sparks.size(), 2u);
  EXPECT_TRUE(sparks[0]->thing == vat);
  EXPECT_TRUE(sparks[1]->thing == lab);
  EXPECT_EQ(V(sparks[0]->power), 255);  // 600 / 2 = 300, carried as 255
  EXPECT_EQ(V(sparks[0]->vec.angle), 512);
  EXPECT_EQ(V(sparks[0]->vec.length), 2048);
}

// A solar collector powers a distributor, which powers a goop vat, all through flying sparks: a
// spark flies 32 a turn, arrives within 128 and loses 1 on every turn it does not arrive.
TEST_F(PowerTest, AGeneratorPowersAConsumerThroughADistributor) {
  Building* solar = Completed(BCID_SOLAR, At(17, 20), 150);
  Building* d = Completed(BCID_POWERSTATION, At(20, 20), 0);
  Building* vat = Completed(BCID_GOOPVAT, At(23, 20), 50);
  Turn();  // turn 1: the collector reaches 200 and sends it
  solar->flags |= BF_DISABLED;
  while (control.Turn <= 20) Turn();
  // 20 turns of 2, and the spark's 200 less 19 turns of flight.
  EXPECT_EQ(V(d->power), 40 + 181);
  while (control.Turn <= 63) Turn();
  EXPECT_EQ(V(vat->power), 0);
  EXPECT_FALSE(vat->IsPowered());
  EXPECT_NE(V(kal.players[0].theBase.status[STATUS_LOW_POWER]), 0);
  Turn();  // turn 64: 128 + 181 goes to the vat, carried as 255
  EXPECT_EQ(V(d->power), 0);
  while (control.Turn <= 82) Turn();
  EXPECT_FALSE(vat->IsPowered());
  Turn();  // turn 83: it arrives with 236, kept to 200
  EXPECT_EQ(V(vat->power), 200);
  EXPECT_TRUE(vat->IsPowered());
  EXPECT_EQ(V(d->power), 38);
  EXPECT_TRUE(Sparks().empty());
}

TEST_F(PowerTest, ATurretWithTwoOrThreeTurnsOneUnitATurn) {
  Building* t = Completed(BCID_TURRET, At(20, 20), 4);  // 2 left after its draw of 2
  Creature* c = fixtures::PlaceCreature(At(24, 20), 1);
  t->angle = 0;
  control.Turn = 2;
  Building::UpdateAll();
  EXPECT_TRUE(t->thingTgt == c);
  EXPECT_EQ(V(t->angle), 1);
  EXPECT_EQ(V(t->power), 2);
  t->power = 2;  // 0 after the draw: it neither turns nor fires
  Building::UpdateAll();
  EXPECT_EQ(V(t->angle), 1);
  EXPECT_FALSE(t->IsPowered());
}

TEST_F(PowerTest, AnObservatoryGainsGoodnessOnTheLastTurnsOfItsCycle) {
  const SLONG want[3] = {6, 56, 106};
  for (UBYTE stage = 0; stage < 3; ++stage) {
    fixtures::ResetWorld(5);
    fixtures::FlatLand(1024);
    Building* o = Completed(BCID_OBSERVATORY, At(20, 20), 200);
    o->stage = o->buildToStage = stage;
    SLONG gains = 0;
    for (int i = 0; i < 256; ++i) {
      o->power = 200;
      const SLONG before = kal.players[0].ePoints;
      o->Update();
      if (kal.players[0].ePoints > before) ++gains;
    }
    EXPECT_EQ(gains, want[stage]) << int(stage);
  }
}

// The cut takes the tree at frame 5 only while it still stands on the west tile.
TEST_F(PowerTest, ASawmillCutsOnlyATreeThatIsStillThere) {
  Building* s = Completed(BCID_SAWMILL, At(20, 20), 200);
  Plant* p = fixtures::PlacePlant(At(19, 20));
  p->wood = 12;
  s->mMs.current = 5;
  s->mMs.delta = 1;
  s->mMs.fullDelay = 5;
  s->mMs.fullDelayCount = 5;
  s->Update();
  EXPECT_EQ(V(s->reload), 3);
  EXPECT_FALSE(p->Valid());
  s->reload = 0;
  s->Update();  // still on frame 5, nothing left to cut
  EXPECT_EQ(V(s->reload), 0);
  EXPECT_EQ(V(kal.numPlants), 0);
}

TEST_F(PowerTest, AMineWithNothingInReachSwitchesItselfOff) {
  Building* m = Completed(BCID_MINE, At(20, 20), 200);
  kal.players[0].theBase.goopCapacity = 600;
  m->mMs.current = 7;
  m->mMs.delta = 1;
  m->mMs.fullDelay = 5;
  m->mMs.fullDelayCount = 5;
  m->Update();
  EXPECT_TRUE(m->IsMineMinedOut());
  EXPECT_TRUE(m->IsDisabled());
  At(22, 23).GridtileAt()->minerals = 5;  // three tiles off: in reach
  m->flags = UWORD(m->flags & ~(BF_DISABLED | BF_MINED_OUT));
  m->power = 200;
  m->Update();
  EXPECT_FALSE(m->IsDisabled());
  EXPECT_EQ(V(At(22, 23).GridtileAt()->minerals), 3);
  EXPECT_EQ(V(kal.players[0].theBase.goop), 4);
}

// A mine works while it is built, not busted, switched on and powered, its base has room for
// goop, and minerals lie within three tiles. Its cycle counter rises on every powered turn and a
// cycle starts on the 241st (the counter's old value at 240), then again 241 turns later; while
// the cycle shows frames 7 to 10 the stage-0 mine takes t = min(minerals, 2) from the richest tile
// and adds 2t = 4 goop on each turn. Here a distributor three tiles away, fed by a solar
// collector, keeps it powered all along.
TEST_F(PowerTest, AMineInAStationsReachDigsFourGoopOnEachDrillingTurn) {
  Building* m = Completed(BCID_MINE, At(20, 20), 200);
  Completed(BCID_POWERSTATION, At(23, 20), 0);
  Completed(BCID_SOLAR, At(23, 22), 0);
  TheBase& base = kal.players[0].theBase;
  ASSERT_EQ(V(base.goopCapacity), 600u);
  GridTile* deposit = At(21, 22).GridtileAt();
  deposit->minerals = 200;
  std::vector<ULONG> cycleStarts;
  SLONG drillingTurns = 0;
  for (ULONG turn = 0; turn < 600; ++turn) {
    const UBYTE frame = m->mMs.current;  // the frame the mine's next turn works on
    const SLONG before = base.goop;
    Turn();
    ASSERT_GT(V(m->power), 0) << "turn " << turn;
    if (frame == 0 && m->mMs.current != 0) cycleStarts.push_back(turn);
    if (frame >= 7 && frame <= 10) {
      ++drillingTurns;
      EXPECT_EQ(base.goop - before, 4) << "turn " << turn;
    } else {
      EXPECT_EQ(V(base.goop), before) << "turn " << turn;
    }
  }
  // The mine's first turn is the first of the run, so its cycles start on turns 240 and 481.
  EXPECT_EQ(cycleStarts, (std::vector<ULONG>{240, 481}));
  EXPECT_GT(drillingTurns, 0);
  EXPECT_EQ(V(base.goop), 4 * drillingTurns);
  EXPECT_EQ(V(deposit->minerals), 200 - 2 * drillingTurns);
}

// Out of every station's reach the mine uses up the 200 it was finished with (1 a turn) before
// its cycle counter gets to 240, so it never starts a cycle. With no spark ever arriving it never
// carries the powered flag (the P over it on the map); when its power runs out the low-power
// alert brings up the power help, which says what the P means, once.
TEST_F(PowerTest, AMineOutOfReachStandsIdleAndThePowerHelpSaysWhy) {
  Building* m = Completed(BCID_MINE, At(20, 20), 200);
  Completed(BCID_POWERSTATION, At(27, 20), 0);  // 1792 away: out of its 1536
  Completed(BCID_SOLAR, At(27, 22), 0);
  TheBase& base = kal.players[0].theBase;
  At(21, 22).GridtileAt()->minerals = 200;
  control.Flags.Set(GF_GAME_START);
  localPlayer = 0;
  kal.evHelp.eventLog[EVH_POWERGRAPH] = 0;
  for (int turn = 0; turn < 199; ++turn) Turn();
  EXPECT_EQ(V(m->power), 1);
  EXPECT_FALSE(m->IsPowered());
  EXPECT_FALSE(kal.evHelp.eventLog[EVH_POWERGRAPH]);
  Turn();  // the 200th turn takes the last of its power
  EXPECT_EQ(V(m->power), 0);
  EXPECT_FALSE(m->IsPowered());
  EXPECT_TRUE(kal.evHelp.eventLog[EVH_POWERGRAPH]);
  request.Invalidate();
  for (int turn = 0; turn < 600; ++turn) Turn();
  EXPECT_FALSE(m->IsPowered());
  EXPECT_EQ(V(base.goop), 0);
  EXPECT_EQ(V(m->mMs.current), 0);
  EXPECT_EQ(V(At(21, 22).GridtileAt()->minerals), 200);
  control.Flags.Clear(GF_GAME_START);
}

// Drilling a tile bare makes it rock and costs the owner 8 bad points there: one bad sparkle
// (8 >> 3) rises from the tile's corner. A tile with minerals left costs nothing. Each drill
// tells the map view that the drilled tile's block changed.
TEST_F(PowerTest, DrillingATileBareCostsEightBadPointsAtThatTile) {
  static std::vector<XY> blocks;
  blocks.clear();
  const MapViewHooks savedHooks = mapViewHooks;
  mapViewHooks = MapViewHooks{};
  mapViewHooks.blockChange = [](XY p) { blocks.push_back(p); };
  Building* m = Completed(BCID_MINE, At(20, 20), 200);
  kal.players[0].theBase.goopCapacity = 600;
  At(22, 23).GridtileAt()->minerals = 3;
  kal.players[0].ePointsGoodBad = 0;
  // Held on the drilling frame 7, each turn drills once.
  auto drill = [m] {
    m->power = 200;
    m->mMs.current = 7;
    m->mMs.delta = 1;
    m->mMs.fullDelay = 5;
    m->mMs.fullDelayCount = 5;
    m->Update();
  };
  drill();  // stage 0 takes 2: one left
  EXPECT_EQ(blocks, std::vector<XY>{XY(22 * 256, 23 * 256)});  // the drilled tile's corner
  EXPECT_EQ(V(At(22, 23).GridtileAt()->minerals), 1);
  EXPECT_EQ(V(kal.players[0].ePointsGoodBad), 0);
  drill();  // the last one: bare rock
  mapViewHooks = savedHooks;
  EXPECT_EQ(V(At(22, 23).GridtileAt()->minerals), 0);
  EXPECT_GE(std::count(blocks.begin(), blocks.end(), XY(22 * 256, 23 * 256)), 2);
  EXPECT_EQ(V(kal.players[0].ePointsGoodBad), -8);
  std::vector<Effect*> bad;
  for (Effect& e : kal.effects)
    if (e.Valid() && e.type == EF_BADSPARKLE) bad.push_back(&e);
  ASSERT_EQ(bad.size(), 1u);
  EXPECT_EQ(V(bad[0]->loc.x), 22 * 256);
  EXPECT_EQ(V(bad[0]->loc.y), 23 * 256);
}

// A busted fusion plant leaks where its eight-step walk ends, and the bad points are recorded
// there. From seed 1 the draws of rnd(9) are 5, 2, 2, 1, 1, 6, 6, 4: the steps (-256, 256),
// (256, 0) twice, (256, -256) twice, (-256, 0) twice and (0, 256) end one tile east. A plant
// being rebuilt towards its next stage (not built meanwhile) leaks the same way.
TEST_F(PowerTest, ABustedFusionPlantLeaksAtTheEndOfItsWalkAndIsBlamedThere) {
  for (const bool upgrading : {false, true}) {
    SCOPED_TRACE(upgrading ? "being upgraded" : "built");
    fixtures::ResetWorld(5);
    fixtures::FlatLand(1024);
    Building* f = Completed(BCID_NUCLEAR, At(20, 20), 0);
    if (upgrading) {
      f->flags = UWORD(f->flags & ~BF_BUILT);
      f->buildToStage = 1;
    }
    f->SetBusted();
    f->build = SWORD(buildingBMax[BCID_NUCLEAR][f->stage] - 10);  // leaks while radiation < 10
    kal.players[0].ePointsGoodBad = 0;
    control.Seed = 1;
    f->Update();
    const XY leak = At(21, 20);
    EXPECT_EQ(V(leak.GridtileAt()->radiation), 1);
    EXPECT_EQ(V(kal.players[0].ePointsGoodBad), -4);
    SLONG radiation = 0, sparkles = 0;
    for (Effect& e : kal.effects) {
      if (!e.Valid()) continue;
      if (e.type == EF_RADIATION && e.loc == leak) ++radiation;
      if (e.type == EF_BADSPARKLE && e.loc == leak) ++sparkles;  // max(4 >> 3, 1)
    }
    EXPECT_EQ(radiation, 1);
    EXPECT_EQ(sparkles, 1);
  }
}

// A laser crossing a powered dome blows up where it met it: an explosion and a shield-hit arc at
// its place, the deflection's ring there (S_LASERSHIELD, type 2, no loop, volume 127, pitch 75)
// and its load on the shield (6 - 2 * stage = 6 at stage 0, less the 1 the turn takes off: 5).
// The laser stands 1540 east of the shield (just outside its 1536) and flies west 20 a turn.
TEST_F(PowerTest, ALaserMeetingTheDomeBlowsUpWhereItMetItAndTheDomeRings) {
  const soundtest::HeardEverywhere heard;
  snd.Reset();
  Building* sh = Completed(BCID_SHIELD, At(20, 20), 100);  // 100: no arc draw this turn
  const XY at(sh->loc.x + 1540, sh->loc.y);
  snd.origin = at;
  Effect* laser = Effect::Create(EF_LASER, at, sh->baseAlt, Vector(1536, 512, 1280), 100, 0, 0, nullptr);
  ASSERT_NE(laser, nullptr);
  const SoundSourceID shot = reinterpret_cast<SoundSourceID>(laser);
  sh->Update();
  EXPECT_FALSE(laser->Valid() && laser->type == EF_LASER);
  SLONG blasts = 0, arcs = 0;
  for (Effect& e : kal.effects) {
    if (!e.Valid() || e.loc != at) continue;
    if (e.type == EF_EXPLOSION_6) ++blasts;
    if (e.type == EF_SHIELDHITARC) ++arcs;
  }
  EXPECT_EQ(blasts, 1);
  EXPECT_EQ(arcs, 1);
  EXPECT_EQ(V(sh->addPower), 5);
  const SoundRequest* r = snd.GetSoundReq(shot, S_LASERSHIELD);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(V(r->type), 2);
  EXPECT_EQ(V(r->loop), 0);
  EXPECT_EQ(V(r->volume), 127);
  EXPECT_EQ(r->pitch, 75u);
  snd.Reset();
}

// A creature crossing a powered dome (from 1540 east of a stage-0 shield, just outside its 1536,
// walking west 20 a turn): another player's creature is pushed back by a vector from the shield
// towards it of max(2 * 1280, 4096) = 4096 (its velocity -1280 east becomes 2816), takes the
// dome's 3 hits, loads the shield with 6 (5 after the turn's 1) and rings it (a hit arc of player
// 0, S_LASERSHIELD). The owner's creature passes: an arc of player 1, S_LASERDOWN, a load of 1
// (0 after the turn). A dragged stranger is left alone.
TEST_F(PowerTest, TheDomePushesBackStrangersAndLetsItsOwnCreaturesThrough) {
  const soundtest::HeardEverywhere heard;
  struct Row {
    const char* name;
    UBYTE owner;
    bool dragged;
    SWORD dx;
    UBYTE load;
    SLONG arcPlayer;  // -1: no arc
    SampleID sound;
    bool hurt;
  } rows[] = {
      {"stranger", 1, false, 2816, 5, 0, S_LASERSHIELD, true},
      {"own", 0, false, -1280, 0, 1, S_LASERDOWN, false},
      {"dragged stranger", 1, true, -1280, 0, -1, SampleID(0), false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    fixtures::ResetWorld(5);
    fixtures::FlatLand(1024);
    control.NoPlayers = 2;
    control.Flags.Set(GF_GAME_START);
    snd.Reset();
    Building* sh = Completed(BCID_SHIELD, At(20, 20), 100);  // 100: no arc draw this turn
    const XY at(sh->loc.x + 1540, sh->loc.y);
    snd.origin = at;
    Creature* c = Creature::Create(row.owner, 0, at, 50);
    ASSERT_NE(c, nullptr);
    c->altitude = sh->baseAlt;
    c->ChangeMove(ComponentVector(-1280, 0, 0));
    if (row.dragged) c->flags |= CRF_BEING_DRAGGED;
    const SWORD health = c->health;
    sh->Update();
    EXPECT_EQ(V(c->vel.dx), row.dx);
    EXPECT_EQ(V(c->vel.dy), 0);
    EXPECT_EQ(V(sh->addPower), row.load);
    if (row.hurt)
      EXPECT_LT(c->health, health);
    else
      EXPECT_EQ(c->health, health);
    SLONG arcs = 0, arcPlayer = -1;
    for (Effect& e : kal.effects)
      if (e.Valid() && e.type == EF_SHIELDHITARC && e.loc == at) ++arcs, arcPlayer = e.player;
    EXPECT_EQ(arcs, row.arcPlayer < 0 ? 0 : 1);
    EXPECT_EQ(arcPlayer, row.arcPlayer);
    const SoundRequest* r = row.arcPlayer < 0 ? nullptr : snd.GetSoundReq(reinterpret_cast<SoundSourceID>(c), row.sound);
    if (row.arcPlayer >= 0) {
      ASSERT_NE(r, nullptr);
      EXPECT_EQ(V(r->type), 2);
      EXPECT_EQ(V(r->loop), 0);
      EXPECT_EQ(V(r->volume), 127);
      EXPECT_EQ(r->pitch, 75u);
    } else {
      EXPECT_EQ(snd.GetSoundReq(c), nullptr);
    }
  }
  snd.Reset();
}

// A pad whose rocket cannot be made asks again next turn.
TEST_F(PowerTest, ALandingPadKeepsCallingARocketThatCouldNotBeMade) {
  Building* pad = Completed(BCID_LAUNCHER, At(20, 20), 200);
  pad->mode = 2;
  kal.players[0].theShip.rocket.Invalidate();
  kal.players[0].theShip.rocketCounter = 0;
  for (SLONG i = 0; i < MAX_EFFECTS; ++i) {
    Effect* e = Effect::Create(EF_SPARK, At(5 + i % 10, 5 + i / 10), 0, Vector(0, 0, 0));
    ASSERT_NE(e, nullptr);
  }
  pad->Update();
  EXPECT_EQ(V(pad->mode), 2);
  kal.effects[0].Free();
  pad->Update();
  EXPECT_EQ(V(pad->mode), 0);
}

TEST_F(PowerTest, PowerColoursChangeAtTwentyAndFifty) {
  colour_lookup[2] = 12;
  colour_lookup[5] = 15;
  colour_lookup[3] = 13;
  const SWORD p[] = {-5, 19, 20, 49, 50, 200};
  const UBYTE want[] = {12, 12, 15, 15, 13, 13};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(PowerGraph::PowerToColor(p[i]), want[i]) << p[i];
}

}  // namespace

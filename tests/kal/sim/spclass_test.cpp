// What each class does on its job: building, repairing and wrecking, harvesting, studying and
// healing, and the price of a shot.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "kal/sim/species.h"
#include "kal/sound/soundmanager.h"
#include "tests/kal/sim/team_fixture.h"
#include "kal/app/turn.h"

using fixtures::V;
using teamfix::Centre;
using teamfix::Member;

namespace {

// Whether a sound file name ends with the given line's file (the installation folder goes before it).
bool EndsWith(const char* name, const char* file) {
  const size_t n = std::strlen(name), f = std::strlen(file);
  return n >= f && std::strcmp(name + n - f, file) == 0;
}

class SpClassTest : public teamfix::TeamTest {
 protected:
  void Order(UBYTE sender, SWORD x, SWORD y, SWORD z, SWORD a = 0, SWORD b = 0, UBYTE action = PA_IFC_GO) {
    Packet p{};
    p.SetPacket(action, x, y, z, a, b);
    ExecutePlayerPacket(sender, p);
  }
  static void Turns(int n) {
    for (int i = 0; i < n; ++i) {
      PlSpec::UpdateAll();
      ++control.Turn;
    }
  }
  // An architect landed at (30, 30) of a rich player who may build anything, ordered to build a
  // building of the type at the tile (34, 30).
};

TEST_F(SpClassTest, AbilitySetsRangesCostsAndGuns) {
  PlSpec* s = Land(0, Member("Ann", RACE_HUMAN, CLASS_ARCHITECT, 100), Centre(30, 30));
  EXPECT_EQ(s->ArchitectBuildCost(BCID_SAWMILL), buildingGoopCost[BCID_SAWMILL] - 200);
  EXPECT_EQ(s->ArchitectPelletCost(), 100);
  EXPECT_EQ(s->FarmerHarvestRange(), 1536);
  EXPECT_EQ(s->LumberjackFellRange(), 1536);
  EXPECT_EQ(s->ShepherdCatchRange(), 776);
  EXPECT_EQ(s->ScientistHealRange(), 656);
  EXPECT_EQ(s->ScientistStudyRange(), 1456);
  EXPECT_EQ(s->FiringArc(), 512);
  EXPECT_EQ(s->GetGun(0), 3);  // 99 / 25
  EXPECT_EQ(s->GetGun(1), 6);  // 4 + min(99 / 33, 2)
  kal.players[0].theShip.crew[0].ability = 1;
  EXPECT_EQ(s->GetGun(0), 0);
  EXPECT_EQ(s->GetGun(1), 4);
  EXPECT_EQ(s->FiringArc(), 153);  // 362 / 100 + 150
}

TEST_F(SpClassTest, ARepairCycleOfAFullAbilityArchitect) {
  PlSpec* s = Land(0, Member("Ann", RACE_HUMAN, CLASS_ARCHITECT, 100), Centre(30, 30));
  Building* b = fixtures::PlaceBuilding(0, BCID_OPERATIONS, Centre(30, 30));
  b->build = 100;  // damaged: 400 when whole
  kal.players[0].theBase.startingGoop = 1000;
  // Repair: building flat index in the low byte of Z with 14 in the high byte.
  Order(0, 0, 0x000A, SWORD((14 << 8) | b->idx));
  Turns(1);  // the job begins at the building phase, and he stands at the building: a work cycle
  ASSERT_EQ(s->mode, PLSM_ARCHITECT);
  EXPECT_EQ(V(s->ifc.builder.phase), 5);
  EXPECT_EQ(V(s->ifc.builder.freqCount), 10);  // 110 - 100 turns
  EXPECT_EQ(V(s->flags) & PLSF_WORKING, PLSF_WORKING);
  Turns(9);
  EXPECT_EQ(V(b->build), 100);
  Turns(1);
  EXPECT_EQ(V(b->build), 300);                                   // 2 x 100 points
  EXPECT_EQ(V(kal.players[0].theBase.startingGoop), 900);        // 200 - 100 goop
  EXPECT_EQ(V(s->flags) & PLSF_WORKING, 0);
}

TEST_F(SpClassTest, ATossWithoutTheGoopTakesNothingAndEndsTheJob) {
  PlSpec* s = Land(0, Member("Ann", RACE_HUMAN, CLASS_ARCHITECT, 50), Centre(30, 30));
  TheBase& base = kal.players[0].theBase;
  base.startingGoop = 10;
  base.goop = 0;
  s->ifc.submode = 0;
  s->ifc.go = 1;
  s->ifcGo = PLSN_SPECIAL;
  s->mode = PLSM_ARCHITECT;
  s->ifc.builder.object = BCID_SAWMILL;
  s->ifc.builder.phase = 3;
  s->ifc.builder.saveOriginalTgt = Centre(31, 31);
  s->DoBuilder();
  EXPECT_EQ(V(base.startingGoop), 10);
  EXPECT_EQ(s->error, PLSERR_NOSUPPLY);
  EXPECT_EQ(s->ifc.go, 0);
}

// With the effect pool full of this turn's effects the pellet is not made and raises nothing: the
// goop goes back and the site is free again.
TEST_F(SpClassTest, APelletThatRaisesNoBuildingGivesTheGoopBack) {
  PlSpec* s = Land(0, Member("Ann", RACE_HUMAN, CLASS_ARCHITECT, 50), Centre(30, 30));
  TheBase& base = kal.players[0].theBase;
  base.startingGoop = 5000;
  for (int i = 0; i < MAX_EFFECTS; ++i) fixtures::PlaceEffect(Centre(1, 1), EF_SPARKLE)->tflags |= TF_NEW;
  s->ifc.submode = 0;
  s->ifc.go = 1;
  s->mode = PLSM_ARCHITECT;
  s->ifc.builder.object = BCID_SAWMILL;
  base.StartFoundation(s->ifc.builder, Centre(31, 31));
  const XY site = s->ifc.builder.saveOriginalTgt;
  ASSERT_TRUE(site.GridtileAt()->IsFoundation());
  s->ifc.builder.phase = 3;
  s->DoBuilder();  // pays and tosses
  const SLONG cost = buildingGoopCost[BCID_SAWMILL] - 100;
  EXPECT_EQ(base.Goop(), 5000 - cost);
  EXPECT_EQ(V(s->ifc.builder.phase), 4);
  s->DoBuilder();  // no effect, no building
  EXPECT_EQ(base.Goop(), 5000);
  EXPECT_EQ(s->error, PLSERR_FULL);
  EXPECT_EQ(s->ifc.go, 0);
  EXPECT_EQ(base.numBuildings, 0);
  EXPECT_FALSE(site.GridtileAt()->IsFoundation()) << "the site of no building stays claimed";
}

TEST_F(SpClassTest, WreckingASize3BuildingLaysFourChargesAQuarterTurnApart) {
  PlSpec* s = Land(0, Member("Ann", RACE_HUMAN, CLASS_ARCHITECT, 50), Centre(30, 30));
  Building* b = fixtures::PlaceBuilding(1, BCID_OPERATIONS, Centre(40, 40));
  ASSERT_EQ(b->FoundationSize(), 3);
  Order(0, 0, 0x010B, SWORD(b->idx << 8));
  EXPECT_TRUE(b->IsBeingWrecked());
  Turns(1);
  EXPECT_EQ(V(s->ifc.builder.phase), 4);
  EXPECT_EQ(V(s->ifc.builder.foundationAlt), 512);
  EXPECT_EQ(V(s->ifc.builder.wreckSectorAt), 768);
  EXPECT_EQ(V(s->ifc.builder.freq), 60);
  EXPECT_EQ(V(s->sp), b->loc.AngleRangeFromXY(768, 298 + 128) - b->loc);
  // An abort before the charges go off clears the mark.
  Packet p{};
  p.SetPacket(PA_IFC_ABORT_SPECIAL, 0);
  ExecutePlayerPacket(0, p);
  EXPECT_FALSE(b->IsBeingWrecked());
}

// A wreck ends with its pod: the architect (ability 80) of an own mine (goop cost 750) gets back
// 375 * 80 / 100 = 300, carried as 300 / 16 = 18 and paid out as 16 * 18 = 288 when he steps on
// the pod's tile. Whatever takes the pod or the building from him, the job ends and he is free:
// nothing else could end it.
TEST_F(SpClassTest, AWreckEndsOnceItsPodOrItsBuildingIsGone) {
  enum Loss { COLLECTED, POD_GONE, BUILDING_GONE };
  const struct {
    const char* what;
    Loss loss;
    SLONG goop;  // added to the starting goop
  } cases[] = {{"he collects the pod", COLLECTED, 288},
               {"the pod goes before he reaches it", POD_GONE, 0},
               {"the building goes while it shrinks", BUILDING_GONE, 0}};
  PlSpec* s = Land(0, Member("Ann", RACE_HUMAN, CLASS_ARCHITECT, 80), Centre(30, 30));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    s->loc.GridtileAt()->Remove(s);
    s->loc = Centre(30, 30);
    s->loc.GridtileAt()->Add(s);
    Building* mine = fixtures::PlaceBuilding(0, BCID_MINE, Centre(40, 40));
    kal.players[0].theBase.startingGoop = 0;
    Order(0, 0, 0x010B, SWORD(mine->idx << 8));
    ASSERT_TRUE(mine->IsBeingWrecked());
    Effect* pod = nullptr;
    int t = 0;
    // The order takes effect at his next step.
    for (; t < 3000 && (t == 0 || s->IsBusyDoingSomething()); ++t) {
      if (c.loss == BUILDING_GONE && mine->Valid() && mine->IsWrecking()) {
        mine->Free();
        kal.players[0].theBase.ComputeGoopCapacity();
      }
      simulation_step();
      ++control.Turn;
      if (!pod) pod = s->ifc.thingTgt.IsEffect();
      if (c.loss == POD_GONE && pod && pod->Valid()) pod->Free();
    }
    EXPECT_LT(t, 3000) << "the architect never came free";
    EXPECT_FALSE(mine->Valid());
    EXPECT_EQ(pod != nullptr, c.loss != BUILDING_GONE);
    EXPECT_EQ(V(kal.players[0].theBase.startingGoop), c.goop);
    EXPECT_EQ(V(s->ifc.go), 0);
    EXPECT_EQ(V(s->ifc.submode), -1);
    for (Effect& e : kal.effects) EXPECT_FALSE(e.Valid() && e.type == EF_POD) << "a pod is left";
  }
}

TEST_F(SpClassTest, AHarvestOfOnePlantAddsNoSeedAndOfTwoAddsOne) {
  PlSpec* s = Land(0, Member("Ann", RACE_HUMAN, CLASS_FARMER, 50), Centre(30, 30));
  s->ifc.submode = 0;
  s->ifc.go = 1;
  s->mode = PLSM_FARMER;
  s->ifc.farmer.targetXY = Centre(30, 30);
  s->seeds = 5;
  fixtures::PlacePlant(Centre(31, 30), 50);
  s->DoNewFarmer();
  EXPECT_EQ(s->seeds, 5);
  EXPECT_EQ(s->ifc.go, 1);
  fixtures::PlacePlant(Centre(30, 31), 50);
  s->DoNewFarmer();
  EXPECT_EQ(s->seeds, 6);
  // A full pack ends the job.
  s->seeds = FARMER_PACK_CAPACITY;
  s->DoNewFarmer();
  EXPECT_EQ(s->ifc.go, 0);
}

TEST_F(SpClassTest, StudyingALivingCreatureAddsTwiceTheAbilityUntilTheCeiling) {
  PlSpec* s = Land(0, Member("Sci", RACE_HUMAN, CLASS_SCIENTIST, 50), Centre(30, 30));
  Creature* c = fixtures::PlaceCreature(Centre(31, 30), 0);  // his own side's creature
  c->species = CRS_FROG;
  c->health = c->maxHealth = 100;
  ResearchGrid& grid = kal.players[0].grid;
  Order(0, 0, 0x0003, c->idx, TT_CREATURE);
  Turns(1);
  ASSERT_EQ(s->mode, PLSM_SCIENTIST);
  const SLONG before = grid.aGrid[CRS_FROG];
  // A subject that moves freely is first held with the stasis gun, his own side's as any other;
  // nothing is learnt from it meanwhile.
  for (int i = 0; i < 60 && s->ifc.cowboy.shots == 0; ++i) {
    s->DoScientist();
    ++control.Turn;
  }
  EXPECT_EQ(V(s->ifc.cowboy.shots), 1);
  EXPECT_EQ(V(grid.aGrid[CRS_FROG]), before);
  // Held in stasis, it is studied.
  c->state = CR_STASIS;
  c->pixCount = 200;
  s->flags = UWORD(s->flags & ~PLSF_WORKING);
  s->DoScientist();
  EXPECT_EQ(grid.aGrid[CRS_FROG] - before, 100);
  EXPECT_TRUE(grid.IsDiscovered(CRS_FROG));
  grid.aGrid[CRS_FROG] = 102400 - 50;
  s->DoScientist();
  EXPECT_EQ(V(grid.aGrid[CRS_FROG]), 102400);
  EXPECT_EQ(s->ifc.go, 0);  // the ceiling ends the job
}

// A study at its ceiling over a dead subject: with no threat within 50 * 16 + 256 = 1056 the
// scientist says his line 6 (a human scientist's "speech\hgen006.wav", queued) and stops; an enemy
// creature 1024 away becomes his target instead.
TEST_F(SpClassTest, AStudyAtItsCeilingOverADeadSubjectTurnsToAThreatOrEnds) {
  snd.Reset();
  localPlayer = 0;
  const GameFlags savedFlags = control.Flags;
  control.Flags.Set(GF_GAME_START);
  control.Turn = 1;  // not a turn of the wider threat look-out
  PlSpec* s = Land(0, Member("Sci", RACE_HUMAN, CLASS_SCIENTIST, 50), Centre(30, 30));
  Creature* dead = fixtures::PlaceCreature(Centre(31, 30), 0);
  dead->species = CRS_FROG;
  dead->state = CR_BONES1;
  kal.players[0].grid.aGrid[CRS_FROG] = kal.players[0].grid.ResearchCeiling();
  auto study = [&] {
    s->mode = PLSM_SCIENTIST;
    s->ifc.go = 1;
    s->ifc.submode = 0;
    s->ifc.cowboy.studySpecies = CRS_FROG;
    s->ifc.thingTgt = dead;
    s->DoScientist();
  };
  Creature* foe = fixtures::PlaceCreature(Centre(34, 30), 1);
  study();
  EXPECT_EQ(s->ifc.thingTgt.IsCreature(), foe);
  EXPECT_EQ(V(snd.bufferQueue.size), 0);
  foe->Kill(0);
  study();
  EXPECT_EQ(s->ifc.go, 0);
  ASSERT_EQ(V(snd.bufferQueue.size), 1);
  EXPECT_TRUE(EndsWith(snd.bufferQueue.names[snd.bufferQueue.first], "speech\\hgen006.wav"));
  snd.Reset();
  control.Flags = savedFlags;
}

// A player's move is acknowledged with line 2 only when no line is being spoken: it is never
// queued behind another.
TEST_F(SpClassTest, AMoveIsAcknowledgedOnlyWhenNoLineIsSpoken) {
  snd.Reset();
  localPlayer = 0;
  const GameFlags savedFlags = control.Flags;
  control.Flags.Set(GF_GAME_START);
  PlSpec* s = Land(0, Member("Arch", RACE_HUMAN, CLASS_ARCHITECT), Centre(30, 30));
  s->BeginMove(PLSOM_MOVETOHEX);
  EXPECT_TRUE(EndsWith(snd.sampleToLoadInBuffer, "speech\\heng002.wav")) << snd.sampleToLoadInBuffer;
  ASSERT_NE(snd.bufferReq, nullptr);
  // The line is said at the specialist: its team circle shows the static.
  EXPECT_EQ(snd.bufferReq->id, reinterpret_cast<SoundSourceID>(s));
  EXPECT_EQ(V(snd.bufferQueue.size), 0);
  // While it is spoken a second move says nothing, now or later.
  std::strcpy(snd.sampleToLoadInBuffer, "");
  s->BeginMove(PLSOM_MOVETOHEX);
  EXPECT_STREQ(snd.sampleToLoadInBuffer, "");
  EXPECT_EQ(V(snd.bufferQueue.size), 0);
  // The same holds for the line that accepts a job (a repair: line 9).
  s->ifc.submode = 0;
  s->ifc.builder.object = -1;
  s->BeginArchitect();
  EXPECT_STREQ(snd.sampleToLoadInBuffer, "");
  EXPECT_EQ(V(snd.bufferQueue.size), 0);
  snd.Reset();
  s->BeginArchitect();
  EXPECT_TRUE(EndsWith(snd.sampleToLoadInBuffer, "speech\\heng009.wav")) << snd.sampleToLoadInBuffer;
  snd.Reset();
  control.Flags = savedFlags;
}

// Through the turns of the specialists and the effects (the creature stands still): the stasis
// bolt holds his own creature too, and then he studies it.
TEST_F(SpClassTest, HisOwnCreatureIsHeldByTheStasisBoltAndThenStudied) {
  PlSpec* s = Land(0, Member("Sci", RACE_HUMAN, CLASS_SCIENTIST, 50), Centre(30, 30));
  Creature* c = fixtures::PlaceCreature(Centre(32, 30), 0);
  c->species = CRS_FROG;
  c->health = c->maxHealth = 100;
  ResearchGrid& grid = kal.players[0].grid;
  const SLONG before = grid.aGrid[CRS_FROG];
  Order(0, 0, 0x0003, c->idx, TT_CREATURE);
  BBOOL held = 0;
  for (int t = 0; t < 600 && !held; ++t) {
    PlSpec::UpdateAll();
    Effect::UpdateAll();
    ++control.Turn;
    held = c->IsStasis();
  }
  ASSERT_TRUE(held) << "mode " << int(s->mode) << " go " << int(s->ifc.go) << " shots " << int(s->ifc.cowboy.shots) << " hits " << int(s->ifc.cowboy.hits) << " misses " << int(s->ifc.cowboy.misses) << " cstate " << int(c->state) << " hp " << int(c->health) << " effects " << int(kal.numEffects);
  EXPECT_GE(V(s->ifc.cowboy.shots), 1);
  for (int t = 0; t < 20; ++t) {
    PlSpec::UpdateAll();
    Effect::UpdateAll();
    ++control.Turn;
  }
  EXPECT_GT(V(grid.aGrid[CRS_FROG]), before);
}

TEST_F(SpClassTest, AHealStepAlwaysAddsAtLeastOne) {
  PlSpec* s = Land(0, Member("Sci", RACE_HUMAN, CLASS_SCIENTIST, 5), Centre(30, 30));
  Creature* c = fixtures::PlaceCreature(Centre(30, 30), 0);
  c->maxHealth = 50;
  c->health = 10;
  c->state = CR_STASIS;  // held still by his stasis gun
  c->pixCount = 200;
  s->ifc.submode = 1;
  s->ifc.go = 1;
  s->mode = PLSM_SCIENTIST;
  s->ifc.thingTgt = c;
  for (ULONG t = 0; t < 8; ++t) {
    control.Turn = t;
    s->DoScientist();
  }
  EXPECT_EQ(V(c->health), 11);  // 5 / 10 = 0, raised to 1 on the one turn in eight
}

// A healer of ability 50 whose patient lies stunned by his bolt heals it by 50 / 10 = 5 on the one
// turn in eight, even when its species is studied in full and no threat is about: only a study
// turns from such a subject to a threat or ends.
TEST_F(SpClassTest, AHealerStaysWithAStunnedPatientOfAFullyStudiedSpecies) {
  PlSpec* s = Land(0, Member("Sci", RACE_HUMAN, CLASS_SCIENTIST, 50), Centre(30, 30));
  Creature* c = fixtures::PlaceCreature(Centre(30, 30), 0);
  c->species = CRS_FROG;
  c->maxHealth = 50;
  c->health = 10;
  c->state = CR_STASIS;
  c->pixCount = 200;
  kal.players[0].grid.aGrid[CRS_FROG] = kal.players[0].grid.ResearchCeiling();
  s->ifc.submode = 1;
  s->ifc.go = 1;
  s->mode = PLSM_SCIENTIST;
  s->ifc.thingTgt = c;
  s->ifc.cowboy.studySpecies = CRS_FROG;
  for (ULONG t = 0; t < 8; ++t) {
    control.Turn = t;
    s->DoScientist();
  }
  EXPECT_EQ(s->ifc.go, 1);
  EXPECT_EQ(s->ifc.thingTgt.IsCreature(), c);
  EXPECT_EQ(V(c->health), 15);
}

// Shooting at nothing stops the game with the assertion "mThing".
TEST_F(SpClassTest, AShotAtNothingIsAnAssertion) {
  PlSpec* s = Land(0, Member("Shep", RACE_HUMAN, CLASS_SHEPHERD, 50), Centre(30, 30));
  EXPECT_DEATH(s->ShootAtMovingThing(nullptr, 512, 0), "Assertion failed: mThing, ");
}

TEST_F(SpClassTest, AShotCostsBadPointsByGunAndTarget) {
  PlSpec* s = Land(0, Member("Shep", RACE_HUMAN, CLASS_SHEPHERD, 1), Centre(30, 30));
  PlSpec* foe = Land(1, Member("Foe", RACE_HUMAN, CLASS_SHEPHERD), Centre(32, 30));
  Creature* c = fixtures::PlaceCreature(Centre(32, 31), 1);
  Player& p = kal.players[0];
  s->ShootAtMovingThing(c, 512, s->GetGun(0));
  EXPECT_EQ(V(p.ePointsGoodBad), -40);
  EXPECT_EQ(V(s->reload), 40);
  EXPECT_EQ(V(s->ifc.cowboy.shots), 1);
  s->ShootAtMovingThing(foe, 512, 0);
  EXPECT_EQ(V(p.ePointsGoodBad), -440);
  s->ShootAtMovingThing(c, 512, 4);  // a stasis gun costs nothing
  EXPECT_EQ(V(p.ePointsGoodBad), -440);
  EXPECT_EQ(V(s->reload), 20);
}

}  // namespace

namespace {

TEST_F(SpClassTest, TheOrderInterpreterGivesEachClassItsAction) {
  PlSpec* arch = Land(0, Member("Arch", RACE_HUMAN, CLASS_ARCHITECT), Centre(30, 30));
  PlSpec* farmer = Land(0, Member("Farm", RACE_HUMAN, CLASS_FARMER), Centre(31, 30));
  PlSpec* sci = Land(0, Member("Sci", RACE_HUMAN, CLASS_SCIENTIST), Centre(32, 30));
  PlSpec* shep = Land(0, Member("Shep", RACE_HUMAN, CLASS_SHEPHERD), Centre(33, 30));
  Building* pad = fixtures::PlaceBuilding(0, BCID_LAUNCHER, Centre(40, 40));
  Building* own = fixtures::PlaceBuilding(0, BCID_OPERATIONS, Centre(44, 40));
  Building* theirs = fixtures::PlaceBuilding(1, BCID_OPERATIONS, Centre(60, 40));
  pad->build = buildingBMax[BCID_LAUNCHER][0];  // whole
  own->build = buildingBMax[BCID_OPERATIONS][0];
  Creature* wild = fixtures::PlaceCreature(Centre(35, 35), WILD_PLAYER);
  Creature* mine = fixtures::PlaceCreature(Centre(36, 35), 0);
  mine->maxHealth = 50;
  mine->health = 20;
  Plant* tree = fixtures::PlacePlant(Centre(37, 35), 20);
  struct Case {
    PlSpec* s;
    Thing* t;
    BBOOL allowNull, force;
    UBYTE expect;
  } cases[] = {
      {arch, pad, 0, 0, 14},        {farmer, pad, 0, 1, 14},     {arch, nullptr, 1, 0, 0},   {arch, nullptr, 0, 0, 255},
      {arch, theirs, 0, 0, 255},    {arch, theirs, 0, 1, 1},     {arch, own, 0, 1, 1},       {arch, own, 0, 0, 255},
      {farmer, tree, 0, 0, 5},      {farmer, tree, 0, 1, 7},     {farmer, nullptr, 1, 0, 6}, {sci, wild, 0, 0, 8},
      {sci, mine, 0, 0, 9},         {sci, mine, 0, 1, 8},        {shep, wild, 0, 0, 12},     {shep, wild, 0, 1, 11},
      {shep, nullptr, 1, 0, 10},    {shep, shep, 1, 1, 255},
  };
  for (const Case& c : cases) EXPECT_EQ(c.s->ActionOn(c.t, c.allowNull, c.force, 0), c.expect) << c.s->spec->name;
  // A damaged pad is the architect's to repair unless he is told otherwise.
  pad->build = 10;
  EXPECT_EQ(arch->ActionOn(pad, 0, 0, 0), 0);
  // A farmer with a full pack harvests no more.
  farmer->seeds = FARMER_PACK_CAPACITY;
  EXPECT_EQ(farmer->ActionOn(tree, 0, 0, 0), 255);
  // A damaged building of his own is repaired.
  own->build = 5;
  EXPECT_EQ(arch->ActionOn(own, 0, 0, 0), 0);
}

}  // namespace

namespace {

TEST_F(SpClassTest, DrawFlagsGhostACloakingSchnozzoidAndMirrorByModeAndClass) {
  PlSpec* z = Land(0, Member("Zed", RACE_SCHNOZZOID, CLASS_SHEPHERD), Centre(30, 30));
  PlSpec* f = Land(0, Member("Fay", RACE_HUMAN, CLASS_FARMER), Centre(31, 30));
  PlSpec* s = Land(0, Member("Sy", RACE_HUMAN, CLASS_SCIENTIST), Centre(32, 30));
  struct Case {
    PlSpec* p;
    UBYTE cloaked;
    SBYTE mode;
    UWORD flags;
    UWORD expect;
  } cases[] = {
      {z, 171, PLSM_WAITING, 0, 0x04},
      {z, 170, PLSM_WAITING, PLSF_MIRROR, 0x0D},
      {z, 85, PLSM_SHEPHERD, PLSF_MIRROR, 0x0C},  // a shepherd at work is never mirrored
      {z, 84, PLSM_WAITING, 0, 0x00},
      {f, 0, PLSM_FARMER, PLSF_MIRROR, 0x00},
      {f, 0, PLSM_FARMER, PLSF_MIRROR | PLSF_WORKING, 0x01},
      {f, 0, PLSM_LIFTOFF, PLSF_MIRROR, 0x00},
      {f, 0, PLSM_LIFTOFF, PLSF_MIRROR | PLSF_WAITING, 0x01},
  };
  for (const Case& c : cases) {
    c.p->cloaked = c.cloaked;
    c.p->mode = c.mode;
    c.p->flags = UWORD(PLSF_ON_PLANET | c.flags);
    EXPECT_EQ(c.p->DrawFlagsFor(), c.expect) << c.p->spec->name << " " << int(c.cloaked);
  }
  s->mode = PLSM_SCIENTIST;
  s->ifc.go = 1;
  s->specialShp = SCIE_SPR_HEAL;
  s->flags = PLSF_ON_PLANET;
  EXPECT_EQ(s->DrawFlagsFor(), 0x01);
  s->flags |= PLSF_JOB_MOVE;
  EXPECT_EQ(s->DrawFlagsFor(), 0x00);
}

}  // namespace

namespace {

TEST_F(SpClassTest, APlantedSeedBecomesAnOwnedPlantAndEarnsGoodPoints) {
  PlSpec* f = Land(0, Member("Fay", RACE_HUMAN, CLASS_FARMER, 50), Centre(30, 30));
  const UBYTE cost = pSpecies[0].seeds;
  f->seeds = UBYTE(cost + 3);
  f->ifc.submode = 1;
  f->ifc.go = 1;
  f->mode = PLSM_FARMER;
  f->ifc.farmer.species = 0;
  f->ifc.farmer.targetXY = Centre(30, 30);
  f->ifc.farmer.zoneRange = 1000 * 1000;
  f->flags |= PLSF_WORKING;
  f->pixCount = 1;
  const SWORD plants = kal.numPlants;
  f->DoNewFarmer();
  EXPECT_EQ(kal.numPlants, plants + 1);
  EXPECT_EQ(f->seeds, 3);
  EXPECT_EQ(V(kal.players[0].ePoints), 10);  // 2 for an owned plant, 8 for the farmer's work
  Plant* p = f->loc.GridtileAt()->GetLivePlant(0);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->player, 0);
  // Too few seeds for the species ends the job.
  f->seeds = 0;
  f->DoNewFarmer();
  EXPECT_EQ(f->ifc.go, 0);
}

TEST_F(SpClassTest, OrdersOnPointsAnywhereOnTheMapWrap) {
  Land(0, Member("Ann", RACE_HUMAN, CLASS_FARMER), Centre(30, 30));
  Creature* c = fixtures::PlaceCreature(Centre(31, 31), 0);
  const SWORD edges[][2] = {{-32768, -32768}, {32767, 32767}, {-1, 0}, {0, -1}};
  for (const auto& e : edges) {
    for (SWORD cheat : {1, 3, 8, 9}) {
      Packet p{};
      p.SetPacket(PA_CHEAT, cheat, e[0], e[1]);
      ExecutePlayerPacket(0, p);
    }
    Packet s{};
    s.SetPacket(PA_SET_SENTINEL_ZONE, c->idx, e[0], e[1]);
    ExecutePlayerPacket(0, s);
    EXPECT_EQ(V(c->turf), XY(e[0], e[1]));
    Packet m{};
    m.SetPacket(PA_IFC_MOVE_GO, 0, 0x0008, 0, e[0], e[1]);
    ExecutePlayerPacket(0, m);
    Turns(2);
  }
}

}  // namespace

namespace {

// The whole build: an order, the site levelled, the pellet tossed, the building raised and built.
TEST_F(SpClassTest, AnArchitectBuildsANewBuildingFromTheOrderToTheEnd) {
  PlSpec* a = OrderArchitect(BCID_SOLAR);
  ASSERT_NE(a, nullptr);
  Player& p = kal.players[0];
  const XY site = Centre(34, 30);
  Building* b = nullptr;
  int turns = 0;
  for (; turns < 8000 && (a->ifc.go || a->newMode); ++turns) {
    simulation_step();
    ++control.Turn;
    if (!b)
      for (Building& x : kal.buildings[0])
        if (x.Valid() && x.type == BCID_SOLAR) b = &x;
  }
  ASSERT_NE(b, nullptr) << "error " << int(a->error) << " phase " << a->ifc.builder.phase;
  EXPECT_TRUE(b->IsBuilt());
  EXPECT_EQ(a->ifc.go, 0);
  EXPECT_EQ(a->error, PLSERR_NONE);
  EXPECT_EQ(p.theBase.Goop(), 100000 - (buildingGoopCost[BCID_SOLAR] - 160) - 0);
  EXPECT_LT(b->loc.SquareRangeTo(site), 512u * 512u);
}

}  // namespace

namespace {

// A launcher's pad spot, 128 west and 640 south of the foundation's centre, is claimed as a
// foundation of size 2 (four tiles) once its levelling starts.
TEST_F(SpClassTest, ALaunchersPadSpotIsMarkedAsFoundationWhileItIsLevelled) {
  PlSpec* a = OrderArchitect(BCID_LAUNCHER);
  ASSERT_NE(a, nullptr);
  BuildUntilPhase(a, 2);
  ASSERT_EQ(a->ifc.builder.phase, 2) << "error " << int(a->error);
  const XY spot = a->ifc.builder.saveOriginalTgt + XY(-128, 640);
  // Size 2 marks the spot's tile and the tiles west, north-west and north of it.
  const XY tiles[4] = {spot, spot + XY(-256, 0), spot + XY(-256, -256), spot + XY(0, -256)};
  for (const XY& t : tiles) EXPECT_TRUE(t.GridtileAt()->IsFoundation()) << t.x << "," << t.y;
}

// An architect who gave up a job has only his own foundation marks cleared. His solar's site at
// (34, 30) was levelled and given up (its mark cleared); another builder then claims the tile.
// His next job, refused on arrival at that tile (too close) or given up on the way to (40, 30) as
// a stuck walk gives it up, leaves the other builder's mark standing: neither job marked a site.
struct GivenUpBuild {
  const char* name;
  SLONG nextTx;
  bool abortOnTheWay;
  UBYTE error;
};

class GivenUpBuildTest : public SpClassTest, public ::testing::WithParamInterface<GivenUpBuild> {};

TEST_P(GivenUpBuildTest, ClearsOnlyTheFoundationItMarked) {
  const GivenUpBuild& c = GetParam();
  const XY site = Centre(34, 30), next = Centre(c.nextTx, 30);
  PlSpec* a = OrderArchitect(BCID_SOLAR);
  ASSERT_NE(a, nullptr);
  BuildUntilPhase(a, 1);
  ASSERT_EQ(a->ifc.builder.phase, 1) << "error " << int(a->error);
  a->AbortSpecial(1);
  ASSERT_FALSE(site.GridtileAt()->IsFoundation()) << "his own mark goes with his job";
  site.SetFoundation(1);

  Packet o{};
  o.SetPacket(PA_IFC_MOVE_GO, 0, 0x000A, SWORD(BCID_SOLAR << 8), next.x, next.y);
  ASSERT_TRUE(PacketIsLegal(0, o));
  ExecutePlayerPacket(0, o);
  if (c.abortOnTheWay) {
    simulation_step();
    ++control.Turn;
    ASSERT_EQ(a->mode, PLSM_WALKING);
    a->AbortSpecial(1);
  } else {
    for (int turns = 0; turns < 8000 && (a->ifc.go || a->newMode); ++turns) {
      simulation_step();
      ++control.Turn;
    }
  }
  EXPECT_EQ(a->ifc.go, 0);
  EXPECT_EQ(a->error, c.error);
  EXPECT_TRUE(site.GridtileAt()->IsFoundation()) << "the other builder's mark was cleared";
  if (c.abortOnTheWay) {
    EXPECT_FALSE(next.GridtileAt()->IsFoundation());
  }
}

INSTANTIATE_TEST_SUITE_P(Jobs, GivenUpBuildTest,
                         ::testing::Values(GivenUpBuild{"RefusedOnArrival", 34, false, PLSERR_CLOSE},
                                           GivenUpBuild{"GivenUpOnTheWay", 40, true, PLSERR_NONE}),
                         [](const auto& info) { return std::string(info.param.name); });

// A build given up while the pellet is in the air has raised no building: the site's marks (and a
// launcher's pad spot's) go with the job, and the same building can be founded there again.
class TossGivenUpTest : public SpClassTest, public ::testing::WithParamInterface<UBYTE> {};

TEST_P(TossGivenUpTest, LeavesTheSiteFree) {
  const UBYTE type = GetParam();
  PlSpec* a = OrderArchitect(type);
  ASSERT_NE(a, nullptr);
  BuildUntilPhase(a, BPHASE_TOSSING);
  ASSERT_EQ(a->ifc.builder.phase, BPHASE_TOSSING) << "error " << int(a->error);
  const XY site = a->ifc.builder.saveOriginalTgt;
  ASSERT_TRUE(site.GridtileAt()->IsFoundation());
  a->AbortSpecial(1);
  EXPECT_FALSE(site.GridtileAt()->IsFoundation());
  EXPECT_FALSE((site + XY(-128, 640)).GridtileAt()->IsFoundation());
  EXPECT_EQ(V(site.IsFoundationSiteWrong(foundationSizes[type], type)), 0);
  for (const Building& b : kal.buildings[0]) EXPECT_FALSE(b.Valid());
}

INSTANTIATE_TEST_SUITE_P(Jobs, TossGivenUpTest, ::testing::Values(UBYTE(BCID_SOLAR), UBYTE(BCID_LAUNCHER)),
                         [](const auto& info) { return info.param == BCID_SOLAR ? "Solar" : "Launcher"; });

TEST_F(SpClassTest, AShepherdWalksToTheZoneAndHerdsThere) {
  PlSpec* s = Land(0, Member("Shep", RACE_HUMAN, CLASS_SHEPHERD, 64), Centre(30, 30));
  const XY zone = Centre(33, 31);
  Packet o{};
  o.SetPacket(PA_IFC_MOVE_GO, 0, 0x0006, 1, zone.x, zone.y);
  ExecutePlayerPacket(0, o);
  EXPECT_EQ(s->ifc.shepherd.mode, 1);
  EXPECT_EQ(V(s->ifc.shepherd.zoneRange), 64 * 256 / 3200 + 768);  // 773, not squared
  EXPECT_EQ(V(s->ifc.shepherd.targetXY), V(s->playerTgt));
  Turns(1);
  EXPECT_EQ(s->mode, PLSM_WALKING);
  int turns = 0;
  while (s->mode != PLSM_SHEPHERD && turns < 500) {
    Turns(1);
    ++turns;
  }
  ASSERT_EQ(s->mode, PLSM_SHEPHERD);
  EXPECT_LT(s->loc.SquareRangeTo(zone), 256u * 256u);
  EXPECT_EQ(s->specialShp, SHEP_SPR_HERD);
  Turns(1);
  EXPECT_EQ(V(s->flags) & PLSF_WORKING, PLSF_WORKING);
  EXPECT_EQ(V(s->pixCount), 0);
}

}  // namespace

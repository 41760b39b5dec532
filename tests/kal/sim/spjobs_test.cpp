// The class jobs step by step: the launcher's landing zone after levelling, where a farmer stands to
// fell a tree and what he does when it goes, the harvest's rhythm, the planting direction, and the
// ends of a shepherd's and a healer's job.
#include <gtest/gtest.h>

#include "kal/sim/species.h"
#include "tests/kal/sim/team_fixture.h"

using fixtures::V;
using teamfix::Centre;
using teamfix::Member;

namespace {

class SpJobsTest : public teamfix::TeamTest {
 protected:
  // A farmer of ability `a` at (30, 30), landed once.
  PlSpec* Farmer(SLONG a) { return Land(0, Member("Fay", RACE_HUMAN, CLASS_FARMER, UBYTE(a)), Centre(30, 30)); }
  // Puts him (back) on the job of the submode at (30, 30), his zone centred on himself.
  static void Job(PlSpec* f, SBYTE submode) {
    f->loc = Centre(30, 30);
    f->flags = PLSF_ON_PLANET;
    f->ifc.submode = submode;
    f->ifc.go = 1;
    f->ifcGo = PLSN_SPECIAL;
    f->mode = PLSM_FARMER;
    f->ifc.thingTgt.Invalidate();
    f->ifc.farmer.targetXY = Centre(30, 30);
    f->ifc.farmer.zoneRange = 1536 * 1536;
  }
};

// Once the pad spot of a launcher (128 west and 640 south of the foundation's centre) has been
// levelled, its nine tiles show the landing zone: the spot's tile block 150, the tile north of it
// 149 and the one north-west of that 148, each with orientation 0x87 and no minerals.
TEST_F(SpJobsTest, TheLevelledPadSpotOfALauncherShowsItsLandingZone) {
  PlSpec* a = OrderArchitect(BCID_LAUNCHER);
  ASSERT_NE(a, nullptr);
  for (SLONG ty = 28; ty <= 36; ++ty)
    for (SLONG tx = 30; tx <= 38; ++tx) kal.grid[ty][tx].minerals = 7;
  BuildUntilPhase(a, 3);
  ASSERT_EQ(a->ifc.builder.phase, 3) << "error " << int(a->error);
  const XY spot = a->ifc.builder.saveOriginalTgt + XY(-128, 640);
  const struct {
    XY at;
    SWORD block;
  } tiles[] = {{spot, 150}, {spot + XY(0, -256), 149}, {spot + XY(-256, -256), 148}};
  for (const auto& t : tiles) {
    const GridTile* g = t.at.GridtileAt();
    EXPECT_EQ(V(g->Block), t.block) << t.at.x << "," << t.at.y;
    EXPECT_EQ(V(g->Orientation), 0x87);
    EXPECT_EQ(V(g->minerals), 0);
  }
}

// He stands just west of the tree, mirrored, when it lies from north-west round through north and
// east to south-east of him; otherwise just north of it, unmirrored.
TEST_F(SpJobsTest, AFellerStandsBesideTheTreeFacingIt) {
  const struct {
    SLONG tx, ty;
    BBOOL mirrored;
  } cases[] = {
      {32, 30, 1},  // east: direction 512
      {30, 28, 1},  // north: 0
      {30, 32, 0},  // south: 1024
      {28, 30, 0},  // west: 1536
  };
  PlSpec* f = Farmer(50);
  for (const auto& c : cases) {
    Job(f, 2);
    if (!c.mirrored) f->flags |= PLSF_MIRROR;  // the flag is set or cleared, not left alone
    Plant* tree = fixtures::PlacePlant(Centre(c.tx, c.ty), 40);
    f->DoNewFarmer();
    ASSERT_EQ(f->ifc.thingTgt.IsPlant(), tree) << c.tx << "," << c.ty;
    const XY want = tree->loc + (c.mirrored ? XY(-32, 0) : XY(0, -32));
    EXPECT_EQ(V(f->sp), want) << c.tx << "," << c.ty;
    EXPECT_EQ((V(f->flags) & PLSF_MIRROR) != 0, c.mirrored) << c.tx << "," << c.ty;
    EXPECT_NE(V(f->flags) & PLSF_JOB_MOVE, 0);
    tree->loc.GridtileAt()->Remove(tree);
    tree->Free();
  }
}

// A tree felled by someone else while he chops at it is given up at once: he walks to the next.
TEST_F(SpJobsTest, AFellerWhoseTreeFallsUnderHimGoesToTheNext) {
  PlSpec* f = Farmer(50);
  Job(f, 2);
  Plant* first = fixtures::PlacePlant(Centre(31, 30), 40);
  Plant* next = fixtures::PlacePlant(Centre(30, 32), 40);
  f->ifc.thingTgt = first;
  f->flags |= PLSF_WORKING;
  f->pixCount = 50;
  f->ifc.farmer.freqCount = 50;
  first->ChopDown();
  ASSERT_TRUE(first->IsFallen());
  f->DoNewFarmer();
  EXPECT_EQ(f->ifc.thingTgt.IsPlant(), next);
  EXPECT_EQ(V(f->flags) & (PLSF_WORKING | PLSF_JOB_MOVE), PLSF_JOB_MOVE);
  EXPECT_EQ(V(f->sp), next->loc + XY(0, -32));
  EXPECT_EQ(f->ifc.go, 1);
}

// A farmer of ability 50 standing at his harvest shakes the trees every 30 - 50 / 4 = 18 turns.
TEST_F(SpJobsTest, AStandingHarvesterShakesTheTreesEveryFewTurns) {
  PlSpec* f = Farmer(50);
  Job(f, 0);
  f->seeds = 5;
  Plant* p1 = fixtures::PlacePlant(Centre(31, 30), 50);
  fixtures::PlacePlant(Centre(30, 31), 50);
  const struct {
    ULONG turn;
    UBYTE seeds;
  } steps[] = {{19, 5}, {35, 5}, {36, 6}, {37, 6}, {54, 7}};
  for (const auto& s : steps) {
    control.Turn = s.turn;
    f->DoNewFarmer();
    EXPECT_EQ(f->seeds, s.seeds) << "turn " << s.turn;
  }
  EXPECT_NE(p1->flags & PF_HARVEST, 0);
  EXPECT_EQ(f->ifc.go, 1);
}

// The planting step: the reach of the next step is drawn for only while a move runs; and each tile
// weighs the species' liking for its ground times half the ability, plus its nearness or (in half
// the scans) its farness. Waxleaf likes temperate flat ground 5 and hot flat ground -1; for a
// farmer of ability 100 (4 tiles' reach, 1024) a temperate tile 512 east weighs 250 + 512 = 762
// either way, a hot tile 256 west -50 + 256 = 206 or -50 + 768 = 718: he always goes east.
TEST_F(SpJobsTest, APlanterWeighsTheGroundAndDrawsHisReachOnlyWhileMoving) {
  for (SLONG ty = 24; ty <= 36; ++ty)
    for (SLONG tx = 24; tx <= 36; ++tx) kal.grid[ty][tx].Orientation = TERRAIN_SHALLOW;
  kal.grid[30][32].Orientation = TERRAIN_TEMPERATE_FLAT;
  kal.grid[30][29].Orientation = TERRAIN_HOT_FLAT;
  PlSpec* f = Farmer(100);
  ULONG drawsStill = 0, drawsMoving = 0;
  for (UWORD seed = 1; seed <= 12; ++seed) {
    for (BBOOL moving : {BBOOL(0), BBOOL(1)}) {
      control.Seed = seed;
      Job(f, 1);
      f->StopMoving();
      f->ifc.farmer.species = 2;
      f->seeds = 10;
      if (moving) f->ifcGo |= PLSN_MOVE;
      const ULONG before = fixtures::Draws();
      f->DoNewFarmer();
      const ULONG draws = fixtures::Draws() - before;
      ASSERT_EQ(f->ifc.go, 1) << "seed " << seed;
      if (!moving) {
        EXPECT_GT(V(f->tgt).x, f->loc.x) << "seed " << seed;
        drawsStill = draws;
      } else {
        drawsMoving = draws;
      }
    }
    EXPECT_EQ(drawsMoving, drawsStill + 1) << "seed " << seed;
  }
}

// A building's tile is no spot to plant on, and the planting step does not weigh it. In a zone of
// shallows whose one temperate tile lies 512 east, he walks east to it; with a building's
// foundation on that tile (rock, as a building's ground is) he has no spot at all and gives the job
// up, where he went on walking into the building, stopped at its edge, for good.
TEST_F(SpJobsTest, APlanterDoesNotWeighABuildingsTiles) {
  for (SLONG ty = 24; ty <= 36; ++ty)
    for (SLONG tx = 24; tx <= 36; ++tx) kal.grid[ty][tx].Orientation = TERRAIN_SHALLOW;
  kal.grid[30][32].Orientation = TERRAIN_TEMPERATE_FLAT;
  PlSpec* f = Farmer(100);
  for (const bool foundation : {false, true}) {
    if (foundation) {
      kal.grid[30][32].SetFoundation();  // its ground rock, as a building's is
      for (SLONG ty = 29; ty <= 31; ++ty)
        for (SLONG tx = 31; tx <= 33; ++tx)
          if (tx != 32 || ty != 30) kal.grid[ty][tx].Orientation = TERRAIN_SHALLOW;
    }
    for (UWORD seed = 1; seed <= 12; ++seed) {
      SCOPED_TRACE(testing::Message() << "seed " << seed << (foundation ? ", a foundation" : ""));
      control.Seed = seed;
      Job(f, 1);
      f->StopMoving();
      f->ifc.farmer.species = 2;
      f->seeds = 10;
      f->DoNewFarmer();
      EXPECT_EQ(f->ifc.go, foundation ? 0 : 1);
      if (!foundation) {
        EXPECT_GT(V(f->tgt).x, f->loc.x);
      }
    }
  }
}

// A planter on the edge of a building's foundation (a power distributor, three tiles a side,
// standing 256 about its centre at tile (32, 30)), outside the building, where he may not plant,
// with his zone beyond it (512 about the tile three east of the building's): the ground of his zone
// lies behind the building, and every step that way ends inside the building, where the walk stops
// him where he stood. He turns to a way clear of the building instead, works his way round it and
// plants; he stepped into it for good.
TEST_F(SpJobsTest, APlanterBesideABuildingStepsClearOfItAndPlants) {
  for (SLONG ty = 20; ty <= 40; ++ty)
    for (SLONG tx = 20; tx <= 44; ++tx) kal.grid[ty][tx].Orientation = TERRAIN_TEMPERATE_FLAT;
  Building* b = fixtures::PlaceBuilding(1, BCID_POWERSTATION, Centre(32, 30));
  ASSERT_NE(b, nullptr);
  PlSpec* f = Farmer(60);
  Job(f, 1);
  f->loc = XY(31 * 256 + 64, 30 * 256 + 128);
  ASSERT_TRUE(f->loc.GridtileAt()->IsFoundation());
  ASSERT_TRUE(f->loc.IsPassable(f->impassableBits, nullptr, f));
  f->ifc.farmer.targetXY = Centre(35, 30);
  f->ifc.farmer.zoneRange = 512 * 512;
  f->StopMoving();
  f->ifc.farmer.species = 2;
  f->seeds = UBYTE(2 * pSpecies[2].seeds);
  f->newMode = 0;
  const SWORD plants = kal.numPlants;
  int t = 0;
  for (; t < 2000 && kal.numPlants == plants; ++t, ++control.Turn) f->Update();
  EXPECT_LT(t, 2000) << "no plant";
  EXPECT_FALSE(f->loc.GridtileAt()->IsFoundation());
}

// A planter who has walked to his spot plants there only when the tile holds no plant at all: a
// dead one counts as much as a living one, and he looks for the next spot instead. On a bare tile
// a farmer of ability 60 plants for 105 - 60 = 45 turns.
TEST_F(SpJobsTest, APlanterPlantsOnlyOnATileWithoutAnyPlant) {
  for (SLONG ty = 24; ty <= 36; ++ty)
    for (SLONG tx = 24; tx <= 36; ++tx) kal.grid[ty][tx].Orientation = TERRAIN_TEMPERATE_FLAT;
  PlSpec* f = Farmer(60);
  for (BBOOL deadPlant : {BBOOL(0), BBOOL(1)}) {
    Job(f, 1);
    f->ifc.farmer.species = 2;
    f->seeds = UBYTE(2 * pSpecies[2].seeds);
    Plant* dead = deadPlant ? fixtures::PlacePlant(Centre(30, 30), 0) : nullptr;
    const XY start = f->loc;
    f->SetupMoveToSpecialTgt(start);  // arriving where he stands
    for (int t = 0; t < 20 && (f->flags & PLSF_JOB_MOVE) && f->sp == start; ++t, ++control.Turn) {
      f->Physics();
      f->DoNewFarmer();
    }
    if (deadPlant) {
      EXPECT_FALSE(f->flags & PLSF_WORKING);
      EXPECT_FALSE(f->sp == start) << "off to the next spot";
    } else {
      EXPECT_TRUE(f->flags & PLSF_WORKING);
      EXPECT_EQ(V(f->specialShp), FARM_SPR_PLANT);
      EXPECT_EQ(V(f->pixCount), 45);
    }
    if (dead) dead->Free();
  }
}

// A planter whose tile holds a plant already walks off to the next spot, at his pace, as a job
// move to a point that is left alone while he walks (kind 1, the job's kind: a kind that clears
// the goal would stop him on the next turn), stops there and plants. He stood, his walk into the
// zone over, with no pace: left to his own, he never left the spot and never planted again.
TEST_F(SpJobsTest, APlanterOnAPlantedTileWalksToTheNextSpotAndPlantsThere) {
  for (SLONG ty = 24; ty <= 36; ++ty)
    for (SLONG tx = 24; tx <= 36; ++tx) kal.grid[ty][tx].Orientation = TERRAIN_TEMPERATE_FLAT;
  PlSpec* f = Farmer(60);
  Job(f, 1);
  f->StopMoving();
  f->ifc.farmer.species = 2;
  f->seeds = UBYTE(2 * pSpecies[2].seeds);
  fixtures::PlacePlant(Centre(30, 30));
  const SWORD plants = kal.numPlants;
  f->newMode = 0;  // no order waiting: he is at his job
  // Not a turn on which a mover standing on ground it may not stand on (the plant's) is moved off.
  control.Turn = ULONG((1 - f->idx) & 31);
  f->Update();
  ASSERT_TRUE(f->flags & PLSF_JOB_MOVE);
  EXPECT_EQ(f->moveMode, PLSOM_MOVETOSPECIAL);
  EXPECT_EQ(V(f->setSpeed), V(f->MaxMoveSpeed()));
  EXPECT_EQ(V(f->tgt), V(f->sp));
  int t = 0;
  for (; t < 1000 && kal.numPlants == plants; ++t, ++control.Turn) f->Update();
  ASSERT_LT(t, 1000) << "no plant";
  EXPECT_EQ(f->seeds, pSpecies[2].seeds);
  EXPECT_NE(f->loc.GridtileAt(), Centre(30, 30).GridtileAt());
  EXPECT_NE(f->loc.GridtileAt()->GetLivePlant(0), nullptr);
}

// A planter in the shallows one tile east of his zone's centre (the zone 1536 about it): the
// zone's one dry tile, the centre, holds a plant. That tile has room for more waxleaf (fewer than
// its 5 neighbours), but he plants only on a tile with no plant at all, and never on shallows: he
// walked towards it and looked again, turn after turn, for good. He gives the job up instead, his
// seeds kept, also with a bare dry tile 8 tiles west (its nearest edge 1921 from the centre,
// outside the zone). A bare dry tile 5 tiles west, inside the zone but 6 tiles from him, beyond
// the 4 of his look, is a spot he may yet reach: his job goes on.
TEST_F(SpJobsTest, APlanterWhoseZoneHasNoBareDryTileGivesTheJobUp) {
  const struct {
    const char* what;
    SLONG bareTileX;  // 0: none
    bool givesUp;
  } cases[] = {
      {"no bare dry tile", 0, true},
      {"a bare dry tile 8 west, outside the zone", 22, true},
      {"a bare dry tile 5 west, inside the zone", 25, false},
  };
  PlSpec* f = Farmer(60);
  const UBYTE seeds = UBYTE(2 * pSpecies[2].seeds);
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    for (SLONG ty = 20; ty <= 40; ++ty)
      for (SLONG tx = 16; tx <= 40; ++tx) kal.grid[ty][tx].Orientation = TERRAIN_SHALLOW;
    kal.grid[30][30].Orientation = TERRAIN_TEMPERATE_FLAT;
    if (k.bareTileX) kal.grid[30][k.bareTileX].Orientation = TERRAIN_TEMPERATE_FLAT;
    if (!Centre(30, 30).GridtileAt()->GetAnyPlant(0)) fixtures::PlacePlant(Centre(30, 30));
    f->Tile()->RemoveIfHere(f);
    Job(f, 1);
    f->loc = Centre(31, 30);
    f->Tile()->Add(f);
    f->StopMoving();
    f->ifc.farmer.species = 2;
    f->seeds = seeds;
    f->newMode = 0;
    const SWORD plants = kal.numPlants;
    if (!k.givesUp) {
      f->DoNewFarmer();
      EXPECT_EQ(f->ifc.go, 1);
      EXPECT_TRUE(f->flags & PLSF_JOB_MOVE);
      continue;
    }
    int t = 0;
    for (; t < 4000 && f->ifc.go; ++t, ++control.Turn) f->Update();
    EXPECT_LT(t, 4000) << "still on the job";
    EXPECT_EQ(f->ifc.go, 0);
    EXPECT_EQ(V(kal.numPlants), plants);
    EXPECT_EQ(f->seeds, seeds);
  }
}

// A shepherd who has come to spare the stunned ends his job when only stunned creatures are about,
// rather than choosing one of them again every turn.
TEST_F(SpJobsTest, AShepherdSparingTheStunnedEndsWhenOnlyTheStunnedAreLeft) {
  PlSpec* s = Land(0, Member("Shep", RACE_HUMAN, CLASS_SHEPHERD, 50), Centre(30, 30));
  Creature* c = fixtures::PlaceCreature(Centre(32, 30), 1);
  c->state = CR_STASIS;
  c->pixCount = 100;
  ASSERT_TRUE(c->IsStasis());
  s->mode = PLSM_SHEPHERD;
  s->ifc.go = 1;
  s->ifcGo = PLSN_SPECIAL;
  s->ifc.submode = 2;
  control.Turn = 1;
  s->DoCowboy();
  EXPECT_EQ(s->ifc.go, 0);
  // Still shooting with the stasis gun of submode 1, the stunned creature is a target.
  s->ifc.go = 1;
  s->ifcGo = PLSN_SPECIAL;
  s->ifc.submode = 1;
  s->DoCowboy();
  EXPECT_EQ(s->ifc.thingTgt.IsCreature(), c);
}

// A shepherd of ability 50 (gun (50 - 1) / 25 = 1, the second gun) whose target is an enemy
// specialist 512 away fires at him, each shot costing his player 2 x 400 bad points; once that
// specialist has left the planet he is no target, and with no creature about the job ends. (No
// order names a specialist for a shepherd: the pointer offers him creatures only.)
TEST_F(SpJobsTest, AShepherdShootsAtASpecialistOnThePlanet) {
  PlSpec* s = Land(0, Member("Shep", RACE_HUMAN, CLASS_SHEPHERD, 50), Centre(30, 30));
  PlSpec* foe = Land(1, Member("Foe", RACE_HUMAN, CLASS_FARMER, 50), Centre(32, 30));
  s->ifc.submode = 1;
  s->StartAction(3, ULONG(foe->FlatIndex()), TT_PLS);
  s->ifc.go = 1;
  s->newMode = PLSN_SPECIAL;
  const Player& p = kal.players[0];
  for (int t = 0; t < 60 && s->ifc.cowboy.shots == 0; ++t, ++control.Turn) s->Update();
  ASSERT_GE(V(s->ifc.cowboy.shots), 1) << "go " << int(s->ifc.go) << " mode " << int(s->mode);
  EXPECT_EQ(V(s->ifc.cowboy.gunType), 1);
  EXPECT_EQ(V(p.ePointsGoodBad), -800 * SLONG(s->ifc.cowboy.shots));
  EXPECT_EQ(s->ifc.thingTgt.IsPls(), foe);
  // Waiting for the rocket, the foe is off the map.
  foe->flags = UWORD((foe->flags & ~PLSF_ON_PLANET) | PLSF_WAITING_ROCKET);
  s->flags = UWORD(s->flags & ~PLSF_WORKING);  // his shot's animation over
  control.Turn = 1;  // not a turn on which he may come to spare the stunned
  s->DoCowboy();
  EXPECT_EQ(s->ifc.go, 0);
}

// A shepherd standing in range of his quarry (768 away, his gun reaching 65 x 45 = 2925) aims
// while he reloads: on every turn his job move is over and his animation starts afresh, until the
// shot plays it through.
TEST_F(SpJobsTest, AnAimingShooterStartsHisAnimationAfreshEveryTurn) {
  PlSpec* s = Land(0, Member("Shep", RACE_HUMAN, CLASS_SHEPHERD, 50), Centre(30, 30));
  Creature* c = fixtures::PlaceCreature(Centre(33, 30), 1);
  s->mode = PLSM_SHEPHERD;
  s->ifc.go = 1;
  s->ifcGo = PLSN_SPECIAL;
  s->ifc.submode = 1;
  s->ifc.thingTgt = c;
  s->ifc.cowboy.gunType = 1;
  s->ifc.cowboy.gunRange = 65 * 45;
  s->ifc.cowboy.firingArc = SWORD(s->FiringArc());
  s->reload = 10;
  s->flags |= PLSF_JOB_MOVE;
  for (int t = 0; t < 3; ++t) {
    SCOPED_TRACE(t);
    s->mMs.current = 3;
    s->CowboyRanging(c, s->TrueRangeTo(c));
    EXPECT_EQ(V(s->mMs.current), 0);
    EXPECT_EQ(V(s->flags) & (PLSF_MIRROR | PLSF_JOB_MOVE | PLSF_WORKING), PLSF_MIRROR);
  }
  EXPECT_EQ(V(s->ifc.cowboy.shots), 0);
}

// A healer whose patient specialist has died gives up and does not raise him.
TEST_F(SpJobsTest, AHealerGivesUpADeadSpecialist) {
  PlSpec* s = Land(0, Member("Sci", RACE_HUMAN, CLASS_SCIENTIST, 80), Centre(30, 30));
  PlSpec* patient = Land(0, Member("Pat", RACE_HUMAN, CLASS_FARMER, 50), Centre(30, 30));
  Specialist& pc = kal.players[0].theShip.crew[patient->crewIDX];
  pc.currentStrength = 0;
  s->mode = PLSM_SCIENTIST;
  s->ifc.go = 1;
  s->ifcGo = PLSN_SPECIAL;
  s->ifc.submode = 1;
  s->ifc.thingTgt = patient;
  for (ULONG t = 0; t < 8; ++t) {
    control.Turn = t;
    s->DoScientist();
  }
  EXPECT_EQ(s->ifc.go, 0);
  EXPECT_EQ(V(pc.currentStrength), 0);
}

}  // namespace

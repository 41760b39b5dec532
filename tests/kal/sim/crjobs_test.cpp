// Creature jobs and orders: what an order on a thing means, collecting and building with wood,
// dragging, carrying by air, and the move order.
#include <gtest/gtest.h>

#include "kal/sim/species.h"
#include "tests/kal/sim/sim_fixture.h"
#include "tests/kal/sim/team_fixture.h"

using fixtures::V;
using teamfix::Centre;
using teamfix::Member;

namespace {

class CreatureJobTest : public teamfix::TeamTest {
 protected:
  Creature* Make(UBYTE player, UBYTE species, XY at) {
    Creature* c = fixtures::PlaceCreature(at, player);
    c->species = species;
    c->adultScale8 = 255;
    return c;
  }
  Plant* FelledTree(XY at) {
    Plant* p = fixtures::PlacePlant(at, 4);
    p->ChopDown();
    p->health = 0;
    p->wood = 5;
    return p;
  }
};

TEST_F(CreatureJobTest, AnOrderOnAThingMeansWhatTheCreaturesGenesAllow) {
  Creature* mule = Make(0, CRS_MULE, Centre(30, 30));
  Creature* crab = Make(0, CRS_CRAB, Centre(31, 30));
  Creature* dino = Make(0, CRS_DINO, Centre(32, 30));
  Creature* carrier = Make(0, CRS_BIRDDOMULE, Centre(33, 30));
  Creature* enemy = Make(1, CRS_FROG, Centre(34, 30));
  Creature* friendFrog = Make(0, CRS_FROG, Centre(35, 30));
  Plant* tree = fixtures::PlacePlant(Centre(36, 30), 20);
  Plant* felled = FelledTree(Centre(37, 30));
  Building* hut = fixtures::PlaceBuilding(0, BCID_SAWMILL, Centre(40, 40));
  hut->build = 1;  // damaged
  struct Case {
    Creature* who;
    Thing* on;
    BBOOL force;
    UBYTE expect;
  } cases[] = {
      {mule, tree, 0, CRU_CHOP},           {mule, felled, 0, CRU_COLLECT},  {crab, felled, 0, CRU_NOTHING},
      {crab, hut, 0, CRU_BUILD},           {mule, hut, 0, CRU_NOTHING},     {dino, enemy, 0, CRU_ATTACK},
      {dino, friendFrog, 0, CRU_NOTHING},  {dino, friendFrog, 1, CRU_ATTACK}, {dino, nullptr, 0, CRU_NOTHING},
      {carrier, friendFrog, 0, CRU_PICKUP}, {carrier, enemy, 0, CRU_ATTACK}, {mule, mule, 1, CRU_NOTHING},
      {friendFrog, enemy, 0, CRU_ATTACK},  {friendFrog, mule, 0, CRU_NOTHING},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.who->ActionOn(c.on, c.force, 0), c.expect) << c.who->GetName() << " on " << (c.on ? int(c.on->ttype) : -1);
  // Unexplored ground hides the thing unless the caller says otherwise.
  enemy->loc.GridtileAt()->explored = 0;
  EXPECT_EQ(dino->ActionOn(enemy, 0, 0), CRU_NOTHING);
  EXPECT_EQ(dino->ActionOn(enemy, 0, 1), CRU_ATTACK);
}

TEST_F(CreatureJobTest, AMuleTakesAStandingTreeToFellAndAFelledOneToFetch) {
  Creature* mule = Make(0, CRS_MULE, Centre(30, 30));
  Plant* tree = fixtures::PlacePlant(Centre(33, 30), 20);
  ASSERT_TRUE(mule->SetWorkingOn(tree));
  EXPECT_EQ(mule->mode, CRM_WORK);
  EXPECT_EQ(mule->target.IsPlant(), tree);
  EXPECT_EQ(tree->flags & PF_MARKED, PF_MARKED);
  EXPECT_EQ(V(mule->flags) & CRF_WORKING, CRF_WORKING);
  Plant* felled = FelledTree(Centre(35, 30));
  ASSERT_TRUE(mule->SetWorkingOn(felled));
  EXPECT_EQ(mule->utility.IsPlant(), felled);
  // A frog takes no such job, and its mode stays.
  Creature* frog = Make(0, CRS_FROG, Centre(31, 31));
  frog->mode = CRM_NOTHING;
  EXPECT_FALSE(frog->SetWorkingOn(felled));
  EXPECT_EQ(frog->mode, CRM_NOTHING);
}

TEST_F(CreatureJobTest, ABuilderPicksTheNearerOfAFelledTreeAndASawmillWithWood) {
  Building* site = fixtures::PlaceBuilding(0, BCID_FARM, Centre(50, 50));
  site->flags = 0;  // not built
  Building* mill = fixtures::PlaceBuilding(0, BCID_SAWMILL, Centre(40, 30));
  mill->Wood() = 3;
  Creature* crab = Make(0, CRS_CRAB, Centre(36, 30));
  crab->mode = CRM_NOTHING;
  // The sawmill is 4 tiles away; no felled tree: the sawmill.
  ASSERT_TRUE(crab->SetWorkingOn(site));
  EXPECT_EQ(crab->mode, CRM_BUILD);
  EXPECT_EQ(crab->utility.IsBuilding(), mill);
  EXPECT_EQ(V(crab->flags) & CRF_BUILDING_JOB, CRF_BUILDING_JOB);
  // A felled tree 2 tiles away is nearer.
  Plant* tree = FelledTree(Centre(34, 30));
  crab->flags = UWORD(crab->flags & ~CRF_BUILDING_JOB);
  ASSERT_TRUE(crab->SetWorkingOn(site));
  EXPECT_EQ(crab->utility.IsPlant(), tree);
}

// The builder's tree scan is a box scan: its two draws give the column and row directions (an odd
// draw walks backwards), and of two felled trees equally near the first one walked is kept. Trees
// one tile west and one tile east of the crab (squared range 65,536 each), no sawmill:
// seed 1 draws 0xE6 (even: columns west to east), then 0xE3: the west tree;
// seed 0x100 draws 0x2D (odd: columns east to west), then 0xE9: the east tree.
// Two draws either way, and nothing else on the way draws.
TEST_F(CreatureJobTest, ABuildersTreeScanDrawsItsDirectionAndKeepsTheFirstOfTwoTreesEquallyNear) {
  Building* site = fixtures::PlaceBuilding(0, BCID_FARM, Centre(50, 50));
  site->flags = 0;  // not built
  Plant* west = FelledTree(Centre(39, 30));
  Plant* east = FelledTree(Centre(41, 30));
  const struct {
    UWORD seed;
    Plant* tree;
  } cases[] = {{1, west}, {0x100, east}};
  for (const auto& k : cases) {
    SCOPED_TRACE(testing::Message() << "seed " << k.seed);
    Creature* crab = Make(0, CRS_CRAB, Centre(40, 30));
    crab->mode = CRM_NOTHING;
    control.Seed = k.seed;
    const ULONG draws = fixtures::Draws();
    ASSERT_TRUE(crab->SetWorkingOn(site));
    EXPECT_EQ(fixtures::Draws() - draws, 2u);
    EXPECT_EQ(crab->utility.IsPlant(), k.tree);
    EXPECT_EQ(crab->mode, CRM_BUILD);
  }
}

TEST_F(CreatureJobTest, ABuilderTakesWoodOnlyWhenTheDiskIsMade) {
  Building* mill = fixtures::PlaceBuilding(0, BCID_SAWMILL, Centre(40, 30));
  mill->Wood() = 3;
  Creature* crab = Make(0, CRS_CRAB, Centre(40, 30));
  crab->utility = mill;
  crab->flags |= CRF_BUILDING_JOB;
  crab->mflags |= MF_ARRIVED;
  // A pool full of effects made this turn gives none up: no disk, and the wood stays.
  for (int i = 0; i < MAX_EFFECTS; ++i) fixtures::PlaceEffect(Centre(1, 1), EF_SPARKLE)->tflags |= TF_NEW;
  EXPECT_FALSE(crab->ZeroJOB_BUILD(crab->Tile()));
  EXPECT_EQ(V(mill->Wood()), 3);
  EXPECT_FALSE(crab->IsDraggingStuff());
  // With room for the disk one wood goes.
  kal.effects[5].tflags = 0;
  crab->flags |= CRF_BUILDING_JOB;
  crab->utility = mill;
  EXPECT_TRUE(crab->ZeroJOB_BUILD(crab->Tile()));
  EXPECT_EQ(V(mill->Wood()), 2);
  EXPECT_TRUE(crab->IsDraggingStuff());
  Effect* disk = crab->utility.IsEffect();
  ASSERT_NE(disk, nullptr);
  EXPECT_EQ(disk->type, EF_DRAGWOODDISK);
}

TEST_F(CreatureJobTest, ACarrierWhoseLoadVanishedRestsInsteadOfDraggingNothing) {
  Creature* carrier = Make(0, CRS_BIRDDOMULE, Centre(30, 30));
  Creature* load = Make(0, CRS_FROG, Centre(30, 30));
  carrier->StartPickupThing(load);
  EXPECT_EQ(carrier->state, CR_PICKUP);
  EXPECT_EQ(carrier->target.IsCreature(), load);
  load->Free();
  carrier->mflags |= MF_ARRIVED;
  carrier->ZeroCR_PICKUP(carrier->Tile());
  EXPECT_EQ(carrier->state, CR_RESTING);
  EXPECT_FALSE(carrier->IsDraggingStuff());
}

TEST_F(CreatureJobTest, APickUpOrderOnAnotherSidesThingIsNotCarriedOut) {
  Creature* carrier = Make(0, CRS_BIRDDOMULE, Centre(30, 30));
  Creature* enemy = Make(1, CRS_FROG, Centre(31, 30));
  PlSpec* foe = Land(1, Member("Foe", RACE_HUMAN, CLASS_SHEPHERD), Centre(32, 30));
  const std::vector<UBYTE> before = Image();
  for (Thing* t : {static_cast<Thing*>(enemy), static_cast<Thing*>(foe)}) {
    Packet p{};
    p.SetPacket(PA_SET_SHEPHERD_THING, carrier->idx, t->ttype, t->idx, CRU_PICKUP);
    ExecutePlayerPacket(0, p);
    EXPECT_EQ(carrier->cua, CRU_NOTHING);
    EXPECT_NE(carrier->state, CR_PICKUP);
  }
  EXPECT_TRUE(Image() == before);
}

TEST_F(CreatureJobTest, AMoveOrderDropsTheLoadButACarrierFliesItThere) {
  Creature* mule = Make(0, CRS_MULE, Centre(30, 30));
  Plant* tree = FelledTree(Centre(30, 30));
  ASSERT_NE(mule->SetDraggingStuff(*tree, mule->Tile()), nullptr);
  EXPECT_TRUE(mule->IsDraggingStuff());
  mule->SetPlayerMoveTo(Centre(40, 40));
  EXPECT_FALSE(mule->IsDraggingStuff());
  EXPECT_EQ(mule->state, CR_MOVING);
  EXPECT_EQ(mule->cua, CRU_PATROL);
  EXPECT_EQ(V(mule->turf), Centre(40, 40));
  EXPECT_EQ(V(mule->memory), Centre(40, 40));
  EXPECT_EQ(mule->mode, CRM_NOTHING);

  Creature* carrier = Make(0, CRS_BIRDDOMULE, Centre(20, 20));
  Creature* load = Make(0, CRS_FROG, Centre(20, 20));
  carrier->StartPickupThing(load);
  carrier->mflags |= MF_ARRIVED;
  carrier->ZeroCR_PICKUP(carrier->Tile());
  ASSERT_TRUE(carrier->IsDraggingStuff());
  EXPECT_EQ(V(load->flags) & CRF_BEING_DRAGGED, CRF_BEING_DRAGGED);
  carrier->SetPlayerMoveTo(Centre(25, 25));
  EXPECT_TRUE(carrier->IsDraggingStuff());
  EXPECT_EQ(carrier->state, CR_PICKUP);
  EXPECT_EQ(V(carrier->flags) & CRF_BEING_EATEN, CRF_BEING_EATEN);  // put it down there
}

TEST_F(CreatureJobTest, ACarriedSpecialistStopsItsJob) {
  Creature* carrier = Make(0, CRS_BIRDDOMULE, Centre(30, 30));
  PlSpec* s = Land(0, Member("Ann", RACE_HUMAN, CLASS_FARMER), Centre(30, 30));
  s->ifc.go = 1;
  s->mode = PLSM_FARMER;
  ASSERT_EQ(carrier->SetDraggingStuff(*s, carrier->Tile()), s);
  EXPECT_EQ(s->mode, PLSM_CARRIED);
  EXPECT_EQ(s->ifc.go, 0);
  EXPECT_EQ(carrier->utility.IsPls(), s);
  // Effects cannot be dragged.
  Effect* e = fixtures::PlaceEffect(Centre(30, 30), EF_SPARKLE);
  EXPECT_EQ(carrier->SetDraggingStuff(*e, carrier->Tile()), nullptr);
}

TEST_F(CreatureJobTest, AMuleWithAFullSawmillAndNoFarmFindsNoWork) {
  Building* mill = fixtures::PlaceBuilding(0, BCID_SAWMILL, Centre(40, 30));
  mill->Wood() = mill->MaxSawmillWood();
  Creature* mule = Make(0, CRS_MULE, Centre(36, 30));
  const ULONG draws = control.RndCount;
  EXPECT_FALSE(mule->ZeroJOB_WORK(mule->Tile()));
  EXPECT_EQ(mule->state, CR_RESTING);
  EXPECT_EQ(V(control.RndCount) - draws, 1u);  // rnd(20) + 10
  EXPECT_GE(V(mule->pixCount), 10);
  EXPECT_LT(V(mule->pixCount), 30);
}

TEST_F(CreatureJobTest, AFelledTreeOnTheMulesTileIsDraggedToTheSawmill) {
  Building* mill = fixtures::PlaceBuilding(0, BCID_SAWMILL, Centre(40, 30));
  Creature* mule = Make(0, CRS_MULE, Centre(36, 30));
  Plant* tree = FelledTree(Centre(36, 30));
  EXPECT_TRUE(mule->ZeroJOB_WORK(mule->Tile()));  // takes the tree as its job
  EXPECT_EQ(mule->utility.IsPlant(), tree);
  mule->mflags |= MF_ARRIVED;
  EXPECT_TRUE(mule->ZeroJOB_WORK(mule->Tile()));  // picks it up and heads for the sawmill
  EXPECT_TRUE(mule->IsDraggingStuff());
  EXPECT_EQ(mule->target.IsBuilding(), mill);
  Effect* drag = mule->utility.IsEffect();
  ASSERT_NE(drag, nullptr);
  EXPECT_EQ(drag->type, EF_DRAGTREE);
  EXPECT_EQ(drag->thing.IsPlant(), tree);
  EXPECT_EQ(tree->flags & PF_DRAGGED, PF_DRAGGED);
}

// Two creatures that chose the same felled tree (or carcass) both walk to it; the first to
// arrive drags it off, and for the second it is gone: it leaves it to the first, with no second
// drag of the same load. A collector forgets it, as a load that has vanished, and looks for other
// work (here none: it rests); a builder gives the fetch up. The trunk's drag effect is nobody's (player 0, the effect defaults), whose
// ever creature drags it.
TEST_F(CreatureJobTest, ALoadIsDraggedByOneCreatureAtATime) {
  struct Case {
    const char* what;
    UBYTE species;  // of both creatures
    bool carcass;   // the load is a dead creature, not a felled tree
  };
  const Case cases[] = {{"two collectors, a trunk", CRS_MULE, false},
                        {"two builders, a trunk", CRS_CRAB, false},
                        {"two collectors, a carcass", CRS_MULE, true}};
  bool first = true;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    if (!first) TearDown(), SetUp();
    first = false;
    fixtures::PlaceBuilding(1, BCID_SAWMILL, Centre(40, 30));
    fixtures::PlaceBuilding(1, BCID_FARM, Centre(40, 36));
    kal.players[1].theBase.goopCapacity = 5000;
    const XY at = Centre(34, 30);
    Thing* load = nullptr;
    if (k.carcass) {
      Creature* dead = Make(WILD_PLAYER, CRS_FROG, at);
      dead->state = CR_BONES1;
      load = dead;
    } else {
      load = FelledTree(at);
    }
    Creature* both[2] = {Make(1, k.species, at), Make(1, k.species, at)};
    for (Creature* c : both) {
      c->utility = load;
      c->mflags |= MF_ARRIVED;
      if (k.species == CRS_CRAB) c->flags |= CRF_BUILDING_JOB;
    }
    const auto job = [&](Creature* c) {
      return k.species == CRS_CRAB ? c->ZeroJOB_BUILD(c->Tile()) : c->ZeroJOB_WORK(c->Tile());
    };
    EXPECT_TRUE(job(both[0]));
    ASSERT_TRUE(both[0]->IsDraggingStuff());
    EXPECT_FALSE(job(both[1]));
    EXPECT_FALSE(both[1]->IsDraggingStuff());
    if (k.species != CRS_CRAB) {
      EXPECT_NE(&both[1]->utility, load);  // forgotten, as a vanished load is
      EXPECT_EQ(both[1]->state, CR_RESTING);
    }
    int drags = 0;
    for (Effect& e : kal.effects)
      if (e.Valid() && e.type == EF_DRAGTREE) {
        ++drags;
        EXPECT_EQ(e.player, 0);
        EXPECT_EQ(&both[0]->utility, &e);
      }
    EXPECT_EQ(drags, k.carcass ? 0 : 1);
    if (k.carcass) {
      EXPECT_EQ(&both[0]->utility, load);
    }
  }
}

// A collector heads for the direction in which the most is to be had, and takes the best of it
// there. A mule (smarts 512: a scan of 1024) stands at (40, 40) with no felled tree on its tile;
// one lies a tile east of it (256 away: 1024 - 256 = 768 and the scan's plant bonus), two lie on
// the tile two west of it (512 away: 512 and the bonus each). The west sector weighs
// 2 x 512 + 2 x bonus against 768 + bonus: the mule takes a western one, where the best single
// tree would have sent it east.
TEST_F(CreatureJobTest, ACollectorHeadsWhereTheMostIsToBeHad) {
  fixtures::PlaceBuilding(0, BCID_SAWMILL, Centre(50, 40));
  Creature* mule = Make(0, CRS_MULE, Centre(40, 40));
  ASSERT_FALSE(mule->IsMemoryValid());
  Plant* east = FelledTree(Centre(41, 40));
  Plant* west[2] = {FelledTree(Centre(38, 40)), FelledTree(Centre(38, 40))};
  EXPECT_TRUE(mule->ZeroJOB_WORK(mule->Tile()));
  Plant* chosen = mule->utility.IsPlant();
  EXPECT_NE(chosen, east);
  EXPECT_TRUE(chosen == west[0] || chosen == west[1]);
}

// A picked-up trunk is walked into an undamaged destination at the offset (second draw - 192,
// first draw + 64). Seed 1 gives 0xE6 % 128 = 102, then 0xE3 % 128 = 99: (-93, 166).
TEST_F(CreatureJobTest, APickedUpTrunkIsWalkedIntoTheDestinationAtTwoDrawnOffsets) {
  Building* mill = fixtures::PlaceBuilding(0, BCID_SAWMILL, Centre(40, 30));
  mill->build = buildingBMax[BCID_SAWMILL][mill->stage];  // whole: a damaged one is walked into
  Creature* mule = Make(0, CRS_MULE, Centre(36, 30));
  Plant* tree = FelledTree(Centre(36, 30));
  mule->utility = tree;
  mule->mflags |= MF_ARRIVED;
  control.Seed = 1;
  const ULONG draws = control.RndCount;
  EXPECT_TRUE(mule->ZeroJOB_WORK(mule->Tile()));
  EXPECT_EQ(V(control.RndCount) - draws, 2u);
  EXPECT_EQ(mule->target.IsBuilding(), mill);
  EXPECT_EQ(V(mule->tgt.x), V(SWORD(mill->loc.x - 93)));
  EXPECT_EQ(V(mule->tgt.y), V(SWORD(mill->loc.y + 166)));
  // The place it was fetched from is remembered, so that it comes back for more.
  EXPECT_EQ(V(mule->memory.x), V(Centre(36, 30).x));
  EXPECT_EQ(V(mule->memory.y), V(Centre(36, 30).y));
  // A damaged destination is walked to as a building, without draws.
  mill->build = 10;
  mule->DropWhateverYouWereDragging();
  Plant* other = FelledTree(Centre(36, 30));
  mule->utility = other;
  mule->mflags |= MF_ARRIVED;
  const ULONG before = control.RndCount;
  EXPECT_TRUE(mule->ZeroJOB_WORK(mule->Tile()));
  EXPECT_EQ(V(control.RndCount), V(before));
  EXPECT_EQ(mule->tgtBuilding.IsBuilding(), mill);
}

// Timber goes to the sawmill when fill² + d(mill) + 1048576 < d(farm) + 4194304, where fill is
// the mill's wood less half its store (11 / 2 = 5 at stage 0) times 128, squared with its sign.
// The mill stands 2048 away (d 4194304), the farm 1024 (d 1048576): the right side is 5242880.
TEST_F(CreatureJobTest, TimberGoesToTheSawmillOnlyWhileItsStoreAndRangeBeatTheFarm) {
  Building* mill = fixtures::PlaceBuilding(0, BCID_SAWMILL, Centre(40, 30));
  Building* farm = fixtures::PlaceBuilding(0, BCID_FARM, Centre(28, 30));
  Creature* mule = Make(0, CRS_MULE, Centre(32, 30));
  mule->loc = mill->loc + XY(-2048, 0);
  ASSERT_EQ(V(farm->loc.x), V(SWORD(mule->loc.x - 1024)));
  ASSERT_EQ(V(farm->loc.y), V(mule->loc.y));
  Plant* tree = FelledTree(Centre(20, 20));
  struct Case {
    SLONG wood;
    Building* want;
  };
  // wood 0: -409600 + 4194304 + 1048576 = 4833280 < 5242880; wood 5: 5242880 is not less;
  // wood 10: 409600 more still.
  for (const Case& c : {Case{0, mill}, Case{5, farm}, Case{10, farm}}) {
    SCOPED_TRACE(c.wood);
    mill->Wood() = c.wood;
    mule->utility = tree;
    EXPECT_EQ(mule->ChooseNewDragToBuilding(mule->Base(), mill, farm), c.want);
  }
  // A carcass goes to the farm; with one building, that one; with nothing dragged, nowhere.
  Creature* carcass = Make(4, CRS_FROG, Centre(20, 22));
  mule->utility = carcass;
  EXPECT_EQ(mule->ChooseNewDragToBuilding(mule->Base(), mill, farm), farm);
  EXPECT_EQ(mule->ChooseNewDragToBuilding(mule->Base(), mill, nullptr), nullptr);
  mule->utility = tree;
  EXPECT_EQ(mule->ChooseNewDragToBuilding(mule->Base(), nullptr, farm), farm);
  EXPECT_EQ(mule->ChooseNewDragToBuilding(mule->Base(), mill, nullptr), mill);
  mule->utility.Invalidate();
  EXPECT_EQ(mule->ChooseNewDragToBuilding(mule->Base(), mill, farm), nullptr);
}

// A load on its way walks to a point beside the destination: x moved by -(second draw) - 128,
// y by first draw + 128. Seed 1 gives the draws 0xE6 % 126 = 104, then 0xE3 % 126 = 101.
TEST_F(CreatureJobTest, ALoadIsTakenToAPointBesideTheDestinationFromTwoDraws) {
  Building* mill = fixtures::PlaceBuilding(0, BCID_SAWMILL, Centre(40, 30));
  mill->build = buildingBMax[BCID_SAWMILL][mill->stage];  // whole: a damaged one is walked into
  Creature* mule = Make(0, CRS_MULE, Centre(36, 30));
  Plant* tree = FelledTree(Centre(36, 30));
  ASSERT_NE(mule->SetDraggingStuff(*tree, mule->Tile()), nullptr);
  mule->target.Invalidate();
  control.Seed = 1;
  const ULONG draws = control.RndCount;
  EXPECT_TRUE(mule->ZeroJOB_WORK(mule->Tile()));
  EXPECT_EQ(V(control.RndCount) - draws, 2u);
  EXPECT_EQ(mule->target.IsBuilding(), mill);
  const XY want(SWORD(40 * 256 + 128 - 101 - 128), SWORD(30 * 256 + 128 + 104 + 128));
  EXPECT_EQ(V(mule->tgt.x), V(want.x));
  EXPECT_EQ(V(mule->tgt.y), V(want.y));
}

}  // namespace

namespace {

TEST_F(CreatureJobTest, AWoodDiskIsBuiltInForTwentyPointsAStageAndTwenty) {
  Building* site = fixtures::PlaceBuilding(0, BCID_OPERATIONS, Centre(40, 40));
  site->build = 10;
  Building* mill = fixtures::PlaceBuilding(0, BCID_SAWMILL, Centre(30, 30));
  mill->stage = 1;
  mill->Wood() = 4;
  Creature* crab = Make(0, CRS_CRAB, Centre(40, 40));
  ASSERT_NE(crab->SetDragWoodDisk(*mill), nullptr);
  EXPECT_EQ(crab->utility.IsEffect()->state, 1);
  const SWORD effects = kal.numEffects;
  crab->ZeroCR_BUILDING(crab->Tile());
  EXPECT_EQ(V(site->build), 10 + 20 * 1 + 20);
  EXPECT_FALSE(crab->IsDraggingStuff());
  EXPECT_EQ(kal.numEffects, effects - 1);
  EXPECT_EQ(crab->state, CR_RESTING);
  // With its material gone the builder only rests.
  crab->flags |= CRF_DRAGGING;
  crab->utility.Invalidate();
  crab->ZeroCR_BUILDING(crab->Tile());
  EXPECT_EQ(V(site->build), 50);
  EXPECT_FALSE(crab->IsDraggingStuff());
}

// A building two or three tiles a side is listed on one of its tiles only; a builder brought to it
// stops on whichever of them it reaches first, and builds its load in there all the same: it
// stands on the building. A builder on a tile next to the building, or further off, stands on no
// building, builds nothing in and keeps its load. A sawmill (two a side) at the corner of tile
// (40, 40) stands on tiles 39 and 40 each way; an operations centre (three a side) at the middle
// of tile (50, 40) on 49 to 51 and 39 to 41.
TEST_F(CreatureJobTest, ABuilderBuildsItsLoadInFromAnyTileOfTheBuilding) {
  Building* mill = fixtures::PlaceBuilding(0, BCID_SAWMILL, XY(40 * 256, 40 * 256));
  Building* ops = fixtures::PlaceBuilding(0, BCID_OPERATIONS, Centre(50, 40));
  Building* store = fixtures::PlaceBuilding(0, BCID_SAWMILL, Centre(20, 20));
  store->Wood() = 10;
  struct Case {
    Building* b;
    SLONG tx, ty;
    bool builds;
  } cases[] = {{mill, 39, 39, true},  {mill, 40, 39, true},  {mill, 39, 40, true},  {mill, 40, 40, true},
               {mill, 41, 40, false}, {mill, 40, 38, false}, {mill, 42, 40, false}, {mill, 40, 37, false},
               {ops, 49, 39, true},   {ops, 51, 41, true},   {ops, 52, 40, false},  {ops, 50, 42, false},
               {ops, 53, 40, false},  {ops, 50, 43, false},  {ops, 47, 37, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "tile (" << k.tx << ", " << k.ty << ")");
    k.b->build = 10;
    Creature* crab = Make(0, CRS_CRAB, Centre(k.tx, k.ty));
    ASSERT_NE(crab->SetDragWoodDisk(*store), nullptr);
    crab->target = k.b;
    crab->ZeroCR_BUILDING(crab->Tile());
    EXPECT_EQ(V(k.b->build), k.builds ? 30 : 10);
    EXPECT_EQ(crab->IsDraggingStuff(), !k.builds);
    EXPECT_EQ(crab->state, CR_RESTING);
    crab->DropWhateverYouWereDragging();
  }
}

// A builder whose walk ends stuck ends its job wherever it stands, as every creature does: it
// stops what it was doing and rests 10 + rnd(20) updates (one draw; one update off by the end of
// the turn). A wood disk it carried is dropped and freed, a trunk dropped stays in the world as a
// free trunk, and nothing is built in, on the building, beside it or off it; one sent for wood
// takes none, on its sawmill or beside it. An operations centre at the middle of tile (40, 40)
// stands on 39 to 41; a sawmill (two a side) at the corner of tile (30, 30) stands on 29 and 30
// each way.
TEST_F(CreatureJobTest, ABuilderWhoseWalkEndsStuckStopsItsJobAndRests) {
  Building* ops = fixtures::PlaceBuilding(0, BCID_OPERATIONS, Centre(40, 40));
  Building* mill = fixtures::PlaceBuilding(0, BCID_SAWMILL, XY(30 * 256, 30 * 256));
  Building* store = fixtures::PlaceBuilding(0, BCID_SAWMILL, Centre(20, 20));
  store->Wood() = 10;
  enum Load { DISK, TRUNK, FETCHING };
  const struct {
    const char* what;
    Load load;
    SLONG tx, ty;
  } cases[] = {
      {"a disk, on the building", DISK, 41, 40},   {"a disk, beside the building", DISK, 42, 40},
      {"a disk, off the building", DISK, 43, 40},  {"a trunk, beside the building", TRUNK, 42, 40},
      {"sent for wood, on the sawmill", FETCHING, 30, 30}, {"sent for wood, beside the sawmill", FETCHING, 31, 30},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    ops->build = 10;
    mill->Wood() = 10;
    Creature* crab = Make(0, CRS_CRAB, Centre(k.tx, k.ty));
    crab->mode = CRM_BUILD;
    crab->state = CR_MOVING;
    crab->energy = 100;
    crab->lifeSpan = 10000;
    crab->health = crab->maxHealth = 100;
    Effect* load = nullptr;
    crab->SetupMove(crab->MaxMoveSpeed());
    if (k.load == FETCHING) {
      crab->utility = mill;
      crab->SetMoveToBuilding(mill);
    } else {
      if (k.load == DISK) {
        load = crab->SetDragWoodDisk(*store);
      } else {
        Plant* tree = FelledTree(Centre(k.tx, k.ty));
        load = static_cast<Effect*>(crab->SetDraggingStuff(*tree, crab->Tile()));
      }
      ASSERT_NE(load, nullptr);
      crab->target = ops;
      crab->SetMoveToBuilding(ops);
    }
    crab->flags |= CRF_BUILDING_JOB;
    crab->mflags |= MF_STUCK;
    const SWORD effects = kal.numEffects;
    const ULONG draws = fixtures::Draws();
    UWORD seed = control.Seed;
    const SLONG rest = simfix::NextDraw(seed, 20) + 10;
    control.Turn = (crab->idx & 1) ? 0 : 1;  // a thinking turn
    crab->Update();
    EXPECT_EQ(fixtures::Draws(), draws + 1);
    EXPECT_EQ(crab->state, CR_RESTING);
    EXPECT_EQ(V(crab->pixCount), rest - 1);
    EXPECT_FALSE(crab->flags & (CRF_BUILDING_JOB | CRF_MOVING));
    EXPECT_FALSE(crab->IsDraggingStuff());
    EXPECT_FALSE(crab->utility.Valid());
    EXPECT_FALSE(crab->target.Valid());
    EXPECT_EQ(V(ops->build), 10);
    EXPECT_EQ(V(mill->Wood()), 10);
    EXPECT_EQ(kal.numEffects, k.load == DISK ? effects - 1 : effects) << "a disk kept, or a trunk lost";
    if (k.load == TRUNK) {
      EXPECT_EQ(load->type, EF_FREEDRAGTREE);
    }
    crab->DropWhateverYouWereDragging();  // whatever a failing case left it carrying
    crab->Tile()->Remove(crab);           // the next case's builder leads its tile
    crab->Free();
  }
}

// A disk fetched from a sawmill carries the mill's stage: its state (the wood it builds in) and
// the held frame it is drawn with, which stays while it is dragged.
TEST_F(CreatureJobTest, AWoodDiskShowsAndCarriesTheSawmillsStage) {
  Building* mill = fixtures::PlaceBuilding(0, BCID_SAWMILL, Centre(30, 30));
  for (UBYTE stage : {UBYTE(0), UBYTE(2), UBYTE(3)}) {
    SCOPED_TRACE(int(stage));
    mill->stage = stage;
    Creature* crab = Make(0, CRS_CRAB, Centre(30, 30));
    Effect* disk = crab->SetDragWoodDisk(*mill);
    ASSERT_NE(disk, nullptr);
    EXPECT_EQ(disk->type, EF_DRAGWOODDISK);
    EXPECT_EQ(disk->state, SBYTE(stage));
    EXPECT_EQ(disk->mMs.current, stage);
    EXPECT_EQ(disk->mMs.delta, 0);
    disk->Update();
    disk->Update();
    EXPECT_EQ(disk->mMs.current, stage);
    EXPECT_EQ(disk->state, SBYTE(stage));
  }
}

TEST_F(CreatureJobTest, AGroupMoveSendsTheCreaturesAndTheChosenSpecialists) {
  Creature* a = Make(0, CRS_FROG, Centre(30, 30));
  Creature* b = Make(0, CRS_MULE, Centre(31, 30));
  PlSpec* s0 = Land(0, Member("Ann", RACE_HUMAN, CLASS_FARMER), Centre(32, 30));
  PlSpec* s1 = Land(0, Member("Bob", RACE_HUMAN, CLASS_FARMER), Centre(33, 30));
  SWORD list[2] = {a->idx, b->idx};
  Packet::dataBlast = list;
  Packet::dataBlastSize = sizeof list;
  Packet p{};
  p.SetPacket(PA_GROUP, 0, SWORD(Centre(50, 50).x), SWORD(Centre(50, 50).y), 2, 0x02);  // slot 1 only
  ExecutePlayerPacket(0, p);
  Packet::dataBlast = nullptr;
  Packet::dataBlastSize = 0;
  EXPECT_EQ(a->cua, CRU_PATROL);
  EXPECT_EQ(b->cua, CRU_PATROL);
  EXPECT_EQ(V(a->turf), Centre(50, 50));
  EXPECT_EQ(s0->newMode, 0);
  EXPECT_EQ(s1->newMode, PLSN_MOVE);
  // Released: no order any more.
  p.SetPacket(PA_GROUP, 2, 0, 0, 2, 0);
  Packet::dataBlast = list;
  Packet::dataBlastSize = sizeof list;
  ExecutePlayerPacket(0, p);
  Packet::dataBlast = nullptr;
  Packet::dataBlastSize = 0;
  EXPECT_EQ(a->cua, CRU_NOTHING);
  EXPECT_EQ(b->cua, CRU_NOTHING);
}

}  // namespace

namespace {

// A felled tree dragged from the next tile leaves its own tile's list, and a builder that puts
// the trunk into a building leaves no freed plant listed anywhere.
TEST_F(CreatureJobTest, ADraggedTrunkLeavesItsOwnTileAndABuiltOneNoTileAtAll) {
  Building* lab = fixtures::PlaceBuilding(0, BCID_GENELAB, Centre(40, 30));
  lab->build = 10;
  Plant* p = FelledTree(Centre(41, 33));
  Creature* crab = Make(0, CRS_CRAB, Centre(40, 33));
  ASSERT_NE(crab->SetDraggingStuff(*p, crab->Tile()), nullptr);
  SLONG count = 0;
  EXPECT_FALSE(Centre(41, 33).GridtileAt()->IsThingHere(*p));
  EXPECT_TRUE(Centre(41, 33).GridtileAt()->IsListSound(count));
  EXPECT_TRUE(crab->Tile()->IsListSound(count));
  // At the building the trunk is used up: the builder's tile stays sound and holds no plant.
  crab->TransportIt(lab->loc, 0);
  crab->ZeroCR_BUILDING(crab->Tile());
  EXPECT_FALSE(p->Valid());
  EXPECT_TRUE(crab->Tile()->IsListSound(count));
  for (Thing* t = &crab->Tile()->things; t; t = &t->next) EXPECT_NE(t->ttype, TT_PLANT);
}

}  // namespace

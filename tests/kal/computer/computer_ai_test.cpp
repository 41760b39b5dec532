// The computer player's map scans (walk orders and draws), its build choices, its specialists'
// duties and its creature production, on small hand-made games.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include <vector>

#include "kal/computer/compscans.h"
#include "kal/computer/scripted.h"
#include "kal/core/packet.h"
#include "kal/sim/handlers.h"
#include "kal/sim/plspec.h"
#include "tests/kal/computer/build_fixture.h"
#include "tests/kal/computer/computer_fixture.h"
#include "kal/app/turn.h"

using teamfix::Centre;
using teamfix::Member;

namespace {

// ---- scans ------------------------------------------------------------------------------------

class SampleRecorder : public PointSample {
 public:
  std::vector<XY> seen;
  SampleRecorder(XY origin, ULONG rng, UBYTE sectors) : PointSample(origin, rng, sectors) {}
  SampleRecorder(XY origin, ULONG rng, ULONG chunk) : PointSample(origin, rng, chunk, 0) {}
  void PerGrid() override { seen.push_back(tgt); }
};

TEST_F(ComputerTest, APointSampleGoesOnceAroundFromSouthWestWithoutDrawing) {
  const XY o = Centre(64, 64);
  SampleRecorder s(o, 2560, UBYTE(8));
  EXPECT_EQ(Draws([&] { s.Do(); }), 0u);
  // Directions 1280, 1536, 1792, 0, 256, 512, 768, 1024 (clockwise from north); the diagonal
  // offsets are 2560 * sin 45 degrees, floored.
  const SWORD d[8][2] = {{-1811, 1810}, {-2560, 0}, {-1811, -1811}, {0, -2560},
                         {1810, -1811}, {2560, 0},  {1810, 1810},   {0, 2560}};
  ASSERT_EQ(s.seen.size(), 8u);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(s.seen[i], XY(SWORD(o.x + d[i][0]), SWORD(o.y + d[i][1]))) << i;
  // By chunk size: 1024 * 326 / 2304 = 144 units of direction a sample; 2048 / 144 rounds up to 15.
  SampleRecorder byChunk(o, 2304, ULONG(1024));
  byChunk.Do();
  EXPECT_EQ(byChunk.sectorSize, 144);
  EXPECT_EQ(byChunk.seen.size(), 15u);
  // A chunk too small for one unit samples every 256.
  SampleRecorder tiny(o, 2304, ULONG(1));
  tiny.Do();
  EXPECT_EQ(tiny.seen.size(), 8u);
}

TEST_F(ComputerTest, ANewBaseGoesToTheBestScoredSampleAndEachAcceptedPointDrawsTwice) {
  control.NoPlayers = 2;
  kal.players[1].computer = 1;
  Personality& per = computers[1].personality;
  per.distanceBetweenBases = 12;
  per.distanceFromEnemyBases = 20;
  per.newBaseScoreRange = 2;  // 13 points within 512 of a sample, 30 each on land
  const XY o = Centre(100, 100);
  kal.grid[100][110].minerals = 50;  // the eastern sample's own tile
  NewBaseScan scan(o, 2560, 1, 8);
  EXPECT_EQ(Draws([&] { scan.Do(); }), 16u);
  EXPECT_TRUE(scan.foundAThing);
  EXPECT_EQ(scan.bestLoc, XY(SWORD(o.x + 2560), o.y));
  EXPECT_EQ(scan.bestScore, 13u * 30 + 50);
  // Distances count from each sample point. The player's own base 0 lies 1280 east of the centre:
  // the east sample is 1280 from it (1280 + 768 < 3072), the north-east one 1887 ((530, 1811)),
  // both too close; the north one is 2862 away ((1280, 2560)) and stays. The person's centre lies
  // 6400 south: the south sample is 3840 from it and the two southern diagonals 4934 ((1810, 4590)),
  // all below 5120. West, north-west and north remain; the north one's tile carries 50 minerals.
  kal.players[1].theBase.center = Centre(105, 100);
  kal.players[0].theBase.center = Centre(100, 125);
  kal.players[0].theBase.numBuildings = 0;
  kal.grid[100][110].minerals = 0;
  kal.grid[90][100].minerals = 50;
  NewBaseScan near(o, 2560, 1, 8);
  EXPECT_EQ(Draws([&] { near.Do(); }), 6u);
  EXPECT_TRUE(near.foundAThing);
  EXPECT_EQ(near.bestLoc, XY(o.x, SWORD(o.y - 2560)));
  EXPECT_EQ(near.bestScore, 13u * 30 + 50);
  // The player's own base right at the centre no longer rejects every sample: all lie 2560 away.
  kal.players[1].theBase.center = o;
  kal.players[0].theBase.center = Centre(200, 200);
  NewBaseScan atCentre(o, 2560, 1, 8);
  EXPECT_EQ(Draws([&] { atCentre.Do(); }), 16u);
  EXPECT_TRUE(atCentre.foundAThing);
}

TEST_F(ComputerTest, BoxScansDrawTwiceEachAndOncePerInnerScan) {
  // Sea everywhere near the point: a plant scan finds no species, a mine scan no land.
  fixtures::WaterRect(40, 40, 12, 12);
  EXPECT_EQ(Draws([&] {
              PlantScan plants(Centre(46, 46), 1280, 1, 1);
              plants.Do();
              EXPECT_EQ(plants.bestType, 12);
              EXPECT_FALSE(plants.foundAThing);
            }),
            2u);
  EXPECT_EQ(Draws([&] {
              MineScan wet(Centre(46, 46), 256, 3);
              wet.Do();
              EXPECT_FALSE(wet.foundAThing);
            }),
            2u);
  // On clean land a mine scan of range 256 visits five tiles, each with a mineral scan of its own.
  for (auto& row : kal.grid)
    for (GridTile& g : row) g.minerals = 0;
  EXPECT_EQ(Draws([&] {
              MineScan dry(Centre(90, 90), 256, 3);
              dry.Do();
              EXPECT_FALSE(dry.foundAThing);  // no minerals anywhere: no sum beats 0
            }),
            12u);
  // A tree count is one box scan.
  GuardPoint gp;
  gp.loc = Centre(90, 90);
  fixtures::PlacePlant(Centre(91, 90));
  fixtures::PlacePlant(Centre(96, 90));  // 1536 away: out of range
  SLONG trees = 0;
  EXPECT_EQ(Draws([&] { trees = gp.TreesHere(); }), 2u);
  EXPECT_EQ(trees, 1);
}

// A mine goes only where minerals lie under it: the rich tile carries a plant, so no mine can stand
// on it, and the places beside it with the rich tile merely in reach are no mine sites either
// (the builder's site check refuses them); the poor deposit takes the mine.
TEST_F(ComputerTest, AMineScanProposesOnlySitesWithMineralsUnderTheMine) {
  for (auto& row : kal.grid)
    for (GridTile& g : row) g.minerals = 0;
  kal.grid[50][50].minerals = 100;
  fixtures::PlacePlant(Centre(50, 50));
  kal.grid[50][56].minerals = 10;
  MineScan scan(Centre(53, 50), 1024, 3);
  scan.Do();
  ASSERT_TRUE(scan.foundAThing);
  EXPECT_EQ(fixtures::V(scan.mostMinerals), 10u);  // the rich tile is out of reach of the poor one
  EXPECT_EQ(scan.bestPos.IsFoundationSiteWrong(3, BCID_MINE), 0);
  EXPECT_LE(std::abs((scan.bestPos.x >> 8) - 56), 1);
  EXPECT_LE(std::abs((scan.bestPos.y >> 8) - 50), 1);
  // Without the poor deposit there is no mine site at all.
  kal.grid[50][56].minerals = 0;
  MineScan none(Centre(53, 50), 1024, 3);
  none.Do();
  EXPECT_FALSE(none.foundAThing);
}

TEST_F(ComputerTest, TheAwarenessScanCountsEnemiesAndOwnCreaturesByTheirJobs) {
  Computer& c = computers[1];
  BaseScan bs{};
  bs.baseNo = 1;
  bs.center = Centre(60, 60);
  bs.rng = 1024;
  bs.tilesPrTurn = 255;
  Creature* own = fixtures::PlaceCreature(Centre(60, 61), 1);
  own->species = CRS_CRAB;
  creatureInfo[own->idx].SetJob(C_JOB_BUILD);
  Creature* wild = fixtures::PlaceCreature(Centre(61, 60), WILD_PLAYER);
  wild->species = CRS_DINO;
  fixtures::PlaceBuilding(0, BCID_GENELAB, Centre(58, 58));  // stage 0
  Plant* plant = fixtures::PlacePlant(Centre(62, 60));       // east of the centre: octant 2
  BaseAwarenessScan scan(bs, bs.center, bs.rng, 1);
  EXPECT_EQ(Draws([&] { EXPECT_TRUE(scan.Do()); }), 0u);
  const BaseAwareness& a = c.baseAwareness[1];
  EXPECT_EQ(fixtures::V(a.friendlyCreatures), 1);
  EXPECT_EQ(fixtures::V(a.myBuild), 70u);
  EXPECT_EQ(fixtures::V(a.myDefence), 70u);
  EXPECT_EQ(fixtures::V(a.enemyCreatures), 1);
  EXPECT_EQ(fixtures::V(a.enemyAttack), 80u);
  EXPECT_EQ(fixtures::V(a.enemyDefence), 55u);
  EXPECT_EQ(fixtures::V(a.enemyBuildings), 1);
  EXPECT_EQ(fixtures::V(a.buildingThreat), 150u);
  EXPECT_EQ(fixtures::V(a.treesInForest), 1u);
  for (int o = 0; o < 8; ++o) EXPECT_EQ(fixtures::V(a.forestDir[o]), o == 2 ? plant->Species().wood : 0) << o;
  EXPECT_TRUE(bs.finished);
}

// ---- build priorities -------------------------------------------------------------------------

TEST_F(BuildTest, AnArchitectBuildsAMineThenAPowerStationThenAGeneLabThenAFarm) {
  Computer& c = computers[1];
  Pass();
  ASSERT_EQ(OrderedType(), BCID_MINE);
  EXPECT_EQ(c.buildingInProgress[BCID_MINE], 1);
  Complete();  // the mine is booked in base 1
  EXPECT_EQ(c.buildingInProgress[BCID_MINE], 0);
  EXPECT_EQ(c.buildingInBase[0], 1);
  EXPECT_EQ(fixtures::V(c.lastBuildingBuilt), fixtures::V(c.computerTurn));
  Pass();  // the base has no main power station
  ASSERT_EQ(OrderedType(), BCID_POWERSTATION);
  Building* ps = Complete();
  Pass();
  EXPECT_EQ(c.mainPowerstation[1], ps->idx % 64);
  ASSERT_EQ(OrderedType(), BCID_GENELAB);  // its hold-off has run out by now
  Complete();
  Pass();
  ASSERT_EQ(OrderedType(), BCID_FARM);  // 170 beats everything else buildable at tech level 2
  EXPECT_EQ(c.buildingInProgress[BCID_FARM], 1);
  EXPECT_NE(Output().find("Player 1, spec Arch, is building a"), std::string::npos);
}

// A computer player wiped out (its buildings all gone), or whose player left the game, is out of
// it: its turn does nothing more. In the game, over 200 turns its idle architect is sent to build
// the mine and its attack waves take the three fighters of its staging point to player 0; out of
// it, over the same turns, no order leaves it, no wave goes, and nothing of its record or of its
// creatures moves. (A rival razed by its neighbours sent a wave every thousand turns to the end.)
TEST_F(BuildTest, AComputerPlayerOutOfTheGameDoesNothingMore) {
  bool first = true;
  for (const bool out : {false, true}) {
    SCOPED_TRACE(out ? "out of the game" : "in the game");
    if (!first) TearDown(), SetUp();
    first = false;
    Computer& c = computers[1];
    kal.planet.computerStartOnTurn[0] = 0;
    c.oneTimeSteps = Computer::SET_UP | Computer::INITIAL_ACTIONS | Computer::INITIAL_CREATURE_ACTIONS;
    c.personality.creaturesPerGuardPoint = 3;
    c.personality.delayBetweenAttacks = 1;
    XY stage = Centre(30, 40);
    c.gPoints[5].SetupPoint(stage, 1, GPOINT_STAGE);
    for (int k = 0; k < 3; ++k) {
      Creature* f = fixtures::PlaceCreature(Centre(30 + k, 42), 1);
      creatureInfo[f->idx].SetJob(C_JOB_FIGHT);
      c.gPoints[5].AddCreature(SWORD(f->idx));
    }
    c.AttackHumanPlayer();
    if (out) kal.players[1].Invalidate();
    std::vector<UBYTE> before(sizeof c);
    std::memcpy(before.data(), static_cast<const void*>(&c), sizeof c);
    const std::vector<UBYTE> world = Image();
    std::vector<Packet> orders;
    computerOrderSink = &orders;
    for (control.Turn = 0; control.Turn < 200; ++control.Turn) c.Update();
    computerOrderSink = nullptr;
    if (out) {
      EXPECT_TRUE(orders.empty());
      EXPECT_EQ(std::memcmp(before.data(), static_cast<const void*>(&c), sizeof c), 0);
      control.Turn = 0;
      EXPECT_TRUE(Image() == world);
    } else {
      ASSERT_FALSE(orders.empty());
      EXPECT_EQ(orders[0].Action, PA_IFC_MOVE_GO);
      EXPECT_EQ(orders[0].Z, BCID_MINE << 8);
      EXPECT_NE(fixtures::V(c.lastAttackLaunched), 0u);
      EXPECT_EQ(fixtures::V(c.gPoints[0].creaturesHere), 3);
    }
  }
}

// With no mine site anywhere the player can build nothing but a mine: no power station is ordered
// (the order check would refuse it) and no site is sought for one, pass after pass.
TEST_F(BuildTest, NoSiteIsSoughtForATypeThePlayerCannotBuildYet) {
  for (auto& row : kal.grid)
    for (GridTile& g : row) g.minerals = 0;
  ASSERT_FALSE(kal.players[1].theBase.IsBuildable(BCID_POWERSTATION));
  for (int pass = 0; pass < 3; ++pass) {
    Pass();
    EXPECT_EQ(OrderedType(), 255) << pass;
    EXPECT_EQ(computers[1].buildingInProgress[BCID_POWERSTATION], 0) << pass;
  }
  EXPECT_EQ(Output().find("pwrScan"), std::string::npos);
  EXPECT_NE(Output().find("has been through the best location loop more than 10 times"), std::string::npos);
}

TEST_F(BuildTest, TooLittlePowerOrdersTheOnlyBuildablePowerGeneratorAndAWaitWhileOneIsUnderWay) {
  Computer& c = computers[1];
  c.personality.pwrWanted = 20;
  Building* mine = fixtures::PlaceBuilding(1, BCID_MINE, Centre(44, 34));
  Building* ps = fixtures::PlaceBuilding(1, BCID_POWERSTATION, Centre(40, 40));
  c.SlapDownBuilding(mine);
  c.SlapDownBuilding(ps);
  // Need 1 (the mine), output 0 (a stage 0 power station): wind needs tech level 6, so solar.
  Pass();
  EXPECT_EQ(OrderedType(), BCID_SOLAR);
  EXPECT_EQ(c.buildingInProgress[BCID_SOLAR], 1);
  // With a solar collector under way (the architect walking to it) nothing more is done about
  // power: a second architect builds the gene lab.
  arch->mode = PLSM_WALKING;
  PlSpec* second = Land(1, Member("Arch2", 1, CLASS_ARCHITECT, 50, 40), Centre(46, 30));
  ASSERT_NE(second, nullptr);
  Pass();
  EXPECT_EQ(c.buildingInProgress[BCID_SOLAR], 1);
  const PacketData d = c.specPackets[second->idx % 5];
  EXPECT_EQ(UWORD(d.Z) >> 8, BCID_GENELAB);
  // Once no architect is on it, the solar collector counts as abandoned.
  arch->mode = PLSM_WAITING;
  arch->newMode = 0;
  arch->ifc.builder.object = BCID_FARM;
  c.UpdateSpecialists();
  EXPECT_EQ(c.buildingInProgress[BCID_SOLAR], 0);
}

// An architect who ran from danger leaves his power station a foundation (187 of 240 points),
// booked as the base's main one. The power is short and the base has a power station, and the
// goop (5000) is above the mine's capacity (600) less 50, but neither solar nor a goop vat can be
// built before the power station stands (nor wind, before solar): instead of waiting on them for
// good the architect goes on to the best choice, finishing the foundation (a repair worth
// 2 x 150 = 300; the base may build nothing else), and does so.
TEST_F(BuildTest, APowerStationLeftAFoundationIsFinishedRatherThanWaitedOn) {
  Computer& c = computers[1];
  Building* mine = fixtures::PlaceBuilding(1, BCID_MINE, Centre(44, 34));
  Building* ps = fixtures::PlaceBuilding(1, BCID_POWERSTATION, Centre(40, 40));
  ps->flags = 0;
  ps->build = 187;
  TheBase& tb = kal.players[1].theBase;
  tb.builtStuff[BCID_POWERSTATION]--;
  tb.goopCapacity = 600;
  c.SlapDownBuilding(mine);
  c.SlapDownBuilding(ps);
  ASSERT_FALSE(tb.IsBuildable(BCID_SOLAR));
  ASSERT_FALSE(tb.IsBuildable(BCID_GOOPVAT));
  std::vector<Packet> orders = PassCollectingOrders();
  ASSERT_EQ(orders.size(), 1u);
  EXPECT_EQ(orders[0].Action, PA_IFC_MOVE_GO);
  EXPECT_EQ(orders[0].X, arch->idx);
  EXPECT_EQ(orders[0].Y, 10);
  EXPECT_EQ(orders[0].Z, SWORD(0x0E00 + (ps->idx & 0xFF)));
  EXPECT_EQ(orders[0].A, ps->loc.x);
  EXPECT_EQ(orders[0].B, ps->loc.y);
  ExecuteComputerOrder(1, orders[0]);
  for (int t = 0; t < 5000 && !ps->IsBuilt(); ++t) {
    simulation_step();
    ++control.Turn;
  }
  EXPECT_TRUE(ps->IsBuilt());
  EXPECT_EQ(ps->build, 240);
  EXPECT_TRUE(tb.IsBuildable(BCID_SOLAR));
}

TEST_F(BuildTest, TheArchitectsBookkeepingIndexesOnlyBuildingTypesAndOwnBuildings) {
  Computer& c = computers[1];
  c.personality.changingBase = 1;  // no new orders: only the bookkeeping runs
  Building* theirs = fixtures::PlaceBuilding(2, BCID_POWERSTATION, Centre(70, 70));
  // Another architect is on the power station meanwhile.
  PlSpec* busy = Land(1, Member("Arch2", 1, CLASS_ARCHITECT, 50, 40), Centre(46, 30));
  ASSERT_NE(busy, nullptr);
  busy->mode = PLSM_WALKING;
  busy->ifc.builder.object = BCID_POWERSTATION;
  struct Case {
    SBYTE object;
    Building* target;
    UBYTE error;
  } cases[] = {{-1, theirs, PLSERR_NONE}, {BCID_POWERSTATION, theirs, PLSERR_NONE}, {-1, nullptr, PLSERR_WATER},
               {100, nullptr, PLSERR_NONE}};
  for (const Case& k : cases) {
    arch->mode = PLSM_WAITING;
    arch->ifc.builder.object = k.object;
    arch->error = k.error;
    if (k.target)
      arch->ifc.thingTgt = k.target;
    else
      arch->ifc.thingTgt.Invalidate();
    c.buildingInProgress[BCID_POWERSTATION] = 1;
    Pass();
    EXPECT_EQ(arch->ifc.builder.object, 14) << int(k.object);
    EXPECT_EQ(arch->error, PLSERR_NONE);
    EXPECT_EQ(c.mainPowerstation[1], COMP_NO_SLOT) << int(k.object);
    EXPECT_EQ(c.buildingInProgress[BCID_POWERSTATION], 1) << int(k.object);
  }
}

TEST_F(BuildTest, ASiteSearchThatFailsElevenTimesBacksTheTypeOffAndGivesNothingToBuild) {
  fixtures::WaterRect(0, 0, MAP_TILES - 1, MAP_TILES - 1);
  BuildPriority bp(&computers[1]);
  BestBuilding bb;
  // Eleven mine scans from the drop site, ranges 3584 to 8704: no land, so no inner scans.
  EXPECT_EQ(Draws([&] { bb = bp.FindBestLoc(BCID_MINE, 1); }), 22u);
  EXPECT_EQ(bb.type, COMP_BUILDING_TYPES);
  EXPECT_EQ(bb.loc, kal.players[1].dropSite);
  EXPECT_EQ(fixtures::V(computers[1].doNotUpgrade[BCID_MINE]), 2000);
  EXPECT_NE(Output().find("has been through the best location loop more than 10 times... Turn 0\n"),
            std::string::npos);
  // Build treats it as nothing to build.
  EXPECT_EQ(bp.Build(arch, BCID_MINE, 1), 0);
}

// The search for the better of a solar collector and a wind generator shows the work screen after
// each look: once when the first look finds a site, eleven times when none ever does. The line on
// a search that failed names the kind sought by the text table's entry 139 + 15.
TEST_F(BuildTest, TheSolarOrWindSearchShowsTheWorkScreenAfterEachLook) {
  static SLONG shown;
  shown = 0;
  void (*kept)() = computerShowWorkScreen;
  computerShowWorkScreen = [] { ++shown; };
  CBYTE either[] = "Power of sun or wind";
  CBYTE* const kept154 = strings[154];
  strings[154] = either;
  kal.planet.solarEnergy = 5;  // wind needs tech level 6: solar it is
  BuildPriority bp(&computers[1]);
  BestBuilding bb = bp.FindBestLoc(COMP_SOLAR_OR_WIND, 1);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(bb.type, BCID_SOLAR);
  shown = 0;
  fixtures::WaterRect(0, 0, MAP_TILES - 1, MAP_TILES - 1);
  bb = bp.FindBestLoc(COMP_SOLAR_OR_WIND, 1);
  EXPECT_EQ(shown, 11);
  EXPECT_EQ(bb.type, COMP_BUILDING_TYPES);
  computerShowWorkScreen = kept;
  strings[154] = kept154;
  EXPECT_NE(Output().find("player 1's Power of sun or wind has been through the best location loop more than 10 "
                          "times... Turn 0\n"),
            std::string::npos)
      << Output();
}

// A finished mine whose architect is not idle again yet already belongs to base 1, so that another
// architect seeks the first power station round it (the base's buildings), within its reach.
// Before the check that books it, the base has no building and the station is sought by the drop
// site, out of reach of the mine; such a station leaves the mine without power for good: the base
// counts it as its own and, with no stage of it past 0 to build, sends no architect to build
// another. A building of a type not under way is left to its architect.
TEST_F(BuildTest, ABuildingUnderWayBelongsToItsBaseBeforeItsArchitectIsIdleAgain) {
  Computer& c = computers[1];
  Player& p = kal.players[1];
  p.dropSite = Centre(40, 20);
  c.buildingInProgress[BCID_MINE] = 1;
  Building* mine = fixtures::PlaceBuilding(1, BCID_MINE, Centre(50, 28));
  Building* farm = fixtures::PlaceBuilding(1, BCID_FARM, Centre(60, 40));
  const ULONG reach = 1536;  // a stage-0 power station's
  BuildPriority bp(&computers[1]);
  const XY byTheDropSite = bp.FindBestLoc(BCID_POWERSTATION, 1).loc;
  EXPECT_GT(byTheDropSite.SquareRangeTo(mine->loc), reach * reach);

  c.CheckBuildings();
  EXPECT_EQ(c.buildingInBase[mine->idx - 64], 1);
  EXPECT_EQ(c.buildingInBase[farm->idx - 64], 0);
  EXPECT_EQ(c.NumOfBuildings(COMP_BUILDING_TYPES, 1), 1);
  const XY roundTheMine = bp.FindBestLoc(BCID_POWERSTATION, 1).loc;
  const std::string out = Output();
  const size_t first = out.find("pwrScan"),
               second = out.find("Scanning for pwrstation in subbase with buildings.\nbase: 1\tplayer: 1\n");
  EXPECT_NE(first, std::string::npos);
  EXPECT_NE(second, std::string::npos);
  EXPECT_LT(first, second);
  EXPECT_LE(roundTheMine.SquareRangeTo(mine->loc), reach * reach);

  // The station by the drop site, booked for base 1: the mine has no power, and the passes build
  // what else the base lacks, never a second station.
  Building* station = Healthy(BCID_POWERSTATION, byTheDropSite);
  c.SlapDownBuilding(station);
  c.buildingInProgress[BCID_MINE] = 0;
  ASSERT_FALSE(p.theBase.IsUpgradable(BCID_POWERSTATION, 1));
  for (int n = 0; n < 4; ++n) {
    Pass();
    EXPECT_NE(OrderedType(), BCID_POWERSTATION) << n;
    if (OrderedType() < COMP_BUILDING_TYPES) Complete();
  }
  for (int t = 0; t < 256; ++t) {
    simulation_step();
    ++control.Turn;
  }
  EXPECT_FALSE(mine->IsPowered());
}

// The foundation check refuses the site where the architect stands (a foundation was laid beside
// it meanwhile): he gives the construction up, and the type is backed off for 2,000 turns as after
// a search that finds no site, so the next pass sends him to the next duty, the sawmill (140),
// instead of to the same refused site. The refusal is reported once, by the architect; the
// computer player forgets the construction without a word of its own.
TEST_F(BuildTest, ARefusedSiteBacksItsTypeOffAndTheArchitectTakesTheNextDuty) {
  Computer& c = computers[1];
  kal.players[1].techLevel = 4;  // the farm (170) and the sawmill (140)
  const UBYTE types[] = {BCID_MINE, BCID_POWERSTATION, BCID_GENELAB};
  for (UBYTE k = 0; k < 3; ++k) Stand(types[k], Centre(20 + 5 * k, 50));
  kal.players[1].theBase.goopCapacity = 50000;
  Pass();
  ASSERT_EQ(OrderedType(), BCID_FARM);
  const PacketData d = c.specPackets[arch->idx % 5];
  const XY site(d.A, d.B);
  (site - XY(256, 256)).GridtileAt()->SetFoundation();
  for (int t = 0; t < 3000 && (t == 0 || arch->IsBusyDoingSomething()); ++t) {
    simulation_step();
    ++control.Turn;
  }
  ASSERT_FALSE(arch->IsBusyDoingSomething());
  EXPECT_EQ(arch->error, PLSERR_CLOSE);
  Pass();
  EXPECT_EQ(fixtures::V(c.doNotUpgrade[BCID_FARM]), COMP_SITE_BACK_OFF);
  EXPECT_EQ(OrderedType(), BCID_SAWMILL);
  const std::string out = Output();
  const auto count = [&](const std::string& what) {
    size_t n = 0;
    for (size_t at = out.find(what); at != std::string::npos; at = out.find(what, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("FOUNDATION ERROR=6\n"), 1u);
  EXPECT_EQ(count("gave up a construction"), 0u);  // the failed construction is forgotten silently
}

// A gene lab whose upgrade to stage 2 is paid for waits, off line, on builder creatures: its build
// points are full for its stage, so no repair order can help it. It is not chosen for a repair
// (2 x 125 = 250 would beat every missing type), so the architect goes on to the best missing
// type, the farm (170), instead of sending nothing for good.
TEST_F(BuildTest, AnUpgradeWaitingOnBuildersIsNotChosenForARepairThatCannotBeOrdered) {
  Computer& c = computers[1];
  kal.players[1].techLevel = 5;
  const UBYTE types[] = {BCID_MINE, BCID_POWERSTATION, BCID_GENELAB, BCID_SAWMILL,
                         BCID_LAUNCHER, BCID_OPERATIONS, BCID_SOLAR};
  Building* lab = nullptr;
  for (UBYTE k = 0; k < 7; ++k) {
    Building* b = fixtures::PlaceBuilding(1, types[k], Centre(20 + 5 * k, 50));
    c.SlapDownBuilding(b);
    if (types[k] == BCID_GENELAB) lab = b;
  }
  kal.players[1].theBase.goop = 1000;
  kal.players[1].theBase.goopCapacity = 5000;
  // The upgrade under way: stage 1 with its full build points, no longer built, bound for stage 2.
  lab->stage = 1;
  lab->flags = UWORD(lab->flags & ~BF_BUILT);
  lab->build = buildingBMax[BCID_GENELAB][1];
  lab->buildToStage = 2;
  ASSERT_FALSE(Computer::CanFix(*lab));
  std::vector<Packet> orders = PassCollectingOrders();
  ASSERT_EQ(orders.size(), 1u);
  EXPECT_EQ(orders[0].Action, PA_IFC_MOVE_GO);
  EXPECT_EQ(orders[0].Y, 10);
  EXPECT_EQ(orders[0].Z, BCID_FARM << 8);
  // Short of its build points (damaged), the same lab is one an architect can repair.
  lab->build = SWORD(buildingBMax[BCID_GENELAB][1] - 10);
  EXPECT_TRUE(Computer::CanFix(*lab));
}

// A scripted player's brain books a finished solar collector (clearing the architect's
// construction type) and orders the next one: the order's handler writes the same type back, and
// the brain must see it as the architect's job, not as its own cleared value, or the construction
// counts as abandoned and the other architect is sent to the very same site.
TEST_F(ComputerTest, AScriptedBrainSendsOneArchitectToASite) {
  Player& me = kal.players[0];
  me.techLevel = 0;  // a solar collector and nothing else to put up: the other architect stands idle
  me.theBase.goop = 2000;
  kal.planet.solarEnergy = 0;
  PlSpec* first = Land(0, Member("First", 0, CLASS_ARCHITECT), Centre(40, 30));
  PlSpec* second = Land(0, Member("Second", 0, CLASS_ARCHITECT), Centre(42, 30));
  ASSERT_TRUE(first && second);
  fixtures::PlaceBuilding(0, BCID_MINE, Centre(40, 40));
  fixtures::PlaceBuilding(0, BCID_POWERSTATION, Centre(44, 40));
  Building* solar = fixtures::PlaceBuilding(0, BCID_SOLAR, Centre(44, 44));
  // The first architect has just finished the solar collector.
  first->error = PLSERR_NONE;
  first->ifc.builder.object = BCID_SOLAR;
  first->ifc.thingTgt = solar;
  Personality per = ScriptedPersonality(0);
  per.pwrWanted = 100;  // output 0 of a need of 2: more power first
  per.delayBetweenBuildings = 0;
  ScriptedBrain brain;
  brain.Start(0, per);
  std::vector<Packet> builds;
  for (control.Turn = 0; control.Turn < 200; ++control.Turn) {
    Packet p{};
    brain.Frame(p);
    if (p.Action == PA_IFC_MOVE_GO && p.Y == 10) builds.push_back(p);
    if (p.Action != PA_NULL) ExecutePlayerPacket(0, p);
    simulation_step();
  }
  ASSERT_GE(builds.size(), 1u);
  EXPECT_EQ(builds[0].Z, BCID_SOLAR << 8);
  for (size_t i = 1; i < builds.size(); ++i)
    EXPECT_FALSE(builds[i].A == builds[0].A && builds[i].B == builds[0].B && builds[i].Z == builds[0].Z)
        << "order " << i << " by " << builds[i].X << " goes to the first order's site again";
}

// ---- specialists ------------------------------------------------------------------------------

TEST_F(ComputerTest, AScientistStudiesTheBestScoredCreatureOfTheFirstTwentyFiveSlots) {
  Computer& c = computers[1];
  const SBYTE pref[5] = {10, 20, 30, 40, 50};
  for (int i = 0; i < 5; ++i) c.personality.preferredCreatures[i] = pref[i];
  ResearchGrid& grid = kal.players[1].grid;
  for (int s = 0; s < 25; ++s) grid.aGrid[s] = 0;
  Creature* other = fixtures::PlaceCreature(Centre(30, 60), 2);  // dino: 2*10 + 10 = 30
  Creature* wild = fixtures::PlaceCreature(Centre(31, 60), WILD_PLAYER);
  Creature* own = fixtures::PlaceCreature(Centre(32, 60), 1);
  other->species = CRS_DINO;
  wild->species = CRS_CRAB;  // 2*20 + 20 + 1000
  own->species = CRS_MULE;   // 2*50 + 50 + 1000
  EXPECT_EQ(c.CreatureToStudy(), own);
  grid.aGrid[CRS_MULE] = grid.ResearchCeiling();  // studied to the full
  EXPECT_EQ(c.CreatureToStudy(), wild);
  c.personality.preferredCreatures[CRB_CRAB] = -11;  // disliked: -10000
  EXPECT_EQ(c.CreatureToStudy(), other);
  c.personality.preferredCreatures[CRB_DINO] = -11;
  EXPECT_EQ(c.CreatureToStudy(), nullptr);
}

// An idle farmer with seeds and no launcher plants at the breeding point, unless his nerve is down
// to the personality's share of it (30 % of 30 is 9: at 9 he rests, at 10 he works). The crew the
// ship makes has no resolve at all, and such a farmer works too: before, 0 <= 0 held him back for
// good, and a computer player never grew the trees its mules chop for its sawmill.
TEST_F(ComputerTest, AFarmerPlantsAtTheBreedingPointUnlessHisNerveIsDownToThePersonalitysShare) {
  struct Case {
    SBYTE resolve, currentResolve;
    bool plants;
  };
  const Case cases[] = {{0, 0, true}, {30, 9, false}, {30, 10, true}, {30, 30, true}};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "resolve " << int(k.resolve) << ", current " << int(k.currentResolve));
    Computer& c = computers[1];
    c.Reset(1);
    c.personality.minResolve = 30;
    Player& me = kal.players[1];
    me.teamNum = 0;
    me.theShip.ClearCrew();
    for (int i = 0; i < 12; ++i) me.grid.pGrid[i] = 1;
    Specialist s = Member("Fern", RACE_HUMAN, CLASS_FARMER);
    s.resolve = k.resolve;
    s.currentResolve = k.currentResolve;
    PlSpec* farmer = Land(1, s, Centre(40, 30));
    ASSERT_NE(farmer, nullptr);
    farmer->seeds = 40;
    XY breed = Centre(44, 34);
    c.gPoints[5].SetupPoint(breed, 1, GPOINT_BREED, 1);
    std::vector<Packet> orders;
    computerOrderSink = &orders;
    c.UpdateSpecialists();
    computerOrderSink = nullptr;
    size_t plantings = 0;
    for (const Packet& d : orders) {
      if (d.Action != PA_IFC_MOVE_GO || d.Y != 0x107) continue;
      ++plantings;
      EXPECT_EQ(d.A, breed.x);
      EXPECT_EQ(d.B, breed.y);
    }
    EXPECT_EQ(plantings, k.plants ? 1u : 0u);
    farmer->Tile()->Remove(farmer);
    farmer->Invalidate();
  }
}

// A farmer out of seeds goes back to the ship by the launcher for a full pack only while the ship
// gives him one, on his first landing; one who has landed (every farmer on the planet has) would
// come back with none and be sent up again for good. He collects seeds instead, at the nearest
// plant, as a farmer without a launcher does.
TEST_F(ComputerTest, AFarmerOutOfSeedsGoesToTheShipOnlyWhileItGivesThem) {
  Computer& c = computers[1];
  Player& me = kal.players[1];
  Building* launcher = fixtures::PlaceBuilding(1, BCID_LAUNCHER, Centre(40, 40));
  c.SlapDownBuilding(launcher);
  ASSERT_TRUE(launcher->IsFunctional());
  const XY bush = Centre(60, 30);
  fixtures::PlacePlant(bush);
  Specialist s = Member("Fern", RACE_HUMAN, CLASS_FARMER);
  s.resolve = s.currentResolve = 0;  // as the ship's crew: never held back for his nerve
  PlSpec* farmer = Land(1, s, Centre(40, 30));
  ASSERT_NE(farmer, nullptr);
  farmer->seeds = 0;
  for (ULONG landings : {0u, 1u}) {
    SCOPED_TRACE(testing::Message() << "landings " << landings);
    me.theShip.crew[farmer->crewIDX].landings = landings;
    std::vector<Packet> all, orders;
    computerOrderSink = &all;
    c.UpdateSpecialists();
    computerOrderSink = nullptr;
    for (const Packet& o : all)
      if (o.X == farmer->idx) orders.push_back(o);
    ASSERT_EQ(orders.size(), 1u);
    if (landings == 0) {
      EXPECT_EQ(orders[0].Action, PA_IFC_GO);  // lift-off by the launcher
      EXPECT_EQ(orders[0].Y, 0xE00);
      EXPECT_EQ(orders[0].Z, SWORD(launcher->idx << 8));
    } else {
      EXPECT_EQ(orders[0].Action, PA_IFC_MOVE_GO);  // collecting at the plant
      EXPECT_EQ(orders[0].Y, 8);
      EXPECT_EQ(orders[0].A, bush.x);
      EXPECT_EQ(orders[0].B, bush.y);
    }
  }
}

TEST_F(ComputerTest, ADetourAroundAShieldWalksTheOctantPointsTheShorterWayRound) {
  Computer& c = computers[1];
  kal.players[1].computer = 1;
  PlSpec* pls = Land(1, Member("Shep", 1, CLASS_SHEPHERD), Centre(60, 50));
  ASSERT_NE(pls, nullptr);
  const XY s = Centre(60, 60);  // the member stands 2560 north of it: octant 0
  Building* shield = fixtures::PlaceBuilding(2, BCID_SHIELD, s);
  const UBYTE k = UBYTE(pls->idx % 5);
  auto at = [&](SLONG dx, SLONG dy) { return XY(SWORD(s.x + dx), SWORD(s.y + dy)); };
  // Target east (octant 2): left through octants 1 and 2; r = 1536, r + r/4 = 1920.
  c.GoAroundShield(pls, at(2560, 0), shield);
  EXPECT_EQ(c.specNumOfWaypoints[k], 1);
  EXPECT_EQ(fixtures::V(c.specWaypoints[k][1]), at(1536, -1536));
  EXPECT_EQ(fixtures::V(c.specWaypoints[k][0]), at(1920, 0));
  EXPECT_EQ(pls->playerTgt, at(1536, -1536));
  c.MoveToNextWaypoint(pls);
  EXPECT_EQ(pls->playerTgt, at(1920, 0));
  EXPECT_EQ(c.specNumOfWaypoints[k], COMP_WAYPOINT_REPLAY);
  c.MoveToNextWaypoint(pls);  // replays the stored order
  EXPECT_EQ(c.specNumOfWaypoints[k], 0);
  // Target west (octant 6): six to the left is two to the right, through octants 0 and 7.
  c.GoAroundShield(pls, at(-2560, 0), shield);
  EXPECT_EQ(fixtures::V(c.specWaypoints[k][1]), at(0, -1920));
  EXPECT_EQ(fixtures::V(c.specWaypoints[k][0]), at(-1536, -1536));
  // A target in the member's own octant: no waypoints and no move.
  c.specNumOfWaypoints[k] = 0;
  c.GoAroundShield(pls, at(100, -3000), shield);
  EXPECT_EQ(c.specNumOfWaypoints[k], 0);
  const std::string out = Output();
  EXPECT_NE(out.find("Going left. 2 waypoints.\nFrom octant 0 to octant 2.\n"), std::string::npos);
  EXPECT_NE(out.find("Going right. 2 waypoints.\nFrom octant 0 to octant 6.\n"), std::string::npos);
  EXPECT_NE(out.find("Going left. 0 waypoints.\n"), std::string::npos);
}

// ---- creatures --------------------------------------------------------------------------------

TEST_F(ComputerTest, ALabBreedsTheBestScoredSpeciesForTheJob) {
  Computer& c = computers[1];
  ResearchGrid& grid = kal.players[1].grid;
  Building* lab = fixtures::PlaceBuilding(1, BCID_GENELAB, Centre(40, 40));  // stage 0: pure species only
  for (UBYTE s = 0; s < 5; ++s) grid.RegisterCreature(s);
  kal.players[1].theBase.goop = 5000;
  struct Case {
    SLONG study[5];
    SBYTE pref[5];
    UBYTE job;
    SLONG expected;  // -1: none
  } cases[] = {
      // Fighting, equal study: the dino's 80 wins.
      {{6, 6, 6, 6, 6}, {0, 0, 0, 0, 0}, C_JOB_FIGHT, CRS_DINO},
      // A liked bird: (60 + 40 + 30) * 6 = 780 beats 480.
      {{6, 6, 6, 6, 6}, {0, 0, 0, 60, 0}, C_JOB_FIGHT, CRS_BIRD},
      // Equal scores (80 * 6 = 30 * 16): the lower species.
      {{6, 16, 0, 0, 0}, {0, 0, 0, 0, 0}, C_JOB_FIGHT, CRS_DINO},
      // Study of 5 units is too little.
      {{5, 6, 0, 0, 0}, {0, 0, 0, 0, 0}, C_JOB_FIGHT, CRS_CRAB},
      // Only the mule works.
      {{6, 6, 6, 6, 6}, {50, 50, 50, 50, 0}, C_JOB_WORK, CRS_MULE},
      {{6, 6, 6, 6, 0}, {0, 0, 0, 0, 0}, C_JOB_WORK, -1},
  };
  for (const Case& k : cases) {
    for (int s = 0; s < 25; ++s) grid.aGrid[s] = 0;
    for (int s = 0; s < 5; ++s) {
      grid.aGrid[s] = k.study[s] << 11 | 2047;
      c.personality.preferredCreatures[s] = k.pref[s];
    }
    lab->geneComplete = 0;
    lab->SpeciMake() = 99;
    const BBOOL ordered = c.CreateBestCreature(k.job, lab);
    EXPECT_EQ(ordered, k.expected >= 0) << int(k.expected);
    if (k.expected >= 0) {
      EXPECT_EQ(lab->SpeciMake(), k.expected);
      EXPECT_EQ(lab->mode, k.job);
    }
  }
}

// A computer player's order goes to its handler without the person's test of a discovered
// species: its research (derived from player 0's, plus its personality's handicap) is what lets
// it breed a species. The same order as a person's packet is refused.
TEST_F(ComputerTest, AComputerBreedsASpeciesItsPlayerHasNotDiscovered) {
  Computer& c = computers[1];
  kal.players[1].computer = 1;
  ResearchGrid& grid = kal.players[1].grid;
  Building* lab = fixtures::PlaceBuilding(1, BCID_GENELAB, Centre(40, 40));
  kal.players[1].theBase.goop = 5000;
  for (int s = 0; s < 25; ++s) grid.aGrid[s] = 0;
  grid.aGrid[CRS_CRAB] = 10 << 11;  // 10 %, never discovered
  ASSERT_FALSE(grid.IsDiscovered(CRS_CRAB));
  lab->geneComplete = 0;
  lab->SpeciMake() = 99;
  Packet person{};
  person.SetPacket(PA_CREATE_A_CREATURE, CRS_CRAB, lab->idx);
  EXPECT_FALSE(PacketIsLegal(1, person));
  ASSERT_TRUE(c.CreateBestCreature(C_JOB_BUILD, lab));
  EXPECT_EQ(lab->SpeciMake(), CRS_CRAB);
  EXPECT_EQ(lab->mode, C_JOB_BUILD);
  EXPECT_TRUE(lab->IsGenelabBusy());
}

TEST_F(ComputerTest, ProductionWantsTheJobFurthestBelowItsRatio) {
  Computer& c = computers[1];
  Building* lab = BreedingPlayer();
  // Three fighters and one worker: work 30 - 25 = 5, build 0 - 1000, fight 70 - 75 = -5.
  for (int k = 0; k < 4; ++k) {
    Creature* cr = fixtures::PlaceCreature(Centre(30 + k, 45), 1);
    creatureInfo[cr->idx].SetJob(k == 0 ? C_JOB_WORK : C_JOB_FIGHT);
  }
  // The first pass starts the cycle at base 1, the second scans it whole, the third breeds.
  c.computerTurn = 1;
  c.CreateCreatures();
  EXPECT_EQ(c.currentCreatureBase, 1);
  EXPECT_TRUE(c.bScan.started);
  c.bScan.tilesPrTurn = 255;
  c.computerTurn = 2;
  while (!c.bScan.finished) c.CreateCreatures();
  c.computerTurn = 3;
  c.CreateCreatures();
  EXPECT_EQ(lab->SpeciMake(), CRS_MULE);
  EXPECT_EQ(lab->mode, C_JOB_WORK);
  EXPECT_NE(Output().find("Player 1 wants to make a creature to work.\n"), std::string::npos);
}

// Player 1 owns a living dino without a point, a dying dino, a mule working at work point 2, a
// crab at defence point 0 and a dino at attack point 3; player 2 owns one dino.
TEST_F(ComputerTest, CreatureCountsByOwnerSpeciesAndJob) {
  Computer& c = computers[1];
  c.gPoints[0].type = GPOINT_DEFEND;
  c.gPoints[2].type = GPOINT_WORK;
  c.gPoints[3].type = GPOINT_ATTACK;
  struct Placed {
    UBYTE player, species, job;
    SBYTE point;
    BBOOL dying;
  } placed[] = {{1, CRS_DINO, C_JOB_FIGHT, -1, 0}, {1, CRS_DINO, C_JOB_FIGHT, -1, 1}, {1, CRS_MULE, C_JOB_WORK, 2, 0},
                {1, CRS_CRAB, C_JOB_FIGHT, 0, 0},  {1, CRS_DINO, C_JOB_FIGHT, 3, 0},  {2, CRS_DINO, C_JOB_FIGHT, -1, 0}};
  SLONG x = 30;
  for (const Placed& p : placed) {
    Creature* cr = fixtures::PlaceCreature(Centre(x++, 40), p.player);
    ASSERT_NE(cr, nullptr);
    cr->species = p.species;
    if (p.dying) cr->state = CR_DYING;
    creatureInfo[cr->idx].SetJob(p.job);
    creatureInfo[cr->idx].guardPoint = p.point;
  }
  EXPECT_EQ(c.NumOfCreatures(1, CRS_DINO), 2);
  EXPECT_EQ(c.NumOfCreatures(1, CRS_MULE), 1);
  EXPECT_EQ(c.NumOfCreatures(1, CRS_FROG), 0);
  EXPECT_EQ(c.NumOfCreatures(2, CRS_DINO), 1);
  // The dying dino still has its job; only the attack point's dino serves a point that is not a
  // defence point.
  EXPECT_EQ(c.CreaturesDoingJob(1, C_JOB_FIGHT, 0), 4);
  EXPECT_EQ(c.CreaturesDoingJob(1, C_JOB_FIGHT, 1), 1);
  EXPECT_EQ(c.CreaturesDoingJob(1, C_JOB_WORK, 1), 1);
  EXPECT_EQ(c.CreaturesDoingJob(1, C_JOB_BUILD, 0), 0);
  EXPECT_EQ(c.CreaturesDoingJob(2, C_JOB_FIGHT, 0), 1);
  // Counting them by job for the shuffle keeps nothing: no draw, and every record as it was.
  Computer before;
  std::memcpy(static_cast<void*>(&before), &c, sizeof c);
  CreatureInfo infoBefore[MAX_CREATURES];
  std::memcpy(infoBefore, creatureInfo, sizeof creatureInfo);
  EXPECT_EQ(Draws([&] { c.ShuffleCreatures(); }), 0u);
  EXPECT_EQ(std::memcmp(&before, &c, sizeof c), 0);
  EXPECT_EQ(std::memcmp(infoBefore, creatureInfo, sizeof creatureInfo), 0);
}

TEST_F(ComputerTest, AFreeCreatureIsTakenOnAsAWorkerOfTheBuildingsBaseOrAFighterOfBaseOne) {
  Computer& c = computers[1];
  Building* farm = fixtures::PlaceBuilding(1, BCID_FARM, Centre(40, 40));
  ASSERT_NE(farm, nullptr);
  c.buildingInBase[farm->idx % 64] = 3;
  Creature* worker = fixtures::PlaceCreature(Centre(30, 30), 1);
  Creature* fighter = fixtures::PlaceCreature(Centre(31, 30), 1);
  creatureInfo[worker->idx].SetJob(C_JOB_FIGHT);
  creatureInfo[fighter->idx].SetJob(C_JOB_WORK);
  creatureInfo[fighter->idx].SetBaseNo(4);
  c.RegisterFreeCreature(*worker, *farm);
  c.RegisterFreeCreature(*fighter);
  EXPECT_EQ(creatureInfo[worker->idx].Job(), C_JOB_WORK);
  EXPECT_EQ(creatureInfo[worker->idx].BaseNo(), 3);
  EXPECT_EQ(creatureInfo[fighter->idx].Job(), C_JOB_FIGHT);
  EXPECT_EQ(creatureInfo[fighter->idx].BaseNo(), 1);
}

TEST_F(ComputerTest, ABirthTakesOneDrawAndPassesOnAJobTheChildCanDo) {
  kal.players[1].computer = 1;
  Creature* mother = fixtures::PlaceCreature(Centre(30, 30), 1);
  Creature* mate = fixtures::PlaceCreature(Centre(31, 30), 1);
  Creature* child = fixtures::PlaceCreature(Centre(30, 31), 1);
  mother->species = CRS_MULE, mate->species = CRS_MULE, child->species = CRS_DINO;
  // Both parents work from base 2; a dino cannot work, so it fights (whichever parent it follows).
  for (Creature* c : {mother, mate}) {
    creatureInfo[c->idx].SetJob(C_JOB_WORK);
    creatureInfo[c->idx].SetBaseNo(2);
  }
  EXPECT_EQ(Draws([&] { computers[1].RegisterBirth(mother, mate, child); }), 1u);
  EXPECT_EQ(creatureInfo[child->idx].Job(), C_JOB_FIGHT);
  EXPECT_EQ(creatureInfo[child->idx].BaseNo(), 2);
  // A mule child of working parents works.
  child->species = CRS_MULE;
  computers[1].RegisterBirth(mother, mate, child);
  EXPECT_EQ(creatureInfo[child->idx].Job(), C_JOB_WORK);
}

TEST_F(ComputerTest, AComputersMonolithTakesTheFirstFreePointFromFourClosed) {
  for (UBYTE p : {1, 2}) {
    kal.players[p].computer = p == 1;
    computers[p].DoSetupComputerPlayer();
  }
  Computer& c = computers[1];
  XY at = Centre(50, 50);
  c.gPoints[4].SetupPoint(at, 1, GPOINT_BREED);  // taken
  Effect* mono = Effect::Create(EF_MONOLITH, Centre(60, 60), Centre(60, 60).AltAt(), Vector(0, 0, 0), 0, 1);
  ASSERT_NE(mono, nullptr);
  const GuardPoint& gp = c.gPoints[5];
  EXPECT_TRUE(gp.Valid());
  EXPECT_EQ(gp.type, GPOINT_MONOLITH);
  EXPECT_EQ(fixtures::V(gp.loc), mono->loc);
  EXPECT_EQ(gp.EffectNumber(), UBYTE(mono->idx));
  EXPECT_TRUE(gp.flags.Has(GPointFlags::POINT_CLOSED));
  // Another player's monolith sets up nothing.
  ASSERT_NE(Effect::Create(EF_MONOLITH, Centre(70, 60), Centre(70, 60).AltAt(), Vector(0, 0, 0), 0, 2), nullptr);
  for (const GuardPoint& g : computers[2].gPoints) EXPECT_FALSE(g.Valid());
  const std::string out = Output();
  EXPECT_NE(out.find("New monolith for computer player.\nGuardPoint 4 is taken.\nFound a free guardpoint for monolith (5).\n"),
            std::string::npos);
  EXPECT_NE(out.find("New monolith for player.\n"), std::string::npos);
}

TEST_F(ComputerTest, AMonolithPointPullsInTheNearestCreatureOfAnotherPointAndShutsDownWhenTheMonolithGoes) {
  kal.players[1].computer = 1;
  Computer& c = computers[1];
  c.DoSetupComputerPlayer();
  Effect* mono = Effect::Create(EF_MONOLITH, Centre(60, 60), Centre(60, 60).AltAt(), Vector(0, 0, 0), 0, 1);
  ASSERT_NE(mono, nullptr);
  GuardPoint& gp = c.gPoints[4];
  ASSERT_EQ(gp.type, GPOINT_MONOLITH);
  XY home = Centre(30, 30);
  c.gPoints[5].SetupPoint(home, 1, GPOINT_STAGE);
  // Nearest first: a special creature (passed over), then one without a point, then two of point 5.
  Creature* special = fixtures::PlaceCreature(Centre(61, 60), 1);
  Creature* loose = fixtures::PlaceCreature(Centre(62, 60), 1);
  Creature* nearer = fixtures::PlaceCreature(Centre(64, 60), 1);
  Creature* farther = fixtures::PlaceCreature(Centre(60, 66), 1);
  fixtures::PlaceCreature(Centre(60, 61), WILD_PLAYER);  // another owner: never a candidate
  special->species = CRS_FROG;
  for (Creature* k : {loose, nearer, farther}) k->species = CRS_DINO;
  kal.players[1].grid.monoTouches[CRS_FROG] = 1;
  kal.players[1].grid.monoTouches[CRS_DINO] = 0;
  c.gPoints[5].AddCreature(SWORD(farther->idx));
  c.gPoints[5].AddCreature(SWORD(nearer->idx));
  const auto serve = [&] {
    control.Turn = 4 * 16;  // point 4's turn
    c.UpdateAllGuardPoints();
  };
  // The nearest candidate has no point: nobody is pulled in and no specialist is asked for.
  serve();
  EXPECT_EQ(fixtures::V(gp.creaturesHere), 0);
  EXPECT_EQ(fixtures::V(c.gPoints[5].creaturesHere), 2);
  EXPECT_FALSE(gp.flags.Has(GPointFlags::NO_SUITABLE_CREATURES));
  // With the loose one gone to another player, the nearer creature of point 5 comes over.
  loose->player = 2;
  serve();
  EXPECT_EQ(creatureInfo[SWORD(nearer->idx)].guardPoint, 4);
  EXPECT_EQ(creatureInfo[SWORD(farther->idx)].guardPoint, 5);
  EXPECT_EQ(fixtures::V(gp.creaturesHere), 1);
  EXPECT_EQ(fixtures::V(c.gPoints[5].creaturesHere), 1);
  EXPECT_EQ(fixtures::V(nearer->turf), Centre(60, 60));
  // Held: the first creature is ordered back once, to the monolith.
  serve();
  EXPECT_TRUE(creatureInfo[SWORD(nearer->idx)].MovingToPoint());
  EXPECT_EQ(+nearer->cua, CRU_PATROL);
  EXPECT_EQ(fixtures::V(nearer->turf), Centre(60, 60));
  nearer->ClearPlayerActive();
  serve();
  EXPECT_EQ(+nearer->cua, CRU_NOTHING);  // already on its way: no second order
  // A creature that turns special leaves the point; with every other creature special or at a
  // monolith, the point asks for a specialist.
  kal.players[1].grid.monoTouches[CRS_DINO] = 1;
  serve();
  EXPECT_EQ(creatureInfo[SWORD(nearer->idx)].guardPoint, -1);
  EXPECT_EQ(fixtures::V(gp.creaturesHere), 0);
  serve();
  EXPECT_TRUE(gp.flags.Has(GPointFlags::NO_SUITABLE_CREATURES));
  EXPECT_EQ(creatureInfo[SWORD(farther->idx)].guardPoint, 5);
  // The monolith is gone: the point shuts down and lets its creatures go.
  kal.players[1].grid.monoTouches[CRS_DINO] = 0;
  nearer->player = 2;
  serve();
  ASSERT_EQ(creatureInfo[SWORD(farther->idx)].guardPoint, 4);
  mono->Free();
  serve();
  EXPECT_FALSE(gp.Valid());
  EXPECT_EQ(creatureInfo[SWORD(farther->idx)].guardPoint, -1);
  EXPECT_NE(Output().find("Monolith is gone... shutting down point no 4\n"), std::string::npos);
}

TEST_F(ComputerTest, AWorkPointWaitsForAPlaceAndThenLiesBeyondTheFarmFromThePowerStation) {
  kal.players[1].computer = 1;
  Computer& c = computers[1];
  c.DoSetupComputerPlayer();
  // No building, no forest direction and an ocean all round: nowhere to put it, and no number kept.
  std::vector<UBYTE> land;
  for (auto& row : kal.grid)
    for (GridTile& g : row) land.push_back(g.Orientation), g.Orientation = 0;
  c.PlaceWorkPoint();
  EXPECT_EQ(c.workPointNo, -1);
  for (UBYTE p = 4; p < COMP_GUARD_POINTS; ++p) EXPECT_FALSE(c.gPoints[p].Valid()) << int(p);
  size_t k = 0;
  for (auto& row : kal.grid)
    for (GridTile& g : row) g.Orientation = land[k++];
  // With a power station and a farm 2560 east of it, the point lies 512 beyond the farm.
  Building* ps = fixtures::PlaceBuilding(1, BCID_POWERSTATION, Centre(20, 40));
  fixtures::PlaceBuilding(1, BCID_FARM, Centre(30, 40));
  c.SlapDownBuilding(ps);
  kal.players[1].theBase.center = Centre(22, 40);
  c.PlaceWorkPoint();
  ASSERT_EQ(c.workPointNo, 4);
  EXPECT_EQ(c.gPoints[4].type, GPOINT_WORK);
  EXPECT_EQ(fixtures::V(c.gPoints[4].loc), Centre(42, 40));
  EXPECT_NE(Output().find("Placing a new workpoint. Turn 0.\nGuard point set up\n"), std::string::npos);
}

}  // namespace

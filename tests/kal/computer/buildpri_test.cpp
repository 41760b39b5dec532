// The computer player's build priorities: the goop vat emergency, the best missing type, the wreck
// of a mined-out mine, the minerals a mine site needs and the search for a new base.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/kal/computer/build_fixture.h"

using teamfix::Centre;

namespace {

// With a mine and a power station standing at tech level 2 and the goop (5000) above the capacity
// (600) less 50, a goop vat is the emergency once the base has its gene lab; before, the lab (160)
// comes first, as the best missing type. At 550 goop, or with a vat under way, the best missing
// type is built: the farm (170), once the lab stands.
TEST_F(BuildTest, AGoopVatIsOrderedAsTheGoopNearsCapacityOnceTheBaseHasItsGeneLab) {
  Computer& c = computers[1];
  TheBase& tb = kal.players[1].theBase;
  Stand(BCID_MINE, Centre(20, 50));
  Stand(BCID_POWERSTATION, Centre(25, 50));
  tb.goopCapacity = 600;
  tb.startingGoop = 0;
  ASSERT_TRUE(tb.IsBuildable(BCID_GOOPVAT));
  struct Case {
    const char* what;
    bool lab;
    SLONG goop;
    UBYTE vatUnderWay, ordered;
  } cases[] = {
      {"no gene lab yet", false, 5000, 0, BCID_GENELAB},
      {"a gene lab", true, 5000, 0, BCID_GOOPVAT},
      {"goop at capacity less 50", true, 550, 0, BCID_FARM},
      {"a vat under way", true, 5000, 1, BCID_FARM},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    if (k.lab && c.NumOfBuildings(BCID_GENELAB, 1) == 0) Stand(BCID_GENELAB, Centre(30, 50));
    tb.goop = k.goop;
    for (UBYTE& base : c.buildingInProgress) base = 0;  // the last case's order was never carried out
    c.buildingInProgress[BCID_GOOPVAT] = k.vatUnderWay;
    std::vector<Packet> orders = PassCollectingOrders();
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders[0].Action, PA_IFC_MOVE_GO);
    EXPECT_EQ(orders[0].Y, 10);
    EXPECT_EQ(UWORD(orders[0].Z) >> 8, k.ordered);
  }
}

// Every type may be built (tech level 30, each built before); a mine, a power station and a gene
// lab stand, and no sawmill: nothing may be upgraded. The best missing type not backed off wins,
// the lower type on a tie (the turret and the launcher score 50 each). A mine mined out is wrecked
// when its worth (90) beats the best missing type (the launcher's 50, not the farm's 170), until
// its wrecking is under way. A type already in the base is not built again: with the launcher
// standing and the rest backed off, nothing is done.
TEST_F(BuildTest, TheBasicChoiceBuildsTheBestMissingTypeTheLowerOnATieOrWrecksAMinedOutMine) {
  Computer& c = computers[1];
  TheBase& tb = kal.players[1].theBase;
  kal.players[1].techLevel = 30;
  tb.buildingTypesBuilt = 0xFFFF;
  tb.goopCapacity = 50000;
  Building* mine = Stand(BCID_MINE, Centre(20, 50));
  Stand(BCID_POWERSTATION, Centre(25, 50));
  Stand(BCID_GENELAB, Centre(30, 50));
  for (UBYTE t = 0; t < COMP_BUILDING_TYPES; ++t)
    if (t != BCID_TURRET && t != BCID_LAUNCHER) c.doNotUpgrade[t] = 5000;
  auto ordered = [&](SLONG action, SLONG y, SLONG z) {
    for (UBYTE& base : c.buildingInProgress) base = 0;  // the last order was never carried out
    std::vector<Packet> orders = PassCollectingOrders();
    if (orders.size() != 1u) return orders.empty() && action == -1;
    return orders[0].Action == action && orders[0].X == arch->idx && orders[0].Y == y && orders[0].Z == z;
  };
  EXPECT_TRUE(ordered(PA_IFC_MOVE_GO, 10, BCID_TURRET << 8));
  c.doNotUpgrade[BCID_TURRET] = 5000;
  EXPECT_TRUE(ordered(PA_IFC_MOVE_GO, 10, BCID_LAUNCHER << 8));
  mine->flags |= BF_MINED_OUT;
  EXPECT_TRUE(ordered(PA_IFC_GO, 0x10B, SWORD(mine->idx << 8)));
  c.doNotUpgrade[BCID_FARM] = 0;
  EXPECT_TRUE(ordered(PA_IFC_MOVE_GO, 10, BCID_FARM << 8));
  c.doNotUpgrade[BCID_FARM] = 5000;
  mine->SetBeingWrecked();
  EXPECT_TRUE(ordered(PA_IFC_MOVE_GO, 10, BCID_LAUNCHER << 8));
  Stand(BCID_LAUNCHER, Centre(35, 50));
  EXPECT_TRUE(ordered(-1, 0, 0));
}

// A mine site is checked for the minerals within 1024 of it once the player has buildings: every
// tile holds 4, and the 49 tiles within four tiles of the site hold 196, below 200, so nothing is
// built and mines are backed off for 5000 turns; at 5 a tile (245) the mine is ordered.
TEST_F(BuildTest, AMineSiteWithFewerThan200MineralsAroundBacksMinesOff) {
  Computer& c = computers[1];
  Stand(BCID_POWERSTATION, Centre(40, 40));
  BuildPriority bp(&c);
  for (auto& row : kal.grid)
    for (GridTile& g : row) g.minerals = 4;
  std::vector<Packet> orders;
  computerOrderSink = &orders;
  EXPECT_EQ(bp.Build(arch, BCID_MINE, 1), 0);
  EXPECT_TRUE(orders.empty());
  EXPECT_EQ(fixtures::V(c.doNotUpgrade[BCID_MINE]), 5000);
  c.doNotUpgrade[BCID_MINE] = 0;
  for (auto& row : kal.grid)
    for (GridTile& g : row) g.minerals = 5;
  EXPECT_EQ(bp.Build(arch, BCID_MINE, 1), 1);
  computerOrderSink = nullptr;
  ASSERT_EQ(orders.size(), 1u);
  EXPECT_EQ(UWORD(orders[0].Z) >> 8, BCID_MINE);
  EXPECT_EQ(fixtures::V(c.doNotUpgrade[BCID_MINE]), 0);
}

// Ordering a type the player cannot build yet (a power station before any mine was finished) still
// seeks its site from the drop site, books it as under way in the base and sends the architect's
// order; the order check refuses it, and the architect stays as he was. The order counts as done.
TEST_F(BuildTest, ATypeThePlayerCannotBuildYetIsSoughtAndOrderedAndTheOrderRefused) {
  Computer& c = computers[1];
  ASSERT_FALSE(kal.players[1].theBase.IsBuildable(BCID_POWERSTATION));
  BuildPriority bp(&c);
  std::vector<Packet> orders;
  computerOrderSink = &orders;
  EXPECT_EQ(bp.Build(arch, BCID_POWERSTATION, 1), 1);
  computerOrderSink = nullptr;
  EXPECT_NE(Output().find("pwrScan player 1, range 10, base 1 Turn 0\n"), std::string::npos) << Output();
  EXPECT_EQ(c.buildingInProgress[BCID_POWERSTATION], 1);
  ASSERT_EQ(orders.size(), 1u);
  EXPECT_EQ(orders[0].Action, PA_IFC_MOVE_GO);
  EXPECT_EQ(orders[0].X, arch->idx);
  EXPECT_EQ(orders[0].Y, 10);
  EXPECT_EQ(orders[0].Z, BCID_POWERSTATION << 8);
  ExecuteComputerOrder(1, orders[0]);
  EXPECT_FALSE(arch->IsBusyDoingSomething());
  EXPECT_EQ(arch->newMode & PLSN_SPECIAL, 0);
  EXPECT_EQ(kal.players[1].theBase.numBuildings, 0);
}

// With nothing to build, upgrade, repair or wreck, an architect looks for a new base, once a pass,
// while the current base is the last, the next has no buildings and the personality wants more
// bases: from base 1's centre (its one building's tile, (40, 40)), 2560 out (10 tiles), the
// richest sample (50 minerals on the tile 10 east) becomes base 2's place. Without a place, the
// personality's ideal number of bases comes down to the present one.
TEST_F(BuildTest, AnArchitectWithNothingToDoLooksForANewBaseOncePerPass) {
  Computer& c = computers[1];
  Personality& per = c.personality;
  Stand(BCID_MINE, Centre(40, 40));
  for (UBYTE t = 0; t < COMP_BUILDING_TYPES; ++t) c.doNotUpgrade[t] = 5000;
  per.idealNoBases = 3;
  per.distanceBetweenBases = 10;
  per.distanceFromEnemyBases = 0;
  per.newBaseScoreRange = 2;
  per.newBaseLookPoints = 8;
  kal.players[1].theBase.center = XY(40 * 256, 40 * 256);
  kal.grid[40][50].minerals = 50;
  BuildPriority bp(&c);
  EXPECT_EQ(bp.Basic(arch), 0);
  EXPECT_EQ(c.numberOfBases, 2);
  EXPECT_EQ(fixtures::V(c.newBaseLocation), XY(50 * 256, 40 * 256));
  EXPECT_TRUE(bp.newBaseThisTurn);
  const std::string out = Output();
  EXPECT_NE(out.find("   Looking for new base player 1, building "), std::string::npos);
  EXPECT_NE(out.find(", current base 1, action -1, specialist Arch\n"), std::string::npos);
  EXPECT_NE(out.find("Checking for base expansion, player 1, turn 0\n"), std::string::npos);
  // One search a pass; and on the next pass base 1 is no longer the last.
  c.newBaseLocation = XY(0, 0);
  EXPECT_EQ(bp.Basic(arch), 0);
  BuildPriority later(&c);
  EXPECT_EQ(later.Basic(arch), 0);
  EXPECT_EQ(c.numberOfBases, 2);
  EXPECT_EQ(fixtures::V(c.newBaseLocation), XY(0, 0));
  c.numberOfBases = 1;
  // Every sample too near player 0 (255 tiles away at least): no place, and the ideal comes down to
  // the one base.
  per.distanceFromEnemyBases = 255;
  BuildPriority next(&c);
  EXPECT_EQ(next.Basic(arch), 0);
  EXPECT_EQ(c.numberOfBases, 1);
  EXPECT_EQ(per.idealNoBases, 1);
}

// A base of a mine, a power station and a gene lab at tech level 4: the farm (170) is the best
// missing type, then the sawmill (140), each sited by the power station at tile (25, 50). With the
// architect on the mainland beside them he is sent to the farm. Ringed in by deep water where he
// stands, at tile (40, 30), he could never walk to either site: no order leaves, and each type is
// backed off for 2,000 turns in turn, as after a site the foundation check refuses.
TEST_F(BuildTest, ASiteTheArchitectCannotWalkToBacksItsTypeOff) {
  for (const bool island : {false, true}) {
    SCOPED_TRACE(island ? "the architect on an island" : "the architect on the mainland");
    if (island) TearDown(), SetUp();
    Computer& c = computers[1];
    kal.players[1].techLevel = 4;
    const UBYTE types[] = {BCID_MINE, BCID_POWERSTATION, BCID_GENELAB};
    for (UBYTE k = 0; k < 3; ++k) Stand(types[k], Centre(20 + 5 * k, 50));
    kal.players[1].theBase.goopCapacity = 50000;
    if (island) {
      const SWORD ground = kal.grid[30][40].Alt;
      const UBYTE land = kal.grid[30][40].Orientation;
      // Deep water five corners wide, its edges shallows a walker wades.
      fixtures::WaterRect(33, 23, 14, 14);
      for (SLONG y = 28; y <= 32; ++y)
        for (SLONG x = 38; x <= 42; ++x) fixtures::SetCorner(x, y, ground, land);
    }
    std::vector<Packet> orders = PassCollectingOrders();
    if (!island) {
      ASSERT_EQ(orders.size(), 1u);
      EXPECT_EQ(orders[0].Action, PA_IFC_MOVE_GO);
      EXPECT_EQ(orders[0].Z, BCID_FARM << 8);
      EXPECT_EQ(fixtures::V(c.doNotUpgrade[BCID_FARM]), 0);
      continue;
    }
    EXPECT_TRUE(orders.empty());
    EXPECT_EQ(fixtures::V(c.doNotUpgrade[BCID_FARM]), COMP_SITE_BACK_OFF);
    EXPECT_EQ(c.buildingInProgress[BCID_FARM], 0);
    orders = PassCollectingOrders();
    EXPECT_TRUE(orders.empty());
    EXPECT_EQ(fixtures::V(c.doNotUpgrade[BCID_SAWMILL]), COMP_SITE_BACK_OFF);
  }
}

// The architect stands ringed in by deep water at tile (40, 30); every building site lies across
// it, on the mainland by the base's buildings at tiles (20, 50) on. Every type may be built (tech
// level 30, each built before). A power station whose site he cannot walk to is backed off on the
// first pass, no order leaving, and is then passed over by the emergencies and by the first step of
// the basic choice, as the build choice passes over any type backed off: on the second pass the
// search does not seek the station's site again (its back-off only falls, by 10, and no order
// leaves), and he is given the next duty instead, the farm (170), whose site is across the water
// too and is backed off in turn. Sought again on every pass, the station's site kept him idle on
// every pass for as long as the base lacked the power. So too the generators of the low-power
// emergency: solar and wind, each backed off in turn, then the farm.
// - no main power station (the emergency's first power step): a mine stands;
// - no power station in the base, its main one gone (the low-power step without one): a mine;
// - a second power station (the first basic step): a mine, a power station, a gene lab and a
//   sawmill stand, and the power is enough;
// - solar or wind (the low-power step with a power station): a mine and a stage-0 power station,
//   which makes no power, and the personality wants it all; the sun's 5 makes solar the power
//   scan's choice, and once it is backed off wind is sought alone.
TEST_F(BuildTest, APowerStationOrGeneratorWhoseSiteLiesAcrossTheWaterIsPassedOverOnceBackedOff) {
  enum Step { MAIN_STATION, STATION_GONE, SECOND_STATION, GENERATOR };
  for (const Step step : {MAIN_STATION, STATION_GONE, SECOND_STATION, GENERATOR}) {
    SCOPED_TRACE(step == MAIN_STATION     ? "no main power station"
                 : step == STATION_GONE   ? "the main power station gone"
                 : step == SECOND_STATION ? "a second power station"
                                          : "a generator");
    if (step != MAIN_STATION) TearDown(), SetUp();
    Computer& c = computers[1];
    TheBase& tb = kal.players[1].theBase;
    kal.players[1].techLevel = 30;
    tb.buildingTypesBuilt = 0xFFFF;
    tb.goopCapacity = 50000;
    Stand(BCID_MINE, Centre(20, 50));
    if (step == STATION_GONE) c.mainPowerstation[1] = 40;  // a slot that holds no building now
    if (step == SECOND_STATION || step == GENERATOR) Stand(BCID_POWERSTATION, Centre(25, 50));
    if (step == SECOND_STATION) {
      Stand(BCID_GENELAB, Centre(30, 50));
      Stand(BCID_SAWMILL, Centre(35, 50));
    }
    if (step == GENERATOR) {
      c.personality.pwrWanted = 100;
      kal.planet.solarEnergy = 5;  // the power scan's choice: the flat land makes no wind
    }
    const SWORD ground = kal.grid[30][40].Alt;
    const UBYTE land = kal.grid[30][40].Orientation;
    fixtures::WaterRect(33, 23, 14, 14);
    for (SLONG y = 28; y <= 32; ++y)
      for (SLONG x = 38; x <= 42; ++x) fixtures::SetCorner(x, y, ground, land);
    const std::vector<UBYTE> backedOff =
        step == GENERATOR ? std::vector<UBYTE>{BCID_SOLAR, BCID_WIND} : std::vector<UBYTE>{BCID_POWERSTATION};
    // One pass for each type backed off in turn, none of them sought again afterwards.
    for (size_t n = 0; n < backedOff.size(); ++n) {
      SCOPED_TRACE(testing::Message() << "pass " << n + 1);
      EXPECT_TRUE(PassCollectingOrders().empty());
      for (size_t k = 0; k < backedOff.size(); ++k) {
        if (k > n) continue;
        // Backed off on pass k + 1, and lowered by 10 on each pass after it.
        EXPECT_EQ(fixtures::V(c.doNotUpgrade[backedOff[k]]), COMP_SITE_BACK_OFF - 10 * SLONG(n - k));
      }
    }
    for (const UBYTE t : backedOff) ASSERT_GT(c.doNotUpgrade[t], 0);
    EXPECT_EQ(fixtures::V(c.doNotUpgrade[BCID_FARM]), 0);
    EXPECT_TRUE(PassCollectingOrders().empty());
    for (size_t k = 0; k < backedOff.size(); ++k)
      EXPECT_EQ(fixtures::V(c.doNotUpgrade[backedOff[k]]), COMP_SITE_BACK_OFF - 10 * SLONG(backedOff.size() - k))
          << int(backedOff[k]) << " sought again";
    EXPECT_EQ(fixtures::V(c.doNotUpgrade[BCID_FARM]), COMP_SITE_BACK_OFF) << "the next duty was not given";
    EXPECT_EQ(c.buildingInProgress[BCID_POWERSTATION], 0);
  }
}

// A second base's site lies on an island at tile (80, 80), ringed by deep water (tiles 70 to 74 and
// 85 to 89 around land from 76 to 83); the architect stands on the mainland at (40, 30), by base 1's
// mine, power station and gene lab (tiles 20, 25 and 30 of row 50; tech level 4). Base 2 is the
// current one and holds no building, and the goop (5000) covers a power station. Base 2 has no main
// power station, so on every pass of its turns the architect seeks one and is done for the pass,
// whatever the seeking gave: the search starts at the new base's site, finds its site on the island,
// which he cannot walk to, and backs power stations off (2000, then lowered to 1990 by the next
// pass's check and set to 2000 again). No order leaves: the base's first mine was sought from the
// centre of a base with no building, (0, 0), and ordered by the map's corner. Base 1's turn comes
// (timeInBase turns on), and he builds there: the best missing type, the farm (170), sited by base
// 1's power station.
TEST_F(BuildTest, ASecondBaseWhosePowerStationLiesAcrossTheWaterHoldsTheArchitectOnlyOnItsTurns) {
  Computer& c = computers[1];
  TheBase& tb = kal.players[1].theBase;
  kal.players[1].techLevel = 4;
  tb.goopCapacity = 50000;
  const UBYTE types[] = {BCID_MINE, BCID_POWERSTATION, BCID_GENELAB};
  for (UBYTE k = 0; k < 3; ++k) Stand(types[k], Centre(20 + 5 * k, 50));
  const SWORD ground = kal.grid[80][80].Alt;
  const UBYTE land = kal.grid[80][80].Orientation;
  fixtures::WaterRect(70, 70, 20, 20);
  for (SLONG y = 76; y <= 84; ++y)
    for (SLONG x = 76; x <= 84; ++x) fixtures::SetCorner(x, y, ground, land);
  c.numberOfBases = 2;
  c.currentBase = 2;
  c.newBaseLocation = Centre(80, 80);
  ASSERT_EQ(c.mainPowerstation[2], COMP_NO_SLOT);
  for (int pass = 1; pass <= 2; ++pass) {
    SCOPED_TRACE(testing::Message() << "base 2's pass " << pass);
    EXPECT_TRUE(PassCollectingOrders().empty());
    EXPECT_EQ(fixtures::V(c.doNotUpgrade[BCID_POWERSTATION]), COMP_SITE_BACK_OFF);
    EXPECT_EQ(fixtures::V(c.doNotUpgrade[BCID_MINE]), 0);
    for (UBYTE t = 0; t < COMP_BUILDING_TYPES; ++t) EXPECT_EQ(c.buildingInProgress[t], 0) << int(t);
    EXPECT_EQ(fixtures::V(c.newBaseLocation), Centre(80, 80));
  }
  c.currentBase = 1;
  const std::vector<Packet> orders = PassCollectingOrders();
  ASSERT_EQ(orders.size(), 1u);
  EXPECT_EQ(orders[0].Action, PA_IFC_MOVE_GO);
  EXPECT_EQ(orders[0].Z, BCID_FARM << 8);
  EXPECT_EQ(c.buildingInProgress[BCID_FARM], 1);
  const XY site(orders[0].A, orders[0].B);
  const ULONG reach = ULONG(c.GetBuilding(BCID_POWERSTATION, 1)->PowerStationRange());
  EXPECT_LE(site.SquareRangeTo(Centre(25, 50)), reach * reach);
}

}  // namespace

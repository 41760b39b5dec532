// Scoring by the Ethereal zones: which turn of 64 scores what, the points each thing is worth,
// payments to owners, rivals and wild things, the budget, the circle, the sparkles and the draws.
#include <gtest/gtest.h>

#include "tests/kal/world/ezone_fixture.h"

namespace {

using namespace ezfix;

// Checks how one zone step pays points out of a zone's budget, with the turn of each 64-turn cycle
// choosing what is scored: creatures on 0, observatories on 32, plants on 48. Each case builds on
// ZoneTest by placing things by hand, adding a zone with AddZone and making one StepOn call. It
// then reads the zone's pointsRemaining and the players' ePoints and ePointsGoodBad. Sparkles are
// checked from the recorded createEffect calls, whose random parts are rebuilt by stepping the
// recorded seed back with SeedBefore and applying DrawnWith. ZoneDraws counts only the draws made
// in the zone's own source.
const XY CENTRE(8192, 8192);

class ScoringTest : public ZoneTest {};

// One player-0 pure dino and one player-0 plant inside the zone, one working observatory far away.
struct TurnCase {
  UBYTE type;
  ULONG turn;
  SLONG remaining;  // of 1000
};

class WhichTurnTest : public ScoringTest, public ::testing::WithParamInterface<TurnCase> {};

// The dino is worth 10 to a biomass zone and 16 + 8 = 24 to a dino zone, the plant 8, and the far
// observatory 64 to a temple zone. The turn is taken mod 64, so 64 scores as 0, 112 as 48 and 96
// as 32, while 1 and 16 score nothing. A biomass zone pays no observatory on 32, and a dino zone
// pays no plant on 48.
TEST_P(WhichTurnTest, EachKindScoresOnItsOwnTurnOf64) {
  const TurnCase& tc = GetParam();
  CreatureOf(0, CRS_DINO, CENTRE + XY(0, 100));
  PlantOf(0, 0, CENTRE + XY(100, 0));
  Observatory(0, XY(20000, 20000));
  EtherealZone& z = AddZone(tc.type, CENTRE, 1024, 1000);
  StepOn(tc.turn);
  EXPECT_EQ(fixtures::V(z.pointsRemaining), tc.remaining);
  EXPECT_EQ(fixtures::V(kal.players[0].ePoints), 1000 - tc.remaining);
}

INSTANTIATE_TEST_SUITE_P(Turns, WhichTurnTest,
                         ::testing::Values(TurnCase{STUFF_EZBIOMASS, 0, 990},    // creatures
                                           TurnCase{STUFF_EZBIOMASS, 48, 992},   // plants
                                           TurnCase{STUFF_EZBIOMASS, 32, 1000},  // temples' turn
                                           TurnCase{STUFF_EZBIOMASS, 16, 1000},
                                           TurnCase{STUFF_EZBIOMASS, 1, 1000},
                                           TurnCase{STUFF_EZBIOMASS, 64, 990},
                                           TurnCase{STUFF_EZBIOMASS, 112, 992},
                                           TurnCase{STUFF_EZDINO, 0, 976},
                                           TurnCase{STUFF_EZDINO, 48, 1000},
                                           TurnCase{STUFF_EZDINO, 32, 1000},
                                           TurnCase{STUFF_EZTEMPLE, 32, 936},
                                           TurnCase{STUFF_EZTEMPLE, 96, 936},
                                           TurnCase{STUFF_EZTEMPLE, 0, 1000},
                                           TurnCase{STUFF_EZTEMPLE, 48, 1000}));

// Points a species zone pays for a creature: 16 for the dominant allele, 8 for the recessive.
struct GeneCase {
  UBYTE type;
  UBYTE species;
  SLONG paid;
};

class GeneTest : public ScoringTest, public ::testing::WithParamInterface<GeneCase> {};

// The pure species scores both of its alleles, 16 + 8 = 24. A creature carrying neither allele
// pays 0 and makes no sparkle, while any paid creature makes exactly one sparkle whatever the
// amount. A biomass zone pays its flat 10 for any species.
TEST_P(GeneTest, ASpeciesZonePaysForEachAlleleOfItsSpecies) {
  const GeneCase& gc = GetParam();
  CreatureOf(0, gc.species, CENTRE);
  EtherealZone& z = AddZone(gc.type, CENTRE, 512, 1000);
  StepOn(0);
  EXPECT_EQ(fixtures::V(z.pointsRemaining), 1000 - gc.paid);
  EXPECT_EQ(fixtures::V(kal.players[0].ePoints), gc.paid);
  EXPECT_EQ(Sparkles().size(), gc.paid > 0 ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Genes, GeneTest,
                         ::testing::Values(GeneCase{STUFF_EZDINO, CRS_DINO, 24},
                                           GeneCase{STUFF_EZDINO, CRS_DINOCRAB, 16},
                                           GeneCase{STUFF_EZDINO, CRS_CRABBOSAUR, 8},
                                           GeneCase{STUFF_EZDINO, CRS_CRAB, 0},
                                           GeneCase{STUFF_EZCRAB, CRS_FROGGOCRAB, 8},
                                           GeneCase{STUFF_EZCRAB, CRS_CRABBOMULE, 16},
                                           GeneCase{STUFF_EZFROG, CRS_DINOFROG, 8},
                                           GeneCase{STUFF_EZFROG, CRS_FROG, 24},
                                           GeneCase{STUFF_EZBIRD, CRS_MULEOBIRD, 8},
                                           GeneCase{STUFF_EZBIRD, CRS_BIRDDOSAUR, 16},
                                           GeneCase{STUFF_EZMULE, CRS_MULEOBIRD, 16},
                                           GeneCase{STUFF_EZMULE, CRS_FROGGOMULE, 8},
                                           GeneCase{STUFF_EZMULE, CRS_DINO, 0},
                                           GeneCase{STUFF_EZBIOMASS, CRS_MULEOBIRD, 10}));

// A creature worth 10 in a biomass zone, three players in the game.
struct PayCase {
  UBYTE owner;
  UBYTE local;
  SLONG remaining;
  SLONG good[3];
  SLONG goodBad[3];
  bool helpShown;
};

class PaymentTest : public ScoringTest, public ::testing::WithParamInterface<PayCase> {};

// With owner 0 in a game of three, the owner gains 10 in both ePoints and good-bad, and each other
// player loses 10 >> 2 = 2 of good-bad. EVH_YOUAREBAD is logged only when the local player is one
// of the charged rivals. Player 3 lies outside NoPlayers and is never touched.
TEST_P(PaymentTest, TheOwnerGainsAndRivalsTakeAQuarterAsBadPoints) {
  const PayCase& pc = GetParam();
  control.NoPlayers = 3;
  localPlayer = pc.local;
  CreatureOf(pc.owner, CRS_MULE, CENTRE);
  EtherealZone& z = AddZone(STUFF_EZBIOMASS, CENTRE, 512, 1000);
  StepOn(0);
  EXPECT_EQ(fixtures::V(z.pointsRemaining), pc.remaining);
  for (SLONG i = 0; i < 3; ++i) {
    EXPECT_EQ(fixtures::V(kal.players[i].ePoints), pc.good[i]) << "player " << i;
    EXPECT_EQ(fixtures::V(kal.players[i].ePointsGoodBad), pc.goodBad[i]) << "player " << i;
  }
  EXPECT_EQ(kal.evHelp.eventLog[EVH_YOUAREBAD] != 0, pc.helpShown);
  EXPECT_EQ(fixtures::V(kal.players[3].ePoints), 0);
}

// In the wild case each of the three players gains 2, yet the budget loses only one quarter, 1000
// - 2 = 998.
INSTANTIATE_TEST_SUITE_P(Owners, PaymentTest,
                         ::testing::Values(PayCase{0, 1, 990, {10, 0, 0}, {10, -2, -2}, true},
                                           PayCase{0, 0, 990, {10, 0, 0}, {10, -2, -2}, false},
                                           PayCase{2, 1, 990, {0, 0, 10}, {-2, -2, 10}, true},
                                           // an owner outside the game: every player is a rival
                                           PayCase{3, 1, 990, {0, 0, 0}, {-2, -2, -2}, true},
                                           // wild: a quarter of the worth, to every player
                                           PayCase{WILD_PLAYER, 1, 998, {2, 2, 2}, {2, 2, 2}, false}));

TEST_F(ScoringTest, TheBudgetCapsThePaymentAndTheSpentZoneScoresNoMore) {
  CreatureOf(0, CRS_DINO, CENTRE);
  EtherealZone& z = AddZone(STUFF_EZDINO, CENTRE, 512, 256);
  z.pointsRemaining = 10;
  StepOn(0);
  // 16 is cut to the 10 left; the recessive 8 then finds nothing, and that payment decides.
  EXPECT_EQ(fixtures::V(kal.players[0].ePoints), 10);
  EXPECT_TRUE(z.IsExhausted());
  EXPECT_FALSE(z.IsActive());
  EXPECT_EQ(+kal.ezHandler.zonesDone, 1);
  EXPECT_TRUE(Sparkles().empty());
  // A second creature turn pays nothing more, and zonesDone stays at 1, so a spent zone is counted
  // done only once.
  StepOn(64);
  EXPECT_EQ(fixtures::V(kal.players[0].ePoints), 10);
  EXPECT_EQ(+kal.ezHandler.zonesDone, 1);
}

// Player 1's creature in slot 0 is paid its full 10, which leaves 2 for player 0's. Each rival's
// charge is a quarter of what was actually paid: player 1 loses 2 >> 2 = 0, and player 0 loses 10
// >> 2 = 2, ending at 0.
TEST_F(ScoringTest, CreaturesArePaidInSlotOrderUntilTheBudgetIsGone) {
  control.NoPlayers = 2;
  CreatureOf(1, CRS_MULE, CENTRE + XY(50, 0));  // slot 0
  CreatureOf(0, CRS_MULE, CENTRE);              // slot 1
  EtherealZone& z = AddZone(STUFF_EZBIOMASS, CENTRE, 512, 12);
  StepOn(0);
  EXPECT_EQ(fixtures::V(kal.players[1].ePoints), 10);
  EXPECT_EQ(fixtures::V(kal.players[0].ePoints), 2);
  EXPECT_EQ(fixtures::V(kal.players[1].ePointsGoodBad), 10 - (2 >> 2));
  EXPECT_EQ(fixtures::V(kal.players[0].ePointsGoodBad), 2 - (10 >> 2));
  EXPECT_TRUE(z.IsExhausted());
}

// With 3 left in the budget the payment comes to under four, and its quarter, 3 >> 2, is 0. So the
// zone keeps its budget, nobody gains, no sparkle is made and the zone code makes no draw.
TEST_F(ScoringTest, AWildThingWorthUnderFourSpendsNothing) {
  control.NoPlayers = 2;
  CreatureOf(WILD_PLAYER, CRS_MULE, CENTRE);
  EtherealZone& z = AddZone(STUFF_EZBIOMASS, CENTRE, 512, 1000);
  z.pointsRemaining = 3;
  MarkDraws();
  StepOn(0);
  EXPECT_EQ(fixtures::V(z.pointsRemaining), 3);
  EXPECT_FALSE(z.IsExhausted());
  EXPECT_EQ(fixtures::V(kal.players[0].ePoints), 0);
  EXPECT_EQ(fixtures::V(kal.players[1].ePoints), 0);
  EXPECT_TRUE(Sparkles().empty());
  EXPECT_EQ(ZoneDraws(), 0u);
}

// The circle is flat: a creature exactly on it counts, height does not matter, and the map wraps.
struct ReachCase {
  XY at;
  SLONG altitude;  // 0: standing on the ground
  bool counts;
};

class ReachTest : public ScoringTest, public ::testing::WithParamInterface<ReachCase> {};

// A range of 512 from (100, 100) is a closed circle: 512 east counts and 513 does not. On the
// diagonal, 362² × 2 = 262088 lies within 512² = 262144, while 363² × 2 = 263538 does not. 32768 -
// 412 is 412 + 100 = 512 west across the seam, so distances wrap at 32768, and altitude plays no
// part.
TEST_P(ReachTest, OnlyCreaturesInsideTheCircleScore) {
  const ReachCase& rc = GetParam();
  Creature* c = CreatureOf(0, CRS_MULE, rc.at);
  if (rc.altitude) c->altitude = rc.altitude;
  EtherealZone& z = AddZone(STUFF_EZBIOMASS, XY(100, 100), 512, 1000);
  StepOn(0);
  EXPECT_EQ(fixtures::V(z.pointsRemaining), rc.counts ? 990 : 1000);
}

INSTANTIATE_TEST_SUITE_P(Circle, ReachTest,
                         ::testing::Values(ReachCase{XY(612, 100), 0, true},      // on the circle
                                           ReachCase{XY(613, 100), 0, false},
                                           ReachCase{XY(100 + 362, 100 + 362), 0, true},
                                           ReachCase{XY(100 + 363, 100 + 363), 0, false},
                                           ReachCase{XY(32768 - 412, 100), 0, true},  // across the seam
                                           ReachCase{XY(32768 - 413, 100), 0, false},
                                           ReachCase{XY(100, 32768 - 412), 0, true},
                                           ReachCase{XY(612, 100), 60000, true}));  // high above it

struct StateCase {
  UBYTE state;
  bool counts;
};

class CreatureStateTest : public ScoringTest, public ::testing::WithParamInterface<StateCase> {};

// Resting, stasis and attacking creatures still score, while the frozen, dying and bones states
// pay nothing.
TEST_P(CreatureStateTest, DeadAndFrozenCreaturesAreSkipped) {
  Creature* c = CreatureOf(0, CRS_MULE, CENTRE);
  c->state = GetParam().state;
  c->pixCount = 50;
  EtherealZone& z = AddZone(STUFF_EZBIOMASS, CENTRE, 512, 1000);
  StepOn(0);
  EXPECT_EQ(fixtures::V(z.pointsRemaining), GetParam().counts ? 990 : 1000);
}

INSTANTIATE_TEST_SUITE_P(States, CreatureStateTest,
                         ::testing::Values(StateCase{CR_RESTING, true}, StateCase{CR_STASIS, true},
                                           StateCase{CR_ATTACKSPECIALIST, true}, StateCase{CR_FROZEN, false},
                                           StateCase{CR_DYING, false}, StateCase{CR_BONES2, false}));

// Player 1's dead plant still pays 8. The wild plant pays 8 >> 2 = 2 to each of the two players
// and takes only 2 from the budget, so the zone spends 10, player 1 ends at 10 and player 0 at 2.
// The plant at 513 is one unit past the circle. Each scoring plant makes one sparkle.
TEST_F(ScoringTest, PlantsScoreDeadOrAliveInsideTheCircle) {
  control.NoPlayers = 2;
  PlantOf(1, 3, CENTRE)->health = 0;        // dead, still 8
  PlantOf(WILD_PLAYER, 5, CENTRE + XY(256, 0));  // wild: 8 >> 2 to everyone
  PlantOf(0, 3, CENTRE + XY(513, 0));       // outside
  EtherealZone& z = AddZone(STUFF_EZBIOMASS, CENTRE, 512, 1000);
  StepOn(48);
  EXPECT_EQ(fixtures::V(z.pointsRemaining), 1000 - 8 - 2);
  EXPECT_EQ(fixtures::V(kal.players[0].ePoints), 2);
  EXPECT_EQ(fixtures::V(kal.players[1].ePoints), 10);
  EXPECT_EQ(Sparkles().size(), 2u);
}

// A direct ScorePlants call with species 3 pays only for the species-3 plant, 8, and passes over
// the species-4 one.
TEST_F(ScoringTest, APlantScorerForOneSpeciesPassesOverTheOthers) {
  PlantOf(0, 3, CENTRE);
  PlantOf(0, 4, CENTRE);
  EtherealZone& z = AddZone(STUFF_EZBIOMASS, CENTRE, 512, 1000);
  control.Turn = 48;
  z.ScorePlants(3);
  EXPECT_EQ(fixtures::V(z.pointsRemaining), 992);
  control.Turn = 47;
  z.ScorePlants(MAX_PSPECIES);
  EXPECT_EQ(fixtures::V(z.pointsRemaining), 992);
}

// Every observatory on the planet counts, however far from the zone, while it works.
struct TempleCase {
  UWORD flags;
  UBYTE type;
  UBYTE counted;  // the base's observatory count
  SLONG paid;
};

class TempleTest : public ScoringTest, public ::testing::WithParamInterface<TempleCase> {};

// An observatory pays 64 only when all of these hold: its type is BCID_OBSERVATORY, it has
// BF_BUILT and BF_POWERED without BF_BUSTED, and its player's base counts at least one. Its
// distance from the zone never matters.
TEST_P(TempleTest, OnlyWorkingObservatoriesScore) {
  const TempleCase& tc = GetParam();
  Building* b = fixtures::PlaceBuilding(0, tc.type, XY(25000, 3000));
  b->flags = tc.flags;
  kal.players[0].theBase.builtStuff[BCID_OBSERVATORY] = tc.counted;
  EtherealZone& z = AddZone(STUFF_EZTEMPLE, CENTRE, 256, 1000);
  StepOn(32);
  EXPECT_EQ(fixtures::V(z.pointsRemaining), 1000 - tc.paid);
  EXPECT_EQ(fixtures::V(kal.players[0].ePoints), tc.paid);
}

INSTANTIATE_TEST_SUITE_P(
    Observatories, TempleTest,
    ::testing::Values(TempleCase{BF_BUILT | BF_POWERED, BCID_OBSERVATORY, 1, 64},
                      TempleCase{BF_BUILT, BCID_OBSERVATORY, 1, 0},
                      TempleCase{BF_BUILT | BF_POWERED | BF_BUSTED, BCID_OBSERVATORY, 1, 0},
                      TempleCase{BF_POWERED, BCID_OBSERVATORY, 1, 0},
                      TempleCase{BF_BUILT | BF_POWERED, BCID_SOLAR, 1, 0},
                      TempleCase{BF_BUILT | BF_POWERED, BCID_OBSERVATORY, 0, 0}));

// With a budget of 100, player 0 is paid first although player 1's observatory was placed first,
// taking 64 and leaving 36 for player 1. Player 0 is charged 36 >> 2 = 9 and ends at 55. Player 1
// is charged 64 >> 2 = 16 and ends at 20.
TEST_F(ScoringTest, TemplesArePaidPlayerByPlayer) {
  control.NoPlayers = 2;
  Observatory(1, XY(3000, 3000));
  Observatory(0, XY(25000, 25000));
  EtherealZone& z = AddZone(STUFF_EZTEMPLE, CENTRE, 256, 100);
  StepOn(32);
  EXPECT_EQ(fixtures::V(kal.players[0].ePoints), 64);
  EXPECT_EQ(fixtures::V(kal.players[1].ePoints), 36);
  EXPECT_EQ(fixtures::V(kal.players[0].ePointsGoodBad), 64 - 9);
  EXPECT_EQ(fixtures::V(kal.players[1].ePointsGoodBad), 36 - 16);
  EXPECT_TRUE(z.IsExhausted());
}

// ---- sparkles and draws ----

TEST_F(ScoringTest, ACreatureSparkleRisesNearItsHeading) {
  Creature* c = CreatureOf(0, CRS_MULE, CENTRE + XY(30, 40));
  c->vec = Vector(2000, 300, 77);
  c->altitude = 5000;
  AddZone(STUFF_EZBIOMASS, CENTRE, 512, 1000);
  StepOn(0);
  const std::vector<Made> s = Sparkles();
  ASSERT_EQ(s.size(), 1u);
  // The recorded seed is the one after the last draw. The pitch was drawn last and the angle one
  // generator step earlier, so SeedBefore recovers the state just after the angle draw.
  const UWORD afterZ = s[0].seed, afterAngle = SeedBefore(afterZ);
  EXPECT_EQ(s[0].loc, c->loc);
  EXPECT_EQ(s[0].alt, 5000);
  EXPECT_EQ(fixtures::V(s[0].v.length), 512);
  // Adding 1920 and masking with 2047 takes 128 off. A draw of 0 gives 3920 & 2047 = 1872, which
  // is 2000 - 128, so the sparkle leaves within 128 either side of the heading.
  EXPECT_EQ(fixtures::V(s[0].v.angle), (2000 + DrawnWith(afterAngle, 256) + 1920) & 2047);
  EXPECT_EQ(fixtures::V(s[0].v.angleZ), DrawnWith(afterZ, 128));
  EXPECT_EQ(s[0].time, 0);
  EXPECT_EQ(s[0].owner, 0);
  EXPECT_EQ(s[0].fullDelay, 8);
}

TEST_F(ScoringTest, AWildCreatureSparkleTakesARandomOwnerLast) {
  CreatureOf(WILD_PLAYER, CRS_MULE, CENTRE)->vec = Vector(100, 0, 0);
  AddZone(STUFF_EZBIOMASS, CENTRE, 512, 1000);
  StepOn(0);
  const std::vector<Made> s = Sparkles();
  ASSERT_EQ(s.size(), 1u);
  // A wild creature's sparkle draws three times: the angle, then the pitch, then an owner from 0
  // to 3. Each earlier draw lies one SeedBefore further back.
  const UWORD afterOwner = s[0].seed, afterZ = SeedBefore(afterOwner), afterAngle = SeedBefore(afterZ);
  EXPECT_EQ(s[0].owner, DrawnWith(afterOwner, 4));
  EXPECT_EQ(fixtures::V(s[0].v.angleZ), DrawnWith(afterZ, 128));
  EXPECT_EQ(fixtures::V(s[0].v.angle), (100 + DrawnWith(afterAngle, 256) + 1920) & 2047);
}

TEST_F(ScoringTest, PlantAndTempleSparklesStartFromStill) {
  control.NoPlayers = 3;
  Plant* p = PlantOf(2, 1, CENTRE);
  p->baseAlt = 3333;
  Building* b = Observatory(1, XY(4000, 4000));
  b->baseAlt = 4444;
  AddZone(STUFF_EZBIOMASS, CENTRE, 512, 1000);
  AddZone(STUFF_EZTEMPLE, CENTRE, 512, 1000);
  // The plant sparkle comes from the step on turn 48 and the observatory's from the step on turn
  // 32, so they are recorded in that order.
  StepOn(48);
  StepOn(32);
  const std::vector<Made> s = Sparkles();
  ASSERT_EQ(s.size(), 2u);
  const Made& plant = s[0];
  EXPECT_EQ(plant.loc, p->loc);
  EXPECT_EQ(plant.alt, 3333);
  EXPECT_EQ(plant.owner, 2);
  EXPECT_EQ(fixtures::V(plant.v.length), 512);
  EXPECT_EQ(fixtures::V(plant.v.angleZ), DrawnWith(plant.seed, 128));
  // Plants and observatories have no heading, so the angle is rnd(256) × 8, spread over the whole
  // circle, and the pitch is drawn after it. Plant sparkles leave at length 512 and observatory
  // sparkles at 384, both from the thing's baseAlt.
  EXPECT_EQ(fixtures::V(plant.v.angle), DrawnWith(SeedBefore(plant.seed), 256) * 8);
  EXPECT_EQ(plant.fullDelay, 8);
  const Made& temple = s[1];
  EXPECT_EQ(temple.loc, b->loc);
  EXPECT_EQ(temple.alt, 4444);
  EXPECT_EQ(temple.owner, 1);
  EXPECT_EQ(fixtures::V(temple.v.length), 384);
  EXPECT_EQ(fixtures::V(temple.v.angleZ), DrawnWith(temple.seed, 128));
  EXPECT_EQ(fixtures::V(temple.v.angle), DrawnWith(SeedBefore(temple.seed), 256) * 8);
  EXPECT_EQ(temple.fullDelay, 8);
}

TEST_F(ScoringTest, AWildPlantSparkleTakesARandomOwner) {
  PlantOf(WILD_PLAYER, 1, CENTRE);
  AddZone(STUFF_EZBIOMASS, CENTRE, 512, 1000);
  StepOn(48);
  const std::vector<Made> s = Sparkles();
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0].owner, DrawnWith(s[0].seed, 4));
  // A wild plant draws its owner last, so its angle draw lies two steps back, with the pitch in
  // between.
  EXPECT_EQ(fixtures::V(s[0].v.angle), DrawnWith(SeedBefore(SeedBefore(s[0].seed)), 256) * 8);
}

// Draws the zone code makes for one scored thing.
struct DrawCase {
  const char* what;
  UBYTE owner;
  ULONG turn;
  ULONG draws;
};

class ZoneDrawTest : public ScoringTest, public ::testing::WithParamInterface<DrawCase> {};

// The small budget of 20 keeps the payments small. ZoneDraws then counts only ring entries that
// name the zone's own source, so draws made elsewhere, such as for the sparkle effect itself, do
// not count.
TEST_P(ZoneDrawTest, EachSparkleCostsItsDrawsAndNothingElseDoes) {
  const DrawCase& dc = GetParam();
  const std::string what = dc.what;
  UBYTE type = STUFF_EZBIOMASS;
  if (what == "creature") CreatureOf(dc.owner, CRS_DINO, CENTRE);
  if (what == "dino") {
    CreatureOf(dc.owner, CRS_DINO, CENTRE);  // paid twice, one sparkle
    type = STUFF_EZDINO;
  }
  if (what == "plant") PlantOf(dc.owner, 1, CENTRE);
  if (what == "temple") {
    Observatory(dc.owner, CENTRE);
    type = STUFF_EZTEMPLE;
  }
  AddZone(type, CENTRE, 512, 20);  // small payments keep the sparkle sprays few
  MarkDraws();
  StepOn(dc.turn);
  EXPECT_EQ(ZoneDraws(), dc.draws);
}

// An owned sparkle costs two draws, for angle and pitch, and a wild one costs a third for its
// owner. The dino paid twice still makes a single two-draw sparkle, while a creature on the
// plants' turn and an empty zone cost nothing.
INSTANTIATE_TEST_SUITE_P(Draws, ZoneDrawTest,
                         ::testing::Values(DrawCase{"creature", 0, 0, 2}, DrawCase{"creature", WILD_PLAYER, 0, 3},
                                           DrawCase{"dino", 0, 0, 2}, DrawCase{"plant", 0, 48, 2},
                                           DrawCase{"plant", WILD_PLAYER, 48, 3}, DrawCase{"temple", 0, 32, 2},
                                           DrawCase{"creature", 0, 48, 0}, DrawCase{"nothing", 0, 0, 0}));

}  // namespace

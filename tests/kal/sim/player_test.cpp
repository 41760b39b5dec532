// Crews, research, the landing team, the landing and the rocket.
#include <gtest/gtest.h>

#include "tests/kal/sim/team_fixture.h"
#include "tests/kal/sound/heard_everywhere.h"
#include "kal/app/turn.h"
#include "NETWORK2/DOS/lqnetwork.h"

using fixtures::V;
using teamfix::Centre;
using teamfix::Member;

namespace {

// Adds nothing to the team fixture, so each test below runs in the world TeamTest sets up and
// tears down, and restores any global hook it swaps itself.
class PlayerTest : public teamfix::TeamTest {};

// ---- research ----

TEST_F(PlayerTest, StudyStopsAtTheCeilingOfTheBestGeneLab) {
  ResearchGrid& g = kal.players[0].grid;
  // Study starts 400 below the 102400 ceiling of the default gene lab stage, so adding 1000 is
  // clipped to 102400, and AddToAGrid returns true once the study sits at the ceiling, again on
  // the next call.
  g.aGrid[CRS_FROG] = 102000;
  EXPECT_TRUE(g.AddToAGrid(CRS_FROG, 1000));
  EXPECT_EQ(V(g.aGrid[CRS_FROG]), 102400);
  EXPECT_TRUE(g.AddToAGrid(CRS_FROG, 5));
  EXPECT_EQ(V(g.aGrid[CRS_FROG]), 102400);
  // The dino starts from nothing, and 100 stays far below the ceiling, so the call reports false
  // and keeps the full amount.
  EXPECT_FALSE(g.AddToAGrid(CRS_DINO, 100));
  EXPECT_EQ(V(g.aGrid[CRS_DINO]), 100);
  // At stage 2 the ceiling doubles to 204800, so the frog's study is no longer at its maximum.
  g.bestGenelabStage = 2;
  EXPECT_EQ(g.ResearchCeiling(), 204800);
  EXPECT_FALSE(g.IsAGridStudyAtMax(CRS_FROG));
  // Under the higher ceiling 102400 + 1000 = 103400 passes unclipped, and the call returns false.
  EXPECT_FALSE(g.AddToAGrid(CRS_FROG, 1000));
  EXPECT_EQ(V(g.aGrid[CRS_FROG]), 103400);
}

TEST_F(PlayerTest, ASpeciesIsDiscoveredOnce) {
  ResearchGrid& g = kal.players[0].grid;  // the mule is known from the start
  // Registering a species already known returns false and leaves the list as it was.
  EXPECT_FALSE(g.RegisterCreature(CRS_MULE));
  EXPECT_TRUE(g.RegisterCreature(CRS_BIRDDOMULE));
  EXPECT_EQ(g.creaturesDiscovered, 2);
  // The new species takes the next free entry of the discovered list, and only indices below
  // creaturesDiscovered count as within it.
  EXPECT_EQ(g.discovered[1], CRS_BIRDDOMULE);
  EXPECT_TRUE(g.IsIndexWithinCreaturesDiscovered(1));
  EXPECT_FALSE(g.IsIndexWithinCreaturesDiscovered(2));
}

// ---- crew generation ----

TEST_F(PlayerTest, ANewSpecialistDrawsStrengthAbilityAndAFreeName) {
  TheShip& ship = kal.players[0].theShip;
  struct Case {
    UBYTE race, order;
    SBYTE strength, ability;
    const char* name;
  } cases[] = {
      // Seed 1: draws 230, 227, 101 (the high bytes of the next three seeds).
      {RACE_HUMAN, 0, 20, 32, "H5"},     // 15 + 230 % 25; 25 + 227 % 10; name 101 % 32
      {RACE_SAURIAN, 2, 50, 52, "S5"},   // 10 + 40 + 230 % 10; 20 + 25 + 7
      {RACE_BOHEMIAN, 4, 35, 72, "B5"},  // 20 + 10 + 230 % 15; 40 + 25 + 7
  };
  for (const Case& c : cases) {
    // Resetting the seed for each case gives every race the same three draws, so only the race and
    // order terms differ between rows.
    control.Seed = 1;
    // A fresh zeroed record, so every field checked below was written by MakeNewSpecialist.
    Specialist s{};
    ship.MakeNewSpecialist(s, c.race, CLASS_FARMER, c.order);
    EXPECT_EQ(s.strength, c.strength) << int(c.race);
    EXPECT_EQ(s.currentStrength, c.strength);
    EXPECT_EQ(s.ability, c.ability);
    EXPECT_STREQ(s.name, c.name);
    EXPECT_EQ(s.specClass, CLASS_FARMER);
    EXPECT_EQ(s.race, c.race);
  }
}

TEST_F(PlayerTest, ANewSpecialistSkipsTheNamesTheCrewHolds) {
  TheShip& ship = kal.players[0].theShip;
  ship.AddASpecialist(Member("Z3", RACE_SCHNOZZOID, CLASS_SHEPHERD));
  control.Seed = 1;
  Specialist s{};
  // Order 4 here raises both strength and ability well above the order 0 values of the first
  // table's human.
  ship.MakeNewSpecialist(s, RACE_SCHNOZZOID, CLASS_ARCHITECT, 4);
  // 31 names free: 101 % 31 = 8 picks free name 8 counting from 0, Z9 (Z3 skipped).
  // Strength 20 + 30 + 230 % 20 = 60; ability 40 + 25 + 227 % 10 = 72.
  EXPECT_STREQ(s.name, "Z9");
  EXPECT_EQ(s.strength, 60);
  EXPECT_EQ(s.ability, 72);
}

TEST_F(PlayerTest, AbilityAndStrengthAreCappedByRace) {
  TheShip& ship = kal.players[0].theShip;
  control.Seed = 1;
  Specialist s{};
  // The ability sum 90 + 25 + 7 = 122 is cut to the saurian cap of 75, while strength 85 stands.
  ship.MakeNewSpecialist(s, RACE_SAURIAN, CLASS_FARMER, 9);  // 45 + 40; 90 + 25 + 7
  EXPECT_EQ(s.strength, 85);
  EXPECT_EQ(s.ability, 75);
  // The same record is reused; only the fields checked are rewritten by the second call.
  control.Seed = 1;
  // Strength 115 exceeds the bohemian cap and is cut to 65.
  ship.MakeNewSpecialist(s, RACE_BOHEMIAN, CLASS_FARMER, 20);  // 100 + 10 + 5 > 65
  EXPECT_EQ(s.strength, 65);
}

TEST_F(PlayerTest, ASpecialistOfNoKnownRaceIsLeftAsItWasWithoutADraw) {
  Specialist s = Member("Kept", RACE_HUMAN, CLASS_SHEPHERD, 33, 44);
  // RndCount counts draws, so an unchanged count shows no draw was made for a race out of range.
  const ULONG before = control.RndCount;
  kal.players[0].theShip.MakeNewSpecialist(s, MAX_RACES, CLASS_FARMER, 2);
  EXPECT_EQ(V(control.RndCount), before);
  EXPECT_STREQ(s.name, "Kept");
  EXPECT_EQ(s.race, RACE_HUMAN);
  EXPECT_EQ(s.specClass, CLASS_SHEPHERD);
  EXPECT_EQ(s.ability, 33);
  EXPECT_EQ(s.strength, 44);
}

TEST_F(PlayerTest, WithEveryNameHeldTheRacesFirstNameServesAfterTheDraw) {
  TheShip& ship = kal.players[0].theShip;
  // H0 to H31 take all 32 human names and fill the crew.
  for (int i = 0; i < 32; ++i) ship.AddASpecialist(Member(("H" + std::to_string(i)).c_str(), RACE_HUMAN, CLASS_FARMER));
  EXPECT_EQ(ship.numCrew, 32);
  const ULONG before = control.RndCount;
  Specialist s{};
  ship.MakeNewSpecialist(s, RACE_HUMAN, CLASS_FARMER, 0);
  // Even with no name free, strength, ability and name still cost one draw each before the
  // fallback.
  EXPECT_EQ(control.RndCount - before, 3u);
  EXPECT_STREQ(s.name, "H0");
  EXPECT_FALSE(ship.AddASpecialist(s));  // the crew is full
}

TEST_F(PlayerTest, ALongNameFromTheTextTableIsCutTo19Characters) {
  // Name 0 of the text table is replaced by a 26-letter string.
  names.Set(0, "Abcdefghijklmnopqrstuvwxyz");
  // Members H1 to H31 leave name 0 as the only free one, so the draw must pick the long name.
  for (int i = 1; i < 32; ++i) kal.players[0].theShip.AddASpecialist(Member(("H" + std::to_string(i)).c_str(), 0, 0));
  Specialist s{};
  kal.players[0].theShip.MakeNewSpecialist(s, RACE_HUMAN, CLASS_FARMER, 0);
  EXPECT_STREQ(s.name, "Abcdefghijklmnopqrs");
}

TEST_F(PlayerTest, TheInitialCrewHasFiveOfEachClassWithRotatingRaces) {
  TheShip& ship = kal.players[0].theShip;
  // Twenty members: five per class for the four classes, in class order.
  ship.MakeInitialCrew(0);
  ASSERT_EQ(ship.numCrew, 20);
  for (int c = 0; c < 4; ++c)
    for (int j = 0; j < 5; ++j) {
      const Specialist& s = ship.crew[5 * c + j];
      EXPECT_EQ(s.specClass, c);
      // Race rotates with the slot over all twenty: slot 7, the third architect... rather the
      // third of class 1, gets race 7 % 4 = 3.
      EXPECT_EQ(s.race, (5 * c + j) % 4);
      EXPECT_TRUE(s.Valid());
    }
  // No name twice.
  for (int a = 0; a < 20; ++a)
    for (int b = a + 1; b < 20; ++b) EXPECT_STRNE(ship.crew[a].name, ship.crew[b].name);
}

TEST_F(PlayerTest, MoreSpecialistsAreDrawnByTheWeightsTheCrewLeaves) {
  struct Case {
    SLONG held[MAX_CLASSES];  // crew members of each class before the call
    UWORD seed;
    UBYTE chosen;
  } cases[] = {
      // An empty crew: weights 6 each, sum 24. Seed 5 draws 126 % 24 = 6, the first value of the
      // farmers' share (6..11); seed 6 draws 101 % 24 = 5, the architects' last (0..5).
      {{0, 0, 0, 0}, 5, CLASS_FARMER},
      {{0, 0, 0, 0}, 6, CLASS_ARCHITECT},
      // Six of each class but the shepherds: weights 0, 0, 0, 1, so the one draw (0) is theirs.
      {{6, 6, 6, 5}, 5, CLASS_SHEPHERD},
  };
  for (const Case& c : cases) {
    TheShip& ship = kal.players[0].theShip;
    // Each case starts from an empty crew, so only the held counts shape the weights.
    ship.ClearCrew();
    for (UBYTE cls = 0; cls < MAX_CLASSES; ++cls)
      for (SLONG k = 0; k < c.held[cls]; ++k)
        ship.AddASpecialist(Member(("X" + std::to_string(cls * 10 + k)).c_str(), RACE_BOHEMIAN, cls));
    // The new member is appended, so its slot is the old crew count.
    const UBYTE before = ship.numCrew;
    control.Seed = c.seed;
    // Two asked for; the spent weights of the last case let only one come.
    ship.GetMoreSpecialists(RACE_HUMAN, c.held[0] == 6 ? 2 : 1);
    ASSERT_EQ(ship.numCrew, before + 1) << c.seed;
    EXPECT_EQ(ship.crew[before].specClass, c.chosen) << c.seed;
    EXPECT_EQ(ship.crew[before].race, RACE_HUMAN);
  }
}

// ---- the landing team ----

TEST_F(PlayerTest, TheDefaultTeamOfAnEarlyConquestHasNoFarmerOrShepherd) {
  Player& p = kal.players[0];
  p.theShip.MakeInitialCrew(0);
  // An early conquest: tech level 0 limits the default team to an architect and a scientist.
  control.Flags.Set(GF_CONQUEST);
  p.techLevel = 0;
  p.DefaultTeam();
  ASSERT_EQ(p.teamNum, 2);
  EXPECT_EQ(p.GetTeam(0)->SpecClass(), CLASS_ARCHITECT);
  EXPECT_EQ(p.GetTeam(1)->SpecClass(), CLASS_SCIENTIST);
  EXPECT_EQ(p.GetTeam(2), nullptr);
  // The team is emptied first so the second DefaultTeam builds from nothing.
  p.YankWholeTeamOffPlanet();
  p.techLevel = 4;
  p.DefaultTeam();
  // At tech level 4 all four classes are sent.
  EXPECT_EQ(p.teamNum, 4);
}

TEST_F(PlayerTest, ANewTeamMemberTakesNothingOfTheSlotsLastOccupant) {
  Player& p = kal.players[1];
  PlSpec& slot = kal.team[1][0];
  // Stale values left in the slot by an earlier occupant; AddTeamMember must clear each one.
  slot.saveMode = 9;
  slot.newMode = 3;
  slot.ifcGo = 3;
  slot.moveMode = 5;
  slot.reload = 33;
  slot.cloaked = 200;
  slot.error = PLSERR_NOSUPPLY;
  slot.damagedBy.idx = 4;
  slot.damagedBy.ttype = TT_CREATURE;
  slot.ifc.submode = 1;
  slot.ifc.thingTgt.idx = 7;
  slot.ifc.thingTgt.ttype = TT_BUILDING;
  slot.ifc.builder.phase = 3;
  p.theShip.AddASpecialist(Member("Kay", RACE_SCHNOZZOID, CLASS_ARCHITECT));
  ASSERT_TRUE(p.AddTeamMember(0));
  EXPECT_EQ(slot.mode, PLSM_WAITING);
  EXPECT_EQ(slot.saveMode, 0);
  EXPECT_EQ(slot.newMode, 0);
  EXPECT_EQ(slot.ifcGo, 0);
  EXPECT_EQ(slot.moveMode, 0);
  EXPECT_EQ(V(slot.reload), 0);
  EXPECT_EQ(slot.cloaked, 0);
  EXPECT_EQ(slot.error, PLSERR_NONE);
  EXPECT_FALSE(slot.damagedBy.Valid());
  EXPECT_FALSE(slot.ifc.thingTgt.Valid());
  EXPECT_EQ(V(slot.ifc.builder.phase), 0);
  EXPECT_EQ(slot.player, 1);
  // Player 1's first slot gets idx 5, which teamIDX[0] holds too.
  EXPECT_EQ(V(slot.idx), 5);
  EXPECT_EQ(V(slot.tflags), 0x0280);
  EXPECT_EQ(V(slot.mass), 50);
  EXPECT_TRUE(p.theShip.crew[0].IsOnTeam());
  EXPECT_EQ(p.teamIDX[0], 5);
  EXPECT_EQ(p.GetNum(&slot), 0);
  // GetNum finds a member's position within this player's team; another player's slot gives -1.
  EXPECT_EQ(p.GetNum(&kal.team[0][0]), -1);
}

TEST_F(PlayerTest, TheTeamIsFullAtFive) {
  Player& p = kal.players[0];
  for (int i = 0; i < 6; ++i) p.theShip.AddASpecialist(Member(("M" + std::to_string(i)).c_str(), 0, UBYTE(i % 4)));
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(p.AddTeamMember(SWORD(i)));
  // Five members fill the team, so the sixth crew member is refused and teamNum stays 5.
  EXPECT_FALSE(p.AddTeamMember(5));
  EXPECT_EQ(p.teamNum, 5);
}

TEST_F(PlayerTest, RemovingAMemberKeepsTheOrderOfTheRest) {
  Player& p = kal.players[0];
  for (int i = 0; i < 3; ++i) p.theShip.AddASpecialist(Member(("M" + std::to_string(i)).c_str(), 0, UBYTE(i)));
  for (int i = 0; i < 3; ++i) p.AddTeamMember(SWORD(i));
  // Removing the middle member leaves the others in their order with the gap closed.
  p.RemoveTeamMember(1, 1);
  ASSERT_EQ(p.teamNum, 2);
  EXPECT_EQ(p.teamIDX[0], 0);
  EXPECT_EQ(p.teamIDX[1], 2);
  // The removed member's slot is invalidated and his crew record no longer marked on the team.
  EXPECT_FALSE(kal.team[0][1].Valid());
  EXPECT_FALSE(p.theShip.crew[1].IsOnTeam());
}

TEST_F(PlayerTest, ADeadMemberIsLostFromTheCrewCount) {
  Player& p = kal.players[0];
  PlSpec* s = Land(0, Member("Ann", RACE_HUMAN, CLASS_FARMER), Centre(30, 30));
  ASSERT_NE(s, nullptr);
  Land(0, Member("Bob", RACE_HUMAN, CLASS_SHEPHERD), Centre(31, 30));
  ASSERT_EQ(p.theShip.numCrew, 2);
  // A death removes the member from the team, the crew count and the tile's list of things.
  s->RemoveFromGame();
  EXPECT_EQ(p.theShip.numCrew, 1);
  EXPECT_FALSE(p.theShip.crew[0].Valid());
  EXPECT_EQ(p.teamNum, 1);
  EXPECT_FALSE(s->Valid());
  EXPECT_TRUE(fixtures::ListOf(*Centre(30, 30).GridtileAt()).empty());
}

// ---- landing ----

TEST_F(PlayerTest, AWaitingTeamStepsOutAndWalksFromTheDropSite) {
  Player& p = kal.players[0];
  p.dropSite = Centre(40, 40);
  p.theShip.AddASpecialist(Member("Ann", RACE_HUMAN, CLASS_FARMER));
  p.AddTeamMember(0);
  PlSpec* s = p.GetTeam(0);
  // A member waiting for the rocket at the drop site and out of the world, as a landing finds him.
  s->flags |= PLSF_WAITING_ROCKET;
  s->loc = p.dropSite;
  s->tflags |= TF_OUT_OF_WORLD;
  p.LandTeamNotOnPlanet();
  EXPECT_EQ(V(s->flags) & (PLSF_ON_PLANET | PLSF_WAITING_ROCKET), PLSF_ON_PLANET);
  EXPECT_EQ(V(s->tflags) & TF_OUT_OF_WORLD, 0);
  EXPECT_EQ(s->seeds, FARMER_PACK_CAPACITY);  // a farmer's first landing fills his pack
  EXPECT_EQ(V(p.theShip.crew[0].landings), 1u);
  EXPECT_TRUE(p.theShip.crew[0].IsPlanetside());
  EXPECT_EQ(p.theShip.crew[0].currentResolve, 30);
  EXPECT_EQ(V(p.theShip.rocketLandings), 1u);
  EXPECT_EQ(s->newMode & PLSN_MOVE, PLSN_MOVE);
  // The walk target lies within 512 on each axis of the drop site: square range at most 512 * 512
  // * 2.
  EXPECT_LE(p.dropSite.SquareRangeTo(V(s->playerTgt)), 512u * 512u * 2);
  // The landed member is the only thing on the drop site's tile.
  EXPECT_EQ(fixtures::ListOf(*p.dropSite.GridtileAt()).size(), 1u);
}

TEST_F(PlayerTest, AnImpassableDropZoneCannotHoldUpTheLanding) {
  Player& p = kal.players[0];
  // Water covers a 20 by 20 block around the drop site, and 0xFF makes every kind of ground
  // impassable for this member.
  fixtures::WaterRect(30, 30, 20, 20);
  p.dropSite = Centre(40, 40);
  p.theShip.AddASpecialist(Member("Ann", RACE_HUMAN, CLASS_ARCHITECT));
  p.AddTeamMember(0);
  PlSpec* s = p.GetTeam(0);
  s->impassableBits = 0xFF;
  s->flags |= PLSF_WAITING_ROCKET;
  s->loc = p.dropSite;
  const ULONG before = control.RndCount;
  p.LandTeamNotOnPlanet();
  // 32 tries, one draw each, then the drop site itself.
  EXPECT_EQ(control.RndCount - before, 32u);
  EXPECT_EQ(V(s->flags) & PLSF_ON_PLANET, PLSF_ON_PLANET);
  // After the tries fail, the target is the first unobstructed point found from the drop site.
  EXPECT_EQ(V(s->playerTgt), s->loc.FindFirstUnobstructedXY(p.dropSite, 0xFF, s, nullptr));
}

TEST_F(PlayerTest, ARocketThatCannotBeMadeIsReportedNotAsserted) {
  Player& p = kal.players[0];
  // A pool full of effects made this turn gives none up.
  for (int i = 0; i < MAX_EFFECTS; ++i) fixtures::PlaceEffect(Centre(1, 1), EF_SPARKLE)->tflags |= TF_NEW;
  p.theShip.AddASpecialist(Member("Ann", RACE_HUMAN, CLASS_ARCHITECT));
  p.AddTeamMember(0);
  // With no free effect for the rocket the call returns false, and the member stays waiting at the
  // drop site.
  EXPECT_FALSE(p.PrepTeamForPlanetside(-1));
  EXPECT_FALSE(p.theShip.rocket.Valid());
  EXPECT_EQ(V(p.GetTeam(0)->flags) & PLSF_WAITING_ROCKET, PLSF_WAITING_ROCKET);
  EXPECT_EQ(V(p.GetTeam(0)->loc), p.dropSite);
  // Clearing the first effect's flags frees it, so the rocket is made in that slot.
  kal.effects[0].tflags = 0;
  EXPECT_TRUE(p.PrepTeamForPlanetside(-1));
  EXPECT_EQ(p.theShip.rocket.IsEffect(), &kal.effects[0]);
}

TEST_F(PlayerTest, TheRocketCountsDownOnlyOnceItHasLeft) {
  TheShip& ship = kal.players[0].theShip;
  ship.rocket.idx = 3;
  ship.rocket.ttype = TT_EFFECT;
  // A rocket that has not left reports -1.
  EXPECT_EQ(ship.RocketReadyInTMinus(), -1);
  ship.RocketToOrbit();
  // Going to orbit starts the countdown at 700, and each update takes one.
  EXPECT_EQ(ship.RocketReadyInTMinus(), 700);
  ship.Update();
  EXPECT_EQ(ship.RocketReadyInTMinus(), 699);
  // At zero an update leaves the count at zero.
  ship.rocketCounter = 0;
  ship.Update();
  EXPECT_EQ(ship.RocketReadyInTMinus(), 0);
}

// ---- points ----

TEST_F(PlayerTest, BadPointsAtAPointLowerOnlyTheBalance) {
  Player& p = kal.players[2];
  p.ePoints = 100;
  p.ePointsGoodBad = 100;
  // Bad points at a bare point leave ePoints alone and lower only the balance: 100 - 500 = -400.
  p.AddBad(500, Centre(10, 10));
  EXPECT_EQ(V(p.ePoints), 100);
  EXPECT_EQ(V(p.ePointsGoodBad), -400);
  // The tile holds nothing or an effect, never another kind of thing.
  EXPECT_TRUE(fixtures::ListOf(*Centre(10, 10).GridtileAt()).empty() ||
              fixtures::ListOf(*Centre(10, 10).GridtileAt())[0]->ttype == TT_EFFECT);
}

// Points given at a thing are heard there: good points with S_STUNNED, bad ones with S_CHEAT,
// both type 2, looped once, at volume 60 and pitch 200; and they spray max(points >> 3, 1)
// sparkles of their kind (40 points: five).
TEST_F(PlayerTest, PointsAtAThingAreHeardAndSparkleThere) {
  const soundtest::HeardEverywhere heard;
  Plant* tree = fixtures::PlacePlant(Centre(10, 10), 20);
  snd.origin = tree->loc;
  Player& p = kal.players[0];
  struct Row {
    bool good;
    SampleID sample;
    UBYTE sparkle;
  } rows[] = {{true, S_STUNNED, EF_GOODSPARKLE}, {false, S_CHEAT, EF_BADSPARKLE}};
  for (const Row& r : rows) {
    // A fresh request list per row, so each lookup finds only this row's sound.
    snd.Reset();
    if (r.good)
      p.AddGood(40, tree);
    else
      p.AddBad(40, tree);
    // Requests are keyed by source, here the tree's address, and by sample.
    const SoundRequest* q = snd.GetSoundReq(reinterpret_cast<SoundSourceID>(tree), r.sample);
    ASSERT_NE(q, nullptr) << r.good;
    EXPECT_EQ(q->type, 2);
    EXPECT_EQ(q->loop, 1);
    EXPECT_EQ(q->volume, 60);
    EXPECT_EQ(q->pitch, 200u);
    SLONG sparkles = 0;
    // Counting by kind keeps the first row's sparkles out of the second row's count: 40 >> 3 = 5
    // for each.
    for (Effect& e : kal.effects)
      if (e.Valid() && e.type == r.sparkle) ++sparkles;
    EXPECT_EQ(sparkles, 5) << r.good;
  }
  snd.Reset();
}

}  // namespace

namespace {

// The whole landing through the players' orders: a team chosen, the rocket called, down it comes
// and the members walk out, and it leaves again.
TEST_F(PlayerTest, ATeamChosenByOrdersLandsWithTheRocket) {
  Player& p = kal.players[0];
  p.theShip.AddASpecialist(Member("Ann", RACE_HUMAN, CLASS_ARCHITECT));
  p.theShip.AddASpecialist(Member("Bob", RACE_HUMAN, CLASS_FARMER));
  p.dropSite = Centre(40, 40);
  // Orders add crew 0 and 1 to the team, as a player's screen would.
  for (SWORD crew : {0, 1}) {
    Packet add{};
    add.SetPacket(PA_ADD_TEAM_MEMBER, crew);
    ExecutePlayerPacket(0, add);
  }
  ASSERT_EQ(p.teamNum, 2);
  Packet land{};
  land.SetPacket(PA_LANDING, 1, -1);
  ExecutePlayerPacket(0, land);
  ASSERT_TRUE(p.theShip.rocket.Valid());
  EXPECT_EQ(V(p.GetTeam(0)->flags) & PLSF_WAITING_ROCKET, PLSF_WAITING_ROCKET);
  // A second landing while the rocket is on its way is refused.
  EXPECT_FALSE(PacketIsLegal(0, land));
  int turns = 0;
  // The turn cap stops the loop if the team never lands.
  while (!(p.GetTeam(0)->flags & PLSF_ON_PLANET) && turns < 3000) {
    simulation_step();
    // The test advances the turn counter itself after each step.
    ++control.Turn;
    ++turns;
  }
  ASSERT_EQ(V(p.GetTeam(0)->flags) & PLSF_ON_PLANET, PLSF_ON_PLANET);
  EXPECT_EQ(V(p.GetTeam(1)->flags) & PLSF_ON_PLANET, PLSF_ON_PLANET);
  EXPECT_EQ(V(p.theShip.rocketLandings), 1u);
  EXPECT_EQ(p.GetTeam(1)->seeds, FARMER_PACK_CAPACITY);
  // The rocket is stepped until it has left, within 6000 turns in all.
  while (p.theShip.rocket.Valid() && turns < 6000) {
    simulation_step();
    ++control.Turn;
    ++turns;
  }
  EXPECT_FALSE(p.theShip.rocket.Valid());
  // A rocket that has left counts down before it can come again.
  EXPECT_GT(p.theShip.RocketReadyInTMinus(), 0);
}

}  // namespace

namespace {

// In a network game every landing counts a player ready and says so: the two landings of a
// two-player game start it on the second ("GAME START ON" the turn), and a later landing raises
// the count on past the players, with its line and no second start. Alone, no landing counts.
TEST_F(PlayerTest, EveryLandingInANetworkGameCountsAPlayerReady) {
  Output();  // the fixture's capture ends: each landing's lines are taken on their own
  runFlags.Network = 1;
  control.NoPlayers = 2;
  control.PlayersReady = 0;
  // Turn 40 is the number the start line prints.
  control.Turn = 40;
  control.Flags.Clear(GF_GAME_START);
  testing::internal::CaptureStdout();
  kal.players[0].PrepTeamForPlanetside(-1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "player 0 ready (PlayersReady=1)\n");
  EXPECT_FALSE(control.Flags.Has(GF_GAME_START));
  testing::internal::CaptureStdout();
  kal.players[1].PrepTeamForPlanetside(-1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "player 1 ready (PlayersReady=2)\nGAME START ON 40\n");
  EXPECT_TRUE(control.Flags.Has(GF_GAME_START));
  // The first team's rocket has gone back to orbit; the team lands again in the running game.
  kal.players[0].theShip.rocket.Invalidate();
  testing::internal::CaptureStdout();
  kal.players[0].PrepTeamForPlanetside(-1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "player 0 ready (PlayersReady=3)\n");
  EXPECT_EQ(control.PlayersReady, 3);
  EXPECT_TRUE(control.Flags.Has(GF_GAME_START));
  // Outside a network game a landing prints nothing and the ready count stays 3.
  runFlags.Network = 0;
  kal.players[1].theShip.rocket.Invalidate();
  testing::internal::CaptureStdout();
  kal.players[1].PrepTeamForPlanetside(-1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(control.PlayersReady, 3);
}

}  // namespace

namespace {

// Counts the calls made to the send hook.
int sends = 0;

TEST_F(PlayerTest, TheHostHandsABlockOnlyToAnotherMachine) {
  sends = 0;
  networkPlayerNumberHook = [] { return SLONG(0); };  // this machine is the host, player 0
  networkHostPlayerNumberHook = [] { return SLONG(0); };
  networkMessageSendHook = [](UWORD, void*, ULONG) {
    ++sends;
    return SLONG(1);
  };
  UBYTE v = 1;
  // The host asking for its own player sends nothing and returns false.
  EXPECT_FALSE(kal.players[0].DataRequestFromHost(&v, 1));  // its own player: nothing to send
  EXPECT_EQ(sends, 0);
  // For another machine's player the host sends once, and still returns false.
  EXPECT_FALSE(kal.players[2].DataRequestFromHost(&v, 1));
  EXPECT_EQ(sends, 1);
  networkPlayerNumberHook = [] { return SLONG(2); };  // player 2's machine receives
  // On player 2's own machine the request is for this machine, so it returns true.
  EXPECT_TRUE(kal.players[2].DataRequestFromHost(&v, 1));
  EXPECT_FALSE(kal.players[3].DataRequestFromHost(&v, 1));
  // The hooks are reset so later tests run without a network.
  networkPlayerNumberHook = nullptr;
  networkHostPlayerNumberHook = nullptr;
  networkMessageSendHook = nullptr;
}

}  // namespace

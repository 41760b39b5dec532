// What the orders show on this machine's in-game screen: the pads' switch and palette follow
// the local player's creatures and specialists, and leave other players' alone.
#include <gtest/gtest.h>

#include "kal/app/wiring.h"
#include "tests/kal/sim/team_fixture.h"
#include "kal/screens/ifcbase.h"
#include "kal/screens/pads.h"
#include "kal/screens/planetside.h"
#include "kal/sound/soundmanager.h"

using teamfix::Centre;
using teamfix::Member;

namespace {

class LocalPadTest : public teamfix::TeamTest {
 protected:
  void SetUp() override {
    TeamTest::SetUp();
    farmer = Land(0, Member("Farm", RACE_HUMAN, CLASS_FARMER), Centre(31, 30));
    other = Land(1, Member("Far", RACE_HUMAN, CLASS_FARMER), Centre(40, 30));
    own = fixtures::PlaceCreature(Centre(35, 35), 0);
    ifcPls.ResetForNewGame();
    ifcPls.SetOnOffSwitch(0);
  }
  void TearDown() override {
    ifcPls.ResetForNewGame();
    ifcPls.SetOnOffSwitch(0);
    TeamTest::TearDown();
  }
  static Packet P(UBYTE action, SWORD x = 0, SWORD y = 0, SWORD z = 0, SWORD a = 0, SWORD b = 0) {
    Packet p{};
    p.SetPacket(action, x, y, z, a, b);
    return p;
  }
  PlSpec *farmer, *other;
  Creature* own;
};

TEST_F(LocalPadTest, TheCreaturePadsSwitchFollowsTheCreaturesOrder) {
  ifcPls.OpenPad(PAD_CREATURE, own);
  Packet go = P(PA_SET_SENTINEL_ZONE, own->idx, 3000, 3000);
  ExecutePlayerPacket(0, go);
  EXPECT_EQ(ifcPls.onOffSwitchState, 1);
  Packet off = P(PA_CREATURE_ACTION, own->idx, 0);
  ExecutePlayerPacket(0, off);
  EXPECT_EQ(own->cua, CRU_NOTHING);
  EXPECT_EQ(ifcPls.onOffSwitchState, 0);

  // The pad shows something else: the switch stays as it is.
  ifcPls.OpenPad(PAD_BASIC, nullptr);
  ExecutePlayerPacket(0, go);
  EXPECT_EQ(ifcPls.onOffSwitchState, 0);
}

TEST_F(LocalPadTest, TheWindowPadLocksOnAnAcceptedJobAndFreesItWhenTheJobEnds) {
  ifcPls.OpenPad(PAD_WINDOW, farmer);
  ASSERT_TRUE(ifcPls.actionPalette.active);
  ifcPls.actionPalette.select[PSM_PLANTS] = 0;
  ifcPls.winPad.action = 5;
  // Harvest around a point.
  Packet harvest = P(PA_IFC_MOVE_GO, farmer->idx, 0x0008, 0, 3000, 3000);
  ExecutePlayerPacket(0, harvest);
  EXPECT_EQ(ifcPls.actionPalette.locked, 1);
  EXPECT_EQ(ifcPls.onOffSwitchState, 1);
  EXPECT_EQ(MainInterfacePad::go, 1) << "the pad's own state follows the accepted job";
  EXPECT_EQ(ifcPls.winPad.action, -1) << "the action on offer is dropped";

  Packet abort = P(PA_IFC_ABORT_SPECIAL, farmer->idx);
  ExecutePlayerPacket(0, abort);
  EXPECT_EQ(ifcPls.actionPalette.locked, 0);
  EXPECT_EQ(ifcPls.actionPalette.select[PSM_PLANTS], -1);
  EXPECT_EQ(ifcPls.onOffSwitchState, 0);
  EXPECT_EQ(MainInterfacePad::go, 0);

  // Another player's specialist never touches this machine's pad.
  ifcPls.OpenPad(PAD_WINDOW, other);
  Packet theirs = P(PA_IFC_MOVE_GO, other->idx, 0x0008, 0, 3000, 3000);
  ExecutePlayerPacket(1, theirs);
  EXPECT_EQ(ifcPls.onOffSwitchState, 0);
}

TEST_F(LocalPadTest, TakingTheMemberShownOffThePlanetClosesThePad) {
  const GameStateHooks kept = gameStateHooks;
  WireProgram();  // the world fixture runs without the game's hooks; the game has them
  ifcPls.OpenPad(PAD_WINDOW, farmer);
  kal.players[0].YankTeamMemberOffPlanet(0);
  EXPECT_EQ(ifcPls.PadNow(), PAD_BASIC);
  EXPECT_EQ(MainInterfacePad::activeThing, nullptr);
  gameStateHooks = kept;
}

TEST_F(LocalPadTest, AMemberWhoDiesLosesTheStaticOnHisCircle) {
  const GameStateHooks kept = gameStateHooks;
  IFCBase* const keptIfc = currentIFC;
  currentIFC = &ifcPls;
  WireProgram();
  ifcPls.circles.Init();
  // He cries out over the radio: the static runs red on his circle (team slot 0).
  ASSERT_NE(SoundManager::startTeamStatic, nullptr);
  SoundManager::startTeamStatic(farmer, 1);
  EXPECT_TRUE(ifcPls.circles.StaticRunning(0));
  EXPECT_EQ(ifcPls.circles.red[0], 1);
  // Another player's specialist has no circle here.
  SoundManager::startTeamStatic(other, 0);
  for (UBYTE n = 1; n < TeamCircles::kCircles; ++n) EXPECT_FALSE(ifcPls.circles.StaticRunning(n));
  // He dies: his circle goes quiet.
  farmer->RemoveFromGame();
  EXPECT_FALSE(ifcPls.circles.StaticRunning(0));
  EXPECT_EQ(ifcPls.circles.red[0], 0);
  currentIFC = keptIfc;
  gameStateHooks = kept;
}

TEST_F(LocalPadTest, AFarmerTakesHisJobUpAgainAfterAMove) {
  farmer->ifc.submode = 1;
  farmer->ifc.farmer.species = 3;
  farmer->playerTgt = XY(5000, 6000);
  farmer->DoActionActiveDuringNewMove();
  // Planting restarts around the new point with no species given.
  EXPECT_EQ(farmer->ifc.farmer.species, 0);
  EXPECT_EQ(fixtures::V(farmer->ifc.farmer.targetXY), XY(5000, 6000));
  // Ability 50: planting range 50 * 1024 / 100 + 512 = 1024.
  EXPECT_EQ(fixtures::V(farmer->ifc.farmer.zoneRange), 1024 * 1024);

  farmer->ifc.submode = 0;
  farmer->ifc.farmer.species = 4;
  farmer->DoActionActiveDuringNewMove();
  EXPECT_EQ(fixtures::V(farmer->ifc.farmer.zoneRange), 1024 * 1024);  // the harvest range, the same formula
  EXPECT_FALSE(farmer->CanDoSpecialWithMove());
  EXPECT_TRUE(farmer->CanAbortSpecialWithMove());
  farmer->flags |= PLSF_NO_ABORT;
  EXPECT_FALSE(farmer->CanAbortSpecialWithMove());
}

TEST_F(LocalPadTest, TheCrewListOfAClassHoldsItsRecordsInSlotOrder) {
  TheShip& ship = kal.players[2].theShip;
  std::memset(ship.crew, 0, sizeof ship.crew);  // free slots of class 0
  ship.AddASpecialist(Member("A", RACE_HUMAN, CLASS_SHEPHERD));
  ship.AddASpecialist(Member("B", RACE_HUMAN, CLASS_ARCHITECT));
  ship.AddASpecialist(Member("C", RACE_HUMAN, CLASS_SHEPHERD));
  UBYTE count = 99;
  Specialist** list = ship.CrewClassList(CLASS_SHEPHERD, count);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(list[0], &ship.crew[0]);
  EXPECT_EQ(list[1], &ship.crew[2]);
  // Free slots are records of class 0 too.
  ship.CrewClassList(CLASS_ARCHITECT, count);
  EXPECT_EQ(count, 30);
}

}  // namespace

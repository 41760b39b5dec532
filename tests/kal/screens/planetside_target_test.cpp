// Clicks on things on the map while a creature, a group or a specialist is in the pad, each
// turned into the order of what the subject would do to that thing.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>
#include "LIBRARY7/DOS/lqscreen.h"
#include "LIBRARY7/GENERAL/lqcolour.h"
#include "LIBRARY7/GENERAL/lqdata.h"
#include "kal/app/game.h"
#include "kal/state/kalgame.h"
#include "kal/core/random.h"
#include <filesystem>
#include "kal/display/engine.h"
#include "kal/world/gridtile.h"
#include "kal/display/mapdisplay.h"
#include "kal/screens/planetside.h"
#include "kal/state/eventhelp.h"
#include "kal/screens/helpers.h"
#include "kal/screens/requester.h"
#include "kal/smemory.h"
#include "newmylib/animbank.h"
#include "render/trig.h"
#include "newmylib/drawers.h"
#include "tools/lib/screens_data.h"
#include "planetside_fixture.h"

namespace {

using namespace screenstest::planetside;

// Clicks on things on the map while a creature, a group or a specialist is in the pad: each is
// turned into the order of what the subject would do to that thing.
class TargetActionTest : public PadTest {
 protected:
  void SetUp() override {
    PadTest::SetUp();
    // Every tile seen: a thing on unseen ground is no target.
    for (auto& row : kal.grid)
      for (GridTile& g : row) g.explored = EXPLORED_FULL;
  }
  void TearDown() override {
    _lqKeyOn[K_LCTRL] = 0;
    for (auto& row : kal.buildings)
      for (Building& b : row) b.Invalidate();
    PadTest::TearDown();
  }
  Creature& Dino(SWORD i, UBYTE owner, XY at) {
    Creature& c = MakeCreature(i, owner, at);
    c.species = CRS_DINO;
    c.health = c.maxHealth = 100;
    return c;
  }
  // The pointer rests on a thing for a frame without a click.
  void Hover(Thing* t) {
    mapDisplay.thing = t;
    MoveTo(400, 240);
    Frame();
  }
};

TEST_F(TargetActionTest, CreaturePadSendsItsCreatureAtWhatItWouldAttack) {
  Creature& mine = Dino(7, 0, XY(0x1000, 0x1000));
  Creature& friendly = Dino(8, 0, XY(0x1400, 0x1000));
  Creature& enemy = Dino(9, 1, XY(0x1800, 0x1000));
  ifcPls.OpenPad(PAD_CREATURE, &mine);
  // X creature 7, Y thing type 1 (a creature), Z its index 9, A action 1 (attack).
  ClickMap(&enemy, enemy.loc);
  EXPECT_EQ(bytesOf(packets[0]), packetBytes(PA_SET_SHEPHERD_THING, 7, 1, 9, 1));
  EXPECT_EQ(MainInterfacePad::activeThing, &mine) << "an order keeps the pad";
  // The pointer shows the attack icon (5) while it rests on the enemy.
  Hover(&enemy);
  EXPECT_EQ(MainInterfacePad::userPointerNum, 5);
  // Just off the target onto bare ground the click still goes to it.
  ClickMap(nullptr, XY(0x1900, 0x1000));
  EXPECT_EQ(bytesOf(packets[0]), packetBytes(PA_SET_SHEPHERD_THING, 7, 1, 9, 1));
  // With Ctrl a friend is attacked too; without, a click on it opens its own pad.
  _lqKeyOn[K_LCTRL] = 1;
  ClickMap(&friendly, friendly.loc);
  EXPECT_EQ(bytesOf(packets[0]), packetBytes(PA_SET_SHEPHERD_THING, 7, 1, 8, 1));
  _lqKeyOn[K_LCTRL] = 0;
  ClickMap(&friendly, friendly.loc);
  EXPECT_EQ(bytesOf(packets[0]), packetBytes(PA_NULL));
  EXPECT_EQ(MainInterfacePad::activeThing, &friendly);
}

TEST_F(TargetActionTest, CreaturePadOfAnotherOrADeadCreatureSendsNothing) {
  Creature& theirs = Dino(7, 1, XY(0x1000, 0x1000));
  Creature& mine = Dino(8, 0, XY(0x1800, 0x1000));
  ifcPls.OpenPad(PAD_CREATURE, &theirs);
  ClickMap(&mine, mine.loc);
  EXPECT_EQ(bytesOf(packets[0]), packetBytes(PA_NULL));
  EXPECT_EQ(MainInterfacePad::activeThing, &mine) << "the click opened the pad of the creature clicked";
  // A thing on unseen ground offers nothing.
  Creature& enemy = Dino(9, 1, XY(0x1800, 0x1800));
  enemy.loc.GridtileAt()->explored = 0;
  ClickMap(&enemy, enemy.loc);
  EXPECT_NE(packets[0].Action, PA_SET_SHEPHERD_THING);
}

TEST_F(TargetActionTest, GroupAttacksWhenOneMemberWould) {
  Dino(3, 0, XY(0x1000, 0x1000));
  Dino(4, 0, XY(0x1100, 0x1000));
  Creature& enemy = Dino(9, 1, XY(0x1800, 0x1000));
  ifcPls.OpenPad(PAD_GROUP, nullptr);
  ifcPls.group.AddIdxToGroup(3);
  ifcPls.group.AddIdxToGroup(4);
  ifcPls.group.plsMask = 0x02;
  ClickMap(&enemy, enemy.loc);
  // X 1 (target), Y type 1, Z index 9, A two creatures, B team mask 2 << 8 | attack 1.
  EXPECT_EQ(bytesOf(packets[0]), packetBytes(PA_GROUP, 1, 1, 9, 2, 0x0201));
  EXPECT_EQ(Packet::dataBlast, ifcPls.group.groupSelectedThings);
  EXPECT_TRUE(ifcPls.onOffSwitchState);
  // A member of the group itself is nobody's target: the click opens its own pad.
  ClickMap(&kal.creatures[4], XY(0x1100, 0x1000));
  EXPECT_EQ(bytesOf(packets[0]), packetBytes(PA_NULL));
  EXPECT_EQ(ifcPls.PadNow(), PAD_CREATURE);
  EXPECT_FALSE(ifcPls.group.IsAGroupCurrentlySelected());
}

// A thing freed while a pad still holds it as the target of its order: a click on bare ground
// within the pad's sticky time, which would have sent the order at it, sends none at its slot,
// neither while the slot is free nor once a new creature has taken it.
TEST_F(TargetActionTest, PadsForgetATargetThatIsFreed) {
  Creature& mine = Dino(7, 0, XY(0x1000, 0x1000));
  Dino(3, 0, XY(0x1000, 0x1400));
  Dino(4, 0, XY(0x1100, 0x1400));
  for (const bool group : {false, true}) {
    SCOPED_TRACE(group ? "the group pad" : "the creature pad");
    if (group) {
      ifcPls.OpenPad(PAD_GROUP, nullptr);
      ifcPls.group.AddIdxToGroup(3);
      ifcPls.group.AddIdxToGroup(4);
    } else {
      ifcPls.OpenPad(PAD_CREATURE, &mine);
    }
    // An order on creature 9: the creature's (Y its type, Z its index) or the group's target
    // order (X 1, Y its type, Z its index); the group's move to the point clicked names nothing.
    auto atNine = [group] {
      const Packet& p = packets[0];
      return p.Action == (group ? PA_GROUP : PA_SET_SHEPHERD_THING) && (!group || p.X == 1) &&
             (p.Y & 0xFF) == TT_CREATURE && p.Z == 9;
    };
    for (const bool taken : {false, true}) {
      Creature* enemy = &Dino(9, 1, XY(0x1800, 0x1000));
      // Unfreed, the click just off it is the attack on creature 9.
      Hover(enemy);
      ClickMap(nullptr, XY(0x1900, 0x1000));
      ASSERT_TRUE(atNine());
      Hover(enemy);
      enemy->Free();
      if (taken) Dino(9, 2, XY(0x3000, 0x3000));
      ClickMap(nullptr, XY(0x1900, 0x1000));
      EXPECT_FALSE(atNine()) << (taken ? "the slot taken again" : "the slot free");
      if (kal.creatures[9].Valid()) kal.creatures[9].Free();
    }
  }
}

class SpecialistTargetTest : public TargetActionTest {
 protected:
  PlSpec& Spec(UBYTE cls) {
    PlSpec& s = MakeSpecialist(0, XY(0x1800, 0x1800));
    s.crewIDX = 0;
    kal.players[0].theShip.crew[0].specClass = cls;
    kal.players[0].theShip.crew[0].ability = 0;  // the guns and ranges below are those of ability 0
    kal.players[0].theShip.crew[0].strength = 50;
    kal.players[0].theShip.crew[0].currentStrength = 50;
    Tap(K_1);
    Frame();
    return s;
  }
  void TearDown() override {
    kal.players[0].theShip.crew[0] = Specialist{};
    TargetActionTest::TearDown();
  }
};

TEST_F(SpecialistTargetTest, ScientistStudiesStrangersAndHealsItsOwn) {
  Spec(CLASS_SCIENTIST);
  Creature& wild = Dino(9, 1, XY(0x1800, 0x1000));
  Creature& hurt = Dino(10, 0, XY(0x1400, 0x1000));
  hurt.health = 40;
  // Study (action 8): Y 3, Z the creature's index, A its thing type.
  ClickMap(&wild, wild.loc);
  EXPECT_EQ(bytesOf(packets[0]), packetBytes(PA_IFC_GO, 0, 3, 9, 1));
  // Ability 0 gives the stasis gun 4 (speed 32 for 20 turns): the firing position is 640 short of
  // the creature on the scientist's side.
  EXPECT_EQ(ifcPls.winPad.tgt, XY(0x1800, 0x1000 + 640));
  // Within reach the scientist shoots from where it stands.
  Creature& near = Dino(11, 1, XY(0x1800, 0x1700));
  ClickMap(&near, near.loc);
  EXPECT_EQ(bytesOf(packets[0]), packetBytes(PA_IFC_GO, 0, 3, 11, 1));
  EXPECT_EQ(ifcPls.winPad.tgt, XY(0x1800, 0x1800));
  // Heal (action 9): Y 0x0103.
  ClickMap(&hurt, hurt.loc);
  EXPECT_EQ(bytesOf(packets[0]), packetBytes(PA_IFC_GO, 0, 0x0103, 10, 1));
  // The pointer over the wild one is the study icon (3); once its species is studied to the
  // ceiling (102400 with no gene lab built), the stun icon (8).
  ResearchGrid& grid = kal.players[0].grid;
  const ResearchGrid kept = grid;
  grid.bestGenelabStage = 0;
  grid.aGrid[CRS_DINO] = 0;
  Hover(&wild);
  EXPECT_EQ(MainInterfacePad::userPointerNum, 3);
  grid.aGrid[CRS_DINO] = 102400;
  Hover(&wild);
  EXPECT_EQ(MainInterfacePad::userPointerNum, 8);
  grid = kept;
}

TEST_F(SpecialistTargetTest, ShepherdCatchesOrWithCtrlStunsACreature) {
  Spec(CLASS_SHEPHERD);
  Creature& wild = Dino(9, 1, XY(0x1800, 0x1000));
  // Action 12: Y (2 << 8) | 3.
  ClickMap(&wild, wild.loc);
  EXPECT_EQ(bytesOf(packets[0]), packetBytes(PA_IFC_GO, 0, 0x0203, 9, 1));
  _lqKeyOn[K_LCTRL] = 1;
  ClickMap(&wild, wild.loc);
  EXPECT_EQ(bytesOf(packets[0]), packetBytes(PA_IFC_GO, 0, 0x0103, 9, 1));
}

TEST_F(SpecialistTargetTest, ArchitectRepairsOrWithCtrlRecyclesABuilding) {
  Spec(CLASS_ARCHITECT);
  Building& b = PlaceBuilding(0, 6, BCID_SAWMILL, XY(0x2300, 0x1500));
  b.shade = 200;
  b.stage = 0;
  b.build = 1;  // damaged
  // Repair (action 0 on a thing): PA_IFC_MOVE_GO, Y 10, Z index 6 | 0x0E00, the building's place.
  ClickMap(&b, b.loc);
  EXPECT_EQ(bytesOf(packets[0]), packetBytes(PA_IFC_MOVE_GO, 0, 10, 0x0E06, 0x2300, 0x1500));
  EXPECT_EQ(ifcPls.tgtFlagXY, XY(0x2300, 0x1500));
  // With Ctrl, action 1: PA_IFC_GO, Y 0x010B, Z index << 8.
  _lqKeyOn[K_LCTRL] = 1;
  ClickMap(&b, b.loc);
  EXPECT_EQ(bytesOf(packets[0]), packetBytes(PA_IFC_GO, 0, 0x010B, 0x0600));
  _lqKeyOn[K_LCTRL] = 0;
  // A sound building offers the architect nothing: the click opens the building's pad.
  b.build = buildingBMax[BCID_SAWMILL][0];
  ClickMap(&b, b.loc);
  EXPECT_EQ(bytesOf(packets[0]), packetBytes(PA_NULL));
  EXPECT_EQ(ifcPls.PadNow(), PAD_BUILDING);
}

// The window pad's held target goes too: the shepherd's catch of a creature freed meanwhile is
// not sent at its slot, neither free nor taken by a new creature far away.
TEST_F(SpecialistTargetTest, TheWindowPadForgetsATargetThatIsFreed) {
  Spec(CLASS_SHEPHERD);
  for (const bool taken : {false, true}) {
    SCOPED_TRACE(taken ? "the slot taken again" : "the slot free");
    Creature& wild = Dino(9, 1, XY(0x1800, 0x1000));
    Hover(&wild);
    ClickMap(nullptr, XY(0x1900, 0x1000));
    ASSERT_EQ(bytesOf(packets[0]), packetBytes(PA_IFC_GO, 0, 0x0203, 9, 1));
    Hover(&wild);
    wild.Free();
    if (taken) Dino(9, 2, XY(0x3000, 0x3000));
    ClickMap(nullptr, XY(0x1900, 0x1000));
    EXPECT_NE(packets[0].Action, PA_IFC_GO);
    if (kal.creatures[9].Valid()) kal.creatures[9].Free();
  }
}

TEST_F(SpecialistTargetTest, AnotherPlayersSpecialistTakesNoOrders) {
  PlSpec& other = kal.team[1][0];
  other.Thing::Init(TT_PLS, XY(0x1800, 0x1800), 1, SWORD(MAX_TEAM));
  other.shade = 200;
  other.mode = 0;
  other.flags = 1;
  other.crewIDX = 0;
  ifcPls.OpenPad(PAD_WINDOW, &other);
  Creature& wild = Dino(9, 2, XY(0x1800, 0x1000));
  mapDisplay.thing = &wild;
  ClickPanel(10, 408);
  EXPECT_EQ(bytesOf(packets[0]), packetBytes(PA_NULL)) << "its switch is locked";
  EXPECT_FALSE(ifcPls.onOffSwitchState);
  ClickMap(nullptr, XY(0x1000, 0x1000));
  EXPECT_EQ(bytesOf(packets[0]), packetBytes(PA_NULL));
  other.Invalidate();
}

TEST_F(TargetActionTest, ShieldSwitchAsksForTheOppositeShield) {
  Building& b = PlaceBuilding(0, 3, BCID_SHIELD, XY(0x1000, 0x1000));
  b.mode = 2;
  b.flags = 0;
  ifcPls.OpenPad(PAD_BUILDING, &b);
  EXPECT_TRUE(ifcPls.onOffSwitchState);
  // X index 3, Y the new state (off: 0), Z the mode 2.
  ClickPanel(10, 408);
  EXPECT_EQ(bytesOf(packets[0]), packetBytes(PA_SET_SHIELD_MODE, 3, 0, 2));
  b.flags = BF_DISABLED;
  ClickPanel(10, 408);
  EXPECT_EQ(bytesOf(packets[0]), packetBytes(PA_SET_SHIELD_MODE, 3, 1, 2));
  // Another player's shield: no packet, and its switch does not move.
  Building& theirs = PlaceBuilding(1, 3, BCID_SHIELD, XY(0x1000, 0x1000));
  ifcPls.OpenPad(PAD_BUILDING, &theirs);
  const BBOOL before = ifcPls.onOffSwitchState;
  ClickPanel(10, 408);
  EXPECT_EQ(bytesOf(packets[0]), packetBytes(PA_NULL));
  EXPECT_EQ(ifcPls.onOffSwitchState, before);
}

TEST_F(TargetActionTest, ALaunchersPadMovesTheDropZoneAndClosingItCancelsTheLanding) {
  Building& launcher = PlaceBuilding(0, 2, BCID_LAUNCHER, XY(0x2200, 0x1A00));
  launcher.shade = 200;
  ClickMap(&launcher, launcher.loc);
  ASSERT_EQ(ifcPls.PadNow(), PAD_CLONE);
  EXPECT_EQ(bytesOf(packets[0]), packetBytes(PA_SET_DROP_ZONE, 0x2200, 0x1A00));
  // A right click on the map closes it: the landing is called off (X 0).
  ClickMap(nullptr, XY(0, 0), 1);
  EXPECT_EQ(ifcPls.PadNow(), PAD_BASIC);
  EXPECT_EQ(bytesOf(packets[0]), packetBytes(PA_LANDING, 0));
}

}  // namespace

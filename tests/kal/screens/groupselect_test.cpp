// The group order packets the screen sends for its selection, the group's order on a clicked
// thing, and the selection following the creatures that leave the game.
#include <gtest/gtest.h>

#include "../core/core_fixture.h"
#include "kal/state/kalgame.h"
#include "kal/screens/groupselect.h"
#include "kal/screens/planetside.h"
#include "kal/sound/soundmanager.h"
#include "newmylib/gadgets.h"
#include "tests/kal/sim/team_fixture.h"

namespace {

class GroupPacketTest : public coretest::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    kept = IFCBase::packet;
    IFCBase::packet = &out;
    group.AddIdxToGroup(7);
    group.AddIdxToGroup(12);
    group.AddIdxToGroup(40);
    group.plsMask = 0x05;
  }
  void TearDown() override {
    IFCBase::packet = kept;
    Packet::dataBlast = nullptr;
    Packet::dataBlastSize = 0;
    CoreTest::TearDown();
  }
  // The packet's fields and its data block as the other machines receive them.
  void ExpectSent(SWORD x, SWORD y, SWORD z, SWORD a, SWORD b) {
    EXPECT_EQ(fixtures::V(out.Action), PA_GROUP);
    EXPECT_EQ(fixtures::V(out.X), x);
    EXPECT_EQ(fixtures::V(out.Y), y);
    EXPECT_EQ(fixtures::V(out.Z), z);
    EXPECT_EQ(fixtures::V(out.A), a);
    EXPECT_EQ(fixtures::V(out.B), b);
    EXPECT_EQ(Packet::dataBlast, static_cast<void*>(group.groupSelectedThings));
    EXPECT_EQ(Packet::dataBlastSize, 6u);  // three members of two bytes
  }
  GroupSelect group;
  Packet out{};
  Packet* kept = nullptr;
};

TEST_F(GroupPacketTest, TheThreeGroupOrdersLeaveAsOnePacketKindWithTheMemberList) {
  group.SendMoveTo(XY(1000, 2000));
  ExpectSent(0, 1000, 2000, 3, 0x05);

  out = Packet{};
  Creature& target = kal.creatures[9];
  target.Thing::Init(TT_CREATURE, XY(0x1000, 0x1000), 4, 9);
  group.SendTarget(target, 1);  // attack
  ExpectSent(1, TT_CREATURE, 9, 3, 0x0501);
  target.Invalidate();

  out = Packet{};
  group.SendSwitchOff();
  ExpectSent(2, 0x05, 0, 3, 0);
}

// A group holds at most the 300 creatures; a 301st member is a broken selection, and stops the game.
TEST(GroupSelectTest, AThreeHundredAndFirstMemberStopsTheGame) {
  GroupSelect group;
  for (SWORD i = 0; i < MAX_IN_GROUP; ++i) group.AddIdxToGroup(i);
  EXPECT_EQ(group.numGroupSelected, MAX_IN_GROUP);
  EXPECT_EQ(group.groupSelectedThings[MAX_IN_GROUP - 1], MAX_IN_GROUP - 1);
  EXPECT_DEATH(group.AddIdxToGroup(0), "Assertion failed: numGroupSelected < MAX_IN_GROUP, file iface, line 149");
}

TEST_F(GroupPacketTest, ACreatureLeavingTheGameLeavesTheScreensSelection) {
  GroupSelect* keptGroup = screenGroup;
  const auto keptHook = creatureHooks.leaveGroup;
  screenGroup = &group;
  group.Init();
  ASSERT_NE(creatureHooks.leaveGroup, nullptr);
  creatureHooks.leaveGroup(12);
  creatureHooks.leaveGroup(99);  // not selected: nothing changes
  EXPECT_EQ(group.numGroupSelected, 2);
  EXPECT_EQ(group.groupSelectedThings[0], 7);
  EXPECT_EQ(group.groupSelectedThings[1], 40);
  screenGroup = keptGroup;
  creatureHooks.leaveGroup = keptHook;
}

}  // namespace

// ---- The group pad's order on a thing --------------------------------------------------------

namespace {

class GroupTargetTest : public teamfix::TeamTest {
 protected:
  void SetUp() override {
    TeamTest::SetUp();
    own = fixtures::PlaceCreature(teamfix::Centre(35, 35), 0);
    mate = fixtures::PlaceCreature(teamfix::Centre(36, 36), 0);
    wild = fixtures::PlaceCreature(teamfix::Centre(37, 35), WILD_PLAYER);
    kept = IFCBase::packet;
    IFCBase::packet = &out;
    group.AddIdxToGroup(own->idx);
    keptActivate = MyGActivate;
  }
  void TearDown() override {
    IFCBase::packet = kept;
    MyGActivate = keptActivate;
    Packet::dataBlast = nullptr;
    Packet::dataBlastSize = 0;
    TeamTest::TearDown();
  }
  Creature *own, *mate, *wild;
  GroupSelect group;
  Packet out{};
  Packet* kept = nullptr;
  ULONG keptActivate = 0;
};

TEST_F(GroupTargetTest, AClickOnAnEnemySendsTheAttackAndOnAFriendNothing) {
  EXPECT_EQ(group.ActionOn(wild, 0), CRU_ATTACK);
  EXPECT_EQ(group.ActionOn(mate, 0), -1);        // a live friend: no order
  EXPECT_EQ(group.ActionOn(nullptr, 0), -1);
  group.SendTarget(*wild, UBYTE(group.ActionOn(wild, 0)));
  EXPECT_EQ(fixtures::V(out.Action), PA_GROUP);
  EXPECT_EQ(fixtures::V(out.X), 1);
  EXPECT_EQ(fixtures::V(out.Y), TT_CREATURE);
  EXPECT_EQ(fixtures::V(out.Z), wild->idx);
  EXPECT_EQ(fixtures::V(out.A), 1);
  EXPECT_EQ(fixtures::V(out.B), CRU_ATTACK);
  // Carried out on every machine: the member takes the attack order.
  Packet sent = out;
  ExecutePlayerPacket(0, sent);
  EXPECT_EQ(own->cua, CRU_ATTACK);
}

// The circles as the in-game screen plugs in: each opening with its animation at frame 0,
// stepping forward (delta 1) every fifth tick (fullDelay 4), no static running; the chosen member
// stays chosen (a new game has none: the pads and the end screens reset the circles).
TEST(TeamCirclesTest, InitOpensEveryCircleAfresh) {
  const auto keptStart = SoundManager::startTeamStatic;
  const auto keptStop = SoundManager::stopTeamStatic;
  TeamCircles c;
  for (UBYTE n = 0; n < TeamCircles::kCircles; ++n) {
    c.modes[n] = TC_NORMAL;
    c.mMs[n] = MyMinSprite{3, 7, -1, 0, 2};
    c.staticMms[n].delta = 2;
  }
  c.circleActive = 2;
  c.Init();
  EXPECT_EQ(c.circleActive, 2);
  for (UBYTE n = 0; n < TeamCircles::kCircles; ++n) {
    EXPECT_EQ(c.modes[n], TC_OPENING) << int(n);
    EXPECT_EQ(c.mMs[n].current, 0) << int(n);
    EXPECT_EQ(c.mMs[n].delta, 1) << int(n);
    EXPECT_EQ(c.mMs[n].fullDelay, 4) << int(n);
    EXPECT_FALSE(c.StaticRunning(n)) << int(n);
  }
  SoundManager::startTeamStatic = keptStart;
  SoundManager::stopTeamStatic = keptStop;
}

}  // namespace

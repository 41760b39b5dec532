// The group orders as the group packet's handler runs them: whom they reach, and the lists and
// targets they refuse.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../core/core_fixture.h"
#include "kal/core/kalgame.h"
#include "kal/screens/groupselect.h"

namespace {

struct Calls {
  std::vector<SWORD> moved, switchedOff, assigned;
  std::vector<std::pair<UBYTE, SWORD>> team;
};
Calls* calls = nullptr;

class GroupOrderTest : public coretest::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    calls = &seen;
    kept = groupOrderHooks;
    groupOrderHooks.creatureMoveTo = [](SWORD c, XY) { calls->moved.push_back(c); };
    groupOrderHooks.creatureSwitchOff = [](SWORD c) { calls->switchedOff.push_back(c); };
    groupOrderHooks.creatureActionOn = [](SWORD, Thing*) { return SBYTE(2); };
    groupOrderHooks.creatureShepherdThing = [](UBYTE, SWORD c, Thing*, UBYTE) { calls->assigned.push_back(c); };
    groupOrderHooks.teamMoveTo = [](UBYTE p, SWORD pls, XY) { calls->team.push_back({p, pls}); };
    for (Creature& c : kal.creatures) c.Invalidate();
    Make(1, 0);
    Make(2, 1);  // another player's
    Make(3, 4);  // wild
    Make(5, 0);
    kal.creatures[5].state = CR_STASIS;  // cannot take orders
    kal.players[0].teamNum = 2;
    kal.players[0].teamIDX[0] = 0;
    kal.players[0].teamIDX[1] = 1;
  }
  void TearDown() override {
    groupOrderHooks = kept;
    for (Creature& c : kal.creatures) c.Invalidate();
    kal.players[0].teamNum = 0;
    CoreTest::TearDown();
  }
  void Make(SWORD i, UBYTE owner) {
    kal.creatures[i].Thing::Init(TT_CREATURE, XY(0x1000, 0x1000), owner, i);
    kal.creatures[i].state = 0;
    kal.creatures[i].frozen = 0;
  }
  Calls seen;
  GroupOrderHooks kept;
};

TEST_F(GroupOrderTest, OrdersReachOnlyTheSendersOwnLiveCreaturesAndTeamSlots) {
  const SWORD list[] = {1, 2, 3, 5, 0};
  GroupSelect::AssignXYToGroup(XY(100, 200), list, 5, 0x1F, 0);
  EXPECT_EQ(seen.moved, (std::vector<SWORD>{1}));
  // Team slots 2 to 4 are asked for but the player has two members.
  EXPECT_EQ(seen.team, (std::vector<std::pair<UBYTE, SWORD>>{{0, 0}, {0, 1}}));

  GroupSelect::SwitchOffGroup(list, 5, 0, 0);
  EXPECT_EQ(seen.switchedOff, (std::vector<SWORD>{1}));

  Creature& target = kal.creatures[2];
  ::testing::internal::CaptureStdout();
  GroupSelect::AssignTargetToGroup(&target, list, 5, 0, 0, 2);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "TGT(1) cua=2(action 2)\nAssigning (1,1,2,2)\n");
  EXPECT_EQ(seen.assigned, (std::vector<SWORD>{1}));
}

TEST_F(GroupOrderTest, ANullTargetOrABadListIsDropped) {
  const SWORD list[] = {1};
  GroupSelect::AssignTargetToGroup(nullptr, list, 1, 0x01, 0, 2);
  EXPECT_TRUE(seen.assigned.empty());
  EXPECT_TRUE(seen.team.empty());

  const SWORD bad[] = {1, 300};
  EXPECT_FALSE(GroupSelect::GroupPacketValid(2, bad));
  EXPECT_FALSE(GroupSelect::GroupPacketValid(-1, list));
  EXPECT_FALSE(GroupSelect::GroupPacketValid(301, list));
  EXPECT_TRUE(GroupSelect::GroupPacketValid(1, list));
  EXPECT_TRUE(GroupSelect::GroupPacketValid(0, nullptr));
  GroupSelect::AssignXYToGroup(XY(1, 1), bad, 2, 0, 0);
  GroupSelect::SwitchOffGroup(bad, 2, 0, 0);
  EXPECT_TRUE(seen.moved.empty());
  EXPECT_TRUE(seen.switchedOff.empty());
}

}  // namespace

namespace {

TEST_F(GroupOrderTest, TheGroupPacketIsRefusedBeforeItsTransferWhenItsCountIsBad) {
  SWORD sent[3] = {1, 5, 1};
  Packet::dataBlast = sent;
  Packet::dataBlastSize = sizeof sent;
  Packet p{};
  p.SetPacket(PA_GROUP, 0, 100, 200, 301, 0);
  ::testing::internal::CaptureStdout();
  GroupSelect::GroupPacketHandler(0, p);
  p.A = -1;
  GroupSelect::GroupPacketHandler(0, p);
  sent[1] = 300;  // past the creature array
  p.A = 2;
  GroupSelect::GroupPacketHandler(0, p);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "Group order of player 0 refused: 301 members\n"
            "Group order of player 0 refused: -1 members\n"
            "EXCHANGE COMPLETE"  // only the third got as far as the transfer
            "Group order of player 0 refused: a member is no creature\n");
  EXPECT_TRUE(seen.moved.empty());
  sent[1] = 5;
  p.A = 3;
  p.B = 0x02;
  ::testing::internal::CaptureStdout();
  GroupSelect::GroupPacketHandler(0, p);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "EXCHANGE COMPLETE");
  EXPECT_EQ(seen.moved, (std::vector<SWORD>{1, 1}));
  EXPECT_EQ(seen.team, (std::vector<std::pair<UBYTE, SWORD>>{{0, 1}}));
  Packet::dataBlast = nullptr;
  Packet::dataBlastSize = 0;
}

}  // namespace

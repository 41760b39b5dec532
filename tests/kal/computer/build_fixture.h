// A computer player's architect on a small game, for the tests of its build choices: player 1 at
// tech level 2 with 5000 goop and one architect, every tile holding 5 minerals.
#pragma once
#include <vector>

#include "kal/computer/compscans.h"
#include "kal/computer/scripted.h"
#include "kal/core/packet.h"
#include "tests/kal/computer/computer_fixture.h"

class BuildTest : public ComputerTest {
 protected:
  void SetUp() override {
    ComputerTest::SetUp();
    for (auto& row : kal.grid)
      for (GridTile& g : row) g.minerals = 5;
    control.NoPlayers = 2;
    Player& p = kal.players[1];
    p.computer = 1;
    p.techLevel = 2;
    p.theBase.goop = 5000;
    arch = Land(1, teamfix::Member("Arch", 1, CLASS_ARCHITECT, 50, 40), teamfix::Centre(40, 30));
    ASSERT_NE(arch, nullptr);
    Computer& c = computers[1];
    c.personality.idealNoBases = 1;
    c.personality.pwrWanted = 0;
    c.DoSetupComputerPlayer();
  }
  // The building type of the architect's last stored order (Z of a build order).
  UBYTE OrderedType() const {
    const PacketData d = computers[1].specPackets[arch->idx % 5];
    return d.Action == PA_IFC_MOVE_GO && d.Y == 10 ? UBYTE(UWORD(d.Z) >> 8) : UBYTE(255);
  }
  // The order is carried out at once: the building stands where it was ordered and the architect
  // reports the construction finished and waits; a pass books it (and orders nothing more, the
  // building delay counting from the new building).
  Building* Complete() {
    const PacketData d = computers[1].specPackets[arch->idx % 5];
    Building* b = fixtures::PlaceBuilding(1, OrderedType(), XY(d.A, d.B));
    arch->SetWaiting();
    arch->mode = PLSM_WAITING;
    arch->newMode = 0;  // his step began the order long since
    arch->error = PLSERR_NONE;
    arch->ifc.builder.object = SBYTE(OrderedType());
    arch->ifc.thingTgt = b;
    Pass();
    return b;
  }
  void Pass() {
    Computer& c = computers[1];
    c.computerTurn += 1000;
    c.CheckBuildings();
    c.UpdateSpecialists();
  }
  // A building of player 1 at its full build points for stage 0.
  static Building* Healthy(UBYTE type, XY at) {
    Building* b = fixtures::PlaceBuilding(1, type, at);
    b->build = buildingBMax[type][0];
    return b;
  }
  // One standing in base 1, as a level's buildings are booked.
  static Building* Stand(UBYTE type, XY at) {
    Building* b = Healthy(type, at);
    computers[1].SlapDownBuilding(b);
    return b;
  }
  // The orders one pass sends, as they leave for the player's handlers.
  std::vector<Packet> PassCollectingOrders() {
    std::vector<Packet> orders;
    computerOrderSink = &orders;
    Pass();
    computerOrderSink = nullptr;
    return orders;
  }
  PlSpec* arch = nullptr;
};

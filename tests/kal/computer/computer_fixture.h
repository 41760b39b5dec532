// A small game for the computer player's tests: the team fixture's flat land and four players,
// every computer record and creature record fresh, and a counter of synchronised draws.
#pragma once
#include <functional>

#include "kal/computer/computer.h"
#include "tests/kal/sim/team_fixture.h"

class ComputerTest : public teamfix::TeamTest {
 protected:
  void SetUp() override {
    TeamTest::SetUp();
    for (UBYTE i = 0; i < 4; ++i) computers[i].Reset(i);
    for (CreatureInfo& c : creatureInfo) c = CreatureInfo();
    control.Turn = 0;
  }
  void TearDown() override {
    // Later tests find no computer players left running.
    for (UBYTE i = 0; i < 4; ++i) computers[i].Reset(i), kal.players[i].computer = 0;
    TeamTest::TearDown();
  }
  static ULONG Draws(const std::function<void()>& f) {
    const ULONG before = control.RndCount;
    f();
    return control.RndCount - before;
  }
};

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
  // Player 1 as a computer player with a gene lab at (40, 40), a personality that wants 30 % workers,
  // no builders and 70 % fighters of up to 50 creatures, 2,000 goop, and every species researched to
  // 6: the production's set-up. Returns the lab.
  static Building* BreedingPlayer() {
    Computer& c = computers[1];
    kal.players[1].computer = 1;
    Building* lab = fixtures::PlaceBuilding(1, BCID_GENELAB, teamfix::Centre(40, 40));
    c.DoSetupComputerPlayer();
    Personality& per = c.personality;
    per.creatureRatios[0] = 30, per.creatureRatios[1] = 0, per.creatureRatios[2] = 70;
    per.maxCreatures = 50;
    per.maxAgeForBaseScan = 1000;
    per.minGoopForCreatures = 100;
    kal.players[1].theBase.goop = 2000;
    ResearchGrid& grid = kal.players[1].grid;
    for (int s = 0; s < 25; ++s) grid.aGrid[s] = 6 << 11;
    return lab;
  }
  // Runs player 1's creature production through its three passes: the cycle starts at base 1, the
  // second pass scans it whole, the third breeds.
  static void RunProductionCycle() {
    Computer& c = computers[1];
    c.computerTurn = 1;
    c.CreateCreatures();
    c.bScan.tilesPrTurn = 255;
    c.computerTurn = 2;
    while (!c.bScan.finished) c.CreateCreatures();
    c.computerTurn = 3;
    c.CreateCreatures();
  }
  static ULONG Draws(const std::function<void()>& f) {
    const ULONG before = control.RndCount;
    f();
    return control.RndCount - before;
  }
};

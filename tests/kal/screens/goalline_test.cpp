// The in-game screen's goal line: the figure a level's own goal is judged on, beside the goal.
#include "kal/screens/goalline.h"

#include <gtest/gtest.h>

#include <string>

#include "kal/core/control.h"
#include "kal/sim/building.h"
#include "kal/state/kalgame.h"

namespace {

// A first campaign planet counts its solar panels whatever goal the level file holds; elsewhere a
// goop goal counts the goop in the stores, never the goop the player landed with, and never below
// nothing; a level without either shows no line.
TEST(GoalLine, ShowsTheFigureTheLevelsGoalIsJudgedOn) {
  const GameControl keptControl = control;
  const UBYTE keptLocal = localPlayer;
  const Player kept = kal.players[1];
  const UWORD keptGoal = kal.planet.victoryGoop;
  localPlayer = 1;
  struct Case {
    bool conquest;
    SBYTE tech;
    UWORD goal;
    SLONG goop, startingGoop;
    UBYTE solar;
    const char* line;
  };
  const Case cases[] = {
      {true, 0, 0, 0, 2000, 2, "Solar panels 2/3"},
      {true, 0, 2000, 900, 2000, 1, "Solar panels 1/3"},
      {true, 1, 2000, 350, 2000, 3, "Goop stored 350/2000"},
      {true, 1, 2000, 0, 2000, 0, "Goop stored 0/2000"},
      {true, 23, 13000, -40, 0, 0, "Goop stored 0/13000"},
      {false, 0, 500, 620, 0, 0, "Goop stored 620/500"},
      {false, 5, 0, 620, 2000, 4, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    if (c.conquest)
      control.Flags.Set(GF_CONQUEST);
    else
      control.Flags.Clear(GF_CONQUEST);
    Player& p = kal.players[1];
    p.techLevel = c.tech;
    p.theBase.goop = c.goop;
    p.theBase.startingGoop = c.startingGoop;
    p.theBase.builtStuff[BCID_SOLAR] = c.solar;
    kal.planet.victoryGoop = c.goal;
    CBYTE out[48] = "unchanged";
    FormatGoalProgress(out, sizeof out);
    EXPECT_EQ(std::string(out), c.line);
  }
  // A short buffer takes what fits.
  CBYTE tiny[8];
  control.Flags.Set(GF_CONQUEST);
  kal.players[1].techLevel = 0;
  kal.players[1].theBase.builtStuff[BCID_SOLAR] = 2;
  FormatGoalProgress(tiny, sizeof tiny);
  EXPECT_EQ(std::string(tiny), "Solar p");
  kal.players[1] = kept;
  kal.planet.victoryGoop = keptGoal;
  localPlayer = keptLocal;
  control = keptControl;
}

}  // namespace

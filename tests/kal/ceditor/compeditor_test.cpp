// The personality editor driven by the mouse and keys on its generated bank and background: each
// field's limits and steps, the odd-turn repeat, the specialist cap, the triggers, the bars and
// flags, loading personality files (any whole record, as it is) and saving them (the old file kept
// on a failed save), the listing, the name entry and the name and trigger texts.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "kal/ceditor/compeditor.h"
#include "kal/core/config.h"
#include "kal/core/control.h"
#include "newmylib/gadgets.h"
#include "tests/kal/ceditor/missing_bank.h"
#include "tests/kal/screens/screens_fixture.h"
#include "tests/support/temp_folder.h"
#include "tools/lib/personality_data.h"
#include "kal/screens/editor.h"

namespace {

namespace fs = std::filesystem;

class CompEditorTest : public screenstest::FrontEndScreenTest {
 protected:
  void SetUp() override {
    FrontEndScreenTest::SetUp();
    ASSERT_TRUE(tools::writeDeveloperScreens(root));
    fs::create_directories(fs::path(root) / "levels");
    MyGadgetsResetState();
    std::strcpy(config.installDir, "");
    kal.players[localPlayer].ControlType = 2;
    for (UBYTE i = 0; i < 8; ++i) colour_lookup[i] = UBYTE(100 + i);
    ed.cPersonality = Personality{};
    ed.playerNumber = 1;
    ed.triggerNo = 0;
    ed.PlugIn();
    ed.leftNotch = 53;  // as a fresh editor has them
    ed.rightNotch = 106;
    control.Turn = 1;
  }
  void TearDown() override {
    if (currentIFC == &ed) ed.PullOut();
    IFCBase::plugIn = IFCBase::pullOut = nullptr;
    control.Turn = 0;
    FrontEndScreenTest::TearDown();
  }
  // A press and a release over (x, y) with the given button (0 left, 1 right).
  void Click(int x, int y, int button = 0) {
    MoveTo(x, y);
    pc::mouse::hostButton(button, true);
    Settle();
    Frame();
    pc::mouse::hostButton(button, false);
    Settle();
    Frame();
  }
  // The DOWN or UP button of the row whose DOWN button stands at (x, y).
  void ClickPair(int x, int y, bool up, int button = 0) { Click(x + (up ? 128 : 0) + 5, y + 5, button); }
  std::string Host(const std::string& rel) { return (fs::path(root) / rel).string(); }
  static std::vector<unsigned char> Bytes(const Personality& p) {
    const auto* b = reinterpret_cast<const unsigned char*>(&p);
    return {b, b + sizeof p};
  }

  IFCCompEditor& ed = ifcCompEditor;
};

// One click on a value row, from a start value to the value the editor's table of limits gives.
struct StepCase {
  const char* field;
  int x, y;  // the row's DOWN button
  bool up;
  int button;
  long from, to;
};

// The field a case names, read or written as a whole number.
struct Field {
  std::function<long(const IFCCompEditor&)> get;
  std::function<void(IFCCompEditor&, long)> set;
};

Field FieldNamed(const std::string& n) {
#define F(name, expr) \
  if (n == name) return {[](const IFCCompEditor& e) { return long(e.expr); }, [](IFCCompEditor& e, long v) { e.expr = decltype(e.expr)(v); }};
  F("aggressive", cPersonality.aggressive)
  F("idealNoBases", cPersonality.idealNoBases)
  F("upgrade", cPersonality.upgrade)
  F("timeInBase", cPersonality.timeInBase)
  F("minGoop", cPersonality.minGoopForCreatures)
  F("maxAge", cPersonality.maxAgeForBaseScan)
  F("trees", cPersonality.criticalNumTrees)
  F("frog", cPersonality.preferredCreatures[2])
  F("tech", cPersonality.techLevel)
  F("crPercent", cPersonality.creaturePercentage)
  F("perception", cPersonality.creaturePerception)
  F("lookRange", cPersonality.newBaseScoreRange)
  F("perPoint", cPersonality.creaturesPerGuardPoint)
  F("crDelay", cPersonality.delayBetweenCreatures)
  F("maxCreatures", cPersonality.maxCreatures)
  F("favBuilding", cPersonality.favBuildingToAttack)
  F("favSpec", cPersonality.favSpecToAttack)
  F("player", playerNumber)
  F("trigger", triggerNo)
#undef F
  ADD_FAILURE() << "no field " << n;
  return {};
}

TEST_F(CompEditorTest, EachFieldStepsWithinItsLimits) {
  const StepCase cases[] = {
      {"aggressive", 16, 32, true, 0, 40, 41},      {"aggressive", 16, 32, true, 0, 100, 100},
      {"aggressive", 16, 32, true, 1, 95, 100},     {"aggressive", 16, 32, false, 1, 5, 0},
      {"aggressive", 16, 32, false, 0, 0, 0},       {"idealNoBases", 16, 96, true, 0, 5, 5},
      {"idealNoBases", 16, 96, false, 0, 1, 1},     {"idealNoBases", 16, 96, true, 1, 3, 3},
      {"upgrade", 16, 176, false, 0, -100, -100},   {"upgrade", 16, 176, false, 1, -95, -100},
      {"timeInBase", 16, 192, true, 0, 999995, 1000000}, {"timeInBase", 16, 192, true, 1, 999950, 1000000},
      {"timeInBase", 16, 192, false, 1, 50, 0},     {"minGoop", 16, 240, true, 0, 9995, 9995},
      {"minGoop", 16, 240, true, 0, 9994, 9999},    {"minGoop", 16, 240, false, 0, 4, 4},
      {"minGoop", 16, 240, false, 0, 5, 0},         {"minGoop", 16, 240, true, 1, 9990, 10000},
      {"minGoop", 16, 240, true, 0, 20000, 20000},  {"maxAge", 16, 256, false, 0, 55, 50},
      {"maxAge", 16, 256, false, 0, 54, 54},        {"maxAge", 16, 256, false, 1, 100, 50},
      {"maxAge", 16, 256, false, 1, 99, 0},         {"maxAge", 16, 256, true, 1, 9990, 10000},
      {"trees", 16, 272, false, 0, 1, 0},           {"trees", 16, 272, true, 1, 250, 255},
      {"trees", 16, 272, false, 1, 5, 0},           {"frog", 16, 352, false, 0, -20, -20},
      {"frog", 16, 352, true, 1, 120, 127},         {"tech", 200, 32, true, 1, 30, 30},
      {"tech", 200, 32, false, 1, -29, -30},        {"tech", 200, 32, true, 0, 0, 1},
      {"crPercent", 200, 48, false, 1, -115, -120}, {"perception", 200, 64, true, 1, 48, 50},
      {"lookRange", 200, 336, true, 1, 12, 15},     {"perPoint", 200, 352, true, 0, 25, 25},
      {"perPoint", 200, 352, true, 1, 3, 3},        {"crDelay", 200, 384, true, 1, 4950, 5000},
      {"maxCreatures", 200, 208, true, 1, 295, 300}, {"favBuilding", 200, 176, true, 0, 13, 14},
      {"favBuilding", 200, 176, true, 0, 14, 14},   {"favSpec", 200, 192, false, 0, 0, 0},
      {"player", 16, 416, true, 1, 250, 255},       {"player", 16, 416, false, 0, 1, 1},
      {"player", 16, 416, true, 0, 1, 2},           {"trigger", 384, 16, true, 0, 7, 7},
      {"trigger", 384, 16, false, 0, 0, 0},         {"trigger", 384, 16, true, 0, 3, 4},
  };
  for (const StepCase& c : cases) {
    const Field f = FieldNamed(c.field);
    f.set(ed, c.from);
    ClickPair(c.x, c.y, c.up, c.button);
    EXPECT_EQ(f.get(ed), c.to) << c.field << (c.up ? " up" : " down") << (c.button ? " right" : " left") << " from "
                               << c.from;
  }
}

// A held button of the left column acts on odd turns only; BASES DOWN acts on every turn.
TEST_F(CompEditorTest, HeldButtonsRepeatOnOddTurnsOrEveryTurn) {
  auto hold = [&](int x, int y) {
    MoveTo(x, y);
    Button(true);
    for (ULONG t = 0; t < 4; ++t) {  // the press, then three frames held
      control.Turn = t;
      Frame();
    }
    control.Turn = 4;
    Button(false);
    Frame();  // the release, on an even turn
  };
  ed.cPersonality.aggressive = 50;
  hold(149, 37);
  EXPECT_EQ(ed.cPersonality.aggressive, 52);  // turns 1 and 3
  ed.cPersonality.idealNoBases = 5;
  hold(21, 101);
  EXPECT_EQ(ed.cPersonality.idealNoBases, 1);  // turns 1, 2, 3 and the release
}

TEST_F(CompEditorTest, WantedSpecialistsAreCappedAtFive) {
  const UBYTE wanted[4] = {2, 1, 1, 1};
  std::memcpy(ed.cPersonality.wantedSpecTypes, wanted, 4);
  ClickPair(200, 240, true);  // more architects: five are wanted already
  EXPECT_EQ(ed.cPersonality.wantedSpecTypes[0], 2);
  ClickPair(200, 256, false);  // fewer farmers
  EXPECT_EQ(ed.cPersonality.wantedSpecTypes[1], 0);
  ClickPair(200, 256, false);  // not below none
  EXPECT_EQ(ed.cPersonality.wantedSpecTypes[1], 0);
  ClickPair(200, 288, true);  // four wanted: one more shepherd
  EXPECT_EQ(ed.cPersonality.wantedSpecTypes[3], 2);
  EXPECT_EQ(ed.WantedSpecialists(), 5);
}

TEST_F(CompEditorTest, TriggerButtonsFollowTheTriggersType) {
  ed.triggerNo = 2;
  Trigger& t = ed.cPersonality.triggers[2];
  // The type buttons clear the species byte and the amount even where the type stays.
  t.speciesOrTurn = 9, t.amount = 40;
  ClickPair(384, 32, true);  // already empty (4)
  EXPECT_EQ(t.type, 4);
  EXPECT_EQ(t.speciesOrTurn, 0);
  EXPECT_EQ(+t.amount, 0);
  t.type = 0;
  t.speciesOrTurn = 13;
  t.amount = 62;
  ClickPair(384, 48, true);
  ClickPair(384, 48, true);
  EXPECT_EQ(t.speciesOrTurn, 14);  // any building
  ClickPair(384, 64, true);
  ClickPair(384, 64, true);
  EXPECT_EQ(+t.amount, 63);
  t.type = TRIGGER_CREATURES, t.speciesOrTurn = 24, t.amount = 298;
  for (int i = 0; i < 3; ++i) ClickPair(384, 48, true), ClickPair(384, 64, true);
  EXPECT_EQ(t.speciesOrTurn, 25);
  EXPECT_EQ(+t.amount, 299);
  ClickPair(384, 64, true, 1);  // the right button counts only for points
  EXPECT_EQ(+t.amount, 299);
  t.type = TRIGGER_TIME, t.speciesOrTurn = 0, t.amount = 499;
  ClickPair(384, 48, true);  // no species for time
  EXPECT_EQ(t.speciesOrTurn, 0);
  ClickPair(384, 64, true);
  ClickPair(384, 64, true);
  EXPECT_EQ(+t.amount, 500);
  t.type = TRIGGER_POINTS, t.amount = 49995;
  ClickPair(384, 64, true);
  EXPECT_EQ(+t.amount, 50000);
  ClickPair(384, 64, false, 1);
  EXPECT_EQ(+t.amount, 49900);
  t.amount = 5;
  ClickPair(384, 64, false);
  EXPECT_EQ(+t.amount, 0);
  t.otherPlayer = 4;
  ClickPair(384, 80, true);
  EXPECT_EQ(t.otherPlayer, 4);
  ClickPair(384, 80, false);
  EXPECT_EQ(t.otherPlayer, 0);
  // Other triggers were not touched.
  EXPECT_EQ(ed.cPersonality.triggers[1].type, 4);
  EXPECT_EQ(ed.cPersonality.triggers[3].type, 4);
}

// A time trigger's amount, shown in thousands of turns, is also its turn byte, which the game's
// time rule reads (it fires while the computer player's turn count is below that many thousand):
// up to 255, the most the byte holds.
TEST_F(CompEditorTest, ATimeTriggersAmountIsTheTurnTheGameReads) {
  ed.triggerNo = 5;
  Trigger& t = ed.cPersonality.triggers[5];
  t.type = TRIGGER_CREATURES;
  ClickPair(384, 32, true);  // to time: amount and turn 0
  ASSERT_EQ(t.type, TRIGGER_TIME);
  EXPECT_EQ(t.speciesOrTurn, 0);
  for (int i = 0; i < 3; ++i) ClickPair(384, 64, true);
  EXPECT_EQ(+t.amount, 3);
  EXPECT_EQ(t.speciesOrTurn, 3);
  // In the game: on while fewer than 3000 of the computer player's turns have gone.
  const ULONG kept = computers[1].computerTurn;
  computers[1].computerTurn = 2999;
  EXPECT_TRUE(t.Update(1));
  computers[1].computerTurn = 3000;
  EXPECT_FALSE(t.Update(1));
  computers[1].computerTurn = kept;
  ClickPair(384, 64, false);
  EXPECT_EQ(+t.amount, 2);
  EXPECT_EQ(t.speciesOrTurn, 2);
  t.amount = 255;
  ClickPair(384, 64, true);
  EXPECT_EQ(+t.amount, 256);
  EXPECT_EQ(t.speciesOrTurn, 255);
  t.amount = 500;
  ClickPair(384, 64, true);  // at its top: the amount stays, the turn follows it
  EXPECT_EQ(+t.amount, 500);
  EXPECT_EQ(t.speciesOrTurn, 255);
  // The other types keep what they count.
  t.type = TRIGGER_BUILDINGS, t.speciesOrTurn = 6, t.amount = 9;
  ClickPair(384, 64, true);
  EXPECT_EQ(t.speciesOrTurn, 6);
  EXPECT_EQ(+t.amount, 10);
}

TEST_F(CompEditorTest, CreatureBarAndColumnsFollowThePointer) {
  Click(280, 100);  // left divider to 80
  EXPECT_EQ(ed.leftNotch, 80);
  EXPECT_EQ(ed.cPersonality.creatureRatios[0], 50);
  EXPECT_EQ(ed.cPersonality.creatureRatios[1], 16);
  EXPECT_EQ(ed.cPersonality.creatureRatios[2], 33);
  Click(340, 100);  // not past the right divider at 106
  EXPECT_EQ(ed.leftNotch, 106);
  EXPECT_EQ(ed.cPersonality.creatureRatios[0], 66);
  EXPECT_EQ(ed.cPersonality.creatureRatios[1], 0);
  Click(250, 100, 1);  // the right divider not before the left one
  EXPECT_EQ(ed.rightNotch, 106);
  Click(330, 100, 1);
  EXPECT_EQ(ed.rightNotch, 130);
  EXPECT_EQ(ed.cPersonality.creatureRatios[2], 18);

  Click(280, 150);
  EXPECT_EQ(ed.cPersonality.attackVolume, 50);
  Click(201, 150);
  EXPECT_EQ(ed.cPersonality.attackVolume, 0);
  Click(543, 150);
  EXPECT_EQ(ed.cPersonality.goForScore, 99);
  // Held and dragged past the column's end: the end's value.
  MoveTo(400, 150);
  Button(true);
  Frame();
  MoveTo(620, 150);
  Frame();
  EXPECT_EQ(ed.cPersonality.goForScore, 100);
  Button(false);
  Frame();
}

// A column gives (pointer x - column x) * (upper - lower) / 160, the pointer held to the column's
// ends; the lower bound is not added back.
TEST_F(CompEditorTest, AColumnsValueFollowsThePointerFromItsLeftEnd) {
  const SWORD keptX = MyGX;
  struct Case {
    SWORD pointer;
    SLONG lower, upper;
    int want;
  } const cases[] = {
      {384, 0, 100, 0},   {424, 0, 100, 25},  {543, 0, 100, 99},   {544, 0, 100, 100}, {300, 0, 100, 0},
      {639, 0, 100, 100}, {464, -50, 50, 50}, {404, -30, 30, 7},  {385, 0, 100, 0},
  };
  for (const Case& c : cases) {
    MyGX = c.pointer;
    UBYTE u = 77;
    SBYTE s = 77;
    ed.UpdateColumnGadget(CEDIT_SCORE_X, u, c.lower, c.upper);
    ed.UpdateColumnGadget(CEDIT_SCORE_X, s, c.lower, c.upper);
    EXPECT_EQ(u, c.want) << c.pointer << " " << c.lower << ".." << c.upper;
    EXPECT_EQ(s, c.want) << c.pointer << " " << c.lower << ".." << c.upper;
  }
  MyGX = keptX;
}

TEST_F(CompEditorTest, FlagsToggleTheirBits) {
  Click(232 + 32 + 5, 21);
  EXPECT_EQ(ed.cPersonality.advancedOptions, 0x04);
  Click(232 + 112 + 5, 21, 1);
  EXPECT_EQ(ed.cPersonality.advancedOptions, 0x84);
  Click(232 + 32 + 5, 21);
  EXPECT_EQ(ed.cPersonality.advancedOptions, 0x80);
}

TEST_F(CompEditorTest, SavedAndLoadedByteForByte) {
  // Every byte the editor leaves to the file (name, options, the fields it has no row for) is
  // kept as it was; the others hold sound values of their own.
  ed.cPersonality = tools::defaultPersonality(2);
  auto* raw = reinterpret_cast<unsigned char*>(&ed.cPersonality);
  for (size_t i = 0; i < 20; ++i) raw[i] = static_cast<unsigned char>(i * 7 + 3);
  ed.cPersonality.advancedOptions = 0xA5;
  ed.cPersonality.defensive = 201;
  ed.cPersonality.baseChangeThreshold = 60001;
  ed.cPersonality.creatureRatios[0] = 100, ed.cPersonality.creatureRatios[1] = 0, ed.cPersonality.creatureRatios[2] = 0;
  const Personality saved = ed.cPersonality;
  ed.playerNumber = 9;
  Tap(31);  // S
  Frame();
  EXPECT_EQ(coretest::readHostFile(Host("levels/plr9.dat")), Bytes(saved));
  ed.cPersonality = Personality{};
  Click(21, 437);  // Load
  EXPECT_EQ(Bytes(ed.cPersonality), Bytes(saved));
  // The bar follows the loaded ratios: 100, 0 and 0 put both dividers at the right end.
  EXPECT_EQ(ed.leftNotch, 160);
  EXPECT_EQ(ed.rightNotch, 160);
}

// A value of the record by the name of its row, read and written as a whole number.
struct Value {
  std::function<long()> get;
  std::function<void(long)> set;
};
Value ValueNamed(Personality& p, const std::string& n) {
#define V(name, f) \
  if (n == name) return {[&p] { return long(p.f); }, [&p](long v) { p.f = decltype(p.f)(v); }};
  V("aggressive", aggressive) V("minResolve", minResolve) V("criticalStrength", criticalStrength)
  V("idealNoBases", idealNoBases) V("enemyDist", distanceFromEnemyBases) V("ownDist", distanceBetweenBases)
  V("locationAwareness", locationAwareness) V("pwrWanted", pwrWanted) V("upgrade", upgrade)
  V("timeInBase", timeInBase) V("maxProbeSteps", maxProbeSteps) V("defence", defence)
  V("minGoop", minGoopForCreatures) V("maxAge", maxAgeForBaseScan) V("trees", criticalNumTrees)
  V("dino", preferredCreatures[0]) V("mule", preferredCreatures[4]) V("tech", techLevel)
  V("crPercent", creaturePercentage) V("perception", creaturePerception) V("favBuilding", favBuildingToAttack)
  V("favSpec", favSpecToAttack) V("maxCreatures", maxCreatures) V("basePoints", newBaseLookPoints)
  V("lookRange", newBaseScoreRange) V("perPoint", creaturesPerGuardPoint) V("buildDelay", delayBetweenBuildings)
  V("crDelay", delayBetweenCreatures) V("attackDelay", delayBetweenAttacks)
#undef V
  ADD_FAILURE() << "no value " << n;
  return {[] { return 0L; }, [](long) {}};
}

// Every value pressed past the top of its row, and again past the bottom, with both buttons; the
// triggers' amounts, the specialists, the creature bar and both columns likewise: the record
// written loads again, each value at its end.
TEST_F(CompEditorTest, ARecordPressedPastEveryEndSavesAndLoads) {
  struct End {
    const char* name;
    int x, y;
    long lo, hi;
  } const rows[] = {
      {"aggressive", 16, 32, 0, 100},       {"minResolve", 16, 48, 0, 100},      {"criticalStrength", 16, 64, 0, 100},
      {"idealNoBases", 16, 96, 1, 5},       {"enemyDist", 16, 112, 0, 255},      {"ownDist", 16, 128, 0, 255},
      {"locationAwareness", 16, 144, 0, 100}, {"pwrWanted", 16, 160, 0, 255},    {"upgrade", 16, 176, -100, 100},
      {"timeInBase", 16, 192, 0, 1000000},  {"maxProbeSteps", 16, 208, 0, 255},  {"defence", 16, 224, 0, 255},
      {"minGoop", 16, 240, 0, 10000},       {"maxAge", 16, 256, 0, 10000},       {"trees", 16, 272, 0, 255},
      {"dino", 16, 320, -20, 127},          {"mule", 16, 384, -20, 127},         {"tech", 200, 32, -30, 30},
      {"crPercent", 200, 48, -120, 120},    {"perception", 200, 64, 0, 50},      {"favBuilding", 200, 176, 0, 14},
      {"favSpec", 200, 192, 0, 4},          {"maxCreatures", 200, 208, 0, 300},  {"basePoints", 200, 320, 0, 50},
      {"lookRange", 200, 336, 0, 15},       {"perPoint", 200, 352, 0, 25},       {"buildDelay", 200, 368, 0, 255},
      {"crDelay", 200, 384, 0, 5000},       {"attackDelay", 200, 400, 0, 255},
  };
  for (const bool up : {true, false}) {
    SCOPED_TRACE(up ? "past the tops" : "past the bottoms");
    ed.cPersonality = tools::defaultPersonality(1);
    for (const End& r : rows) {
      const Value v = ValueNamed(ed.cPersonality, r.name);
      v.set(up ? r.hi - 1 : r.lo + 1);
      for (int button : {0, 0, 1, 1}) ClickPair(r.x, r.y, up, button);
      EXPECT_EQ(v.get(), up ? r.hi : r.lo) << r.name;
    }
    // Each type's trigger one short of its highest amount and what it counts.
    const UWORD near[4] = {62, 298, 499, 49990};
    for (UBYTE k = 0; k < 4; ++k) {
      ed.triggerNo = k;
      Trigger& t = ed.cPersonality.triggers[k];
      t.type = k;
      t.speciesOrTurn = UBYTE(k == TRIGGER_BUILDINGS ? 13 : k == TRIGGER_CREATURES ? 24 : 0);
      t.amount = near[k];
      for (int i = 0; i < 3; ++i) ClickPair(384, 48, true), ClickPair(384, 64, true);
    }
    EXPECT_EQ(ed.cPersonality.triggers[0].speciesOrTurn, 14);
    EXPECT_EQ(+ed.cPersonality.triggers[1].amount, 299);
    EXPECT_EQ(+ed.cPersonality.triggers[3].amount, 50000);
    // Shepherds asked for until no place is left; the dividers and the columns at an end.
    std::memset(ed.cPersonality.wantedSpecTypes, 0, 4);
    for (int i = 0; i < 7; ++i) ClickPair(200, 288, true);
    EXPECT_EQ(ed.cPersonality.wantedSpecTypes[3], 5);
    Click(up ? 359 : 201, 100, 1);
    Click(up ? 359 : 201, 100);
    Click(up ? 359 : 201, 150);
    Click(up ? 543 : 385, 150);
    ed.playerNumber = up ? 21 : 22;
    Tap(31);  // S
    Frame();
    const Personality written = ed.cPersonality;
    ed.cPersonality = Personality{};
    ::testing::internal::CaptureStdout();
    const BBOOL read = ed.Read();
    const std::string said = ::testing::internal::GetCapturedStdout();
    ASSERT_EQ(read, 1) << said;
    EXPECT_EQ(Bytes(ed.cPersonality), Bytes(written));
  }
}

// A file holding values the editor never keeps opens in the editor as it is, so that a designer
// can repair it; the game refuses it, naming the file and the field, and its player keeps its own.
TEST_F(CompEditorTest, AFileWithValuesOutsideTheLimitsOpensInTheEditorButNotInTheGame) {
  struct Case {
    const char* what;
    void (*spoil)(Personality&);
    const char* said;
  } const cases[] = {
      {"tech level", [](Personality& p) { p.techLevel = 31; }, "techLevel is 31, not within -30 to 30"},
      {"bases", [](Personality& p) { p.idealNoBases = 6; }, "idealNoBases is 6, not within 0 to 5"},
      {"favourite building", [](Personality& p) { p.favBuildingToAttack = 15; }, "favBuildingToAttack is 15"},
      {"creatures in all", [](Personality& p) { p.maxCreatures = 301; }, "maxCreatures is 301, not within 0 to 300"},
      {"specialists", [](Personality& p) { p.wantedSpecTypes[3] = 2; }, "the specialists wanted is 6, not within 0 to 5"},
      {"ratios", [](Personality& p) { p.creatureRatios[0] = 50, p.creatureRatios[1] = 51, p.creatureRatios[2] = 0; },
       "the creature ratios together is 101"},
      {"time in base", [](Personality& p) { p.timeInBase = 0xFFFFFFFFu; }, "timeInBase is 2147483647"},
      {"trigger type", [](Personality& p) { p.triggers[5].type = 5; }, "the type of trigger 5 is 5, not within 0 to 4"},
      {"building trigger", [](Personality& p) { p.triggers[0].speciesOrTurn = 15; },
       "what trigger 0 counts is 15, not within 0 to 14"},
      {"creature trigger", [](Personality& p) { p.triggers[1].amount = 300; },
       "the amount of trigger 1 is 300, not within 0 to 299"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Personality bad = tools::defaultPersonality(2);
    ASSERT_TRUE(PersonalityIsSound(bad, nullptr, 0));
    c.spoil(bad);
    coretest::writeHostFile(Host("levels/plr6.dat"), std::string(reinterpret_cast<const char*>(&bad), sizeof bad));
    ed.playerNumber = 6;
    ed.cPersonality.aggressive = 77;
    EXPECT_EQ(ed.Read(), 1);
    EXPECT_EQ(Bytes(ed.cPersonality), Bytes(bad));
    computers[1].Reset(1);
    const Personality kept = computers[1].personality;
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(ReadComputerPersonality(1, 6), 0);
    const std::string said = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(said.find(std::string("levels\\plr6.dat: ") + c.said), std::string::npos) << said;
    EXPECT_NE(said.find("player 1 keeps its own"), std::string::npos) << said;
    EXPECT_EQ(Bytes(computers[1].personality), Bytes(kept));
  }
  // A record of nothing but 255s opens, and the editor shows it: every name it looks up stays
  // within its table and every marker within the screen.
  coretest::writeHostFile(Host("levels/plr6.dat"), std::string(sizeof(Personality), '\xFF'));
  EXPECT_EQ(ed.Read(), 1);
  EXPECT_EQ(ed.cPersonality.favBuildingToAttack, 255);
  Frame();
}

// Values opened from a file beyond the editor's limits: the buttons step them only towards the
// limits. A left click goes 1 (5 for the goop threshold) and stops at a limit it would cross; a
// right click goes 10 and ends at the limit; the tech level goes 1 to the limit on any click.
TEST_F(CompEditorTest, ButtonsStepValuesFromBeyondTheLimitsOnlyTowardsThem) {
  const StepCase cases[] = {
      {"minGoop", 16, 240, true, 0, 9998, 9998},  // UP only below 9995
      {"minGoop", 16, 240, false, 0, 9998, 9993},
      {"idealNoBases", 16, 96, true, 0, 6, 6},
      {"idealNoBases", 16, 96, false, 0, 6, 5},
      {"aggressive", 16, 32, true, 0, 150, 150},
      {"aggressive", 16, 32, true, 1, 150, 100},
      {"aggressive", 16, 32, false, 0, 150, 149},
      {"tech", 200, 32, true, 0, 31, 30},
      {"tech", 200, 32, false, 0, -40, -30},
      {"maxCreatures", 200, 208, false, 1, 400, 390},
  };
  ed.cPersonality = tools::defaultPersonality(2);
  for (const StepCase& c : cases) {
    SCOPED_TRACE(std::string(c.field) + (c.up ? " up " : " down ") + std::to_string(c.from));
    const Value v = ValueNamed(ed.cPersonality, c.field);
    v.set(c.from);
    ClickPair(c.x, c.y, c.up, c.button);
    EXPECT_EQ(v.get(), c.to);
  }
}

// A file longer than a record opens in the editor with its first record; the game refuses it. A
// file shorter than a record, or empty, or missing, is refused and the record kept.
TEST_F(CompEditorTest, ALongFileOpensWithItsFirstRecordAndAShortOneIsRefused) {
  const Personality first = tools::defaultPersonality(2);
  const std::string record(reinterpret_cast<const char*>(&first), sizeof first);
  ed.playerNumber = 4;
  for (const std::string& tail : {std::string(1, '\x11'), std::string(142, '\x22')}) {
    SCOPED_TRACE(tail.size());
    ed.cPersonality = Personality{};
    coretest::writeHostFile(Host("levels/plr4.dat"), record + tail);
    EXPECT_EQ(ed.Read(), 1);
    EXPECT_EQ(Bytes(ed.cPersonality), Bytes(first));
    computers[1].Reset(1);
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(ReadComputerPersonality(1, 4), 0);
    EXPECT_NE(::testing::internal::GetCapturedStdout().find("levels\\plr4.dat"), std::string::npos);
  }
  ed.cPersonality.aggressive = 77;
  const Personality before = ed.cPersonality;
  for (size_t size : {size_t(0), size_t(141)}) {
    coretest::writeHostFile(Host("levels/plr4.dat"), record.substr(0, size));
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(ed.Read(), 0) << size;
    const std::string said = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(said.find("levels\\plr4.dat"), std::string::npos) << said;
    EXPECT_EQ(Bytes(ed.cPersonality), Bytes(before)) << size;
  }
  fs::remove(Host("levels/plr4.dat"));
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(ed.Read(), 0);
  EXPECT_NE(::testing::internal::GetCapturedStdout().find("missing"), std::string::npos);
  EXPECT_EQ(Bytes(ed.cPersonality), Bytes(before));
}

TEST_F(CompEditorTest, AFailedSaveKeepsTheOldFileAndSaysSo) {
  const Personality old = tools::defaultPersonality(2);
  const auto* b = reinterpret_cast<const char*>(&old);
  coretest::writeHostFile(Host("levels/plr5.dat"), std::string(b, sizeof old));
  fs::permissions(Host("levels/plr5.dat"), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  ed.playerNumber = 5;
  ed.cPersonality.aggressive = 99;
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(ed.Write(), 0);
  const std::string said = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(said.find("LEVELS\\plr5.dat"), std::string::npos) << said;
  EXPECT_EQ(coretest::readHostFile(Host("levels/plr5.dat")), Bytes(old));
  fs::permissions(Host("levels/plr5.dat"), fs::perms::owner_write, fs::perm_options::add);
  EXPECT_EQ(ed.Write(), 1);
  EXPECT_EQ(coretest::readHostFile(Host("levels/plr5.dat")), Bytes(ed.cPersonality));
}

TEST_F(CompEditorTest, TheListingHasOneLinePerReadableFile) {
  ASSERT_TRUE(tools::writePersonalities(root));
  coretest::writeHostFile(Host("levels/plr7.dat"), std::string(10, '\0'));  // short: read, listed
  coretest::writeHostFile(Host("levels/plr255.dat"), std::string(142, '\0'));  // beyond the listing
  Tap(17);  // W
  Frame();
  const std::vector<unsigned char> bytes = coretest::readHostFile(Host("levels/players.txt"));
  const std::string text(bytes.begin(), bytes.end());
  const std::string header =
      "Player       aggr Res Str base Nmy Own locAw pwr upgr time steps def goop maxAge work buil fght dino crab "
      "frog bird mule\n";
  const std::string builder =
      "plr   1        40  30  20    3  20  12    40  20   50 2000     8   0  300   2000   35   35   30   20   70   30 "
      "  20   60 \n";
  ASSERT_EQ(text.substr(0, header.size()), header);
  EXPECT_EQ(text.substr(header.size(), builder.size()), builder);
  size_t lines = 0;
  for (char c : text) lines += c == '\n';
  EXPECT_EQ(lines, 5u);  // the header, 1, 2, 3 and 7
  EXPECT_NE(text.find("plr   7      "), std::string::npos);
  EXPECT_EQ(text.find("plr 255"), std::string::npos);
}

// The listing is rewritten whole; when it cannot be created the console says so and nothing is
// written.
TEST_F(CompEditorTest, TheListingIsRewrittenWholeOrSaysItCannotBe) {
  const std::string header =
      "Player       aggr Res Str base Nmy Own locAw pwr upgr time steps def goop maxAge work buil fght dino crab "
      "frog bird mule\n";
  coretest::writeHostFile(Host("levels/players.txt"), std::string(4000, 'x'));
  Tap(17);  // W, no personality file there
  Frame();
  const std::vector<unsigned char> bytes = coretest::readHostFile(Host("levels/players.txt"));
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), header);

  fs::remove(Host("levels/players.txt"));
  fs::create_directories(Host("levels/players.txt"));  // a folder in its place: it cannot be created
  ASSERT_TRUE(tools::writePersonalities(root));
  Tap(17);
  EXPECT_EQ(Frame(), "Couldn't open file levelsplayers.txt for writing\n");
  EXPECT_TRUE(fs::is_empty(Host("levels/players.txt")));
}

TEST_F(CompEditorTest, TheNameEntryKeepsItsTerminatorInsideTheName) {
  std::memset(ed.cPersonality.name, 'A', sizeof ed.cPersonality.name);  // unterminated, from a file
  ed.cPersonality.advancedOptions = 0x42;
  char shown[21];
  PersonalityName(ed.cPersonality, shown);
  EXPECT_EQ(std::string(shown), std::string(20, 'A'));
  Click(30, 21);
  ASSERT_TRUE(textEntry.IsActive());
  for (int i = 0; i < 3; ++i) {  // three backspaces, then 25 letters
    Press(14);
    Frame();
    Release(14);
  }
  for (int i = 0; i < 25; ++i) {
    Tap(30);  // a
    Frame();
  }
  Tap(28);
  Frame();
  Frame();
  EXPECT_EQ(std::string(ed.cPersonality.name), std::string(16, 'A') + "aaa");  // full at 19
  EXPECT_EQ(ed.cPersonality.name[19], 0);
  EXPECT_EQ(ed.cPersonality.advancedOptions, 0x42);
}

TEST_F(CompEditorTest, TriggerTypesBeyondTheEmptyOneShowAsInvalid) {
  const char* const want[] = {"Buildings", "Creatures", "Time", "Points", "Invalid", "Invalid", "Invalid"};
  for (UBYTE t = 0; t < 6; ++t) EXPECT_STREQ(TriggerTypeName(t), want[t]) << int(t);
  EXPECT_STREQ(TriggerTypeName(255), "Invalid");
  // A file's trigger of type 5 steps down into the range.
  ed.cPersonality.triggers[0].type = 5;
  ClickPair(384, 32, false);
  EXPECT_EQ(ed.cPersonality.triggers[0].type, 4);
}

// The bar, in three colours, and the graph's three lines, pixel by pixel.
TEST_F(CompEditorTest, TheCreatureBarAndTheAggressionGraphAreDrawnWhereTheyBelong) {
  ed.cPersonality.aggressive = 40;
  ed.Draw();
  auto at = [&](int x, int y) { return work[size_t(y * 640 + x)]; };
  // Dividers at 53 and 106: red 200-252, green 253-305, blue 306-359, rows 97 to 110.
  EXPECT_EQ(at(200, 97), 102);
  EXPECT_EQ(at(252, 110), 102);
  EXPECT_EQ(at(253, 97), 103);
  EXPECT_EQ(at(305, 110), 103);
  EXPECT_EQ(at(306, 97), 104);
  EXPECT_EQ(at(359, 110), 104);
  EXPECT_NE(at(360, 100), 104);
  EXPECT_NE(at(200, 111), 102);
  // The graph at i = 0: work 75 (y 325), fight 0 (y 400), build 25 (y 375); at i = 99: work 0,
  // fight 74 (y 326), build 26 (y 374).
  EXPECT_EQ(at(420, 325), 102);
  EXPECT_EQ(at(420, 400), 103);
  EXPECT_EQ(at(420, 375), 104);
  EXPECT_EQ(at(519, 400), 102);
  EXPECT_EQ(at(519, 326), 103);
  EXPECT_EQ(at(519, 374), 104);
}

TEST_F(CompEditorTest, KeysSwitchFilesAndLeaveTowardTheLevelEditor) {
  ed.playerNumber = 3;
  ClickPair(16, 416, true);  // next file
  EXPECT_EQ(ed.playerNumber, 4);
  // The arrow keys stand for the buttons, acting as their last click did (here the left button).
  pc::keyboard::pressKey(0x4D, true);  // right arrow
  Settle();
  Frame();
  Frame();
  pc::keyboard::releaseKey(0x4D, true);
  Settle();
  EXPECT_EQ(ed.playerNumber, 6);  // held for two frames, both odd turns
  EXPECT_EQ(coretest::readHostFile(Host("levels/plr6.dat")).size(), 0u);  // switching loads nothing
  Tap(57);  // Space
  Frame();
  EXPECT_EQ(IFCBase::plugIn, &ifcEditor);
}

// While the editor is current the gadget library shows its help texts, each gadget's by its id.
TEST_F(CompEditorTest, EveryGadgetShowsItsOwnHelpText) {
  struct Help {
    SWORD id;
    const char* text;
  } const texts[] = {
      {CEDIT_NAME, "Enter computer player's name (does nothing yet)"},
      {CEDIT_AGGRESSIVE_UP, "Make computer player more aggressive (does nothing yet)"},
      {CEDIT_AGGRESSIVE_DOWN, "Make computer player less aggressive (does nothing yet)"},
      {CEDIT_RESOLVE_UP, "Increase minimum resolve for specialists"},
      {CEDIT_RESOLVE_DOWN, "Decrease minimum resolve for specialists"},
      {CEDIT_CRITICAL_UP, "Increase critical health for specialists"},
      {CEDIT_CRITICAL_DOWN, "Decrease critical health for specialists"},
      {CEDIT_BASES_UP, "Increase ideal number of bases"},
      {CEDIT_BASES_DOWN, "Decrease ideal number of bases"},
      {CEDIT_MIN_DIST_NMY_UP, "Increase minimum distance to enemy base"},
      {CEDIT_MIN_DIST_NMY_DOWN, "Decrease minimum distance to enemy base"},
      {CEDIT_MIN_DIST_OWN_UP, "Increase minimum distance to own base"},
      {CEDIT_MIN_DIST_OWN_DOWN, "Decrease minimum distance to own base"},
      {CEDIT_LOC_AWARE_UP, "Increase location awareness"},
      {CEDIT_LOC_AWARE_DOWN, "Decrease location awareness"},
      {CEDIT_PWR_WANTED_UP, "Increase power wanted"},
      {CEDIT_PWR_WANTED_DOWN, "Decrease power wanted"},
      {CEDIT_UPGRADE_UP, "Increase upgrade (does nothing yet)"},
      {CEDIT_UPGRADE_DOWN, "Decrease upgrade (does nothing yet)"},
      {CEDIT_TIME_IN_BASE_UP, "Increase time in base"},
      {CEDIT_TIME_IN_BASE_DOWN, "Decrease time in base"},
      {CEDIT_MAX_PROBE_STEPS_UP, "Increase range to look for new base (does nothing yet)"},
      {CEDIT_MAX_PROBE_STEPS_DOWN, "Decrease range to look for new base (does nothing yet)"},
      {CEDIT_DEFENCE_UP, "Increase making of defensive creatures"},
      {CEDIT_DEFENCE_DOWN, "Decrease making of defensive creatures"},
      {CEDIT_MIN_GOOP_FOR_CREATURES_UP, "Increase goop threshold for making new creatures"},
      {CEDIT_MIN_GOOP_FOR_CREATURES_DOWN, "Decrease goop threshold for making new creatures"},
      {CEDIT_MAX_AGE_BASE_SCAN_UP, "Increase max age for base scan"},
      {CEDIT_MAX_AGE_BASE_SCAN_DOWN, "Decrease max age for base scan"},
      {CEDIT_CRITICAL_FOREST_UP, "Increase minimum forest for chopping"},
      {CEDIT_CRITICAL_FOREST_DOWN, "Decrease minimum forest for chopping"},
      {CEDIT_BUILDER_RATIO_UP, "Empty space"},
      {CEDIT_BUILDER_RATIO_DOWN, "Empty space"},
      {CEDIT_DINO_UP, "Increase preference for dino"},
      {CEDIT_DINO_DOWN, "Decrease preference for dino"},
      {CEDIT_CRAB_UP, "Increase preference for crab"},
      {CEDIT_CRAB_DOWN, "Decrease preference for crab"},
      {CEDIT_FROG_UP, "Increase preference for frog"},
      {CEDIT_FROG_DOWN, "Decrease preference for frog"},
      {CEDIT_BIRD_UP, "Increase preference for bird"},
      {CEDIT_BIRD_DOWN, "Decrease preference for bird"},
      {CEDIT_MULE_UP, "Increase preference for mule"},
      {CEDIT_MULE_DOWN, "Decrease preference for mule"},
      {CEDIT_FLAG_1 + 1, "Advanced option 2 (does nothing yet)"},
      {CEDIT_FLAG_1 + 2, "Advanced option 3 (does nothing yet)"},
      {CEDIT_FLAG_1 + 3, "Advanced option 4 (does nothing yet)"},
      {CEDIT_FLAG_1 + 4, "Advanced option 5 (does nothing yet)"},
      {CEDIT_FLAG_1 + 5, "Advanced option 6 (does nothing yet)"},
      {CEDIT_FLAG_1 + 6, "Advanced option 7 (does nothing yet)"},
      {CEDIT_FLAG_8, "Advanced option 8 (does nothing yet)"},
      {CEDIT_PREV_PLAYER, "Edit previous player"},
      {CEDIT_NEXT_PLAYER, "Edit next player"},
      {CEDIT_LOAD, "Load player"},
      {CEDIT_SAVE, "Save player"},
      {CEDIT_LEVEL_EDITOR, "Go back to level editor"},
      {CEDIT_CREATURE_BAR, "Change creature ratios"},
      {CEDIT_TESTING, "Testing testing"},
      {CEDIT_TECH_LEVEL_UP, "Tech up"},
      {CEDIT_TECH_LEVEL_DOWN, "Tech down"},
      {CEDIT_CR_PERCENTAGE_UP, "Creature percentage up"},
      {CEDIT_CR_PERCENTAGE_DOWN, "Creature percentage down"},
      {CEDIT_CR_PERCEPTION_UP, "Guess what :)"},
      {CEDIT_CR_PERCEPTION_DOWN, "Guess what :)"},
      {CEDIT_NEW_BASE_POINTS_UP, "How many points are checked\nwhen making new base"},
      {CEDIT_NEW_BASE_POINTS_DOWN, "How many points are checked\nwhen making new base"},
      {CEDIT_NEW_BASE_LOOK_RANGE_DOWN, "How far to look at each point\nwhen checking for new base"},
      {CEDIT_NEW_BASE_LOOK_RANGE_UP, "How far to look at each point\nwhen checking for new base"},
      {CEDIT_ATTACK_VOLUME, "Whether player attacks few times with\nmany creatures or the other way around"},
      {CEDIT_ARCHITECT_UP, "More architects on team"},
      {CEDIT_FARMER_UP, "More farmers on team"},
      {CEDIT_SCIENTIST_UP, "More scientists on team"},
      {CEDIT_SHEPHERD_UP, "More shepherds on team"},
      {CEDIT_ARCHITECT_DOWN, "Less architects on team"},
      {CEDIT_FARMER_DOWN, "Less farmers on team"},
      {CEDIT_SCIENTIST_DOWN, "Less scientists on team"},
      {CEDIT_SHEPHERD_DOWN, "Less shepherds on team"},
      {CEDIT_BUILD_DELAY_UP, "How long time between each building"},
      {CEDIT_BUILD_DELAY_DOWN, "How long time between each building"},
      {CEDIT_CR_PER_POINT_UP, "Max creatures per guardpoint"},
      {CEDIT_CR_PER_POINT_DOWN, "Max creatures per guardpoint"},
      {CEDIT_DELAY_MAKING_CREATURES_UP, "Delay between each creature"},
      {CEDIT_DELAY_MAKING_CREATURES_DOWN, "Delay between each creature"},
      {CEDIT_MAX_CREATURES_UP, "Max creatures in game"},
      {CEDIT_MAX_CREATURES_DOWN, "Max creatures in game"},
      {CEDIT_TRIGGER_NUMBER_UP, "Trigger number"},
      {CEDIT_TRIGGER_NUMBER_DOWN, "Trigger number"},
      {CEDIT_TRIGGER_TYPE_UP, "Trigger type up"},
      {CEDIT_TRIGGER_TYPE_DOWN, "Trigger type down"},
      {CEDIT_TRIGGER_SPECIES_UP, "Trigger species up"},
      {CEDIT_TRIGGER_SPECIES_DOWN, "Trigger species down"},
      {CEDIT_TRIGGER_AMOUNT_UP, "Trigger amount up"},
      {CEDIT_TRIGGER_AMOUNT_DOWN, "Trigger amount down"},
      {CEDIT_TRIGGER_PLAYER_UP, "Player to trigger on"},
      {CEDIT_TRIGGER_PLAYER_DOWN, "Player to trigger on"},
      {CEDIT_GO_FOR_SCORE, "How important scoring is"},
      {CEDIT_FAV_BUILDING_UP, "Favourite building to attack"},
      {CEDIT_FAV_BUILDING_DOWN, "Favourite building to attack"},
      {CEDIT_FAV_SPEC_UP, "Favourite specialist to attack"},
      {CEDIT_FAV_SPEC_DOWN, "Favourite specialist to attack"},
      {CEDIT_ATTACK_DELAY_UP, "Delay between attack waves"},
      {CEDIT_ATTACK_DELAY_DOWN, "Delay between attack waves"},
  };
  ASSERT_EQ(MyGHelpText, const_cast<char**>(ceditor_help));
  for (const Help& h : texts) EXPECT_STREQ(MyGHelpText[h.id], h.text) << "gadget " << h.id;
  // The first flag's text is a short label of its own; every gadget's help index is its id.
  ASSERT_NE(MyGHelpText[CEDIT_FLAG_1], nullptr);
  EXPECT_STRNE(MyGHelpText[CEDIT_FLAG_1], "");
  size_t gadgets = 0;
  for (const MyGadget* g = ifcCompEditor_gads; g->flags; ++g, ++gadgets) EXPECT_EQ(g->helpIndex, ULONG(g->id));
  EXPECT_EQ(gadgets, 101u);
  // Leaving gives the game's text table back.
  ed.PullOut();
  EXPECT_EQ(MyGHelpText, strings);
}

TEST(CompEditorBank, AMissingBankStopsTheProgramNamingIt) {
  ceditortest::ExpectMissingBankStops(ifcCompEditor, "cannot load data.ifcedit\\.anb");
}

}  // namespace

// The title screen driven by mouse and keys on the generated front-end data: each button leads
// where it should, the keys of the title act, the buttons are drawn where the table puts them,
// the rocket's flight is loaded with the screen, and a file that cannot be loaded stops the
// program with its name.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "LIBRARY7/DOS/lqscreen.h"
#include "SOUNDLIB/sound.h"
#include "tests/SOUNDLIB/null_sound.h"
#include "kal/core/control.h"
#include "kal/app/game.h"
#include "kal/state/kalgame.h"
#include "LIBRARY7/GENERAL/lqsprite.h"
#include "kal/screens/editor.h"
#include "kal/screens/helpers.h"
#include "LIBRARY7/GENERAL/lqcolour.h"
#include "kal/screens/title.h"
#include "kal/screens/levelselect.h"
#include "kal/smemory.h"
#include "newmylib/gadgets.h"
#include "screens_fixture.h"
#include "kal/display/assets.h"
#include "kal/screens/custom.h"
#include "kal/screens/options.h"
#include "tests/support/placeholder_data.h"

namespace {

class TitleTest : public screenstest::FrontEndScreenTest {
 protected:
  void SetUp() override {
    FrontEndScreenTest::SetUp();
    MyGadgetsResetState();
    control.Flags.bits = 0;
    IFCBase::plugIn = IFCBase::pullOut = nullptr;
  }
  void TearDown() override {
    if (currentIFC == &ifcTitle) ifcTitle.PullOut();
    IFCBase::plugIn = IFCBase::pullOut = nullptr;
    control.Flags.bits = 0;
    FrontEndScreenTest::TearDown();
  }
  // A left click at (x, y) and the frames that let the button come up again.
  void Click(int x, int y) {
    MoveTo(x, y);
    Button(true);
    Frame();
    Button(false);
    for (int i = 0; i < 4 && !IFCBase::plugIn && !control.Flags.Has(GF_QUIT_GAME); ++i) Frame();
  }
};

TEST_F(TitleTest, EachButtonLeadsToItsScreen) {
  struct Case { int y; IFCBase* next; bool quits; };
  for (const Case& c : {Case{95, &ifcLevel, false}, Case{166, &ifcCustom, false},
                        Case{237, &ifcOptions, false}, Case{308, nullptr, true}}) {
    ifcTitle.PlugIn();
    ASSERT_EQ(currentIFC, &ifcTitle);
    Click(150, c.y);
    EXPECT_EQ(IFCBase::plugIn, c.next) << c.y;
    EXPECT_EQ(control.Flags.Has(GF_QUIT_GAME), c.quits) << c.y;
    ifcTitle.PullOut();
    IFCBase::plugIn = IFCBase::pullOut = nullptr;
    control.Flags.bits = 0;
  }
}

TEST_F(TitleTest, ClickBesideTheButtonsDoesNothing) {
  ifcTitle.PlugIn();
  Click(100, 95);
  Click(150, 140);
  EXPECT_EQ(IFCBase::plugIn, nullptr);
  EXPECT_FALSE(control.Flags.Has(GF_QUIT_GAME));
}

TEST_F(TitleTest, EditorAndCustomKeys) {
  ifcTitle.PlugIn();
  Tap(0x12);
  Frame();
  EXPECT_EQ(IFCBase::plugIn, &ifcEditor);
  IFCBase::plugIn = nullptr;
  Tap(0x2E);
  Frame();
  EXPECT_EQ(IFCBase::plugIn, &ifcCustom);
}

// The button picture (254 x 50, framed in colour 1) lies at each gadget's position over the
// background's blue ramp (48 + y * 32 / 480 on line y): an emblem on dark blue (50) in its first
// 91 columns, then the caption's face filled with 54 from x 231 to 393, centred on the caption at
// x 312.
TEST_F(TitleTest, ButtonsDrawnAtTheirPlaces) {
  ifcTitle.PlugIn();
  ifcTitle.Draw();
  for (int y : {85, 156, 227, 298}) {
    EXPECT_EQ(work[size_t((y + 10) * 640 + 250)], 54) << y;
    EXPECT_EQ(work[size_t((y + 10) * 640 + 145)], 50) << y;
    EXPECT_EQ(work[size_t(y * 640 + 150)], 1) << y;
    EXPECT_EQ(work[size_t((y + 10) * 640 + 140)], 1) << y;
    EXPECT_EQ(work[size_t((y + 10) * 640 + 393)], 1) << y;
    EXPECT_EQ(work[size_t((y + 10) * 640 + 139)], 48 + (y + 10) * 32 / 480) << y;
    EXPECT_EQ(work[size_t((y + 10) * 640 + 394)], 48 + (y + 10) * 32 / 480) << y;
  }
}

// The help box of the front end is written in the screen's pen colour (colour_lookup entry 1)
// with the dark outline (entry 0), in a box filled with entry 1 and edged with entry 0.
TEST_F(TitleTest, HelpBoxTakesTheScreensLookupColours) {
  helper.SetColors(200, 201, 202, 203);
  ifcTitle.PlugIn();
  ASSERT_NE(colour_lookup[0], colour_lookup[1]);
  EXPECT_EQ(helper.pen, colour_lookup[0]);
  EXPECT_EQ(helper.outline, colour_lookup[1]);
  EXPECT_EQ(helper.fill, colour_lookup[1]);
  EXPECT_EQ(helper.boxOutline, colour_lookup[0]);
}

// The title brings the front end's sound bank, whose button sounds reach a voice.
TEST_F(TitleTest, TheTitleLoadsTheFrontEndsSoundBank) {
  soundtest::selectNullSound();
  ASSERT_TRUE(testsupport::writeSoundData(root));
  soundtest::startDigitalSound();
  ASSERT_EQ(GetSoundInstalled(), 1);
  ifcTitle.PlugIn();
  EXPECT_EQ(_CurrentSoundBank, 1);
  EXPECT_GT(_NumberOfSamples, 0);
  ifcTitle.PullOut();
  ResetSoundLibrary();
  LqMemoryReset();
}

// The title gives the pointer back to the local player's own: pointer sprite 1 + its number.
TEST_F(TitleTest, ThePointerIsTheLocalPlayersOwn) {
  screenstest::LocalPlayersPointers pointers;
  ifcTitle.PlugIn();
  EXPECT_EQ(_lqDisplay.MouseSprite, &pointers.sprites[3]);
  ifcTitle.PullOut();
}

// The title loads the rocket's flight with its pictures (the generator's: four zero bytes, a count
// of no points) and frees it when it goes; without the file the program stops naming it.
TEST_F(TitleTest, TheRocketsFlightComesAndGoesWithTheScreen) {
  ifcTitle.PlugIn();
  ASSERT_NE(ifcTitle.rocketData, nullptr);
  const UBYTE none[4] = {};
  EXPECT_EQ(std::memcmp(ifcTitle.rocketData, none, 4), 0);
  ifcTitle.PullOut();
  EXPECT_EQ(ifcTitle.rocketData, nullptr);
  std::filesystem::remove(std::filesystem::path(root) / "data" / "rocket.dat");
  EXPECT_EXIT(ifcTitle.PlugIn(), ::testing::ExitedWithCode(1), "ERROR: cannot load data/rocket.dat");
}

TEST_F(TitleTest, MissingBankStopsWithItsName) {
  std::filesystem::remove(std::filesystem::path(root) / "data" / "iftitle.anb");
  EXPECT_EXIT(ifcTitle.PlugIn(), ::testing::ExitedWithCode(1), "ERROR: cannot load data/iftitle.anb");
}

}  // namespace

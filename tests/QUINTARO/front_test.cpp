// The menu framework: list building, clicks on toggles, sliders, choice buttons and icons, and
// text input with its limit and its undo.
#include <cstring>

#include "QUINTARO/front.h"
#include "quintaro_fixture.h"

namespace {

class FrontTest : public QuintaroTest {
 protected:
  // A click (pointer down at x, y) processed by the window.
  static void click(FrontWindow& w, SLONG x, SLONG y) {
    _lqDisplay.MouseX = _lqDisplay.MMouseX = x;
    _lqDisplay.MouseY = _lqDisplay.MMouseY = y;
    _lqDisplay.LeftButton = _lqDisplay.MLeftButton = 1;
    w.Process();
    _lqDisplay.MLeftButton = 0;
    w.Process();
  }
};

TEST_F(FrontTest, BoxesAreAppendedToTheWindowsList) {
  FrontWindow w;
  FrontBox a, b;
  a.Initialise(&w, 0, 0, 10, 10);
  EXPECT_EQ(w.Box, &a);
  EXPECT_TRUE(a.EndOfList);
  b.Initialise(&w, 10, 0, 10, 10);
  EXPECT_FALSE(a.EndOfList);
  EXPECT_EQ(a.NextBox, &b);
  EXPECT_TRUE(b.EndOfList);
  EXPECT_EQ(b.NextBox, nullptr);
  EXPECT_EQ(b.X2, 20);
  EXPECT_EQ(b.Owner, &w);
}

TEST_F(FrontTest, ATogglesSecondClickRestoresItsValue) {
  FrontWindow w;
  SLONG v = 0;
  FrontToggle t;
  t.Initialise(&w, 10, 10, 32, 32);
  t.Number = &v;
  click(w, 20, 20);
  EXPECT_EQ(v, 1);
  click(w, 20, 20);
  EXPECT_EQ(v, 0);
  click(w, 100, 100);  // outside
  EXPECT_EQ(v, 0);
}

TEST_F(FrontTest, SlidersTakeTheirValueFromThePointerAndNeverDivideByZero) {
  FrontWindow w;
  SLONG v = 5;
  FrontSliderVariable s;
  s.Initialise(&w, 328, 240, 256, 16);
  s.Number = &v;
  s.Minimum = 0;
  s.Maximum = 127;
  _lqDisplay.MouseX = _lqDisplay.MMouseX = 328 + 255;
  _lqDisplay.MouseY = _lqDisplay.MMouseY = 245;
  _lqDisplay.LeftButton = _lqDisplay.MLeftButton = 1;
  w.Process();
  EXPECT_EQ(v, 126);  // 127 x 255 / 256
  _lqDisplay.MMouseX = 328 + 300;  // dragged past the right edge
  w.Process();
  EXPECT_EQ(v, 127);
  EXPECT_EQ(s.BarWidth(), 254);
  // No width and no range: the value stays, the bar is empty.
  FrontWindow w2;
  SLONG u = 3;
  FrontSliderVariable flat;
  flat.Initialise(&w2, 0, 0, 0, 16);
  flat.Number = &u;
  flat.Minimum = flat.Maximum = 7;
  _lqDisplay.MouseX = _lqDisplay.MMouseX = 0;
  _lqDisplay.MouseY = _lqDisplay.MMouseY = 0;
  flat.Selected = 1;
  flat.Process();
  EXPECT_EQ(u, 3);
  EXPECT_EQ(flat.BarWidth(), 0);
  flat.XSize = 100;
  flat.Process();
  EXPECT_EQ(u, 7);
  EXPECT_EQ(flat.BarWidth(), 0);
}

TEST_F(FrontTest, InputTakesTwentyCharactersAndEscRestoresTheText) {
  FrontWindow w;
  FrontInputString in;
  in.Initialise(&w, 0, 0, 200, 32, nullptr);
  std::strcpy(in.InputString, "AB");
  in.Selected = 1;
  for (int i = 0; i < 30; ++i) {
    _lqInkey = 0x1E;  // A
    in.Process();
  }
  EXPECT_EQ(std::strlen(in.InputString), 20u);
  _lqInkey = 14;  // Backspace
  in.Process();
  EXPECT_EQ(std::strlen(in.InputString), 19u);
  _lqInkey = 1;  // Esc
  in.Process();
  EXPECT_STREQ(in.InputString, "AB");
  EXPECT_FALSE(in.Selected);
}

TEST_F(FrontTest, IconsOpenWindowsGoBackAndQuit) {
  front = Front{};
  front.Initialise();
  EXPECT_EQ(front.CurrentWindow, &front.MainMenu);
  click(front.MainMenu, 330, 310);  // OPTIONS
  EXPECT_EQ(front.CurrentWindow, &front.Options);
  click(front.Options, 450, 365);  // SOUND OPTIONS
  EXPECT_EQ(front.CurrentWindow, &front.SoundOptions);
  EXPECT_EQ(front.SoundOptions.CancelWindow, &front.Options);
  click(front.SoundOptions, 330, 205);  // the sound toggle
  EXPECT_EQ(front.SoundActive, 0);
  click(front.SoundOptions, 450, 365);  // OK
  EXPECT_EQ(front.CurrentWindow, &front.Options);
  click(front.Options, 90, 310);  // QUIT TO SYSTEM
  EXPECT_EQ(front.Process(), FRONT_TASK_QUIT_TO_DOS);
}

}  // namespace

namespace {

class FrontWindowsTest : public QuintaroTest {};

TEST_F(FrontWindowsTest, TheNetworkWindowsChoicesSetTheirVariables) {
  front = Front{};
  front.Initialise();
  FrontWindow& menu = front.MainMenu;
  _lqDisplay.MouseX = _lqDisplay.MMouseX = 330;
  _lqDisplay.MouseY = _lqDisplay.MMouseY = 365;
  _lqDisplay.LeftButton = 1;
  menu.Process();  // MULTI PLAYER
  ASSERT_EQ(front.CurrentWindow, &front.Network);
  auto clickAt = [](SLONG x, SLONG y) {
    _lqDisplay.MouseX = _lqDisplay.MMouseX = x;
    _lqDisplay.MouseY = _lqDisplay.MMouseY = y;
    _lqDisplay.LeftButton = 1;
    front.CurrentWindow->Process();
  };
  clickAt(445, 100);  // TRIBE3
  EXPECT_EQ(front.Race, 2);
  clickAt(500, 140);  // COLOR4
  EXPECT_EQ(front.RaceColor, 3);
  clickAt(330, 290);  // the fourth session
  EXPECT_EQ(front.NetworkGame, 1);
  clickAt(90, 365);  // CANCEL back to the main menu
  EXPECT_EQ(front.CurrentWindow, &front.MainMenu);
  clickAt(210, 365);  // LOAD GAME
  ASSERT_EQ(front.CurrentWindow, &front.LoadGame);
  clickAt(90, 96 + 40 * 3 + 5);  // the fourth file
  EXPECT_EQ(front.FileIndex, 3);
  EXPECT_STREQ(front_text_list[21], "TRIBE AND COLOR");
  EXPECT_STREQ(front_text_list[32], "MUSIC");
}

}  // namespace

// The menu framework: list building, clicks on toggles, sliders, choice buttons and icons, and
// text input with its limit and its undo.
#include <cstring>
#include <iterator>
#include <memory>
#include <type_traits>

#include "LIBRARY7/GENERAL/lqcolour.h"
#include "QUINTARO/front.h"
#include "quintaro_fixture.h"
#include "test_font.h"
#include "tools/lib/sprite_writer.h"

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

// Editing starts at the field's edit position (0 for a field never edited) and Esc puts back the
// text and the position that editing began with.
TEST_F(FrontTest, InputEditsAtTheEditPositionAndEscRestoresTextAndPosition) {
  FrontWindow w;
  FrontInputString in;
  in.Initialise(&w, 0, 0, 200, 32, nullptr);
  std::strcpy(in.InputString, "ab");
  in.Selected = 1;
  auto key = [&](UBYTE k) {
    _lqInkey = k;
    in.Process();
    EXPECT_EQ(_lqInkey, 0);
  };
  key(0x2E);  // c, before the a
  EXPECT_STREQ(in.InputString, "cab");
  EXPECT_EQ(in.EditPosition, 1);
  key(0x3B);  // F1 has no character: nothing is inserted, nothing cut
  EXPECT_STREQ(in.InputString, "cab");
  EXPECT_EQ(in.EditPosition, 1);
  key(205);   // cursor right
  key(0x20);  // d, before the b
  EXPECT_STREQ(in.InputString, "cadb");
  EXPECT_EQ(in.EditPosition, 3);
  key(14);  // Backspace: the d
  EXPECT_STREQ(in.InputString, "cab");
  EXPECT_EQ(in.EditPosition, 2);
  key(211);  // Delete: the b
  EXPECT_STREQ(in.InputString, "ca");
  key(1);  // Esc
  EXPECT_STREQ(in.InputString, "ab");
  EXPECT_EQ(in.EditPosition, 0);
  EXPECT_FALSE(in.Selected);
  // The next editing starts where the position stands, and Return keeps the text.
  in.EditPosition = 1;
  in.Selected = 1;
  key(0x2D);  // x
  key(28);    // Return
  EXPECT_STREQ(in.InputString, "axb");
  EXPECT_EQ(in.EditPosition, 2);
  EXPECT_FALSE(in.Selected);
}

// A caption, a list and a number field are texts of their own kinds (10, 4 and 8); the number
// field edits as a text field does.
TEST_F(FrontTest, TitlesListsAndNumberFieldsAreControlsOfTheirOwnKinds) {
  FrontWindow w;
  FrontTitle title;
  FrontTextList list;
  FrontInputNumber number;
  title.Initialise(&w, 0, 0, 100, 20, "TITLE");
  list.Initialise(&w, 0, 20, 100, 20, "LIST");
  number.Initialise(&w, 0, 40, 100, 20, nullptr);
  EXPECT_EQ(title.Type, 10);
  EXPECT_EQ(list.Type, 4);
  EXPECT_EQ(number.Type, 8);
  EXPECT_EQ(title.Selected, 0);
  EXPECT_EQ(list.Selected, 0);
  EXPECT_FALSE(title.Clickable);
  EXPECT_FALSE(list.Clickable);
  EXPECT_TRUE(number.Clickable);
  EXPECT_EQ(number.MaximumNumberOfCharacters, 20);
  EXPECT_EQ(title.FontNumber, 1);
  EXPECT_STREQ(title.Text, "TITLE");
  EXPECT_EQ(w.Box, &title);
  EXPECT_EQ(title.NextBox, &list);
  EXPECT_EQ(list.NextBox, &number);
  EXPECT_TRUE(number.EndOfList);
  number.Selected = 1;
  for (UBYTE k : {UBYTE(0x02), UBYTE(0x03)}) {  // 1, 2
    _lqInkey = k;
    number.Process();
  }
  EXPECT_STREQ(number.InputString, "12");
  // Every window holds a title; a choice button a text that goes with it, none until one is set.
  static_assert(std::is_same_v<decltype(FrontWindow::Title), FrontTitle>);
  static_assert(std::is_same_v<decltype(FrontLocalIcon::FrontText), FrontText*>);
  static_assert(std::is_same_v<decltype(FrontTextList::Selected), SLONG>);
  FrontLocalIcon choice;
  choice.Initialise(&w, 0, 60, 100, 20, "ONE");
  EXPECT_EQ(choice.FrontText, nullptr);
}

// Constructing the front end builds its windows and their controls and sets nothing else: every
// setting, window and control starts at 0 until Setup or Initialise gives it its value.
TEST(FrontConstruction, SetsNothingButTheObjects) {
  const auto f = std::make_unique<Front>();
  EXPECT_EQ(f->SoundActive, 0);
  EXPECT_EQ(f->SoundVolume, 0);
  EXPECT_EQ(f->MusicActive, 0);
  EXPECT_EQ(f->MusicVolume, 0);
  EXPECT_EQ(f->CurrentWindow, nullptr);
  EXPECT_EQ(f->Options.XSize, 0);
  EXPECT_EQ(f->Options.YSize, 0);
  EXPECT_EQ(f->Options.Text[3].FontNumber, 0);
  EXPECT_EQ(f->Options.Text[3].Brightness, 0);
  EXPECT_EQ(f->Options.Text[3].BrightnessAdd, 0);
  EXPECT_EQ(f->Options.Text[3].XCentre, 0);
  EXPECT_EQ(f->Options.Text[3].YCentre, 0);
  EXPECT_EQ(f->SaveGame.Input[0].MaximumNumberOfCharacters, 0);
  EXPECT_EQ(f->Help.TextWindow[0].FontNumber, 0);
  EXPECT_EQ(f->Help.TextWindow[0].XLeft, 0);
  EXPECT_EQ(f->Help.TextWindow[0].YTop, 0);
  EXPECT_EQ(f->MainMenu.Title.Type, 0);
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
  click(front.SoundOptions, 330, 205);  // the sound toggle, 0 from construction
  EXPECT_EQ(front.SoundActive, 1);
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
  // The player's name takes twenty characters, as every input field does.
  clickAt(100, 110);
  for (int i = 0; i < 30; ++i) {
    _lqInkey = 0x1E;  // A
    front.CurrentWindow->Process();
  }
  EXPECT_EQ(std::strlen(front.PlayerName), 20u);
  _lqInkey = 28;  // Return
  front.CurrentWindow->Process();
  clickAt(90, 365);  // CANCEL back to the main menu
  EXPECT_EQ(front.CurrentWindow, &front.MainMenu);
  clickAt(210, 365);  // LOAD GAME
  ASSERT_EQ(front.CurrentWindow, &front.LoadGame);
  clickAt(90, 96 + 40 * 3 + 5);  // the fourth file
  EXPECT_EQ(front.FileIndex, 3);
  EXPECT_STREQ(front_text_list[21], "TRIBE AND COLOR");
  EXPECT_STREQ(front_text_list[32], "MUSIC");
}

TEST(FrontTextTable, EachIndexNamesItsText) {
  static_assert(kFrontTexts == 33);
  struct Case {
    FrontTextIndex index;
    const char* text;
  };
  const Case cases[] = {
      {FRONT_TEXT_DEFAULT, "DEFAULT"},          {FRONT_TEXT_LOAD, "LOAD\n"},
      {FRONT_TEXT_SAVE, "SAVE\n"},             {FRONT_TEXT_QUIT_TO_SYSTEM, "QUIT TO\nSYSTEM"},
      {FRONT_TEXT_QUIT_TO_SYSTEM2, "QUIT TO SYSTEM"}, {FRONT_TEXT_ABORT_GAME, "ABORT\nGAME"},
      {FRONT_TEXT_DISCONNECT, "DISCONNECT"},    {FRONT_TEXT_OK, "OK"},
      {FRONT_TEXT_HELP_OK, "OK"},               {FRONT_TEXT_FILE_EMPTY, "FILE EMPTY"},
      {FRONT_TEXT_TRIBE1, "TRIBE1"},            {FRONT_TEXT_COLOR4, "COLOR4"},
      {FRONT_TEXT_LEVEL_NAME, "LEVEL"},         {FRONT_TEXT_SOUND_FX, "SOUND FX"},
      {FRONT_TEXT_MUSIC, "MUSIC"},
  };
  for (const Case& c : cases) EXPECT_STREQ(front_text_list[c.index], c.text) << "index " << c.index;
}

}  // namespace

namespace {

// The front end over its own files: fonts and sprites in data/, a backdrop and a palette. Sprite
// n of data/spr0-0 is a solid 4 x 4 square of colour 100 + n.
class FrontSetupTest : public QuintaroTest {
 protected:
  void SetUp() override {
    QuintaroTest::SetUp();
    prepare();
    for (const char* f : {"font0-0.dat", "font0-0.tab", "font0-2.dat", "font0-2.tab"})
      std::filesystem::copy_file(root_ / "s/data" / f, root_ / "data" / f, copy());
    std::filesystem::copy_file(root_ / "s/data/back0-1.dat", root_ / "data/back0-0.dat", copy());
    std::filesystem::copy_file(root_ / "s/data/Palet0-1.dat", root_ / "data/Palet0-0.dat", copy());
    std::vector<tools::SpriteImage> squares;
    for (int n = 0; n < 60; ++n) squares.push_back({4, 4, std::vector<uint8_t>(16, uint8_t(100 + n))});
    ASSERT_TRUE(tools::writeSpriteSet((root_ / "data/spr0-0.tab").string(), (root_ / "data/spr0-0.dat").string(), squares));
    front = Front{};
  }
  void TearDown() override {
    front.Remove();
    front = Front{};
    QuintaroTest::TearDown();
  }
  std::filesystem::copy_options copy() {
    std::filesystem::create_directories(root_ / "data");
    return std::filesystem::copy_options::overwrite_existing;
  }
  static UBYTE at(SLONG x, SLONG y) { return _lqDisplay.WScreen[y * 640 + x]; }
  std::string file(const char* name) {
    std::ifstream in(root_ / name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
};

TEST_F(FrontSetupTest, SetupLoadsItsFilesAndCachesItsTables) {
  ASSERT_EQ(front.Setup(), 1);
  EXPECT_EQ(front.CurrentWindow, &front.MainMenu);
  EXPECT_EQ(front.SoundVolume, 100);
  ASSERT_NE(front.TqSprite_[0].Start, nullptr);
  EXPECT_EQ(front.TqSprite_[0].End - front.TqSprite_[0].Start, 60);
  EXPECT_NE(front.Font[0].Start, nullptr);
  EXPECT_EQ(front.Font[1].Start, nullptr);  // a text's default font is not loaded
  EXPECT_NE(front.Font[2].Start, nullptr);
  const std::string back = file("data/back0-0.dat");
  ASSERT_EQ(back.size(), kFrontBackdropBytes);
  EXPECT_EQ(std::memcmp(front.BScreen, back.data(), back.size()), 0);
  EXPECT_EQ(file("data/ghost0-0.dat").size(), 65536u);
  EXPECT_EQ(file("data/fades0-0.dat").size(), 64u * 256u);
  // Drawing starts from the backdrop.
  std::memset(_lqDisplay.WScreen, 0, kFrontBackdropBytes);
  front.CurrentWindow = &front.VisualOptions;
  front.VisualOptions.Initialise();
  front.Draw();
  EXPECT_EQ(std::memcmp(_lqDisplay.WScreen, back.data(), back.size()), 0);
  EXPECT_EQ(front.Remove(), 1);
  EXPECT_EQ(front.BScreen, nullptr);
  EXPECT_EQ(front.TqSprite_[0].Start, nullptr);
}

TEST_F(FrontSetupTest, AMissingFileIsNamed) {
  std::filesystem::remove(root_ / "data/font0-2.tab");
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(front.Setup(), -1);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "\nERROR: cannot load data/font0-2.tab\n");
  std::filesystem::copy_file(root_ / "s/data/font0-2.tab", root_ / "data/font0-2.tab");
  std::filesystem::remove(root_ / "data/back0-0.dat");
  front.Remove();
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(front.Setup(), -1);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "\nERROR: cannot load data/back0-0.dat\n");
}

// Ghost table ghost[a][b] = a (the colour drawn wins) and fade row r = colour + r - 32, so that
// blends and fades show as plain numbers.
class FrontDrawTest : public FrontSetupTest {
 protected:
  void SetUp() override {
    FrontSetupTest::SetUp();
    ASSERT_EQ(front.Setup(), 1);
    std::memcpy(ghost_, _ghost_table, sizeof ghost_);
    std::memcpy(fade_, _fade_table, sizeof fade_);
    for (int a = 0; a < 256; ++a)
      for (int b = 0; b < 256; ++b) _ghost_table[a][b] = UBYTE(a);
    for (int r = 0; r < kFadeLevels; ++r)
      for (int c = 0; c < 256; ++c) _fade_table[r][c] = UBYTE(c + r - 32);
    _lqDisplay.GlassMap = &_ghost_table[0][0];
    std::memset(_lqDisplay.WScreen, 0, kFrontBackdropBytes);
    UBYTE palette[768];
    LqPaletteGet(palette);
    white_ = UBYTE(LqPaletteFindColour(palette, 63, 63, 63));
    black_ = UBYTE(LqPaletteFindColour(palette, 0, 0, 0));
    ASSERT_NE(white_, 0);
    ASSERT_NE(white_, 9);
  }
  void TearDown() override {
    std::memcpy(_ghost_table, ghost_, sizeof ghost_);
    std::memcpy(_fade_table, fade_, sizeof fade_);
    LqTextSetFont(nullptr, nullptr);
    FrontSetupTest::TearDown();
  }
  static UBYTE ghost_[256][256];
  static UBYTE fade_[kFadeLevels][256];
  UBYTE white_ = 0, black_ = 0;
};
UBYTE FrontDrawTest::ghost_[256][256];
UBYTE FrontDrawTest::fade_[kFadeLevels][256];

TEST_F(FrontDrawTest, BoxesArePanelsWithAWhiteLineInside) {
  FrontWindow w;
  w.Initialise();
  w.X = 50;
  w.Y = 40;
  w.Color = 9;
  FrontBox b;
  b.Initialise(&w, 10, 10, 20, 10);  // on the screen at (60, 50) to (79, 59)
  w.Draw();
  EXPECT_EQ(at(59, 50), 0);
  EXPECT_EQ(at(60, 50), 9);
  EXPECT_EQ(at(79, 59), 9);
  EXPECT_EQ(at(80, 59), 0);
  for (SLONG x = 61; x <= 78; ++x) EXPECT_EQ(at(x, 51), white_) << x;
  for (SLONG y = 51; y <= 58; ++y) EXPECT_EQ(at(61, y), white_) << y;
  EXPECT_EQ(at(78, 58), white_);
  EXPECT_EQ(at(62, 52), 9);
  EXPECT_EQ(_lqDisplay.DrawFlags, 0);
  // Without the ghost flag a box draws nothing.
  std::memset(_lqDisplay.WScreen, 0, kFrontBackdropBytes);
  b.Draw();
  EXPECT_EQ(at(60, 50), 0);
}

TEST_F(FrontDrawTest, TogglesChoicesAndSlidersShowTheirState) {
  FrontWindow w;
  w.Initialise();
  SLONG v = 0;
  FrontToggle t;
  t.Initialise(&w, 100, 100, 32, 32);
  t.Number = &v;
  w.Draw();
  // Sprite 1 (4 x 4) centred at (114, 114) in the plain colour.
  EXPECT_EQ(at(114, 114), t.Color);
  EXPECT_EQ(at(117, 117), t.Color);
  EXPECT_EQ(at(118, 117), 0);
  v = 1;  // on: sprite 2
  w.Draw();
  EXPECT_EQ(at(114, 114), t.Color);
  EXPECT_EQ(front.TqSprite_[0].Start[2].SWidth, 4);
  // A choice button over another choice is covered by a ghosted black box.
  SLONG race = 1;
  FrontLocalIcon other;
  other.Initialise(&w, 200, 100, 40, 20, nullptr);
  other.Number = &race;
  other.NumberEqual = 2;
  w.Draw();
  EXPECT_EQ(at(205, 105), black_);
  race = 2;
  std::memset(_lqDisplay.WScreen, 0, kFrontBackdropBytes);
  w.Draw();
  EXPECT_EQ(at(205, 105), 0);  // the window's black panel (colour 0), no cover
  // A slider at 127 of 0..127 fills 254 of its 256 pixels from x 1.
  SLONG volume = 127;
  FrontSliderVariable s;
  s.Initialise(&w, 300, 200, 256, 16);
  s.Number = &volume;
  s.Maximum = 127;
  w.Draw();
  EXPECT_EQ(at(301, 201), s.Color);
  EXPECT_EQ(at(554, 214), s.Color);
  EXPECT_EQ(at(555, 214), 0);
}

TEST_F(FrontDrawTest, TextsPulseThroughTheFadeTable) {
  std::vector<TqSprite> glyphs;
  makeTestFont(glyphs);
  front.Font[1].Start = glyphs.data();
  front.Font[1].End = glyphs.data() + glyphs.size();
  FrontWindow w;
  w.Initialise();
  FrontText t;
  t.Initialise(&w, 100, 100, 40, 20, "a");
  w.Draw();
  // Text window (103, 103) 34 x 14: "a" (5 x 4) centred at (117, 108); brightness 33 adds 1.
  EXPECT_EQ(t.Brightness, 33);
  EXPECT_EQ(at(116, 108), 0);
  EXPECT_EQ(at(117, 108), 'a' + 1);
  EXPECT_EQ(at(121, 111), 'a' + 1);
  EXPECT_EQ(at(122, 111), 0);
  EXPECT_EQ(at(117, 112), 0);
  // The pulse turns at 53 and at 11.
  t.Brightness = 52;
  t.Draw();
  EXPECT_EQ(t.Brightness, 53);
  EXPECT_EQ(t.BrightnessAdd, -1);
  EXPECT_EQ(at(117, 108), 'a' + 21);
  t.Brightness = 12;
  t.Draw();
  EXPECT_EQ(t.Brightness, 11);
  EXPECT_EQ(t.BrightnessAdd, 1);
  // An input field being edited underlines the character before the edit position: "ab" is 11
  // wide, left-aligned from 203; 'b' runs from 208 to 213, the bar 2 rows under the line.
  FrontInputString in;
  in.Initialise(&w, 200, 100, 100, 20, nullptr);
  std::strcpy(in.InputString, "ab");
  in.XCentre = 0;
  in.XLeft = 1;
  in.Selected = 1;
  in.EditPosition = 2;
  std::memset(_lqDisplay.WScreen, 0, kFrontBackdropBytes);
  _lqDisplay.DrawFlags = Lq_DRAW_GLASS;
  in.Draw();
  _lqDisplay.DrawFlags = 0;
  // Centred vertically: (14 - 4) / 2 = 5 below 103, so the line is rows 108 to 111.
  EXPECT_EQ(at(208, 112), in.SelectedColor);
  EXPECT_EQ(at(213, 113), in.SelectedColor);
  EXPECT_EQ(at(207, 112), 0);
  EXPECT_EQ(at(214, 112), 0);
  EXPECT_EQ(at(208, 114), 0);
}

TEST_F(FrontDrawTest, MotionBlurBlendsThirtyTwoPixelsAndDarkens) {
  // With ghost[a][b] = a the blend keeps the first of the 32 pixels, x - 8; row 20 subtracts 12.
  std::vector<UBYTE> bitmap(kFrontBackdropBytes, 20);
  for (SLONG x = 0; x < 640; ++x) bitmap[size_t(10 * 640 + x)] = UBYTE(x & 0x7F) + 20;
  std::memset(_lqDisplay.WScreen, 1, kFrontBackdropBytes);
  EXPECT_EQ(front.MotionBlurBitmap(bitmap.data()), 1);
  EXPECT_EQ(at(15, 10), 1);
  EXPECT_EQ(at(16, 10), 8 + 20 - 12);
  EXPECT_EQ(at(100, 10), 92 + 20 - 12);
  EXPECT_EQ(at(623, 10), (615 & 0x7F) + 20 - 12);
  EXPECT_EQ(at(624, 10), 1);
  EXPECT_EQ(at(300, 479), 8);
  // With ghost[a][b] = max(a, b) the brightest of x - 8 .. x + 23 wins. Past a row's end the
  // pixels come from the start of the next row: column 617 of row 11 reads up to the first pixel
  // of row 12, column 616 stops at the last of row 11. The last row has no next one: its last
  // pixel repeats.
  for (int a = 0; a < 256; ++a)
    for (int b = 0; b < 256; ++b) _ghost_table[a][b] = UBYTE(std::max(a, b));
  std::fill(bitmap.begin(), bitmap.end(), 20);
  bitmap[size_t(10 * 640 + 100)] = 80;
  bitmap[size_t(12 * 640 + 0)] = 90;  // the first pixel of the next row
  bitmap[size_t(479 * 640 + 639)] = 70;
  front.MotionBlurBitmap(bitmap.data());
  EXPECT_EQ(at(76, 10), 8);
  EXPECT_EQ(at(77, 10), 68);
  EXPECT_EQ(at(108, 10), 68);
  EXPECT_EQ(at(109, 10), 8);
  EXPECT_EQ(at(616, 11), 8);
  EXPECT_EQ(at(617, 11), 90 - 12);
  EXPECT_EQ(at(623, 11), 90 - 12);
  EXPECT_EQ(at(623, 12), 8);  // row 12 from its own column 615 on
  EXPECT_EQ(at(616, 479), 58);
  EXPECT_EQ(at(623, 479), 58);
  EXPECT_EQ(at(615, 479), 8);
}

TEST_F(FrontDrawTest, TheHelpBoxShowsItsTextAndPictureAndEndsOnAClick) {
  _lqDisplay.MLeftButton = 0;
  ASSERT_EQ(front.Help.SetObject(FRONT_HELP_LANDING_PAD), 1);
  EXPECT_EQ(front.CurrentWindow, &front.Help);
  EXPECT_EQ(front.Help.X, 206);
  EXPECT_EQ(front.Help.Y, 168);
  EXPECT_STREQ(front.Help.TextWindow[0].Text, "LANDING PAD\n\nEnables crew transfers to and from orbit via rocketship.");
  EXPECT_STREQ(front_help_text_list[FRONT_HELP_GOOP_VAT], "GOOP VAT\n\nStores goop until used.");
  EXPECT_STREQ(front_help_text_list[FRONT_HELP_BIRD], "BIRD\n\nA creature of the skies that travels far.");
  // A run without a window has nobody to click: drawing does not wait, and nothing ends.
  _lqDisplay.LeftButton = 0;
  front.Draw();
  EXPECT_EQ(front.Process(), FRONT_TASK_ACTIVE);
  _lqDisplay.LeftButton = 1;  // the click
  front.Draw();
  // The picture: sprite 8 + 14 = 22, 4 x 4, centred in the 96 x 136 control at (206 + 264, 168 + 4).
  EXPECT_EQ(at(206 + 264 + 46, 168 + 4 + 66), 100 + 22);
  EXPECT_EQ(at(206 + 264 + 45, 168 + 4 + 66), front.Help.Color);
  // The text pane: white text somewhere inside the pane's text window.
  SLONG text = 0;
  for (SLONG y = 168 + 5; y < 168 + 139; ++y)
    for (SLONG x = 206 + 5; x < 206 + 255; ++x) text += at(x, y) == front.Help.TextWindow[0].Color;
  EXPECT_GT(text, 0);
  EXPECT_EQ(front.Process(), FRONT_TASK_BACK_TO_YOU);
  EXPECT_EQ(_lqDisplay.LeftButton, 0);
}

TEST_F(FrontDrawTest, SliderBarsStepAtTheirEndsAndFollowThePointerBetween) {
  FrontWindow w;
  w.Initialise();
  FrontSliderBar bar;
  bar.Initialise(&w, 0, 0, 100, 10);  // ends of 10, a track of 80, a thumb of 10
  bar.Minimum = 0;
  bar.Maximum = 10;
  bar.Number = 5;
  EXPECT_EQ(bar.ThumbAt(), 35);
  auto press = [&](SLONG x, bool held) {
    _lqDisplay.MouseX = _lqDisplay.MMouseX = x;
    _lqDisplay.MouseY = _lqDisplay.MMouseY = 5;
    _lqDisplay.LeftButton = 1;
    _lqDisplay.MLeftButton = held;
    bar.Process();
  };
  press(5, true);
  EXPECT_EQ(bar.Number, 4);
  EXPECT_TRUE(bar.Left);
  EXPECT_FALSE(bar.Selected);
  press(95, true);
  EXPECT_EQ(bar.Number, 5);
  EXPECT_TRUE(bar.Right);
  EXPECT_FALSE(bar.Left);
  press(85, true);  // the thumb's middle at 85: (85 - 15) x 10 / 70
  EXPECT_EQ(bar.Number, 10);
  press(50, true);
  EXPECT_EQ(bar.Number, 5);
  press(12, true);
  EXPECT_EQ(bar.Number, 0);
  press(5, true);  // never below the minimum
  EXPECT_EQ(bar.Number, 0);
  // Drawn: the pressed end in the selected colour, the thumb at 10 + 0.
  std::memset(_lqDisplay.WScreen, 0, kFrontBackdropBytes);
  w.Draw();
  EXPECT_EQ(at(0, 0), bar.SelectedColor);
  EXPECT_EQ(at(99, 9), bar.Color);
  EXPECT_EQ(at(10, 5), bar.StateColour());
  EXPECT_EQ(at(19, 5), bar.StateColour());
  // No room and no range: nothing is divided by zero.
  FrontSliderBar flat;
  flat.Initialise(&w, 0, 20, 2, 2);
  flat.Minimum = flat.Maximum = 3;
  flat.Number = 3;
  EXPECT_EQ(flat.ThumbAt(), 0);
  flat.Selected = 1;
  _lqDisplay.MMouseX = 1;
  _lqDisplay.MMouseY = 21;
  flat.Process();
  EXPECT_EQ(flat.Number, 3);
  flat.Draw();
}

}  // namespace

// The gadget help box as the gadget system's call-back draws it: its place at the pointer, kept
// while the same text stays, pushed in at the screen's right and top edges, the translucent frame
// and fill over what lies beneath, the flickering button marks and the refresh marks.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "LIBRARY7/DOS/lqscreen.h"
#include "LIBRARY7/GENERAL/lqdisplay.h"
#include "kal/core/control.h"
#include "kal/display/font.h"
#include "kal/display/refresh.h"
#include "kal/screens/helpers.h"
#include "kal/sim/building.h"
#include "kal/sim/creature.h"
#include "kal/sim/plspec.h"
#include "kal/smemory.h"
#include "kal/state/kalgame.h"
#include "planetside_fixture.h"
#include "screens_fixture.h"
#include "tools/lib/sprite_writer.h"

namespace helpers_test {
namespace {

constexpr UBYTE kBeneath = 10;
// The in-game screen's colours: pen, outline, fill, frame.
constexpr UBYTE kPen = 234, kOutline = 228, kFill = 227, kFrame = 232;
// The blend table of the fixture: colour c over d gives c + d (mod 256).
constexpr UBYTE Over(int c, int d) { return UBYTE(c + d); }
constexpr UBYTE kFramePixel = Over(kFrame, kBeneath);    // 242
constexpr UBYTE kFillPixel = Over(kFill, kFramePixel);   // 213: the fill lies over the frame box

class HelpBoxTest : public screenstest::ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    LqScreenResetState();
    ASSERT_EQ(LqScreenSetup(Lq_SCREEN_MODE_640_480_8, 640, 480, nullptr), 1);
    work.assign(640 * 480, kBeneath);
    _lqDisplay.WScreen = work.data();
    LqScreenSetGraphicsWindow(0, 0, 640, 480);
    SetTxtWindow(0, 0, 640, 480);
    glass.resize(65536);
    for (int c = 0; c < 256; ++c)
      for (int d = 0; d < 256; ++d) glass[size_t(c) * 256 + size_t(d)] = Over(c, d);
    keptGlass = _lqDisplay.GlassMap;
    _lqDisplay.GlassMap = glass.data();
    _lqDisplay.DrawFlags = 0;
    keptFont = font_info[1];
    BuildFont();
    if (HasFatalFailure()) return;
    std::memset(refresh_HR, 0, sizeof refresh_HR);
    keptTurn = control.Turn;
    helper = HelpDraw{};
    helper.SetColors(kPen, kOutline, kFill, kFrame);
  }
  void TearDown() override {
    font_info[1] = keptFont;
    font.Free();
    _lqDisplay.GlassMap = keptGlass;
    _lqDisplay.WScreen = nullptr;
    _lqDisplay.DrawFlags = 0;
    std::memset(refresh_HR, 0, sizeof refresh_HR);
    control.Turn = keptTurn;
    helper = HelpDraw{};
    LqScreenReset();
    ScreensTest::TearDown();
  }
  // Font 1: every glyph 4 x 8 (so a character advances 3 pixels) with one pixel at its top left,
  // except "|", a whole column, so that a button mark and the bar put in its place differ.
  void BuildFont() {
    std::vector<tools::SpriteImage> images;
    images.push_back({1, 1, {0}});  // record 0, unused
    for (int c = 32; c <= 126; ++c) {
      tools::SpriteImage im{4, 8, std::vector<uint8_t>(32, 0)};
      if (c == '|')
        for (int y = 0; y < 8; ++y) im.pixels[size_t(y * 4)] = 1;
      else if (c != ' ')
        im.pixels[0] = 1;
      images.push_back(im);
    }
    font.Upload(images);
    if (HasFatalFailure()) return;
    FontInitialize(&font_info[1], &font.set, nullptr, nullptr);
  }
  // The help of one frame on a fresh screen, with the pointer at (x, y) on turn `turn`.
  void Show(ULONG turn, SLONG x, SLONG y, const char* text) {
    std::fill(work.begin(), work.end(), kBeneath);
    std::memset(refresh_HR, 0, sizeof refresh_HR);
    control.Turn = turn;
    _lqDisplay.MMouseX = x;
    _lqDisplay.MMouseY = y;
    HelpDraw::GenericHelpDraw(&gadget, text);
  }
  UBYTE At(int x, int y) const { return work[size_t(y) * 640 + size_t(x)]; }
  std::vector<std::pair<int, int>> Marked(UBYTE value) const {
    std::vector<std::pair<int, int>> m;
    for (int r = 0; r < kRefreshRows; ++r)
      for (int c = 0; c < kRefreshColumns; ++c)
        if (refresh_HR[r][c]) {
          EXPECT_EQ(refresh_HR[r][c], value) << r << "," << c;
          m.push_back({r, c});
        }
    return m;
  }

  std::vector<UBYTE> work, glass;
  UBYTE* keptGlass = nullptr;
  FontInfo keptFont{};
  screenstest::FixtureFont font;
  ULONG keptTurn = 0;
  MyGadget gadget{};
};

using Cells = std::vector<std::pair<int, int>>;

TEST_F(HelpBoxTest, TheBoxOpensAboveThePointerAndStaysWhileItsTextStays) {
  // "ab": 2 x 3 pixels + 5 = 11 wide, one line = 12 high, its top left 12 above the pointer.
  Show(12, 100, 50, "ab");
  EXPECT_EQ(helper.gad, &gadget);
  EXPECT_EQ(helper.hWidth, 11);
  EXPECT_EQ(At(100, 38), kFramePixel);
  EXPECT_EQ(At(110, 49), kFramePixel);
  EXPECT_EQ(At(109, 48), kFillPixel);
  EXPECT_EQ(At(101, 39), kFillPixel);
  EXPECT_EQ(At(111, 38), kBeneath);
  EXPECT_EQ(At(100, 50), kBeneath);
  EXPECT_EQ(At(99, 45), kBeneath);
  EXPECT_EQ(At(100, 37), kBeneath);
  // The text from two pixels right and one down of the corner, in the pen over the fill.
  EXPECT_EQ(At(102, 39), kPen);
  EXPECT_EQ(At(105, 39), kPen);
  EXPECT_EQ(At(103, 39), kFillPixel);
  EXPECT_EQ(_lqDisplay.DrawFlags, 0) << "the draw flags come back";
  EXPECT_EQ(Marked(3), (Cells{{1, 3}}));

  // The same text on the next turn keeps its place, wherever the pointer went.
  Show(13, 300, 200, "ab");
  EXPECT_EQ(At(100, 38), kFramePixel);
  EXPECT_EQ(At(300, 188), kBeneath);
  // After a gap of more than one turn it opens at the pointer again.
  Show(15, 300, 200, "ab");
  EXPECT_EQ(At(100, 38), kBeneath);
  EXPECT_EQ(At(300, 188), kFramePixel);
  EXPECT_EQ(Marked(3), (Cells{{5, 9}, {6, 9}}));  // y 188 to 199
  // And after the turn counter went back, as when a new game starts.
  Show(5000, 300, 200, "ab");
  Show(3, 100, 50, "ab");
  EXPECT_EQ(At(100, 38), kFramePixel);
  // So does another text on the very next turn: "ba" has the same length but another fingerprint.
  Show(4, 400, 300, "ba");
  EXPECT_EQ(At(300, 188), kBeneath);
  EXPECT_EQ(At(400, 288), kFramePixel);
}

TEST_F(HelpBoxTest, AtTheRightEdgeTheBoxEndsThereAndAtTheTopItStartsAtZero) {
  // 11 wide from x 635 would pass 640: the box ends at the edge, from x 629; 5 - 12 < 0: y 0.
  Show(20, 635, 5, "ab");
  EXPECT_EQ(At(629, 0), kFramePixel);
  EXPECT_EQ(At(639, 11), kFramePixel);
  EXPECT_EQ(At(628, 0), kBeneath);
  EXPECT_EQ(At(639, 12), kBeneath);
  EXPECT_EQ(At(631, 1), kPen);
  EXPECT_EQ(Marked(3), (Cells{{0, 19}}));
  // Two lines: 24 high, as wide as the widest line ("abcd": 12 + 5), the second line 8 lower.
  Show(30, 200, 100, "ab\nabcd");
  EXPECT_EQ(helper.hWidth, 17);
  EXPECT_EQ(At(200, 76), kFramePixel);
  EXPECT_EQ(At(216, 99), kFramePixel);
  EXPECT_EQ(At(217, 99), kBeneath);
  EXPECT_EQ(At(200, 100), kBeneath);
  EXPECT_EQ(At(202, 77), kPen);
  EXPECT_EQ(At(211, 85), kPen);  // the fourth character of the second line
  EXPECT_EQ(Marked(3), (Cells{{2, 6}, {3, 6}}));
}

TEST_F(HelpBoxTest, TheButtonMarksTurnToBarsInTheFirstHalfOfEveryEightTurns) {
  // "{a}": 14 wide at (100, 38); the marks at x 102 and 108, "a" at 105.
  for (ULONG turn : {0u, 3u, 8u, 11u}) {
    Show(turn, 100, 50, "{a}");
    EXPECT_EQ(At(102, 46), kPen) << turn;
    EXPECT_EQ(At(108, 46), kPen) << turn;
    EXPECT_EQ(At(105, 46), kFillPixel) << turn;
  }
  for (ULONG turn : {4u, 7u, 12u}) {
    Show(turn, 100, 50, "{a}");
    EXPECT_EQ(At(102, 39), kPen) << turn;
    EXPECT_EQ(At(102, 46), kFillPixel) << turn;
    EXPECT_EQ(At(108, 46), kFillPixel) << turn;
  }
}

// The help line of a pad action from a fixture text table, for a building, a creature and a
// specialist as targets.
class ActionHelpTest : public screenstest::ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    std::memcpy(keptStrings, strings, sizeof keptStrings);
    for (SLONG n = 139; n < 200; ++n) strings[n] = const_cast<CBYTE*>("unused entry");
    Set(139 + 5, "Goop Vat");        // building type 5
    Set(153 + 2, "Frog");            // creature species 2
    Set(180, "Build a %s here");     // action 1
    Set(184, "Dig 100%");            // action 5, a plain line
    Set(188, "Feed the %s");         // actions 9 and 10
    Set(192, "Follow %s");           // action 12
    Set(193, "Guard %s, %s %d %n");  // action 13; more conversions than values
    building.Thing::Init(TT_BUILDING, XY(0x1000, 0x1000), 0, 0);
    building.type = 5;
    creature.Thing::Init(TT_CREATURE, XY(0x1000, 0x1000), 0, 0);
    creature.species = 2;
    Specialist& c = kal.players[0].theShip.crew[0];
    c = Specialist{};
    std::memcpy(c.name, "Annabel Quatermass-Ro", sizeof c.name);  // 20 bytes, no terminator
    specialist.Thing::Init(TT_PLS, XY(0x1000, 0x1000), 0, 0);
    specialist.spec = &c;
  }
  void TearDown() override {
    std::memcpy(strings, keptStrings, sizeof keptStrings);
    kal.players[0].theShip.crew[0] = Specialist{};
    specialist.spec = nullptr;
    ScreensTest::TearDown();
  }
  static void Set(SLONG n, const char* text) { strings[n] = const_cast<CBYTE*>(text); }
  std::string Line(UBYTE action, Thing* target, size_t size = 64) {
    std::vector<char> out(size, 'x');
    EXPECT_EQ(MakeHelpActionString(out.data(), size, action, target), out.data());
    return out.data();
  }

  CBYTE* keptStrings[MAX_STRINGS];
  Building& building = kal.buildings[0][0];
  Creature& creature = kal.creatures[0];
  PlSpec& specialist = kal.team[0][0];
};

TEST_F(ActionHelpTest, EachActionTakesItsEntryAndItsTargetsName) {
  EXPECT_EQ(Line(1, &building), "Build a Goop Vat here");
  EXPECT_EQ(Line(5, &creature), "Dig 100%") << "a plain line is copied as it stands";
  // Actions 9 and 10 share entry 188.
  EXPECT_EQ(Line(9, &creature), "Feed the Frog");
  EXPECT_EQ(Line(10, &creature), "Feed the Frog");
  // Actions 12 and 13 take the entry after their own: 192 and 193.
  EXPECT_EQ(Line(12, &specialist), "Follow Annabel Quatermass-R");
  EXPECT_EQ(Line(13, &creature), "Guard Frog, %s %d %n") << "conversions without a value stand as written";
  // The caller's size holds, terminator included.
  EXPECT_EQ(Line(1, &building, 8), "Build a");
  EXPECT_EQ(Line(5, nullptr, 4), "Dig");
}

}  // namespace
}  // namespace helpers_test

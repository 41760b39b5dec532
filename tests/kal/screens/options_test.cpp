// The options screen driven by mouse and keys on the generated front-end data and a populated
// game: saving into a slot with a typed or a default name, Escape putting the slot back, loading,
// the failures of both reported and harmless, the sliders' volumes, the way back, Abandon, what a
// network game leaves alone, and the drawing: the names and labels in font 5 through the list's
// text window, the slot picker and its mirror image, and the switches' off marks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "LIBRARY7/DOS/lqscreen.h"
#include "NETWORK2/DOS/ipxsession.h"
#include "NETWORK2/DOS/lqnetwork.h"
#include "SOUNDLIB/sound.h"
#include "kal/core/config.h"
#include "kal/core/control.h"
#include "kal/state/kalgame.h"
#include "kal/screens/helpers.h"
#include "kal/screens/options.h"
#include "kal/display/font.h"
#include "LIBRARY7/GENERAL/lqcolour.h"
#include "kal/screens/planetside.h"
#include "kal/screens/title.h"
#include "kal/screens/winlose.h"
#include "kal/world/gridtile.h"
#include "kal/world/planet.h"
#include "newmylib/animbank.h"
#include "newmylib/gadgets.h"
#include "../core/populate.h"
#include "planetside_fixture.h"
#include "screens_fixture.h"
#include "tools/lib/frontend_data.h"
#include "tests/kal/support/scan_codes.h"

namespace {

class OptionsScreenTest : public screenstest::FrontEndScreenTest {
 protected:
  void SetUp() override {
    FrontEndScreenTest::SetUp();
    std::filesystem::create_directories(std::filesystem::path(root) / "save");
    MyGadgetsResetState();
    std::strcpy(config.installDir, "");
    InitRedbook();  // the sound settings written on leaving read the CD volume
    savefix::Populate();
    kal.players[localPlayer].ControlType = 2;  // this machine's player works the mouse
    control.Flags.bits = GF_GAME_START;
    runFlags.Network = 0;
    runFlags.Paused = 0;
    ifcOptions.selectedSlot = 0;
    IFCBase::plugIn = nullptr;
  }
  void TearDown() override {
    if (currentIFC == &ifcOptions) ifcOptions.PullOut();
    IFCBase::plugIn = IFCBase::pullOut = nullptr;
    control.Flags.bits = 0;
    runFlags.Network = 0;
    runFlags.Paused = 0;
    FrontEndScreenTest::TearDown();
  }
  // The options screen entered from the given screen.
  void Open(IFCBase& from) {
    IFCBase::pullOut = &from;
    ifcOptions.PlugIn();
    IFCBase::pullOut = nullptr;
  }
  void Click(int x, int y) {
    MoveTo(x, y);
    Button(true);
    Frame();
    Button(false);
    Frame();
  }
  void Type(UBYTE key) {
    Tap(key);
    Frame();
  }
  std::string Host(const char* rel) { return (std::filesystem::path(root) / rel).string(); }
  void SelectSlot(int slot) { Click(240, 197 + 12 * slot + 5); }
  UBYTE At(int x, int y) const { return work[size_t(y * 640 + x)]; }
};

TEST_F(OptionsScreenTest, SaveWithATypedNameAndWithTheDefaultName) {
  Open(ifcPls);
  EXPECT_EQ(runFlags.Paused, 1);
  Click(450, 215);  // Save into slot 0
  ASSERT_EQ(ifcOptions.saveTextEntrySlot, 0);
  ifcOptions.slotNames[0][0] = 0;
  Type(K_A);
  Type(K_B);
  Type(K_ENTER);
  Frame();
  EXPECT_EQ(ifcOptions.saveTextEntrySlot, -1);
  char name[16];
  ASSERT_TRUE(kal.ReadName("save\\save0.sav", name));
  EXPECT_STREQ(name, "ab");

  SelectSlot(2);
  EXPECT_EQ(ifcOptions.selectedSlot, 2);
  Click(450, 215);
  Type(K_ENTER);
  Frame();
  ASSERT_TRUE(kal.ReadName("save\\save2.sav", name));
  EXPECT_STREQ(name, "Save 3");
  EXPECT_STREQ(ifcOptions.slotNames[2], "Save 3");
  EXPECT_TRUE(ifcOptions.slotUsed[2]);
}

// A save name typed quickly: each key goes down and up again within one frame, a key a frame,
// faster than the program reads them. Every press reaches the text entry, in order.
TEST_F(OptionsScreenTest, ASaveNameTypedAKeyAFrameArrivesWhole) {
  Open(ifcPls);
  Click(450, 215);  // Save into slot 0
  ASSERT_EQ(ifcOptions.saveTextEntrySlot, 0);
  ifcOptions.slotNames[0][0] = 0;
  const UBYTE typed[] = {0x32, 0x15, 0x30, 0x1E, 0x1F, 0x12, K_ENTER};  // m y b a s e, Enter
  int frames = 0;
  for (; frames < 60 && ifcOptions.saveTextEntrySlot == 0; ++frames) {
    if (frames < int(sizeof typed)) {
      pc::keyboard::typeScanCode(typed[frames]);
      pc::keyboard::typeScanCode(UBYTE(typed[frames] | 0x80));
    }
    pc::endFrame();
    Frame();
  }
  EXPECT_EQ(ifcOptions.saveTextEntrySlot, -1);
  // A press a frame (each release goes with the next press): Enter read in the seventh frame,
  // the screen saves in the eighth.
  EXPECT_EQ(frames, 8);
  Frame();
  char name[16];
  ASSERT_TRUE(kal.ReadName("save\\save0.sav", name));
  EXPECT_STREQ(name, "mybase");
}

TEST_F(OptionsScreenTest, EscapePutsTheSlotBack) {
  Open(ifcPls);
  SelectSlot(3);
  Click(450, 215);
  EXPECT_TRUE(ifcOptions.slotUsed[3]);
  Type(K_A);
  Type(K_ESC);
  Frame();
  EXPECT_EQ(ifcOptions.saveTextEntrySlot, -1);
  EXPECT_FALSE(ifcOptions.slotUsed[3]);
  EXPECT_STREQ(ifcOptions.slotNames[3], "");
  EXPECT_FALSE(std::filesystem::exists(Host("save/save3.sav")));
}

// A save that cannot be written says so and leaves the slot as it was.
TEST_F(OptionsScreenTest, FailedSaveIsReportedAndTheSlotKept) {
  std::filesystem::remove_all(Host("save"));
  { std::ofstream(Host("save")) << "x"; }  // no folder to save into
  Open(ifcPls);
  Click(450, 215);
  Type(K_A);
  Type(K_ENTER);
  Frame();
  EXPECT_STREQ(ifcOptions.failure, "Save failed");
  EXPECT_FALSE(ifcOptions.slotUsed[0]);
  EXPECT_STREQ(ifcOptions.slotNames[0], "");
}

// A save that does not read stays on the options screen, says so, and sets nothing.
TEST_F(OptionsScreenTest, FailedLoadStaysAndTheGameGoesOn) {
  { std::ofstream(Host("save/save1.sav")) << std::string(64, 'z'); }
  Open(ifcPls);
  ASSERT_TRUE(ifcOptions.slotUsed[1]);
  SelectSlot(1);
  const ULONG seed = control.Seed;
  Click(150, 215);
  EXPECT_EQ(IFCBase::plugIn, nullptr);
  EXPECT_FALSE(control.Flags.Has(GF_CONQUEST));
  EXPECT_EQ(control.Seed, seed);
  EXPECT_STREQ(ifcOptions.failure, "Load failed");
}

// A loaded game is the kind of game that was saved, campaign or custom, whatever kind the screens
// were set for before.
TEST_F(OptionsScreenTest, LoadGoesToTheGameAsTheKindItWasSaved) {
  // The load builds the block tables, which other tests expect as they find them.
  std::vector<OriBlock> keptCandidates(std::begin(blockCandidates), std::end(blockCandidates));
  std::vector<VMod> keptHow(std::begin(v_how), std::end(v_how));
  struct Restore {
    std::vector<OriBlock>& c;
    std::vector<VMod>& h;
    ~Restore() {
      std::copy(c.begin(), c.end(), blockCandidates);
      std::copy(h.begin(), h.end(), v_how);
    }
  } restore{keptCandidates, keptHow};
  for (const bool campaign : {false, true}) {
    SCOPED_TRACE(campaign ? "campaign" : "custom");
    control.Flags.Set(GF_CONQUEST, campaign);
    ASSERT_TRUE(kal.Write("save\\save4.sav", 0));
    control.Flags.Set(GF_CONQUEST, !campaign);
    Open(ifcPls);
    SelectSlot(4);
    Click(150, 215);
    EXPECT_EQ(IFCBase::plugIn, &ifcPls);
    EXPECT_EQ(control.Flags.Has(GF_CONQUEST), campaign);
    IFCBase::plugIn = nullptr;
    ifcOptions.PullOut();
  }
}

TEST(OptionsSlider, PointerGivesTheVolumeHeldAtTheEnds) {
  struct Case { SLONG x, left, want; };
  for (const Case& c : {Case{169, 169, 0}, Case{200, 169, 33}, Case{285, 169, 127}, Case{20, 169, 0},
                        Case{630, 338, 127}, Case{400, 338, 67}, Case{337, 338, 0}}) {
    EXPECT_EQ(OptionsSliderVolume(c.x, c.left), c.want) << c.x << " " << c.left;
  }
}

// The music switch flips the music flag and its off mark (the first frame of sprite 3, colour 2
// in the placeholder bank) appears at (164, 98) over the switch.
TEST_F(OptionsScreenTest, MusicSwitchAndItsMark) {
  control.Flags.Set(GF_MUSIC_ON);
  Open(ifcPls);
  ifcOptions.Draw();
  EXPECT_NE(work[size_t(110 * 640 + 180)], 2);
  Click(200, 110);
  EXPECT_FALSE(control.Flags.Has(GF_MUSIC_ON));
  ifcOptions.Draw();
  EXPECT_EQ(work[size_t(110 * 640 + 180)], 2);
  Click(200, 110);
  EXPECT_TRUE(control.Flags.Has(GF_MUSIC_ON));
}

// Entering sets font 1 to the screen's pen (colour_lookup 1) over its outline (0); drawing sets
// the help box's colours 96, 80, 77 and 70 before the gadgets, whose help it shows.
TEST_F(OptionsScreenTest, FontAndHelpBoxColours) {
  font_info[1].PenColour = 250;
  font_info[1].OutlineColour = 251;
  helper.SetColors(1, 2, 3, 4);
  Open(ifcPls);
  EXPECT_EQ(font_info[1].PenColour, colour_lookup[1]);
  EXPECT_EQ(font_info[1].OutlineColour, colour_lookup[0]);
  ifcOptions.Draw();
  EXPECT_EQ(helper.pen, 96);
  EXPECT_EQ(helper.outline, 80);
  EXPECT_EQ(helper.fill, 77);
  EXPECT_EQ(helper.boxOutline, 70);
}

// The off mark is the first frame of its animation in the bank: the generator's puts the mark's
// picture (126 x 28, all colour 2) with its top-left corner at the frame's origin, (164, 98) for
// the music switch; that frame's picture moved ten pixels right moves the mark with it.
TEST_F(OptionsScreenTest, TheOffMarkIsItsAnimationsFirstFrame) {
  control.Flags.Clear(GF_MUSIC_ON);
  Open(ifcPls);
  ifcOptions.Draw();
  EXPECT_EQ(At(164, 98), 2);
  EXPECT_EQ(At(289, 125), 2);
  EXPECT_NE(At(163, 98), 2);
  EXPECT_NE(At(290, 125), 2);
  EXPECT_NE(At(164, 126), 2);
  MyElement* mark = ifcOptions.bank.spr[OPTSPR_SM].first.get()->firstElement.get();
  mark->x = SWORD(mark->x + 10);
  ifcOptions.Draw();
  EXPECT_NE(At(164, 98), 2);
  EXPECT_NE(At(173, 110), 2);
  EXPECT_EQ(At(174, 98), 2);
  EXPECT_EQ(At(299, 125), 2);
}

// The picker on the selected line: its current frame at the list's left edge (origin x 234, the
// line's middle, y 197 + 12 x 2 + 6 for slot 2) and the same frame mirrored at the right edge
// (origin x 386); the screen steps it once a frame. The generator's picker is a yellow (5) arrow,
// five columns long, whose tip lies k pixels right of the origin in frame k; its four frames are
// shown two steps each, there and back, so from a fresh cursor the frames drawn are 0, 1, 1, 2, 2,
// 3, 3, 2, 2, 1, 1, 0, 0, 1. On the tip's row the left copy covers x 230 + k to 234 + k; mirrored
// about the origin (offset d to -d - 1) the right copy covers 385 - k to 389 - k.
TEST_F(OptionsScreenTest, ThePickerShowsItsFrameAndItsMirrorOneStepAFrame) {
  Open(ifcPls);
  ifcOptions.selectedSlot = 2;
  ifcOptions.mMs = MyMinSprite{0, 0, 1, 0, 0};
  const int y = 227;
  const int frames[] = {0, 1, 1, 2, 2, 3, 3, 2, 2, 1, 1, 0, 0, 1};
  for (size_t n = 0; n < std::size(frames); ++n) {
    SCOPED_TRACE(n);
    const int k = frames[n];
    ifcOptions.Draw();
    for (int x = 226; x < 242; ++x) EXPECT_EQ(At(x, y) == 5, x >= 230 + k && x <= 234 + k) << x;
    for (int x = 378; x < 394; ++x) EXPECT_EQ(At(x, y) == 5, x >= 385 - k && x <= 389 - k) << x;
    // Every row of the two copies mirrors the other.
    for (int dy = -5; dy <= 5; ++dy)
      for (int d = -5; d <= 4; ++d) EXPECT_EQ(At(234 + d, y + dy) == 5, At(385 - d, y + dy) == 5) << d << "," << dy;
  }
  // The arrow's rows: column j of the arrow from row j to 8 - j, its middle row on the origin's.
  ifcOptions.mMs = MyMinSprite{0, 0, 1, 0, 0};
  ifcOptions.Draw();
  for (int j = 0; j < 5; ++j) {
    EXPECT_NE(At(230 + j, y - 5 + j), 5) << j;
    EXPECT_EQ(At(230 + j, y - 4 + j), 5) << j;
    EXPECT_EQ(At(230 + j, y + 4 - j), 5) << j;
    EXPECT_NE(At(230 + j, y + 5 - j), 5) << j;
  }
}

// Font 5 of its own: every glyph but the space 12 x 10, an outline ring (code 2) around a body
// (code 1), so that a character advances 11 pixels; the start-up pens (31 over 0) and no clipping,
// as before any screen set font 5's clip bit.
class OptionsFontTest : public OptionsScreenTest {
 protected:
  void SetUp() override {
    OptionsScreenTest::SetUp();
    kept = font_info[5];
    std::vector<tools::SpriteImage> images;
    images.push_back({1, 1, {0}});  // record 0, unused
    for (int c = 32; c <= 'z'; ++c) {
      tools::SpriteImage im{12, 10, std::vector<uint8_t>(120, 0)};
      if (c != ' ')
        for (int y = 0; y < 10; ++y)
          for (int x = 0; x < 12; ++x) im.pixels[size_t(y * 12 + x)] = x == 0 || y == 0 || x == 11 || y == 9 ? 2 : 1;
      images.push_back(im);
    }
    font.Upload(images);
    if (HasFatalFailure()) return;
    FontInitialize(&font_info[5], &font.set, nullptr, nullptr);
    font_info[5].PenColour = 31;
    font_info[5].OutlineColour = 0;
    for (size_t i = 0; i < std::size(keptLabels); ++i) keptLabels[i] = strings[275 + i];
    for (SLONG e = 275; e <= 282; ++e) strings[e] = const_cast<CBYTE*>("");
    strings[282] = const_cast<CBYTE*>("SAVED");
  }
  void TearDown() override {
    for (size_t i = 0; i < std::size(keptLabels); ++i) strings[275 + i] = keptLabels[i];
    font_info[5] = kept;
    font.Free();
    OptionsScreenTest::TearDown();
  }
  FontInfo kept{};
  CBYTE* keptLabels[8] = {};
  screenstest::FixtureFont font;
};

// The options screen sets font 5's clip bit itself: the labels and names are drawn in the glyphs'
// own colours, the same before the custom screen (which sets the same bit) has been shown in the
// run as after. Slot 0's "AB" starts at the list's text window, (240, 197): each letter's outline
// (2) on its edge and its body (1) inside. "SAVED", 55 pixels wide, is centred on x 311 at y 178:
// from x 284.
TEST_F(OptionsFontTest, LabelsAndNamesLookTheSameBeforeAndAfterTheCustomScreen) {
  Open(ifcPls);
  ifcOptions.selectedSlot = 7;
  ifcOptions.slotUsed[0] = 1;
  std::strcpy(ifcOptions.slotNames[0], "AB");
  ifcOptions.mMs = MyMinSprite{0, 0, 1, 0, 0};
  ifcOptions.Draw();
  const std::vector<UBYTE> before = work;
  EXPECT_EQ(At(240, 197), 2);
  EXPECT_EQ(At(241, 198), 1);
  EXPECT_EQ(At(250, 205), 1);
  EXPECT_EQ(At(251, 197), 2);
  EXPECT_EQ(At(252, 198), 1);
  EXPECT_EQ(At(262, 206), 2);
  EXPECT_EQ(At(263, 206), At(263, 200));  // past the name: the list's fill
  EXPECT_EQ(At(284, 178), 2);
  EXPECT_EQ(At(285, 179), 1);
  EXPECT_EQ(At(338, 187), 2);

  font_info[5].ControlFlags |= FONT_CLIP;  // as the custom screen leaves it
  ifcOptions.mMs = MyMinSprite{0, 0, 1, 0, 0};
  ifcOptions.Draw();
  EXPECT_TRUE(work == before);
}

// A slot name longer than the list is cut at the list's text window, which ends at x 380 (area
// x 232 + 8, width 156 - 16): fifteen letters of 11 pixels would reach x 404. The thirteenth
// letter starts at 240 + 12 x 11 = 372; its body's column at x 379 is drawn, nothing from x 380.
TEST_F(OptionsFontTest, ALongSlotNameIsKeptInsideTheList) {
  Open(ifcPls);
  ifcOptions.selectedSlot = 7;  // no picker on the line
  ifcOptions.slotUsed[1] = 1;
  std::strcpy(ifcOptions.slotNames[1], "WWWWWWWWWWWWWWW");
  ifcOptions.Draw();
  EXPECT_EQ(At(372, 209), 2);
  EXPECT_EQ(At(379, 214), 1);
  for (int y = 209; y < 219; ++y)
    for (int x = 380; x < 420; ++x) ASSERT_EQ(At(x, y), back[size_t(y * 640 + x)]) << x << "," << y;
}

// While a name is typed the cursor, a box of colour 107 as wide as font 5's space (12) and 12 high,
// follows the typed text inside the list's text window on the first four of every eight turns:
// after slot 2's "AB" (22 pixels) from x 262, rows 221 to 232; after twelve letters (132) from
// x 372, cut at the window's end, x 380.
TEST_F(OptionsFontTest, TheTextCursorFollowsTheNameInsideTheList) {
  Open(ifcPls);
  ifcOptions.selectedSlot = 2;
  ifcOptions.saveTextEntrySlot = 2;
  ifcOptions.slotUsed[2] = 1;
  std::strcpy(ifcOptions.slotNames[2], "AB");
  control.Turn = 8;
  ifcOptions.Draw();
  for (int x = 261; x <= 274; ++x) EXPECT_EQ(At(x, 221) == 107, x >= 262 && x <= 273) << x;
  for (int y = 219; y <= 234; ++y) EXPECT_EQ(At(265, y) == 107, y >= 221 && y <= 232) << y;
  control.Turn = 12;
  ifcOptions.Draw();
  EXPECT_NE(At(265, 225), 107);
  std::strcpy(ifcOptions.slotNames[2], "WWWWWWWWWWWW");
  control.Turn = 3;
  ifcOptions.Draw();
  EXPECT_EQ(At(372, 225), 107);
  EXPECT_EQ(At(379, 225), 107);
  EXPECT_NE(At(380, 225), 107);
  ifcOptions.saveTextEntrySlot = -1;
  control.Turn = 0;
}

TEST_F(OptionsScreenTest, ResumeAbandonAndTheTitlesMissingAbandon) {
  runFlags.Paused = 0;
  Open(ifcPls);
  Click(300, 400);
  EXPECT_EQ(IFCBase::plugIn, &ifcPls);
  IFCBase::plugIn = nullptr;
  ifcOptions.PullOut();
  EXPECT_EQ(runFlags.Paused, 0);

  Open(ifcPls);
  Click(360, 335);
  EXPECT_EQ(IFCBase::plugIn, &ifcLoseLevel);
  IFCBase::plugIn = nullptr;
  ifcOptions.PullOut();

  control.Flags.bits = 0;
  Open(ifcTitle);
  Click(360, 335);
  EXPECT_EQ(IFCBase::plugIn, nullptr);  // no Abandon button over the title
}

// A session of the given number of machines, this one among them (no driver behind it).
class NetworkOptionsTest : public OptionsScreenTest {
 protected:
  void SetUp() override {
    OptionsScreenTest::SetUp();
    keptType = NetworkServicePtr.Type;
    keptPlayers = _IPXPlayerHeader.numPlayers;
    NetworkServicePtr.Type = NST_IPX;
    runFlags.Network = 1;
  }
  void TearDown() override {
    NetworkServicePtr.Type = keptType;
    _IPXPlayerHeader.numPlayers = keptPlayers;
    OptionsScreenTest::TearDown();
  }
  void Machines(UBYTE n) { _IPXPlayerHeader.numPlayers = n; }
  decltype(NetworkServicePtr.Type) keptType{};
  decltype(_IPXPlayerHeader.numPlayers) keptPlayers{};
};

// One machine of a network game does not load, and leaves the shared pause alone.
TEST_F(NetworkOptionsTest, NetworkGameLeavesSharedStateAlone) {
  Machines(2);
  ASSERT_TRUE(kal.Write("save\\save0.sav", 0));
  runFlags.Paused = 0;
  Open(ifcPls);
  EXPECT_EQ(runFlags.Paused, 0);
  Click(150, 215);
  EXPECT_EQ(IFCBase::plugIn, nullptr);
  EXPECT_FALSE(control.Flags.Has(GF_CONQUEST));
  runFlags.Paused = 1;  // a pause packet arrived meanwhile
  ifcOptions.PullOut();
  EXPECT_EQ(runFlags.Paused, 1);
  Click(250, 335);
  EXPECT_FALSE(control.Flags.Has(GF_QUIT_GAME));  // the screen is gone
}

// Alone in a session of its own (a custom game set up with Create and started with no one
// joined), the options screen stands the world still while it is up, as in a game without a
// network, and gives the pause back as it was.
TEST_F(NetworkOptionsTest, AGameAloneInItsSessionStandsStillWhileTheScreenIsUp) {
  Machines(1);
  runFlags.Paused = 0;
  Open(ifcPls);
  EXPECT_EQ(runFlags.Paused, 1);
  ifcOptions.PullOut();
  EXPECT_EQ(runFlags.Paused, 0);
}

// Abandon with others in the game: this player leaves it as a wiped-out player does, through the
// statistics screen, and the others play on.
TEST_F(NetworkOptionsTest, AbandonWithOthersLeavesThroughTheStatistics) {
  Machines(3);
  Open(ifcPls);
  Click(360, 335);
  EXPECT_EQ(IFCBase::plugIn, &ifcStatScreen);
  EXPECT_TRUE(control.Flags.Has(GF_GAME_START));  // the statistics screen ends it on this machine
}

// Alone in a session of its own (a custom game set up with Create), Abandon gives the planet up
// as in a game without a network: the session ends and the lose screen leads to the title.
TEST_F(NetworkOptionsTest, AbandonAloneInASessionLosesTheLevel) {
  Machines(1);
  runFlags.Debug = 1;  // no video
  Open(ifcPls);
  Click(360, 335);
  ASSERT_EQ(IFCBase::plugIn, &ifcLoseLevel);
  EXPECT_EQ(runFlags.Network, 0);
  IFCBase::pullOut = &ifcOptions;
  SwitchScreens();
  ASSERT_EQ(currentIFC, &ifcLoseLevel);
  EXPECT_FALSE(control.Flags.Has(GF_GAME_START));
  Click(300, 300);
  EXPECT_EQ(IFCBase::plugIn, &ifcTitle);
  ifcLoseLevel.PullOut();
  runFlags.Debug = 0;
}

}  // namespace

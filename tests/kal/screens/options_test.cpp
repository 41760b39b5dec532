// The options screen driven by mouse and keys on the generated front-end data and a populated
// game: saving into a slot with a typed or a default name, Escape putting the slot back, loading,
// the failures of both reported and harmless, the sliders' volumes, the way back, Abandon, and
// what a network game leaves alone.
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
#include "newmylib/gadgets.h"
#include "../core/populate.h"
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

TEST_F(OptionsScreenTest, LoadGoesToTheGameAsACampaign) {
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
  ASSERT_TRUE(kal.Write("save\\save4.sav", 0));
  Open(ifcPls);
  SelectSlot(4);
  Click(150, 215);
  EXPECT_EQ(IFCBase::plugIn, &ifcPls);
  EXPECT_TRUE(control.Flags.Has(GF_CONQUEST));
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

// The start-up load lists entry by entry, the start of a game, the screen switch at the top of a
// frame of the main loop, and what a video leaves behind.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "LIBRARY7/DOS/lqkeyboard.h"
#include "LIBRARY7/DOS/lqmouse.h"
#include "LIBRARY7/DOS/lqtime.h"
#include "LIBRARY7/DOS/lqvesa.h"
#include "LIBRARY7/GENERAL/lqdata.h"
#include "LIBRARY7/GENERAL/lqdisplay.h"
#include "NETWORK2/DOS/ipxsession.h"
#include "NETWORK2/DOS/lqnetwork.h"
#include "../core/core_fixture.h"
#include "kal/core/config.h"
#include "kal/app/frame.h"
#include "kal/app/game.h"
#include "kal/core/recorder.h"
#include "platform/dos/files.h"
#include "tests/kal/support/idle_screen.h"
#include "kal/display/assets.h"
#include "kal/display/video.h"
#include "tests/support/placeholder_data.h"

namespace {

using coretest::CoreTest;

template <class T>
void** at(T** p) {
  return reinterpret_cast<void**>(p);
}

TEST(StartupListTest, EntriesInLoadOrder) {
  reset_run_state();
  struct Entry {
    const char* name;
    void** start;
    void** end;
    ULONG length;  // only for the "*" entries, which allocate
    UWORD flags;
  };
  const Entry expected[] = {
      {"*W_SCREEN", at(&_lqDisplay.WScreen), nullptr, 307200, 0},
      {"*B_SCREEN", at(&b_screen), nullptr, 307200, 0},
      {"data/main.pal", at(&palette), nullptr, 0, 0},
      {"data/ship.pal", at(&shipPalette), nullptr, 0, 0},
      {"data/pointers.dat", at(&pointers_data), nullptr, 0, 0},
      {"data/pointers.tab", at(&pointers_sprites), at(&end_pointers_sprites), 0, 0},
      {"data/font0.dat", at(&font_sprites[0].Data), nullptr, 0, 0},
      {"data/font0.tab", at(&font_sprites[0].Start), at(&font_sprites[0].End), 0, 0},
      {"data/font1.dat", at(&font_sprites[1].Data), nullptr, 0, 0},
      {"data/font1.tab", at(&font_sprites[1].Start), at(&font_sprites[1].End), 0, 0},
      {"data/font2.dat", at(&font_sprites[2].Data), nullptr, 0, 0},
      {"data/font2.tab", at(&font_sprites[2].Start), at(&font_sprites[2].End), 0, 0},
      {"data/font3.dat", at(&font_sprites[3].Data), nullptr, 0, 0},
      {"data/font3.tab", at(&font_sprites[3].Start), at(&font_sprites[3].End), 0, 0},
      {"data/font4.dat", at(&font_sprites[4].Data), nullptr, 0, 0},
      {"data/font4.tab", at(&font_sprites[4].Start), at(&font_sprites[4].End), 0, 0},
      {"data/font5.dat", at(&font_sprites[5].Data), nullptr, 0, 0},
      {"data/font5.tab", at(&font_sprites[5].Start), at(&font_sprites[5].End), 0, 0},
      {"data/font7.dat", at(&font_sprites[6].Data), nullptr, 0, 0},
      {"data/font7.tab", at(&font_sprites[6].Start), at(&font_sprites[6].End), 0, 0},
      {"data/block32.dat", at(&block_mem), nullptr, 0, 0},
      {"data/plgbl.anb", at(&plgbl_anb), nullptr, 0, 0},
      {"data/eff.anb", at(&effect_anb), nullptr, 0, 0},
      {"data/ethereal.anb", at(&ethereal_anb), nullptr, 0, 0},
      {"data/building/BGENE.ANB", at(&building_anb[0]), nullptr, 0, 0},
      {"data/building/BFARM.ANB", at(&building_anb[4]), nullptr, 0, 0},
      {"data/building/BPOWE.ANB", at(&building_anb[3]), nullptr, 0, 0},
      {"data/building/BMINE.ANB", at(&building_anb[11]), nullptr, 0, 0},
      {"data/building/BWIND.ANB", at(&building_anb[8]), nullptr, 0, 0},
      {"data/building/BSOLA.ANB", at(&building_anb[6]), nullptr, 0, 0},
      {"data/building/BNUKE.ANB", at(&building_anb[9]), nullptr, 0, 0},
      {"data/building/BVAT.ANB", at(&building_anb[13]), nullptr, 0, 0},
      {"data/building/BSHIE.ANB", at(&building_anb[12]), nullptr, 0, 0},
      {"data/building/BTURR.ANB", at(&building_anb[1]), nullptr, 0, 0},
      {"data/building/BSAWM.ANB", at(&building_anb[2]), nullptr, 0, 0},
      {"data/building/BLAUN.ANB", at(&building_anb[5]), nullptr, 0, 0},
      {"data/building/BOPER.ANB", at(&building_anb[10]), nullptr, 0, 0},
      {"data/building/BOBSE.ANB", at(&building_anb[7]), nullptr, 0, 0},
      {"data/plant/grass1.anb", at(&plant_anb[0]), nullptr, 0, 0},
      {"data/plant/grass2.anb", at(&plant_anb[1]), nullptr, 0, 0},
      {"data/plant/grass3.anb", at(&plant_anb[2]), nullptr, 0, 0},
      {"data/plant/desert1.anb", at(&plant_anb[3]), nullptr, 0, 0},
      {"data/plant/desert2.anb", at(&plant_anb[4]), nullptr, 0, 0},
      {"data/plant/desert3.anb", at(&plant_anb[5]), nullptr, 0, 0},
      {"data/plant/snow1.anb", at(&plant_anb[6]), nullptr, 0, 0},
      {"data/plant/snow2.anb", at(&plant_anb[7]), nullptr, 0, 0},
      {"data/plant/snow3.anb", at(&plant_anb[8]), nullptr, 0, 0},
      {"data/plant/all1.anb", at(&plant_anb[9]), nullptr, 0, 0},
      {"data/plant/all2.anb", at(&plant_anb[10]), nullptr, 0, 0},
      {"data/plant/all3.anb", at(&plant_anb[11]), nullptr, 0, 0},
      {"*SCRATCH", at(&scratch), nullptr, 8192, 0},
      {"*VESA", at(&_lqVesaData), nullptr, 256, Lq_DATA_LOW_MEMORY},
  };
  constexpr int kEntries = sizeof expected / sizeof expected[0];
  static_assert(kEntries == 52);
  for (int i = 0; i < kEntries; ++i) {
    SCOPED_TRACE(expected[i].name);
    const TqLoadFiles& f = startup_files[i];
    EXPECT_STREQ(f.FName, expected[i].name);
    EXPECT_EQ(f.Start, expected[i].start);
    EXPECT_EQ(f.SEnd, expected[i].end);
    if (expected[i].name[0] == '*') {
      EXPECT_EQ(f.SLength, expected[i].length);
    }
    EXPECT_EQ(f.Flags, expected[i].flags);
  }
  EXPECT_EQ(startup_files[kEntries].Start, nullptr) << "the list ends after the VESA block";

  EXPECT_STREQ(installedData[0].FName, "data/text.dat");
  EXPECT_EQ(installedData[0].Start, at(&game_text));
  EXPECT_EQ(installedData[1].Start, nullptr);
}

TEST(StartupColoursTest, LookupsAreTheNearestEntriesOfTheScreensPalette) {
  // A grey palette with the eight colours at scattered places; white also sits at 200, later.
  UBYTE pal[768];
  for (int i = 0; i < 768; ++i) pal[i] = 32;
  auto put = [&pal](int index, UBYTE r, UBYTE g, UBYTE b) {
    pal[3 * index] = r;
    pal[3 * index + 1] = g;
    pal[3 * index + 2] = b;
  };
  put(5, 0, 0, 0);
  put(9, 63, 63, 63);
  put(200, 63, 63, 63);
  put(17, 60, 2, 0);  // the nearest to red, though not pure
  put(20, 0, 63, 0);
  put(33, 0, 0, 63);
  put(40, 63, 63, 0);
  put(41, 0, 63, 63);
  put(100, 63, 0, 63);
  IdleScreen screen("colours");
  screen.IFCPaletteSetMode(IFCP_FADE, pal);
  screen.SetupColorLookups();
  const UBYTE expected[8] = {5, 9, 17, 20, 33, 40, 41, 100};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(colour_lookup[i], expected[i]) << i;
}

class MainLoopTest : public CoreTest {
 protected:
  void TearDown() override {
    recorder.Close();
    IFCBase::SetupPacket(&packets[0]);
    CoreTest::TearDown();
  }
};

TEST_F(MainLoopTest, StartingAGameSendsTheStartAndLeavesThePauseToThePackets) {
  control.Turn = 500;
  runFlags.Paused = 1;
  runFlags.RecorderActive = 1;
  localRndSeed = 0x4321;
  packets[0].SetPacket(PA_NULL, 7, 8, 9, 10, 11);
  start_game();
  EXPECT_EQ(+control.Turn, 0u);
  EXPECT_EQ(packets[0].Action, PA_STARTGAME);
  EXPECT_EQ(+packets[0].X, 7) << "only the action byte is written";
  EXPECT_EQ(+packets[0].B, 11);
  EXPECT_EQ(runFlags.Paused, 1) << "the start packet lifts it, on every machine alike";
  EXPECT_EQ(localRndSeed, 0x4321) << "a recording brought its own seeds";

  runFlags.RecorderActive = 0;
  // (hundredths + 1) x (seconds + 1) + (minutes + 1) of the time of day, in 16 bits; taken
  // again when the clock passes a second meanwhile.
  bool matches = false;
  for (int attempt = 0; attempt < 5 && !matches; ++attempt) {
    TqTime before, after;
    LqTime(&before);
    start_game();
    LqTime(&after);
    if (before.Second != after.Second || before.Minute != after.Minute) continue;
    for (int h = before.HSecond; h <= after.HSecond; ++h)
      matches |= localRndSeed == UWORD((h + 1) * (before.Second + 1) + (before.Minute + 1));
  }
  EXPECT_TRUE(matches) << localRndSeed;
}

// A screen that asks for another switch while it plugs in, and ends the loop.
class RedirectingScreen : public IdleScreen {
 public:
  RedirectingScreen() : IdleScreen("redirect", 0) {}
  void PlugIn() override {
    currentIFC = this;
    ++plugIns;
    NewInterface(ifcTitle);
    control.Flags.Set(GF_QUIT_GAME);
  }
  void Draw() override {}
  int plugIns = 0;
};

TEST_F(MainLoopTest, ASwitchAskedForWhilePluggingInIsDropped) {
  RedirectingScreen redirect;
  editorMode = 0;
  runFlags.Paused = 1;
  IFCBase::pullOut = &ifcTitle;
  IFCBase::plugIn = &redirect;
  ASSERT_TRUE(testsupport::writeFrontEndData(root));  // the loop starts at the title
  std::vector<UBYTE> back(640 * 480);
  UBYTE* keptB = b_screen;
  b_screen = back.data();
  const PlanetsideMapView keptView = planetsideMapView;  // the loop installs the map view
  ::testing::internal::CaptureStdout();
  game();
  ::testing::internal::GetCapturedStdout();
  planetsideMapView = keptView;
  b_screen = keptB;
  EXPECT_EQ(redirect.plugIns, 1);
  EXPECT_EQ(currentIFC, &redirect);
  EXPECT_EQ(IFCBase::plugIn, nullptr);
  EXPECT_EQ(+control.Turn, 1u) << "the frame in which the quit is set still runs";
  EXPECT_EQ(runFlags.Paused, 0) << "alone, the screen that cannot pause lifts the pause";
  currentIFC = nullptr;
}

// After a switch a paused game whose new screen cannot pause goes on, on one machine: P then F4
// to the developer screen must not leave the world frozen under "paused". In a network game the
// switch happens on this machine only, so the pause stays until a pause packet ends it everywhere;
// a session that holds this machine alone (a custom game played alone) is a game on one machine.
// So is a game over a serial link once the other machine's player has left it (won, or was wiped
// out): the link stops and this machine plays on alone, though a serial link gives no count of
// its machines.
TEST_F(MainLoopTest, ASwitchToAScreenThatCannotPauseLiftsThePauseOfAGameAlone) {
  IdleScreen pausing("pausing", 1), still("still", 0);
  const auto keptService = NetworkServicePtr.Type;
  const auto keptMachines = _IPXPlayerHeader.numPlayers;
  const GameControl keptControl = control;
  const UBYTE keptLocal = localPlayer;
  UBYTE keptDead[NO_PLAYERS];
  BBOOL keptComputer[NO_PLAYERS];
  for (SLONG i = 0; i < NO_PLAYERS; ++i) keptDead[i] = kal.players[i].dead, keptComputer[i] = kal.players[i].computer;
  localPlayer = 0;
  struct Case {
    const char* name;
    UBYTE network;
    SLONG machines;  // in the IPX session; 0: none; -1: a serial link
    bool otherPlays;  // the game runs and player 1, a person at the other machine, is in it
    IFCBase* next;
    UBYTE pausedBefore, pausedAfter;
  } cases[] = {
      {"alone, to a screen that cannot pause", 0, 0, false, &still, 1, 0},
      {"alone, to a screen that can pause", 0, 0, false, &pausing, 1, 1},
      {"network, to a screen that cannot pause", 1, 0, true, &still, 1, 1},
      {"alone, not paused", 0, 0, false, &still, 0, 0},
      {"a session of this machine alone, to a screen that cannot pause", 1, 1, false, &still, 1, 0},
      {"a session of this machine alone, to a screen that can pause", 1, 1, false, &pausing, 1, 1},
      {"a session of two machines, to a screen that cannot pause", 1, 2, true, &still, 1, 1},
      {"a session of four machines, to a screen that cannot pause", 1, 4, true, &still, 1, 1},
      {"a serial link, the other machine's player in the game", 1, -1, true, &still, 1, 1},
      {"a serial link whose other machine's player has left the game", 1, -1, false, &still, 1, 0},
      {"a serial link whose other player has left, to a screen that can pause", 1, -1, false, &pausing, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    runFlags.Network = c.network;
    NetworkServicePtr.Type = c.machines > 0 ? UWORD(NST_IPX) : c.machines < 0 ? UWORD(NST_COM1) : keptService;
    _IPXPlayerHeader.numPlayers = UBYTE(c.machines > 0 ? c.machines : 0);
    control.Flags.Set(GF_GAME_START);
    control.NoPlayers = 2;
    for (Player& p : kal.players) p.Invalidate();
    kal.players[0].computer = kal.players[1].computer = 0;
    kal.players[0].dead = 0;
    kal.players[1].dead = c.otherPlays ? 0 : 1;
    runFlags.Paused = c.pausedBefore;
    pausing.PlugIn();
    pausing.NewInterface(*c.next);
    switch_screen();
    EXPECT_EQ(currentIFC, c.next);
    EXPECT_EQ(IFCBase::plugIn, nullptr);
    EXPECT_EQ(runFlags.Paused, c.pausedAfter);
    // Without a switch pending nothing changes, not even on a screen that cannot pause.
    runFlags.Paused = 1;
    switch_screen();
    EXPECT_EQ(runFlags.Paused, 1);
    c.next->PullOut();
  }
  NetworkServicePtr.Type = keptService;
  _IPXPlayerHeader.numPlayers = keptMachines;
  control = keptControl;
  localPlayer = keptLocal;
  for (SLONG i = 0; i < NO_PLAYERS; ++i) kal.players[i].dead = keptDead[i], kal.players[i].computer = keptComputer[i];
  runFlags.Network = 0;
  runFlags.Paused = 0;
}

class VideoTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    std::filesystem::create_directories(root + "/cd");
    ASSERT_TRUE(pc::dos::mount(4, root + "/cd"));
    config = Config{};
    config.installDriveNum = 3;
    config.cdDriveNum = 4;
    config.installedSegments[CFI_INTRO] = 1;  // the intro on the hard disk, the other videos on the CD
  }
  void TearDown() override {
    config = Config{};
    runFlags.Debug = 0;
    // A video sets the mouse up again for its own screen mode; the next test sets up its own.
    LqMouseReset();
    CoreTest::TearDown();
  }
  // The current drive after playing the video, started from the other drive.
  int DriveAfter(const char* name, int expected) {
    pc::dos::setCurrentDrive(expected == 3 ? 4 : 3);
    PlaySmacker(name, 1, 1);
    return pc::dos::currentDrive();
  }
};

TEST_F(VideoTest, VideosChooseTheirDriveAndResetTheInputs) {
  const struct {
    const char* name;
    int drive;
  } videos[] = {
      {"intro\\kalintro.smk", 3},
      {"INTRO\\KALINTRO.SMK", 3},
      {"anims\\kalwin.smk", 4},
      {"anims\\KalIntRo2.smk", 3},  // any name holding INTRO
  };
  for (const auto& v : videos) EXPECT_EQ(DriveAfter(v.name, v.drive), v.drive) << v.name;

  _lqInkey = 30;
  _lqDisplay.LeftButton = _lqDisplay.MRightButton = 1;
  PlaySmacker("anims\\kalwin.smk", 1, 1);
  EXPECT_EQ(_lqInkey, 0);
  EXPECT_EQ(_lqDisplay.LeftButton, 0);
  EXPECT_EQ(_lqDisplay.MRightButton, 0);

  runFlags.Debug = 1;
  pc::dos::setCurrentDrive(3);
  _lqInkey = 30;
  PlaySmacker("anims\\kalwin.smk", 1, 1);
  EXPECT_EQ(pc::dos::currentDrive(), 3) << "debug mode plays no video";
  EXPECT_EQ(_lqInkey, 30);
  _lqInkey = 0;
}

}  // namespace

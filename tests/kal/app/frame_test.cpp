// A frame's input and drawing: controller latches across frames, the hot keys, screenshot names
// and files, and the out-of-sync report.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <cstring>
#include <filesystem>
#include <vector>
#include <string>

#include "LIBRARY7/DOS/lqkeyboard.h"
#include "LIBRARY7/GENERAL/lqdisplay.h"
#include "../core/core_fixture.h"
#include "kal/core/config.h"
#include "kal/display/font.h"
#include "kal/app/frame.h"
#include "kal/display/engine.h"
#include "render/trig.h"
#include "platform/host/host.h"
#include "platform/pc.h"
#include "kal/app/game.h"
#include "kal/core/runend.h"
#include "kal/smemory.h"
#include "newmylib/drawers.h"
#include "tools/lib/personality_data.h"
#include "tools/lib/sprite_writer.h"
#include "tools/lib/startup_data.h"
#include "tests/kal/support/idle_screen.h"
#include "tests/kal/support/placeholder_font.h"
#include "kal/display/assets.h"
#include "kal/sound/soundmanager.h"
#include "kal/ceditor/compdev.h"
#include "kal/screens/planetside.h"

namespace {

using coretest::CoreTest;

// Points the display's work screen at a buffer of the test's own, of the given size, for as long
// as it lives; the screen and size the display had come back after, also when the test fails.
class OwnScreen {
 public:
  OwnScreen(UBYTE* pixels, SLONG w, SLONG h)
      : kept_(_lqDisplay.WScreen), keptW_(_lqDisplay.GraphicsScreenWidth), keptH_(_lqDisplay.GraphicsScreenHeight) {
    _lqDisplay.WScreen = pixels;
    _lqDisplay.GraphicsScreenWidth = w;
    _lqDisplay.GraphicsScreenHeight = h;
  }
  ~OwnScreen() {
    _lqDisplay.WScreen = kept_;
    _lqDisplay.GraphicsScreenWidth = keptW_;
    _lqDisplay.GraphicsScreenHeight = keptH_;
  }
  OwnScreen(const OwnScreen&) = delete;
  OwnScreen& operator=(const OwnScreen&) = delete;

 private:
  UBYTE* kept_;
  SLONG keptW_, keptH_;
};

class FrameTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    coretest::clearInputs();
    MyGHelpOn = 0;
    textEntry.status = TXT_NOT_ACTIVE;
  }
  void TearDown() override {
    coretest::clearInputs();
    ifcComputer.saveIFC = nullptr;
    // An acknowledged out-of-sync report marks the run as failed; the next test's run starts clean.
    reset_run_end();
    CoreTest::TearDown();
  }
  // The bits of one button as (pressed, released, held).
  std::string Bits(ControllerBit pressed) const {
    std::string s;
    for (int i = 0; i < 3; ++i) s += controller->Get(ControllerBit(pressed + i)) ? '1' : '0';
    return s;
  }
  std::string Frame() {
    ::testing::internal::CaptureStdout();
    control_game();
    return ::testing::internal::GetCapturedStdout();
  }
  void SwitchScreens() {
    if (!IFCBase::plugIn) return;
    IFCBase::pullOut->PullOut();
    IFCBase* next = IFCBase::plugIn;
    IFCBase::plugIn = nullptr;
    next->PlugIn();
  }
};

TEST_F(FrameTest, MouseButtonLatchesAcrossFrames) {
  _lqDisplay.MMouseX = 300;
  _lqDisplay.MMouseY = 200;
  _lqDisplay.MouseX = 10;
  _lqDisplay.MouseY = 20;
  // Pressed and released again between two frames.
  _lqDisplay.LeftButton = 1;
  _lqDisplay.MLeftButton = 0;
  setup_controller();
  EXPECT_EQ(Bits(CB_LEFT_PRESSED), "101");
  EXPECT_EQ(+controller->PointerX, 300);
  EXPECT_EQ(+controller->PointerY, 200);
  EXPECT_EQ(+controller->PointerXClicked, 10);
  EXPECT_EQ(+controller->PointerYClicked, 20);
  EXPECT_EQ(_lqDisplay.LeftButton, 0);
  setup_controller();
  EXPECT_EQ(Bits(CB_LEFT_PRESSED), "010");
  setup_controller();
  EXPECT_EQ(Bits(CB_LEFT_PRESSED), "000");

  // Held over frames, then released and pressed again between two frames: both are reported.
  _lqDisplay.RightButton = 1;
  _lqDisplay.MRightButton = 1;
  setup_controller();
  EXPECT_EQ(Bits(CB_RIGHT_PRESSED), "101");
  setup_controller();
  EXPECT_EQ(Bits(CB_RIGHT_PRESSED), "001");
  _lqDisplay.RightButton = 1;
  setup_controller();
  EXPECT_EQ(Bits(CB_RIGHT_PRESSED), "111");

  _lqDisplay.MiddleButton = 1;
  setup_controller();
  EXPECT_EQ(Bits(CB_MIDDLE_PRESSED), "101");
  EXPECT_EQ(_lqDisplay.MiddleButton, 0);
}

TEST_F(FrameTest, KeypadButtonsPressOnceHoldAndReleaseOnce) {
  kal.players[0].ControlType = 1;
  _lqDisplay.MMouseX = 77;
  _lqDisplay.MiddleButton = 1;
  _lqKeyOn[KEY_PAD8] = 1;
  setup_controller();
  EXPECT_EQ(Bits(CB_UP_PRESSED), "101");
  EXPECT_EQ(+controller->PointerX, 0) << "the keypad leaves the pointer alone";
  EXPECT_EQ(_lqDisplay.MiddleButton, 1) << "only the mouse mode takes the middle latch";
  setup_controller();
  EXPECT_EQ(Bits(CB_UP_PRESSED), "001");
  setup_controller();
  EXPECT_EQ(Bits(CB_UP_PRESSED), "001");
  _lqKeyOn[KEY_PAD8] = 0;
  setup_controller();
  EXPECT_EQ(Bits(CB_UP_PRESSED), "010");
  setup_controller();
  EXPECT_EQ(Bits(CB_UP_PRESSED), "000");

  const struct {
    UBYTE key;
    ControllerBit pressed;
  } keys[] = {{KEY_PAD2, CB_DOWN_PRESSED}, {KEY_PAD4, CB_BLEFT_PRESSED}, {KEY_PAD6, CB_BRIGHT_PRESSED},
              {KEY_PAD7, CB_ONE_PRESSED},  {KEY_PAD9, CB_TWO_PRESSED},   {KEY_PAD1, CB_THREE_PRESSED},
              {KEY_PAD3, CB_FOUR_PRESSED}};
  for (const auto& k : keys) {
    SCOPED_TRACE(int(k.key));
    _lqKeyOn[k.key] = 1;
    setup_controller();
    EXPECT_EQ(Bits(k.pressed), "101");
    _lqKeyOn[k.key] = 0;
  }
}

TEST_F(FrameTest, ControllerBitsArePackedFromTheLowestBit) {
  ControllerInfo c{};
  c.Set(CB_LEFT_PRESSED, true);
  c.Set(CB_RIGHT_HELD, true);
  c.Set(CB_DOWN_HELD, true);
  const UBYTE expected[5] = {0x01, 0x01, 0x00, 0x00, 0x08};  // bits 0, 8 and 35
  EXPECT_EQ(0, std::memcmp(c.buttons, expected, 5));
}

TEST_F(FrameTest, QuitKeysNeedAlt) {
  ifcPls.PlugIn();
  _lqInkey = KEY_Q;
  EXPECT_EQ(Frame(), "");
  EXPECT_EQ(packets[0].Action, PA_NULL);

  _lqKeyOn[KEY_LALT] = 1;
  _lqInkey = KEY_Q;
  EXPECT_EQ(Frame(), "player #0 quit\n");
  EXPECT_EQ(packets[0].Action, PA_QUIT);
  EXPECT_EQ(_lqInkey, 0);

  _lqKeyOn[KEY_LALT] = 0;
  _lqKeyOn[KEY_RALT] = 1;
  _lqKeyOn[KEY_RSHIFT] = 1;
  _lqInkey = KEY_Q;
  Frame();
  EXPECT_EQ(packets[0].Action, PA_QUIT_ALL);

  // The next frame starts from a clear packet.
  _lqKeyOn[KEY_RALT] = _lqKeyOn[KEY_RSHIFT] = 0;
  Frame();
  EXPECT_EQ(packets[0].Action, PA_NULL);
}

TEST_F(FrameTest, PauseKeySendsAPacketOnlyOnAPausableScreen) {
  idleScreen.PlugIn();
  _lqInkey = KEY_P;
  Frame();
  EXPECT_EQ(packets[0].Action, PA_NULL);
  ifcPls.PlugIn();
  _lqInkey = KEY_P;
  Frame();
  EXPECT_EQ(packets[0].Action, PA_PAUSE);
  EXPECT_EQ(runFlags.Paused, 0) << "the key itself pauses nothing: the packet does";
  // Shift+P freezes while P is down (it is up here) and sends nothing.
  _lqKeyOn[KEY_LSHIFT] = 1;
  _lqInkey = KEY_P;
  Frame();
  EXPECT_EQ(packets[0].Action, PA_NULL);
}

// Pausing silences the game and says so for this machine's player; the key that resumes says
// nothing.
TEST_F(FrameTest, PausingSilencesTheGameAndSaysSoAndResumingSaysNothing) {
  ifcPls.PlugIn();
  auto alarmPlaying = [] {
    snd.Reset();
    SoundRequest alarm{};
    alarm.id = 1;
    alarm.sampleNum = S_ALARM;
    alarm.volume = 127;
    snd.SubmitSoundRequest(alarm);
    ASSERT_EQ(snd.NumRequests(), 1);
  };
  alarmPlaying();
  _lqInkey = KEY_P;
  Frame();
  EXPECT_EQ(packets[0].Action, PA_PAUSE);
  EXPECT_EQ(snd.NumRequests(), 1) << "the alarm is stopped; the narration alone is requested";
  EXPECT_EQ(std::string(snd.sampleToLoadInBuffer), std::string(config.installDir) + "speech\\misc13.wav");
  ASSERT_NE(snd.bufferReq, nullptr);
  EXPECT_EQ(snd.bufferReq->type, 2);
  EXPECT_EQ(snd.bufferReq->loop, 0);
  EXPECT_EQ(snd.bufferReq->volume, 127);
  EXPECT_EQ(snd.bufferReq->pitch, 100u);
  EXPECT_EQ(snd.bufferReq->pan, 64);

  runFlags.Paused = 1;
  alarmPlaying();
  _lqInkey = KEY_P;
  Frame();
  EXPECT_EQ(packets[0].Action, PA_PAUSE);
  EXPECT_EQ(snd.NumRequests(), 1) << "the alarm plays on";
  EXPECT_EQ(snd.bufferReq, nullptr);
  runFlags.Paused = 0;
  snd.Reset();
}

// A host that changes one key after a number of presented frames, as a player would, or never.
class KeyAfterFramesHost final : public pc::Host {
 public:
  KeyAfterFramesHost(UBYTE key, UBYTE down, int64_t after) : key_(key), down_(down), after_(after) {}
  const char* name() const override { return "test"; }
  void pump() override {}
  int64_t clockTicks() override { return ticks_++; }
  void waitTicks(int64_t t) override { ticks_ += t; }
  bool verticalRetrace() override { return (ticks_++ / 4) & 1; }
  int64_t localTime() override { return 0; }
  void endFrame() override {
    if (++frames_ == after_) _lqKeyOn[key_] = down_;
  }
  bool quitRequested() override { return false; }

 private:
  UBYTE key_, down_;
  int64_t after_, frames_ = 0, ticks_ = 0;
};

class KeyWaitTest : public FrameTest {
 protected:
  void Boot(UBYTE key, UBYTE down, int64_t after, int64_t frameLimit = -1) {
    pc::HostSettings s;
    s.root = root;
    s.headless = true;
    s.frames = frameLimit;
    pc::boot(s, std::make_unique<KeyAfterFramesHost>(key, down, after));
  }
};

TEST_F(KeyWaitTest, ShiftPFreezesUntilPIsReleasedHoweverLongThatTakes) {
  // Released after 50000 frames (far beyond any timer): the freeze lasts exactly that long.
  Boot(KEY_P, 0, 50000);
  ifcPls.PlugIn();
  _lqKeyOn[KEY_LSHIFT] = 1;
  _lqKeyOn[KEY_P] = 1;
  _lqInkey = KEY_P;
  Frame();
  EXPECT_EQ(pc::framesPresented(), 50000);
  EXPECT_EQ(packets[0].Action, PA_NULL);
}

TEST_F(KeyWaitTest, AWaitEndsEarlyOnlyWhenTheHostAsksToQuit) {
  // The key never comes; the frame limit of the run ends the wait.
  Boot(KEY_P, 0, -1, 120);
  ifcPls.PlugIn();
  _lqKeyOn[KEY_LSHIFT] = 1;
  _lqKeyOn[KEY_P] = 1;
  _lqInkey = KEY_P;
  Frame();
  EXPECT_EQ(pc::framesPresented(), 120);
  EXPECT_TRUE(pc::quitRequested());
}

TEST_F(KeyWaitTest, TheOutOfSyncReportWaitsForEnter) {
  Boot(KEY_ENTER, 1, 40000);
  reset_run_end();
  control.Flags.Set(GF_GAME_START);
  runFlags.Network = 1;
  runFlags.OutOfSync = 1;
  ::testing::internal::CaptureStdout();
  draw_game();
  const std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("Restarting game loop"), std::string::npos);
  EXPECT_EQ(pc::framesPresented(), 40000);
  EXPECT_EQ(runFlags.AlreadyOutOfSync, 1);
  // The screens take over, and the lost game is the run's exit code whenever it ends.
  EXPECT_FALSE(control.Flags.Has(GF_QUIT_GAME));
  EXPECT_EQ(run_exit_code(), 3);
  reset_run_end();
}

// Headless, nobody can press Enter: the report ends the run at once, naming the turn, with the
// out-of-sync exit code, instead of waiting for ever.
TEST_F(FrameTest, HeadlessAnOutOfSyncReportEndsTheRunNamingTheTurn) {
  reset_run_end();
  control.Flags.Set(GF_GAME_START);
  control.Turn = 77;
  control.NoPlayers = 2;
  runFlags.Network = 1;
  runFlags.OutOfSync = 1;
  ::testing::internal::CaptureStdout();
  draw_game();
  const std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("*******OUT OF SYNC******* Turn=77 (0 of 2)\n"), std::string::npos) << out;
  EXPECT_NE(out.find("NETWORK GAME ENDED: OUT OF SYNC AT TURN 77\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("Restarting game loop"), std::string::npos) << out;
  EXPECT_EQ(pc::framesPresented(), 0);
  EXPECT_TRUE(control.Flags.Has(GF_QUIT_GAME));
  EXPECT_FALSE(control.Flags.Has(GF_GAME_START));
  EXPECT_EQ(runFlags.AlreadyOutOfSync, 1);
  EXPECT_EQ(run_exit_code(), 3);
  reset_run_end();
}

TEST_F(FrameTest, ComputerScreenKeyGoesThereAndBack) {
  ASSERT_TRUE(tools::writeDeveloperScreens(root));  // the developer screen's bank
  ifcPls.PlugIn();
  _lqInkey = KEY_F4;
  Frame();
  EXPECT_EQ(IFCBase::plugIn, &ifcComputer);
  SwitchScreens();
  EXPECT_EQ(currentIFC, &ifcComputer);
  _lqInkey = KEY_F4;
  Frame();
  EXPECT_EQ(IFCBase::plugIn, &ifcPls);
  SwitchScreens();
  EXPECT_EQ(currentIFC, &ifcPls);
}

TEST_F(FrameTest, HelpKeyTogglesAndTextEntryTakesTheKeys) {
  _lqInkey = KEY_F1;
  Frame();
  EXPECT_EQ(MyGHelpOn, 1);
  _lqInkey = KEY_F1;
  Frame();
  EXPECT_EQ(MyGHelpOn, 0);
  textEntry.status = TXT_ENTERING;
  _lqKeyOn[KEY_LALT] = 1;
  _lqInkey = KEY_Q;
  EXPECT_EQ(Frame(), "");
  EXPECT_EQ(packets[0].Action, PA_NULL);
  EXPECT_EQ(_lqInkey, 0);
}

class ScreenshotTest : public FrameTest {
 protected:
  void Touch(const std::string& name) { coretest::writeHostFile(root + "/scrshots/" + name, "x"); }
};

TEST_F(ScreenshotTest, NamesCountOnFromTheHighestNumber) {
  std::filesystem::create_directories(root + "/scrshots");
  CBYTE name[32];
  EXPECT_STREQ(MakeScreenShotName(name), "scrshots\\KAL001.LBM");
  Touch("KAL003.LBM");
  Touch("KAL007.LBM");
  Touch("KALX.LBM");
  Touch("OTHER999.LBM");
  Touch("KAL900.PCX");
  Touch("KAL-99.LBM");  // no number: a sign is not a digit
  EXPECT_STREQ(MakeScreenShotName(name), "scrshots\\KAL008.LBM");
  EXPECT_EQ(get_highest_file_no("scrshots\\KAL*.LBM", 12), 7u);
}

TEST_F(ScreenshotTest, WritesAPictureOfTheWorkScreen) {
  UBYTE screen[8 * 4];
  for (int i = 0; i < 32; ++i) screen[i] = UBYTE(i);
  UBYTE pal[768] = {};
  pal[3] = 63;
  const OwnScreen own(screen, 8, 4);
  ifcPls.IFCPaletteSetMode(IFCP_FADE, pal);
  // The in-game screen alone: its map view would draw into a 640x480 screen.
  const PlanetsideMapView keptView = planetsideMapView;
  planetsideMapView = PlanetsideMapView{};
  ifcPls.PlugIn();
  planetsideMapView = keptView;

  EXPECT_EQ(take_screenshot(), 0) << "no folder for it: nothing written";
  std::filesystem::create_directories(root + "/scrshots");
  EXPECT_EQ(take_screenshot(), 1);
  EXPECT_EQ(take_screenshot(), 1);
  auto file = coretest::readHostFile(root + "/scrshots/KAL001.LBM");
  ASSERT_GE(file.size(), 48u);
  EXPECT_EQ(std::string(file.begin(), file.begin() + 4), "FORM");
  EXPECT_EQ(std::string(file.begin() + 8, file.begin() + 12), "PBM ");
  EXPECT_EQ(file[20], 0);  // width 8, big-endian
  EXPECT_EQ(file[21], 8);
  EXPECT_EQ(file[34], 4);  // aspect 4:5
  EXPECT_EQ(file[35], 5);
  // The palette goes out as 8-bit values: colour 1's red 63 becomes 252.
  std::string bytes(file.begin(), file.end());
  size_t cmap = bytes.find("CMAP");
  ASSERT_NE(cmap, std::string::npos);
  EXPECT_EQ(file[cmap + 8 + 3], 252);
  EXPECT_TRUE(std::filesystem::exists(root + "/scrshots/KAL002.LBM"));

  ifcPls.IFCPaletteSetMode(IFCP_NOAUTOSET, nullptr);
}

TEST_F(FrameTest, OutOfSyncReportShowsThePacketsAndTheDrawsOldestFirst) {
  control.Turn = 12;
  localPlayer = 1;
  control.NoPlayers = 2;
  for (int i = 0; i < 4; ++i) {
    packets[i].seed = UWORD(100 + i);
    packets[i].turn = ULONG(i);
    packets[i].rndCount = UWORD(7 * i);
  }
  CBYTE text[320];
  format_out_of_sync(text, sizeof text);
  EXPECT_STREQ(text, "*******OUT OF SYNC******* Turn=12 (1 of 2)\n100,0,0\n101,1,7\n102,2,14\n103,3,21");

  // 34 draws on turns 0 to 33: the ring keeps the last 32, turns 2 to 33.
  int line = 0;
  for (ULONG t = 0; t < 34; ++t) {
    control.Turn = t;
    line = __LINE__ + 1;
    rnd(3);
  }
  control.Turn = 12;
  ::testing::internal::CaptureStdout();
  screenLock.NestLock();  // the report runs inside the frame's drawing, which holds the lock
  out_of_sync_report();
  screenLock.NestUnlock();
  std::string out = ::testing::internal::GetCapturedStdout();
  // The packets' text goes out with puts; the ring's entries are printed without line breaks.
  std::string expected = std::string(text) + "\n";
  for (int t = 2; t < 34; ++t)
    expected += "line=" + std::to_string(line) + " file=" + __FILE__ + " turn=" + std::to_string(t);
  EXPECT_EQ(out, expected);
}

TEST_F(FrameTest, OutOfSyncStopsTheGameOnceAcknowledged) {
  control.Flags.Set(GF_GAME_START);
  runFlags.Network = 1;
  runFlags.OutOfSync = 1;
  _lqKeyOn[KEY_ENTER] = 1;
  ::testing::internal::CaptureStdout();
  draw_game();
  std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("*******OUT OF SYNC*******"), std::string::npos);
  EXPECT_NE(out.find("Restarting game loop"), std::string::npos);
  EXPECT_EQ(runFlags.AlreadyOutOfSync, 1);
  EXPECT_FALSE(control.Flags.Has(GF_GAME_START));
  // Afterwards the report is not shown again.
  ::testing::internal::CaptureStdout();
  draw_game();
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
}

TEST_F(FrameTest, DrawingAimsTheRasteriserAtTheWorkScreen) {
  std::vector<UBYTE> screen(640 * 480, 0);
  const OwnScreen own(screen.data(), 640, 480);
  runFlags.ScreenShots = 1;
  UBYTE elsewhere[16];
  setup_vecs(elsewhere, nullptr, 4, 4, 4);
  idleScreen.PlugIn();
  draw_game();
  EXPECT_EQ(_vec_screen, screen.data());
  EXPECT_EQ(_vec_screen_width, 640);
  EXPECT_EQ(_vec_window_width, 640);
  EXPECT_EQ(_vec_window_height, 480);
  // Without a current screen nothing is drawn and the rasteriser is left alone.
  currentIFC = nullptr;
  setup_vecs(elsewhere, nullptr, 4, 4, 4);
  draw_game();
  EXPECT_EQ(_vec_screen, elsewhere);
  setup_vecs(nullptr, nullptr, 0, 0, 0);
}

TEST_F(FrameTest, FullCopyRequestStaysForTheScreensToClear) {
  fullUpdate = 1;
  draw_game();
  draw_game();
  EXPECT_EQ(fullUpdate, 1);
  fullUpdate = 0;
}

TEST_F(FrameTest, StatusLineText) {
  snd.Reset();  // no sound requests left by earlier tests
  control.Turn = 345;
  control.NoPlayers = 2;
  kal.players[0].techLevel = 3;
  kal.players[0].theShip.rocketCounter = 700;
  const GEngine savedEngine = Engine;
  Engine.BaseX = 17;
  Engine.BaseY = -4;
  CBYTE text[120];
  format_status_line(text, sizeof text);
  Engine = savedEngine;
  // No rocket on its way: the ship is ready when the countdown reaches 0, so both numbers are 700.
  EXPECT_STREQ(text, "-Turn=345  (17,-4) (T:3) (#s=0)(#p=2)(700/700)");
  // While the rocket is down (its handle valid) the countdown reads -1.
  kal.players[0].theShip.rocket.idx = 0;
  kal.players[0].theShip.rocket.ttype = TT_EFFECT;
  runFlags.TesterAutosave = 1;
  Engine.BaseX = 17;
  Engine.BaseY = -4;
  format_status_line(text, sizeof text);
  Engine = savedEngine;
  EXPECT_STREQ(text, "*Turn=345  (17,-4) (T:3) (#s=0)(#p=2)(-1/700)");
  kal.players[0].theShip.rocket.Invalidate();
  runFlags.TesterAutosave = 0;
  kal.players[0].techLevel = 0;
  kal.players[0].theShip.rocketCounter = 0;
}

TEST_F(FrameTest, TextIsDrawnWithTheGameFontInItsPens) {
  // The placeholder glyphs through the game font: body in the pen, outline in the outline colour.
  PlaceholderFont0 font;
  font.Install();
  if (HasFatalFailure()) return;
  font_info[0].PenColour = 15;
  font_info[0].OutlineColour = 9;

  std::vector<UBYTE> screen(64 * 16, 0);
  const OwnScreen own(screen.data(), 64, 16);
  SetTxtWindow(0, 0, 64, 16);
  draw_text(0, 2, 4, "Hi");
  const auto pen = std::count(screen.begin(), screen.end(), UBYTE(15));
  const auto rim = std::count(screen.begin(), screen.end(), UBYTE(9));
  EXPECT_GT(pen, 0);
  EXPECT_GT(rim, 0);
  EXPECT_EQ(size_t(pen + rim + std::count(screen.begin(), screen.end(), UBYTE(0))), screen.size());
  // Nothing above the text's line (the outline reaches its top row, y 4).
  for (int x = 0; x < 64; ++x)
    for (int y = 0; y < 4; ++y) EXPECT_EQ(screen[size_t(y) * 64 + x], 0) << x << "," << y;
  // A font index outside the set draws nothing.
  std::fill(screen.begin(), screen.end(), 0);
  draw_text(NUM_FONTS, 0, 0, "Hi");
  EXPECT_EQ(std::count(screen.begin(), screen.end(), UBYTE(0)), std::ptrdiff_t(screen.size()));
}

// The status line is written in font 0 with pen colour_lookup[1] and outline colour_lookup[0],
// whatever pens a screen left in the font.
TEST_F(FrameTest, TheStatusLineIsWrittenInThePlainPens) {
  PlaceholderFont0 font;
  font.Install();
  if (HasFatalFailure()) return;
  const UBYTE savedLookup0 = colour_lookup[0], savedLookup1 = colour_lookup[1];
  font_info[0].PenColour = 77;  // left by another screen
  font_info[0].OutlineColour = 78;
  colour_lookup[1] = 15;
  colour_lookup[0] = 9;

  std::vector<UBYTE> screen(640 * 480, 0);
  const OwnScreen own(screen.data(), 640, 480);
  SetTxtWindow(0, 0, 640, 480);
  runFlags.ScreenShots = 0;
  idleScreen.PlugIn();
  draw_game();
  // The first line (rows 0-7) holds the status text.
  const auto top = screen.begin() + 640 * 8;
  EXPECT_GT(std::count(screen.begin(), top, UBYTE(15)), 0);
  EXPECT_GT(std::count(screen.begin(), top, UBYTE(9)), 0);
  EXPECT_EQ(std::count(screen.begin(), screen.end(), UBYTE(77)), 0);
  EXPECT_EQ(std::count(screen.begin(), screen.end(), UBYTE(78)), 0);
  // Its second line names the kind of game.
  const auto second = screen.begin() + 640 * 16;
  EXPECT_GT(std::count(top, second, UBYTE(15)), 0);

  // With the screenshot option (-g) neither line is drawn.
  std::fill(screen.begin(), screen.end(), 0);
  runFlags.ScreenShots = 1;
  draw_game();
  runFlags.ScreenShots = 0;
  EXPECT_EQ(std::count(screen.begin(), screen.end(), UBYTE(0)), std::ptrdiff_t(screen.size()));

  currentIFC = nullptr;
  colour_lookup[0] = savedLookup0;
  colour_lookup[1] = savedLookup1;
}

// Holding V shows the banner and the sizes of the memory arenas in use, and marks the top-left
// 320 x 300 pixels for the copy; while text is being typed V is a letter.
TEST_F(FrameTest, HoldingVShowsTheMemoryInUse) {
  PlaceholderFont0 font;
  font.Install();
  if (HasFatalFailure()) return;
  const UBYTE savedLookup1 = colour_lookup[1];
  colour_lookup[1] = 15;
  std::vector<UBYTE> screen(640 * 480, 0);
  const OwnScreen own(screen.data(), 640, 480);
  SetTxtWindow(0, 0, 640, 480);
  runFlags.ScreenShots = 1;  // no status line: what is drawn and marked is the overlay's
  idleScreen.PlugIn();
  auto pensIn = [&](SLONG y0, SLONG y1, SLONG x1) {
    std::ptrdiff_t n = 0;
    for (SLONG y = y0; y < y1; ++y) n += std::count(&screen[size_t(y) * 640], &screen[size_t(y) * 640 + x1], UBYTE(15));
    return n;
  };

  textEntry.status = TXT_ENTERING;
  _lqKeyOn[KEY_V] = 1;
  std::memset(refresh_HR, 0, sizeof refresh_HR);
  draw_game();
  EXPECT_EQ(pensIn(0, 480, 640), 0);
  textEntry.status = TXT_NOT_ACTIVE;

  std::memset(refresh_HR, 0, sizeof refresh_HR);
  draw_game();
  _lqKeyOn[KEY_V] = 0;
  EXPECT_GT(pensIn(12, 116, 640), 0) << "the banner from y 12";
  EXPECT_GT(pensIn(116, 124, 100), 0) << "the first arena's size at 2, 116";
  EXPECT_EQ(pensIn(0, 12, 640), 0);
  // Cells of rows 0 to 9 and columns 0 to 9 (pixels 0-319, 0-299), and no others.
  for (SLONG r = 0; r < kRefreshRows; ++r)
    for (SLONG c = 0; c < kRefreshColumns; ++c)
      EXPECT_EQ(refresh_HR[r][c], r < 10 && c < 10 ? 3 : 0) << r << "," << c;
  runFlags.ScreenShots = 0;
  colour_lookup[1] = savedLookup1;
  currentIFC = nullptr;
}

TEST_F(FrameTest, RefreshZonesRaiseTheCoveredCellsOnly) {
  const SLONG w = _lqDisplay.GraphicsScreenWidth, h = _lqDisplay.GraphicsScreenHeight;
  _lqDisplay.GraphicsScreenWidth = 640;
  _lqDisplay.GraphicsScreenHeight = 480;
  std::memset(refresh_HR, 0, sizeof refresh_HR);
  // The status line's zone: row 0, columns 0 to 6 (pixels 0 to 199).
  SetRefreshZones(0, 0, 200, 8, 3);
  for (SLONG c = 0; c < kRefreshColumns; ++c) EXPECT_EQ(refresh_HR[0][c], c <= 6 ? 3 : 0) << c;
  for (SLONG c = 0; c < kRefreshColumns; ++c) EXPECT_EQ(refresh_HR[1][c], 0) << c;
  // A higher mark stays; a lower one is raised.
  refresh_HR[0][0] = 5;
  SetRefreshZones(0, 0, 1, 1, 4);
  EXPECT_EQ(refresh_HR[0][0], 5);
  SetRefreshZones(33, 33, 1, 1, 2);
  EXPECT_EQ(refresh_HR[1][1], 2);
  EXPECT_EQ(refresh_HR[1][0], 0);
  // Negative corners count as 0 with the size unchanged, and a zone past the screen only reaches
  // the last cells.
  std::memset(refresh_HR, 0, sizeof refresh_HR);
  SetRefreshZones(-50, -50, 60, 60, 1);
  EXPECT_EQ(refresh_HR[0][0], 1);
  EXPECT_EQ(refresh_HR[0][1], 1);
  EXPECT_EQ(refresh_HR[0][2], 0);
  SetRefreshZones(600, 450, 0x7FFFFFFF, 0x7FFFFFFF, 1);
  EXPECT_EQ(refresh_HR[kRefreshRows - 1][kRefreshColumns - 1], 1);
  EXPECT_EQ(refresh_HR[kRefreshRows - 2][kRefreshColumns - 2], 0);
  // An empty zone marks nothing.
  std::memset(refresh_HR, 0, sizeof refresh_HR);
  SetRefreshZones(100, 100, 0, 10, 3);
  SetRefreshZones(100, 100, 10, -1, 3);
  for (const auto& row : refresh_HR)
    for (UBYTE cell : row) EXPECT_EQ(cell, 0);
  _lqDisplay.GraphicsScreenWidth = w;
  _lqDisplay.GraphicsScreenHeight = h;
}

}  // namespace

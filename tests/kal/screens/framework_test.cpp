// The screen framework: switching, the command packet, text entry through the keyboard, the
// screen lock's reports, event help, the requester's bounds and the shared helpers.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "LIBRARY7/DOS/lqscreen.h"
#include "LIBRARY7/GENERAL/lqdraw.h"
#include "kal/core/config.h"
#include "kal/core/xy.h"
#include "kal/state/eventhelp.h"
#include "kal/screens/helpers.h"
#include "kal/screens/planetside.h"
#include "kal/screens/requester.h"
#include "newmylib/drawers.h"
#include "screens_fixture.h"
#include "tools/lib/help_pictures.h"
#include "tools/lib/screens_data.h"
#include "tests/kal/support/idle_screen.h"
#include "tests/support/placeholder_data.h"
#include "tests/kal/support/scan_codes.h"

namespace {

using screenstest::ScreensTest;

// Counts every PlugIn and PullOut the framework makes and passes each one on to IdleScreen, so the
// base class's own bookkeeping still runs. Update is empty, so a frame does nothing else with the
// screen.
class CountingScreen : public IdleScreen {
 public:
  explicit CountingScreen(const char* n) : IdleScreen(n) {}
  void PlugIn() override { ++plugIns; IdleScreen::PlugIn(); }
  void PullOut() override { ++pullOuts; IdleScreen::PullOut(); }
  void Update() override {}
  int plugIns = 0, pullOuts = 0;
};

using FrameworkTest = ScreensTest;

// Two requests are made in one frame, and SwitchScreens acts once, on the last of them. So a is
// pulled out once, b is never plugged in, and c is plugged in once.
TEST_F(FrameworkTest, TheLastSwitchOfAFrameIsTheOneCarriedOut) {
  CountingScreen a("a"), b("b"), c("c");
  a.PlugIn();
  a.NewInterface(b);
  a.NewInterface(c);
  SwitchScreens();
  EXPECT_EQ(a.pullOuts, 1);
  EXPECT_EQ(b.plugIns, 0);
  EXPECT_EQ(c.plugIns, 1);
  EXPECT_EQ(currentIFC, &c);
  // A switch to the current screen pulls it out and plugs it in again.
  c.NewInterface(c);
  SwitchScreens();
  EXPECT_EQ(c.pullOuts, 1);
  EXPECT_EQ(c.plugIns, 2);
  EXPECT_TRUE(c.IsCurrent());
}

TEST_F(FrameworkTest, EachSetPacketWritesItsActionAndLeadingFieldsOnly) {
  Frame();  // the frame clears the local packet
  IFCBase::SetPacket(PA_MOVE_TO, 1, 2, 3, 4, 5);
  // With only two values, this call writes the action and the first two fields. The other three
  // keep what the five-value call set.
  IFCBase::SetPacket(PA_ABORT_MOVE, -7, 9);
  EXPECT_EQ(IFCBase::PacketAction(), PA_ABORT_MOVE);
  // Five little-endian 16-bit fields come first, then the action. -7 is F9 FF, 9 is 09 00, and 3,
  // 4, 5 are left over from the earlier call. The eight bytes after the action stay as the frame
  // cleared them.
  const UBYTE expected[19] = {0xF9, 0xFF, 9, 0, 3, 0, 4, 0, 5, 0, PA_ABORT_MOVE, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(std::memcmp(&packets[0], expected, 19), 0);
  // The pause key on a screen that can pause sends the pause alone, every field 0.
  ifcPls.PlugIn();
  // 25 is the scan code the game-kind tests also send as P.
  Tap(25);
  Frame();
  const UBYTE pause[19] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, PA_PAUSE, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(std::memcmp(&packets[0], pause, 19), 0);
  ifcPls.PullOut();
}

// The caller's buffer holds exactly maxlen characters and the terminator, on the heap, so that
// any write or read past it is caught.
struct Entry {
  // All maxlen + 1 bytes are zero-filled first, and strncpy copies at most maxlen, so the last
  // byte is always a terminator. For example, Entry("ab", 8) is 'a', 'b' and seven zeros.
  explicit Entry(const char* start, UBYTE maxlen) : buf(new CBYTE[maxlen + 1]) {
    std::memset(buf.get(), 0, maxlen + 1);
    std::strncpy(buf.get(), start, maxlen);
  }
  std::unique_ptr<CBYTE[]> buf;
};

TEST_F(FrameworkTest, TypedTextStopsAtItsLengthAndEscPutsTheOldTextBack) {
  Entry e("ab", 8);
  textEntry.SetupText(e.buf.get(), 8, 0);
  idleScreen.PlugIn();
  // With "ab" already in the buffer, only six keys fit. K_S, K_D and the last K_A find the buffer
  // full.
  const UBYTE keys[] = {K_Q, K_W, K_E, K_1, K_SPACE, K_A, K_S, K_D, K_A};
  for (UBYTE k : keys) {
    Tap(k);
    Frame();
  }
  EXPECT_STREQ(e.buf.get(), "abqwe1 a") << "eight characters; the ninth is ignored";
  // Backspace is pressed and held across one frame rather than tapped, and that frame removes one
  // character, the trailing 'a'.
  Press(K_BACK);
  Frame();
  Release(K_BACK);
  EXPECT_STREQ(e.buf.get(), "abqwe1 ");
  Tap(K_SLASH);  // not a letter, digit or space
  Frame();
  EXPECT_STREQ(e.buf.get(), "abqwe1 ");
  // Esc puts back the text that SetupText found ("ab") and sets PressedEscape. The entry is
  // checked closed only after one more frame.
  Tap(K_ESC);
  Frame();
  EXPECT_TRUE(textEntry.PressedEscape());
  EXPECT_STREQ(e.buf.get(), "ab");
  Frame();
  EXPECT_FALSE(textEntry.IsActive());
}

TEST_F(FrameworkTest, CapitalsAndEnter) {
  Entry e("", 5);
  // The third argument 1 gives capitals, so K_A enters "A", where 0 in the previous test gave
  // lowercase. No screen is plugged in here, so each tap is read by calling EnterText directly.
  textEntry.SetupText(e.buf.get(), 5, 1);
  Tap(K_A);
  textEntry.EnterText();
  Tap(K_1);
  textEntry.EnterText();
  Press(K_LSHIFT);
  Tap(K_1);  // "!" is dropped
  textEntry.EnterText();
  Release(K_LSHIFT);
  EXPECT_STREQ(e.buf.get(), "A1");
  Tap(K_ENTER);
  // Enter returns 1, and the next call returns 1 again, by which time the entry is no longer
  // active.
  EXPECT_EQ(textEntry.EnterText(), 1);
  EXPECT_TRUE(textEntry.PressedReturn());
  EXPECT_EQ(textEntry.EnterText(), 1);
  EXPECT_FALSE(textEntry.IsActive());
}

TEST_F(FrameworkTest, SetupTextReadsAShortTextOnlyToItsEnd) {
  // A 3-byte buffer with a 64-character limit: the old text is taken up to the terminator.
  std::unique_ptr<CBYTE[]> shortText(new CBYTE[3]{'h', 'i', 0});
  ::testing::internal::CaptureStdout();
  // 70 is over the 64-character limit, so the limit is clamped to 64 and the warning is printed.
  textEntry.SetupText(shortText.get(), 70, 0);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "WARNING! Request to enter text of more than MAX_TEXT_LENGTH(64) length.\n");
  EXPECT_EQ(textEntry.maxlen, 64);
  EXPECT_STREQ(textEntry.oldText, "hi");
  // Index 3 lies past the copied terminator yet reads 0, so nothing beyond the 3-byte source was
  // copied in.
  EXPECT_EQ(textEntry.oldText[3], 0);
}

// Every call returns 1, including those that only print a warning. The five captured lines come
// from the nine calls in order, and the final LockForSwap at level 0 reports the screen unlocked
// and leaves it that way.
TEST_F(FrameworkTest, ScreenLockNestsAndReports) {
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(screenLock.NestLock(), 1);
  EXPECT_EQ(screenLock.NestLock(), 1);
  EXPECT_EQ(screenLock.UnlockForSwap(), 1);
  EXPECT_EQ(screenLock.LockForSwap(), 1);
  EXPECT_EQ(screenLock.LockForSwap(), 1);
  EXPECT_EQ(screenLock.UnlockForSwap(), 1);
  EXPECT_EQ(screenLock.NestUnlock(), 1);
  EXPECT_EQ(screenLock.NestUnlock(), 1);
  EXPECT_EQ(screenLock.LockForSwap(), 1);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "WARNING!!! Nesting of LqScreenLock(). Nesting level 2.\n"
            "WARNING!!!\n   Tried to unlock the screen Without it being locked.\n"
            "LockForSwap: Screen Locked TRUE. Level: 2.\n"
            "WARNING!!! Nesting of LqScreenUnlock(). Nesting level 1.\n"
            "LockForSwap: Screen Locked FALSE. Level: 0.\n");
  EXPECT_EQ(screenLock.nestScreenLockLevel, 0);
  EXPECT_EQ(screenLock.screenLocked, 0);
}

// Each test starts with an empty event log and no requester. A title and text are planted at
// strings 285 + 2*60 and 286 + 2*60 for EVH_HELP to show. TearDown puts the pointer table back and
// clears the force flag, so later tests see the original state.
class EventHelpTest : public ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    std::memset(&kal.evHelp, 0, sizeof kal.evHelp);
    request.Invalidate();
    std::memcpy(kept, strings, sizeof kept);
    strings[285 + 2 * 60] = const_cast<CBYTE*>("Help");
    strings[286 + 2 * 60] = const_cast<CBYTE*>("The help button.");
  }
  void TearDown() override {
    std::memcpy(strings, kept, sizeof kept);
    request.Invalidate();
    eventHelpForceDisplay = 0;
    ScreensTest::TearDown();
  }
  // Holds copies of the table's pointers only; restoring them undoes the two planted entries.
  CBYTE* kept[MAX_STRINGS];
};

TEST_F(EventHelpTest, ShowsOnceUnlessForcedAndIgnoresTypesWithoutHelp) {
  // 0 would name picture record -1; 84 and above have no text; a forged zone reaches 69 + type.
  for (UBYTE t : {UBYTE(0), UBYTE(84), UBYTE(149), UBYTE(200)}) {
    // The 1 forces display, as the later EVH_HELP call shows. Even so, none of these types raises
    // a box or marks the log.
    kal.evHelp.Log(t, 1);
    EXPECT_FALSE(request.IsUp()) << int(t);
  }
  for (UBYTE b : kal.evHelp.eventLog) EXPECT_EQ(b, 0);

  // The first log of a type marks it with 1 and puts up its box.
  kal.evHelp.Log(EVH_HELP);
  EXPECT_EQ(kal.evHelp.eventLog[EVH_HELP], 1);
  EXPECT_STREQ(request.title, "Help");
  EXPECT_STREQ(request.text, "The help button.");
  request.Invalidate();
  // The type is already marked, so without the force argument nothing shows.
  kal.evHelp.Log(EVH_HELP);
  EXPECT_FALSE(request.IsUp());
  kal.evHelp.Log(EVH_HELP, 1);
  EXPECT_TRUE(request.IsUp());
  request.Invalidate();
  // The global flag forces display just as the argument does.
  eventHelpForceDisplay = 1;
  kal.evHelp.Log(EVH_HELP);
  EXPECT_TRUE(request.IsUp());
}

TEST_F(EventHelpTest, RequesterCopiesWithBoundsAndAClickClosesIt) {
  std::string longTitle(100, 'T');
  std::string longText(900, 'x');
  // Title and text are cut to 63 and 511 characters, however long the source is.
  request.Create(longTitle.c_str(), longText.c_str(), nullptr, 0, IFRQ_NORMAL);
  EXPECT_EQ(std::strlen(request.title), 63u);
  EXPECT_EQ(std::strlen(request.text), 511u);
  // A planet name of 20 characters without a terminator, as a level may hold it.
  const CBYTE unterminated[20] = {'S', 'O', 'L', 'T', 'A', 'R', 'I', 'X', 'S', 'O',
                                  'L', 'T', 'A', 'R', 'I', 'X', 'S', 'O', 'L', 'T'};
  std::unique_ptr<CBYTE[]> heap(new CBYTE[20]);
  std::memcpy(heap.get(), unterminated, 20);
  char bounded[21] = {};
  // The 20 bytes go into a zeroed 21-byte array, so the requester receives a terminated title
  // holding all 20 letters.
  std::memcpy(bounded, heap.get(), 20);
  request.Create(bounded, "text", nullptr, 0, IFRQ_BRIEFING);
  EXPECT_STREQ(request.title, "SOLTARIXSOLTARIXSOLT");

  ifcPls.PlugIn();
  Frame();
  EXPECT_TRUE(request.IsUp());
  // A click at (50, 50) closes the requester and is taken by it, so the frame's packet stays
  // PA_NULL instead of becoming a map command.
  MoveTo(50, 50);
  Button(true);
  Frame();
  EXPECT_FALSE(request.IsUp());
  EXPECT_EQ(packets[0].Action, PA_NULL) << "the click was the requester's";
  Button(false);
  ifcPls.PullOut();
}

TEST_F(EventHelpTest, RequesterPictureIsReadAndClippedToTheScreen) {
  std::filesystem::create_directories(root + "/data/req");
  // The file holds two records of 7744 bytes. Record 0 is all zeros and record 1 is the bytes 1 to
  // 88 repeating, so a read of record 1 can be told apart from one of record 0.
  std::string pics(2 * 7744, '\0');
  for (size_t i = 0; i < 7744; ++i) pics[7744 + i] = char(1 + i % 88);
  coretest::writeHostFile(root + "/data/req/req.dat", pics);
  // With an empty install directory, the requester finds the file written under root.
  std::strcpy(config.installDir, "");
  request.Create("t", "x", "req", 1, IFRQ_NORMAL);
  ASSERT_TRUE(request.picActive);
  EXPECT_EQ(request.picBuffer[0], 1);
  EXPECT_EQ(request.picBuffer[87], 88);
  request.Create("t", "x", "req", 2, IFRQ_NORMAL);  // past the file's end: no picture
  EXPECT_FALSE(request.picActive);
  request.Create("t", "x", "req", 1, IFRQ_NORMAL);
  request.picReveal = 120;
  // A 320 x 200 work screen: the picture's corner (371, 190) lies mostly outside it.
  std::vector<UBYTE> work(320 * 200, 0);
  // The box is drawn through the graphics window: it is set on the work screen too, or the box
  // would be drawn through whatever window an earlier drawing left, past the work screen's end.
  const TqDisplayStruct kept = _lqDisplay;
  _lqDisplay.WScreen = work.data();
  _lqDisplay.GraphicsScreenWidth = 320;
  _lqDisplay.GraphicsScreenHeight = 200;
  LqScreenSetGraphicsWindow(0, 0, 320, 200);
  request.Draw();
  // Only the fields changed above are put back, with the window restored through its setter, so
  // later tests draw as before.
  _lqDisplay.WScreen = kept.WScreen;
  _lqDisplay.GraphicsScreenWidth = kept.GraphicsScreenWidth;
  _lqDisplay.GraphicsScreenHeight = kept.GraphicsScreenHeight;
  LqScreenSetGraphicsWindow(kept.GraphicsWindowX, kept.GraphicsWindowY, ULONG(kept.GraphicsWindowWidth),
                            ULONG(kept.GraphicsWindowHeight));
}

TEST_F(EventHelpTest, GeneratedHelpPicturesServeEveryEventType) {
  // The files written here are the ones the requester reads below.
  ASSERT_TRUE(testsupport::writeScreensData(root));
  std::strcpy(config.installDir, "");
  const std::vector<uint8_t> all = tools::eventHelpPictures();
  // The first and last records match the generated table at record × 7744. Record 83 lies past the
  // end, so the file holds 83 records.
  for (SLONG record : {0, 82}) {
    request.Create("t", "x", "req", record, IFRQ_NORMAL);
    ASSERT_TRUE(request.picActive) << record;
    EXPECT_EQ(std::memcmp(request.picBuffer, all.data() + record * 7744, 7744), 0) << record;
  }
  request.Create("t", "x", "req", 83, IFRQ_NORMAL);
  EXPECT_FALSE(request.picActive);
  request.Create("t", "x", "preq", 4, IFRQ_BRIEFING);
  EXPECT_TRUE(request.picActive);
}

// ---- Helpers -------------------------------------------------------------------------------

TEST(ScreenHelpers, ShortDistancesOnAWrappingAxis) {
  struct Case { SLONG src, tgt, range, want; };
  // From 0 to 200 on a 256 wrap is 56 back, so the result is -56. 128 is exactly half and comes
  // out as +128. From 2000 to 10 on 2048 is 58 forward across the wrap.
  for (const Case& c : {Case{0, 200, 256, -56}, Case{10, 20, 256, 10}, Case{0, 128, 256, 128},
                        Case{200, 0, 256, 56}, Case{2000, 10, 2048, 58}}) {
    EXPECT_EQ(FindShortDistance(c.src, c.tgt, c.range), c.want) << c.src << " " << c.tgt;
  }
  // FindShortDist wraps at the value given: 4 - 250 + 255 = 9, and the reverse direction gives -9.
  EXPECT_EQ(FindShortDist(250, 4, 255), 9);
  EXPECT_EQ(FindShortDist(4, 250, 255), -9);
}

// Sets a 640 x 480 screen and clears the refresh grid before and after each test. Marked lists the
// (row, column) cells that are set.
class RefreshZoneTest : public ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    _lqDisplay.GraphicsScreenWidth = 640;
    _lqDisplay.GraphicsScreenHeight = 480;
    std::memset(refresh_HR, 0, sizeof refresh_HR);
  }
  void TearDown() override {
    std::memset(refresh_HR, 0, sizeof refresh_HR);
    ScreensTest::TearDown();
  }
  std::vector<std::pair<int, int>> Marked() const {
    std::vector<std::pair<int, int>> m;
    for (int r = 0; r < kRefreshRows; ++r)
      for (int c = 0; c < kRefreshColumns; ++c)
        if (refresh_HR[r][c]) m.push_back({r, c});
    return m;
  }
};

TEST_F(RefreshZoneTest, RectanglesCoverTheirCellsAndSpritesTestThem) {
  using V = std::vector<std::pair<int, int>>;
  // The rectangle from (-10, -10) is clipped to the screen and marks only cell (0, 0), with the
  // value passed, 2.
  SetRefreshZones(-10, -10, 20, 20, 2);
  EXPECT_EQ(Marked(), (V{{0, 0}}));
  EXPECT_EQ(refresh_HR[0][0], 2);
  std::memset(refresh_HR, 0, sizeof refresh_HR);
  // Rectangles starting at x 640 or y 480 lie wholly off the screen and mark nothing.
  SetRefreshZones(640, 0, 10, 10, 1);
  SetRefreshZones(0, 480, 10, 10, 1);
  EXPECT_EQ(Marked(), V{});
  // Starting at x 600 and 100 wide, clipped at 640, the rectangle marks columns 18 and 19 of row
  // 0.
  SetRefreshZones(600, 0, 100, 10, 1);
  EXPECT_EQ(Marked(), (V{{0, 18}, {0, 19}}));

  TqSprite spr{};
  spr.SWidth = 10;
  spr.SHeight = 10;
  EXPECT_TRUE(ActiveRefreshZoneHit(590, 5, &spr));  // reaches column 18
  // At x 500 the sprite ends at 510, short of column 18. At y 40 it lies below the marked row 0.
  EXPECT_FALSE(ActiveRefreshZoneHit(500, 5, &spr));
  EXPECT_FALSE(ActiveRefreshZoneHit(600, 40, &spr));
}

TEST_F(RefreshZoneTest, BarsDrawTheirShareAndNothingForNoValue) {
  // The modes are found afresh on this test's machine, whatever an earlier test's machine had.
  LqScreenResetState();
  ASSERT_EQ(LqScreenSetup(Lq_SCREEN_MODE_640_480_8, 640, 480, nullptr), 1);
  std::vector<UBYTE> work(640 * 480, 0);
  _lqDisplay.WScreen = work.data();
  LqScreenSetGraphicsWindow(0, 0, 640, 480);
  auto px = [&](int x, int y) { return int(work[size_t(y) * 640 + x]); };
  // Glass is set beforehand. The bar still writes its colour outright and leaves the flags as they
  // were.
  _lqDisplay.DrawFlags = Lq_DRAW_GLASS;
  // 1 of 4 across 100 pixels covers x 10 to 34, on rows 10 to 13.
  DrawRangeHBar(10, 10, 100, 4, 1, 4, 7);  // 25 pixels
  EXPECT_EQ(px(34, 10), 7);
  EXPECT_EQ(px(35, 10), 0);
  EXPECT_EQ(px(10, 13), 7);
  EXPECT_EQ(px(10, 14), 0);
  EXPECT_EQ(_lqDisplay.DrawFlags, Lq_DRAW_GLASS) << "the flags come back";
  // 1 of 1000 of 100 pixels comes to less than one pixel and is raised to one.
  DrawRangeHBar(10, 20, 100, 1, 1, 1000, 8);  // at least one pixel
  EXPECT_EQ(px(10, 20), 8);
  EXPECT_EQ(px(11, 20), 0);
  // Zero and negative values draw nothing.
  DrawRangeHBar(10, 30, 100, 1, 0, 10, 9);
  DrawRangeHBar(10, 30, 100, 1, -5, 10, 9);
  EXPECT_EQ(px(10, 30), 0);
  DrawRangeHBar(10, 40, 100, 1, 3, 0, 6);  // no total: the whole width
  EXPECT_EQ(px(109, 40), 6);
  EXPECT_EQ(px(110, 40), 0);
  // A vertical bar rises from the bottom unless drawn top down.
  DrawRangeVBar(200, 100, 2, 40, 1, 2, 5, 0);
  EXPECT_EQ(px(200, 119), 0);
  EXPECT_EQ(px(200, 120), 5);
  EXPECT_EQ(px(201, 139), 5);
  EXPECT_EQ(px(200, 140), 0);
  // Drawn top down, the same share fills rows 100 to 119.
  DrawRangeVBar(300, 100, 1, 40, 1, 2, 4, 1);
  EXPECT_EQ(px(300, 100), 4);
  EXPECT_EQ(px(300, 119), 4);
  EXPECT_EQ(px(300, 120), 0);
  _lqDisplay.DrawFlags = 0;
  _lqDisplay.WScreen = nullptr;
}

TEST(ScreenHelpers, RotationsTurnAQuarter) {
  // 65536 is one unit, so in[0] is (1, 0, 0) and in[1] is (0, 1, 2).
  const Point in[2] = {{65536, 0, 0}, {0, 65536, 131072}};
  Point out[2];
  // sin 1, cos 0: a quarter turn.
  global_x_rotate_points(in, out, 65536, 0, 2);
  // About x, (0, 1, 2) becomes (0, -2, 1). About y, (1, 0, 0) becomes (0, 0, -1) and (0, 1, 2)
  // takes X 2. About z, (1, 0, 0) takes Y 1, and (0, 1, 2) takes X -1 and keeps Z 2.
  EXPECT_EQ(out[1].X, 0);
  EXPECT_EQ(out[1].Y, -131072);
  EXPECT_EQ(out[1].Z, 65536);
  global_y_rotate_points(in, out, 65536, 0, 2);
  EXPECT_EQ(out[0].X, 0);
  EXPECT_EQ(out[0].Z, -65536);
  EXPECT_EQ(out[1].X, 131072);
  global_z_rotate_points(in, out, 65536, 0, 2);
  EXPECT_EQ(out[0].Y, 65536);
  EXPECT_EQ(out[1].X, -65536);
  EXPECT_EQ(out[1].Z, 131072);
}

TEST(ScreenHelpers, ComposeLowersTheInsertedFirstLetter) {
  char out[32];
  // Only the inserted word's first letter is lowered; the format's own capital A stays.
  EXPECT_STREQ(ComposeAndLowerCaseString(out, sizeof out, "A %s here", "Farmer"), "A farmer here");
  // A size of 6 leaves room for five characters and the terminator, cutting "gene Lab!" to "gene
  // ".
  EXPECT_STREQ(ComposeAndLowerCaseString(out, 6, "%s!", "Gene Lab"), "gene ");
}

}  // namespace

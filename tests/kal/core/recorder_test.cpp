// The input recorder: the file's bytes, playback of clicks and keys, the end of a recording,
// the hand-over from playback to recording, and the errors of a file that cannot be used.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "LIBRARY7/DOS/lqkeyboard.h"
#include "LIBRARY7/DOS/lqmouse.h"
#include "LIBRARY7/GENERAL/lqdisplay.h"
#include "core_fixture.h"
#include "kal/app/frame.h"
#include "kal/core/recorder.h"

namespace {

using coretest::CoreTest;

// Builds one 6-byte record: x and y as little-endian 16-bit values, then the flags byte and the
// key byte. For example, record(-3, 479, ...) starts FD FF DF 01, because -3 >> 8 is -1 and masks
// to 0xFF.
std::string record(SWORD x, SWORD y, UBYTE flags, UBYTE key) {
  std::string r(6, '\0');
  r[0] = char(x & 0xFF);
  r[1] = char((x >> 8) & 0xFF);
  r[2] = char(y & 0xFF);
  r[3] = char((y >> 8) & 0xFF);
  r[4] = char(flags);
  r[5] = char(key);
  return r;
}

// Each test starts with cleared inputs, a 640x480 screen and a set-up mouse. TearDown closes the
// recorder even when the test has already closed it, so these tests count on a second Close being
// harmless.
class RecorderTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    coretest::clearInputs();
    _lqDisplay.GraphicsScreenWidth = 640;
    _lqDisplay.GraphicsScreenHeight = 480;
    ASSERT_EQ(LqMouseSetup(nullptr, 1, 1), 1);
  }
  void TearDown() override {
    recorder.Close();
    LqMouseReset();
    coretest::clearInputs();
    CoreTest::TearDown();
  }
  // Runs f with stdout captured and returns what it printed, so the recorder's messages can be
  // compared exactly.
  std::string Quiet(const std::function<void()>& f) {
    ::testing::internal::CaptureStdout();
    f();
    return ::testing::internal::GetCapturedStdout();
  }
  // Reads the file back from root into a string; embedded zero bytes are kept, so whole recordings
  // compare byte for byte.
  std::string File(const char* name) {
    auto v = coretest::readHostFile(root + "/" + name);
    return std::string(v.begin(), v.end());
  }
};

TEST_F(RecorderTest, RecordsPointerButtonsModifiersAndTheKeyHeld) {
  control.Seed = 0x0777;
  std::string out = Quiet([] { ASSERT_EQ(recorder.Init("rec.dat", 0), 1); });
  EXPECT_EQ(out, "Recorder open (rec.dat)\n");
  // The recording's seed is the local generator's; the synchronised seed is every machine's and
  // stays as it was.
  EXPECT_EQ(+control.Seed, 0x0777);
  // The header holds one less than the local seed that Init leaves behind. Playback agrees: a
  // header of 0x1234 leaves localRndSeed at 0x1235.
  const UWORD seed = UWORD(localRndSeed - 1);

  controller->PointerX = 100;
  controller->PointerY = 50;
  controller->Set(CB_LEFT_HELD, true);
  _lqKeyOn[KEY_LSHIFT] = 1;
  _lqInkey = 30;  // A pressed
  recorder.Store();

  controller->PointerX = -3;
  controller->PointerY = 479;
  controller->Set(CB_LEFT_HELD, false);
  _lqKeyOn[KEY_LSHIFT] = 0;
  _lqKeyOn[KEY_RALT] = 1;
  _lqInkey = 0;  // still held: no new byte
  recorder.Store();

  controller->Set(CB_RIGHT_HELD, true);
  _lqKeyOn[KEY_RALT] = 0;
  _lqKeyOn[KEY_LCTRL] = 1;
  _lqInkey = 128 + 30;  // A released
  recorder.Store();
  recorder.Close();

  // The two header bytes come first, then one record per Store. The second record keeps key 30 and
  // REC_KEY_DOWN because no release came. The third follows release code 158 (128 + 30), so it has
  // key 0 and no REC_KEY_DOWN. Each modifier key maps to its REC_ flag.
  std::string expected;
  expected += char(seed & 0xFF);
  expected += char(seed >> 8);
  expected += record(100, 50, REC_LEFT | REC_SHIFT | REC_KEY_DOWN, 30);
  expected += record(-3, 479, REC_ALT | REC_KEY_DOWN, 30);
  expected += record(-3, 479, REC_RIGHT | REC_CTRL, 0);
  EXPECT_EQ(File("rec.dat"), expected);
}

TEST_F(RecorderTest, ARecordingOfNFramesHoldsTwoPlusSixNBytes) {
  // The same name is reused on every pass, so the sizes only match if each Init in recording mode
  // starts the file afresh rather than appending.
  for (int frames : {0, 1, 100, 101, 250}) {
    SCOPED_TRACE(frames);
    Quiet([] { ASSERT_EQ(recorder.Init("n.dat", 0), 1); });
    for (int i = 0; i < frames; ++i) recorder.Store();
    recorder.Close();
    EXPECT_EQ(File("n.dat").size(), size_t(2 + 6 * frames));
  }
}

TEST_F(RecorderTest, PlaybackReplaysClicksKeysAndThenHandsOverToLiveInput) {
  // Header bytes 34 12 are the little-endian seed 0x1234.
  std::string file("\x34\x12", 2);
  file += record(100, 50, REC_LEFT | REC_SHIFT | REC_KEY_DOWN, 30);
  file += record(120, 60, REC_LEFT | REC_ALT | REC_KEY_DOWN, 30);
  file += record(130, 70, REC_RIGHT, 0);
  coretest::writeHostFile(root + "/play.dat", file);

  control.Seed = 0x0777;
  EXPECT_EQ(Quiet([] { ASSERT_EQ(recorder.Init("play.dat", 1), 1); }), "Playing back play.dat\n");
  // The recorded seed goes to the local generator, from which a game started now takes its seed
  // 0x1234; the synchronised seed, alike on every machine of a session, is left as it was.
  EXPECT_EQ(+control.Seed, 0x0777);
  EXPECT_EQ(localRndSeed, 0x1235);

  recorder.Playback();
  EXPECT_EQ(_lqDisplay.MMouseX, 100);
  EXPECT_EQ(_lqDisplay.MMouseY, 50);
  // In the first record a single modifier flag sets both the left and right keys, and a key-down
  // with a new key sets both _lqInkey and _lqKeyOn.
  EXPECT_EQ(_lqDisplay.LeftButton, 1) << "a recorded hold that starts is a press";
  EXPECT_EQ(_lqDisplay.MLeftButton, 1);
  EXPECT_EQ(_lqKeyOn[KEY_LSHIFT], 1);
  EXPECT_EQ(_lqKeyOn[KEY_RSHIFT], 1);
  EXPECT_EQ(_lqInkey, 30);
  EXPECT_EQ(_lqKeyOn[30], 1);

  // Playback does not clear the press and the key code itself, so the test clears them to see
  // whether the next record sets them again.
  _lqDisplay.LeftButton = 0;
  _lqInkey = 0;
  recorder.Playback();
  EXPECT_EQ(_lqDisplay.LeftButton, 0) << "still held: no new press";
  EXPECT_EQ(_lqKeyOn[KEY_LSHIFT], 0);
  EXPECT_EQ(_lqKeyOn[KEY_LALT], 1);
  EXPECT_EQ(_lqKeyOn[KEY_RALT], 1);
  EXPECT_EQ(_lqInkey, 0) << "a key held on is not pressed again";

  // The third record has no REC_KEY_DOWN, so held key 30 is released and logged, and the right
  // button starts as a press.
  EXPECT_EQ(Quiet([] { recorder.Playback(); }), "UP30\n");
  EXPECT_EQ(_lqKeyOn[30], 0);
  EXPECT_EQ(_lqDisplay.MLeftButton, 0);
  EXPECT_EQ(_lqDisplay.RightButton, 1);

  // Reading past the last record ends playback. After that, Playback and Store leave live input
  // alone, and the file, opened only for reading, is not rewritten.
  EXPECT_EQ(Quiet([] { recorder.Playback(); }), "Playback finished\n");
  EXPECT_FALSE(recorder.IsPlayingBack());
  _lqDisplay.MMouseX = 5;
  recorder.Playback();
  recorder.Store();
  EXPECT_EQ(_lqDisplay.MMouseX, 5) << "live input is left alone";
  recorder.Close();
  EXPECT_EQ(File("play.dat"), file) << "the recording itself is unchanged";
}

// Header 0x0001; the records play A down, then B recorded while A is held, then nothing, then B
// again.
TEST_F(RecorderTest, AKeyRecordedWhileAnotherIsHeldIsNotPressedInPlayback) {
  std::string file("\x01\x00", 2);
  file += record(0, 0, REC_KEY_DOWN, 30);  // A pressed
  file += record(0, 0, REC_KEY_DOWN, 48);  // B pressed while A is still held
  file += record(0, 0, REC_KEY_DOWN, 48);
  file += record(0, 0, 0, 0);              // no key down
  file += record(0, 0, REC_KEY_DOWN, 48);  // B again
  coretest::writeHostFile(root + "/keys.dat", file);
  Quiet([] { ASSERT_EQ(recorder.Init("keys.dat", 1), 1); });

  EXPECT_EQ(Quiet([] { recorder.Playback(); }), "");
  EXPECT_EQ(_lqInkey, 30);
  _lqInkey = 0;
  for (int frame = 0; frame < 2; ++frame) {
    EXPECT_EQ(Quiet([] { recorder.Playback(); }), "") << frame;
    EXPECT_EQ(_lqInkey, 0);
    EXPECT_EQ(_lqKeyOn[30], 1);
    EXPECT_EQ(_lqKeyOn[48], 0);
  }
  // The release logs the key that playback holds (30), not the 48 in the records before it. Only
  // after that release does the next B count as a new press.
  EXPECT_EQ(Quiet([] { recorder.Playback(); }), "UP30\n");
  EXPECT_EQ(_lqKeyOn[30], 0);
  EXPECT_EQ(Quiet([] { recorder.Playback(); }), "");
  EXPECT_EQ(_lqInkey, 48);
  EXPECT_EQ(_lqKeyOn[48], 1);
}

TEST_F(RecorderTest, FramesRecordedThroughTheControllerPlayBackAlike) {
  Quiet([] { ASSERT_EQ(recorder.Init("loop.dat", 0), 1); });
  // With RecorderActive set, setup_controller records the live display input on the first pass and
  // takes it from the recording on the second.
  runFlags.RecorderActive = 1;
  struct Live {
    SLONG x, y;
    UBYTE press, held;
  };
  // A click between frames, a hold over three frames, and a release.
  const Live frames[] = {{10, 10, 1, 0}, {11, 12, 0, 0}, {20, 30, 1, 1}, {21, 31, 0, 1}, {22, 32, 0, 1}, {23, 33, 0, 0}};
  std::vector<std::string> seen;
  auto bits = [] {
    std::string s = std::to_string(controller->PointerX) + "," + std::to_string(controller->PointerY) + ":";
    // Reads every controller bit from CB_LEFT_PRESSED through CB_LEFT_HELD as a string of 0s and
    // 1s, after the pointer position.
    for (int b = CB_LEFT_PRESSED; b <= CB_LEFT_HELD; ++b) s += controller->Get(ControllerBit(b)) ? '1' : '0';
    return s;
  };
  for (const Live& f : frames) {
    _lqDisplay.MMouseX = f.x;
    _lqDisplay.MMouseY = f.y;
    _lqDisplay.LeftButton = f.press;
    _lqDisplay.MLeftButton = f.held;
    setup_controller();
    seen.push_back(bits());
  }
  recorder.Close();
  // Wiping the controller and all inputs means only the recording can reproduce the bits seen
  // while recording.
  std::memset(&localController, 0, sizeof localController);
  ResetAllInputs();

  Quiet([] { ASSERT_EQ(recorder.Init("loop.dat", 1), 1); });
  for (size_t i = 0; i < seen.size(); ++i) {
    setup_controller();
    EXPECT_EQ(bits(), seen[i]) << "frame " << i;
  }
  // Set back by hand so later tests run without the recorder hooked into setup_controller.
  runFlags.RecorderActive = 0;
}

TEST_F(RecorderTest, F2HandsPlaybackOverToRecordingFromThatFrame) {
  std::string file("\x01\x00", 2);
  for (int i = 0; i < 150; ++i) file += record(SWORD(i), 0, 0, 0);
  coretest::writeHostFile(root + "/f2.dat", file);
  Quiet([] { ASSERT_EQ(recorder.Init("f2.dat", 1), 1); });
  for (int i = 0; i < 60; ++i) recorder.Playback();
  EXPECT_EQ(_lqDisplay.MMouseX, 59);
  _lqInkey = KEY_F2;
  // F2 is taken as the hand-over. It is consumed (_lqInkey becomes 0), no record is decoded, and
  // the recorder switches to recording at the current read position.
  recorder.Playback();
  EXPECT_EQ(_lqInkey, 0);
  EXPECT_EQ(_lqDisplay.MMouseX, 59) << "nothing is decoded in the hand-over frame";
  EXPECT_TRUE(recorder.IsRecording());
  for (int i = 0; i < 10; ++i) {
    controller->PointerX = SWORD(1000 + i);
    recorder.Store();
  }
  recorder.Close();
  // The file is cut where playback stood: 2 + 60 * 6 = 362 bytes of the old recording, followed by
  // the 10 new records.
  std::string expected = file.substr(0, 2 + 60 * 6);
  for (int i = 0; i < 10; ++i) expected += record(SWORD(1000 + i), 0, 0, 0);
  EXPECT_EQ(File("f2.dat"), expected) << "the rest of the old recording is gone";
}

TEST_F(RecorderTest, FilesThatCannotBeUsedAreErrors) {
  // Playback of a missing file fails with 0 and leaves the recorder closed.
  std::string out = Quiet([] { EXPECT_EQ(recorder.Init("missing.dat", 1), 0); });
  EXPECT_EQ(out, "Recorder: cannot open the recording missing.dat.\n");
  EXPECT_FALSE(std::filesystem::exists(root + "/missing.dat")) << "playback never creates the file";
  EXPECT_FALSE(recorder.IsOpen());

  // One byte is shorter than the 2-byte header, so Init fails and no record buffer is left behind.
  coretest::writeHostFile(root + "/short.dat", "x");
  out = Quiet([] { EXPECT_EQ(recorder.Init("short.dat", 1), 0); });
  EXPECT_NE(out.find("short.dat is too short to be a recording"), std::string::npos);
  EXPECT_FALSE(recorder.IsOpen());
  EXPECT_EQ(recorder.records, nullptr);

  // In recording mode the file cannot be created inside a folder that does not exist.
  out = Quiet([] { EXPECT_EQ(recorder.Init("nofolder\\rec.dat", 0), 0); });
  EXPECT_EQ(out, "Recorder: cannot create the recording nofolder\\rec.dat.\n");
}

TEST_F(RecorderTest, AReadOnlyRecordingPlaysAndIsOpenedForWritingOnlyByF2) {
  std::string file("\x01\x00", 2);
  for (int i = 0; i < 5; ++i) file += record(SWORD(i), 0, 0, 0);
  coretest::writeHostFile(root + "/ro.dat", file);
  namespace fs = std::filesystem;
  // Read-only for everyone, so opening for reading succeeds but switching to writing is refused.
  fs::permissions(root + "/ro.dat", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  Quiet([] { ASSERT_EQ(recorder.Init("ro.dat", 1), 1); });
  recorder.Playback();
  recorder.Playback();
  EXPECT_EQ(_lqDisplay.MMouseX, 1);
  // Recording into it is refused by the file; playback stops and the recording stays whole.
  _lqInkey = KEY_F2;
  const std::string out = Quiet([] { recorder.Playback(); });
  EXPECT_EQ(out, "Recorder: cannot switch ro.dat to recording; playback stopped.\n");
  EXPECT_FALSE(recorder.IsRecording());
  recorder.Close();
  EXPECT_EQ(File("ro.dat"), file);
  // Gives the owner write permission back, so later file operations under root are not refused.
  fs::permissions(root + "/ro.dat", fs::perms::owner_write, fs::perm_options::add);
}

TEST_F(RecorderTest, APartRecordAtTheEndIsNotPlayed) {
  std::string file("\x01\x00", 2);
  file += record(7, 8, 0, 0);
  // Three trailing bytes are fewer than a whole record.
  file += std::string("\x09\x00\x09", 3);
  coretest::writeHostFile(root + "/part.dat", file);
  Quiet([] { ASSERT_EQ(recorder.Init("part.dat", 1), 1); });
  recorder.Playback();
  EXPECT_EQ(_lqDisplay.MMouseX, 7);
  // The part record is skipped: playback finishes without moving the pointer from 7.
  EXPECT_EQ(Quiet([] { recorder.Playback(); }), "Playback finished\n");
  EXPECT_EQ(_lqDisplay.MMouseX, 7);
}

}  // namespace

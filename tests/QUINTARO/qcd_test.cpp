// The credits program's CD front: track 5 asked for every frame restarts after its countdown,
// a stop lets it start at once, the volume goes to the drive doubled, and a machine without a
// CD drive sends it nothing.
#include <stdlib.h>

#include "QUINTARO/qcd.h"
#include "SOUNDLIB/cd_ctrl.h"
#include "platform/drivers/ail.h"
#include "platform/memory.h"
#include "platform/test_machine.h"
#include "quintaro_fixture.h"
#include "tools/lib/sound_writer.h"
#include "tests/support/placeholder_data.h"

namespace {

class QcdTest : public QuintaroTest {
 protected:
  void SetUp() override {
    QuintaroTest::SetUp();
  }
  // Reboots with a scripted clock, and with CD tracks 2 to 5 (track 5 lasting 3 minutes 2
  // seconds) unless noCd or placeholder (the tracks are then those the installation writer made).
  void machine(bool noCd = false, bool placeholder = false) {
    if (!noCd && !placeholder) {
      std::filesystem::create_directories(root_ / "cd");
      for (int t = 2; t <= 5; ++t) {
        const int secs = t == 5 ? 182 : 10;
        auto wav = tools::wavImage(std::vector<int16_t>(size_t(8000 * secs), 9000), 8000, 1, 8);
        char name[32];
        std::snprintf(name, sizeof name, "cd/track%02d.wav", t);
        std::ofstream(root_ / name, std::ios::binary).write(reinterpret_cast<const char*>(wav.data()),
                                                            std::streamsize(wav.size()));
      }
    }
    host_ = pctest::bootScripted(root_.string());
    resetLibrary();
    QuintaroResetState();
    ::testing::internal::CaptureStdout();
    QSoundSetup();
    ::testing::internal::GetCapturedStdout();
  }
  void seconds(int n) {
    for (int i = 0; i < n; ++i) {
      host_->ticks += 100;
      pc::audio::serve();
    }
  }
  pctest::ScriptedHost* host_ = nullptr;
};

TEST_F(QcdTest, TrackFiveRestartsAtTheFirstCallAfterItsCountdown) {
  machine();
  ASSERT_EQ(_CDAble, 1);
  EXPECT_EQ(QInitialCDVolumeRead, 1);
  // The drive's volume on its own scale (the device layer reports it halved).
  auto raw = [] { return GetCDAudioVolume() * 2; };
  EXPECT_EQ(raw(), 254);  // the start-up volume 127, doubled
  EXPECT_EQ(QCDCountdown, 1);
  QPlayCDTrack(5);
  EXPECT_EQ(QCurrentCDTrack, 5);
  EXPECT_EQ(QTrackLength, 182u);
  EXPECT_EQ(QCDCountdown, 185);
  seconds(180);
  QPlayCDTrack(5);
  EXPECT_EQ(QCDCountdown, 5);
  seconds(5);
  EXPECT_EQ(QCDCountdown, 0);
  EXPECT_EQ(QCurrentCDTrack, 5);  // forgotten only by the next call
  QPlayCDTrack(5);
  EXPECT_EQ(QCDCountdown, 185);
  EXPECT_EQ(QCurrentCDTrack, 5);
  EXPECT_EQ(QMonitorCD(), 1);
  EXPECT_EQ(QGetCDStatus(), 0);
  seconds(10);
  QStopCD();
  EXPECT_EQ(QCurrentCDTrack, 0);
  EXPECT_EQ(QCDCountdown, 1);
  QPlayCDTrack(5);  // at once: the countdown is 1, not 0
  EXPECT_EQ(QCurrentCDTrack, 5);
  EXPECT_EQ(QCDCountdown, 185);
  QSetCDVolume(200);
  EXPECT_EQ(raw(), 254);
  QSetCDVolume(10);
  EXPECT_EQ(raw(), 20);
  QFreeAudio();
  QStopCD();  // after the release the track is forgotten, and nothing goes to the drive
  EXPECT_EQ(QCurrentCDTrack, 0);
  QPlayCDTrack(5);
  EXPECT_EQ(QCurrentCDTrack, 0);
}

// The settings of "sound.ini" as they would be applied: the master volume as read, the CD volume
// doubled onto the drive's four channels.
TEST_F(QcdTest, TheSoundSettingsWouldSetTheMasterAndCDVolumes) {
  machine();
  ASSERT_EQ(_CDAble, 1);
  config.sound = SoundConfig{100, 40, 1, 1};
  config.sound.Set();
  EXPECT_EQ(GetCurrentSoundMasterVolume(), 100);
  UBYTE v[4] = {};
  ASSERT_EQ(cd_audio_channels(cd_first, false, v) & 0x8000, 0);
  EXPECT_EQ(std::vector<int>(v, v + 4), (std::vector<int>{80, 80, 80, 80}));
  QFreeAudio();
}

// The end of the program: the host's reset stops the music (MIDI, which is off) and releases the
// audio, whose CD layer stops the drive; the CD stop that follows forgets the track and readies
// the countdown for a new start.
TEST_F(QcdTest, TheEndStopsTheMusicReleasesTheDriveAndThenForgetsTheTrack) {
  machine();
  ASSERT_EQ(_CDAble, 1);
  QPlayCDTrack(5);
  ASSERT_EQ(QCurrentCDTrack, 5);
  ASSERT_EQ(CD_Audio_Playing, 1);
  qsoundLog.clear();
  Game.Host.SetupFlag = 1;
  Game.Host.Reset();
  ASSERT_EQ(qsoundLog.size(), 1u);
  EXPECT_EQ(qsoundLog[0].kind, SoundEvent::MusicStop);
  EXPECT_EQ(CD_Audio_Playing, 0);
  EXPECT_EQ(QCurrentCDTrack, 5);
  QSoundStopCD();
  EXPECT_EQ(QCurrentCDTrack, 0);
  EXPECT_EQ(QCDCountdown, 1);
}

// The program keeps the drive's volume on the drive's own 0-255 scale: the start-up reading is
// (channel 0 + channel 1) / 2, every setting goes to all four channels, and the exit puts the
// start-up reading back unchanged (a drive at 255 gets 255, not 254).
TEST_F(QcdTest, TheDriveVolumeIsKeptOnItsRawScaleOnAllFourChannels) {
  machine();  // the drive starts with channels 0 and 1 at 255, 2 and 3 at 0
  ASSERT_EQ(_CDAble, 1);
  EXPECT_EQ(QInitialCDVolume, 255);  // (255 + 255) >> 1
  auto channels = [] {
    UBYTE v[4] = {};
    EXPECT_EQ(cd_audio_channels(cd_first, false, v) & 0x8000, 0);
    return std::vector<int>{v[0], v[1], v[2], v[3]};
  };
  // The program's own setting at start-up: 127 doubled, on every channel.
  EXPECT_EQ(channels(), (std::vector<int>{254, 254, 254, 254}));
  UBYTE uneven[4] = {200, 101, 7, 9};
  cd_audio_channels(cd_first, true, uneven);
  EXPECT_EQ(QGetCDAudioVolume(), 150);  // (200 + 101) >> 1
  QSetCDVolume(40);
  EXPECT_EQ(channels(), (std::vector<int>{80, 80, 80, 80}));
  QSetCDAudioVolume(3);
  EXPECT_EQ(channels(), (std::vector<int>{3, 3, 3, 3}));
  QFreeAudio();
  // The next start of the program finds what the exit wrote: 255 again, not 254.
  resetLibrary();
  QCDResetState();
  ::testing::internal::CaptureStdout();
  QSoundSetup();
  ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(QInitialCDVolume, 255);
}

// The drive's set-up keeps only the two request blocks (2 and 256 paragraphs): the game's takes a
// third, of one paragraph, for the volume. The credits program takes that paragraph only while
// it reads the volume; with no room for it the start-up volume stays unknown and is not written
// back at the end.
TEST_F(QcdTest, TheDriveIsSetUpWithoutAVolumeBlockOfItsOwn) {
  machine();
  ASSERT_EQ(_CDAble, 1);
  UBYTE start[4] = {180, 180, 180, 180};
  ASSERT_EQ(cd_audio_channels(cd_first, true, start) & 0x8000, 0);
  QCDResetState();  // the release keeps the drive at 180
  QFreeAudio();
  // Fills conventional memory and leaves one hole of `room` paragraphs.
  std::vector<UWORD> fillers;
  auto leave = [&](UWORD room) {
    for (UWORD s : fillers) VOR_free_dos_mem(s);
    fillers.clear();
    const UWORD hole = VOR_alloc_dos_mem(room);
    ASSERT_NE(hole, 0);
    while (UWORD largest = pc::dosLargestFree()) fillers.push_back(VOR_alloc_dos_mem(largest));
    VOR_free_dos_mem(hole);
    ASSERT_EQ(pc::dosLargestFree(), room);
  };
  leave(259);
  _DebugAudio = 1;
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(cd_init(), 1);
  EXPECT_EQ(pc::dosLargestFree(), 0) << "the game keeps its volume block";
  FreeCDAudio();
  QCDResetState();
  _CDAble = 1;
  QInitRedbook();
  EXPECT_EQ(_CDAble, 1);
  EXPECT_EQ(pc::dosLargestFree(), 1) << "the credits program keeps none";
  EXPECT_EQ(QInitialCDVolumeRead, 1);
  EXPECT_EQ(QInitialCDVolume, 180);
  QSetCDVolume(20);
  QFreeAudio();
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "cd ok\ncd ok\n");

  leave(258);
  QCDResetState();
  _CDAble = 1;
  ::testing::internal::CaptureStdout();
  QInitRedbook();
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "cd ok\n");
  EXPECT_EQ(_CDAble, 1) << "the drive plays without its volume known";
  EXPECT_EQ(QInitialCDVolumeRead, 0);
  for (UWORD s : fillers) VOR_free_dos_mem(s);
  QFreeAudio();  // with room again, a volume never read is still not written
  ASSERT_EQ(cd_init(), 1);
  UBYTE after[4] = {};
  ASSERT_EQ(cd_audio_channels(cd_first, false, after) & 0x8000, 0);
  EXPECT_EQ(after[0], 180) << "nothing was written back";
  FreeCDAudio();
}

TEST_F(QcdTest, WithoutADriveCDAudioStaysOnButNothingGoesToTheDrive) {
  machine(true);
  EXPECT_EQ(_CDAble, 1);
  EXPECT_EQ(QInitialCDVolumeRead, 0);
  QPlayCDTrack(5);
  EXPECT_EQ(QCurrentCDTrack, 0);
  EXPECT_EQ(QMonitorCD(), -1);
  QStopCD();
  QFreeAudio();
  EXPECT_EQ(QCDCountdown, 1);
}

TEST_F(QcdTest, ThePlaceholderInstallationCarriesTheCreditsMusic) {
  ASSERT_TRUE(testsupport::writeSoundData(root_.string()));
  machine(false, true);
  ASSERT_EQ(_CDAble, 1);
  // Track 5: 24 notes of a quarter second, 6 seconds; the countdown is 6 / 5 x 5 + 5.
  QPlayCDTrack(5);
  EXPECT_EQ(QCurrentCDTrack, 5);
  EXPECT_EQ(QTrackLength, 6u);
  EXPECT_EQ(QCDCountdown, 10);
  EXPECT_EQ(QMonitorCD(), 1);
  QStopCD();
}

}  // namespace

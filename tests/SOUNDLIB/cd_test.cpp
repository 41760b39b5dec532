// CD audio: the track table read through the CD-ROM extensions, play with its countdown, pause
// and resume, volume, the data track, and the checks on what the drive reports.
#include <cstring>

#include "SOUNDLIB/cd_ctrl.h"
#include "SOUNDLIB/sound_fixture.h"
#include "platform/interrupts.h"
#include "platform/memory.h"

namespace {

class CdTest : public SoundTest {
 public:
  void prepareRoot() override {
    std::filesystem::create_directories(root_ / "cd");
    // Track 2: 3 minutes 2 seconds; track 3: 10 seconds (8000 Hz mono, a steady level).
    write("cd/TRACK02.WAV", 182);
    write("cd/track03.wav", 10);
  }
  void write(const std::string& rel, int seconds) {
    auto wav = tools::wavImage(std::vector<int16_t>(size_t(8000 * seconds), 12000), 8000, 1, 8);
    std::ofstream(root_ / rel, std::ios::binary).write(reinterpret_cast<const char*>(wav.data()),
                                                         std::streamsize(wav.size()));
  }
  void startCd(bool withSound = true) {
    if (withSound) {
      putDriver();
      putSoundDat();
    }
    AudioInitOptions o = options();
    o.InitRedbookAudio = 1;
    start(o);
  }
  void seconds(int n) {
    for (int i = 0; i < n; ++i) {
      host->ticks += 100;
      pc::audio::serve();
    }
  }
};

TEST_F(CdTest, TrackTableFromTheDrive) {
  startCd();
  ASSERT_EQ(GetCDAble(), 1);
  EXPECT_EQ(NumCDTracks(), 3);
  EXPECT_EQ(cd_lowest_track, 1);
  EXPECT_EQ(is_da_track[1], 0) << "track 1 holds the data";
  EXPECT_EQ(is_da_track[2], 1);
  EXPECT_EQ(is_da_track[3], 1);
  // The data track is 15 seconds; starts are counted from the first track's.
  EXPECT_EQ(track_start_sector[1], 0u);
  EXPECT_EQ(track_lengths[1], 1125u);
  EXPECT_EQ(track_start_sector[2], 1125u);
  EXPECT_EQ(track_lengths[2], 182u * 75);
  EXPECT_EQ(track_start_sector[3], 1125u + 13650);
  EXPECT_EQ(track_lengths[3], 750u);
  CDTime next, startTime;
  CDTrackInfo(3, &next, &startTime);
  EXPECT_EQ(startTime.minutes, 3);  // 14775 sectors: 3 min 17 s 0 frames
  EXPECT_EQ(startTime.seconds, 17);
  EXPECT_EQ(startTime.frames, 0);
  EXPECT_EQ(ConvertCDTime(startTime), 14775);
  EXPECT_EQ(InitialCDVolume, 127);
  EXPECT_EQ(IsCDPlaying(), 0);
}

TEST_F(CdTest, TrackPlaysWithItsCountdownAndEnds) {
  startCd();
  PlayCDTrack(2);
  EXPECT_EQ(CDTrackPlaying(), 2);
  EXPECT_EQ(TrackLength, 182u);
  EXPECT_EQ(GetCDCountdown(), 185u);
  EXPECT_EQ(IsCDPlaying(), 1);
  PlayCDTrack(2);  // asked for every frame: nothing happens
  EXPECT_EQ(GetCDCountdown(), 185u);
  seconds(5 * 36);
  EXPECT_EQ(GetCDCountdown(), 5u);
  EXPECT_EQ(CDTrackPlaying(), 2);
  EXPECT_EQ(IsCDPlaying(), 1) << "180 of 182 seconds";
  seconds(2);
  EXPECT_EQ(IsCDPlaying(), 0) << "182 seconds have passed";
  EXPECT_EQ(CDTrackPlaying(), 2) << "until the countdown runs out";
  seconds(3);
  EXPECT_EQ(GetCDCountdown(), 0u);
  EXPECT_EQ(CDTrackPlaying(), 0) << "the 37th tick ends the track";
  PlayCDTrack(2);
  EXPECT_EQ(IsCDPlaying(), 1) << "asked again, it starts from its beginning";
  PlayCDTrack(3);
  EXPECT_EQ(CDTrackPlaying(), 3);
  EXPECT_EQ(GetCDCountdown(), 15u);
}

TEST_F(CdTest, PauseKeepsTheCountdown) {
  startCd();
  PlayCDTrack(3);
  seconds(5);
  EXPECT_EQ(GetCDCountdown(), 10u);
  PauseCD();
  EXPECT_EQ(IsCDPlaying(), 0);
  seconds(20);
  EXPECT_EQ(GetCDCountdown(), 10u);
  ResumeCD();
  EXPECT_EQ(IsCDPlaying(), 1);
  seconds(4);
  EXPECT_EQ(GetCDCountdown(), 10u);
  EXPECT_EQ(IsCDPlaying(), 1) << "a second of the track is left";
  seconds(1);
  EXPECT_EQ(GetCDCountdown(), 5u);
  EXPECT_EQ(IsCDPlaying(), 0);
  StopCD();
  EXPECT_EQ(CDTrackPlaying(), 0);
  EXPECT_EQ(IsCDPlaying(), 0);
}

// One play request runs on across the audio tracks it reaches, as a drive plays a disc: from 180
// seconds into track 2 for 5 seconds ends 3 seconds into track 3.
TEST_F(CdTest, PlayRequestRunsOnIntoTheNextTrack) {
  startCd();
  pc::audio::keepMix(true);
  PlayCDChunk(CDTime{3, 15, 0}, CDTime{0, 5, 0});  // track 2 starts at 0:15:00
  seconds(4);
  EXPECT_EQ(IsCDPlaying(), 1) << "2 seconds into track 3";
  const CDTime head = CDHeadPosition();  // 1125 + 13500 + 300 sectors
  EXPECT_EQ(head.minutes, 3);
  EXPECT_EQ(head.seconds, 19);
  EXPECT_EQ(head.frames, 0);
  const auto& mix = pc::audio::keptMix();
  const size_t third = size_t(22050) * 3 + 2205;  // 3.1 seconds after the request: track 3
  ASSERT_GT(mix.size(), 2 * third);
  EXPECT_NEAR(mix[2 * third], 11776, 1);
  seconds(1);
  EXPECT_EQ(IsCDPlaying(), 0) << "5 seconds have passed";
  pc::audio::keepMix(false);
}

// Playing from a track plays the first audio track from it on, that track alone and without a
// countdown, and makes the asked track current; while one is current nothing else starts.
TEST_F(CdTest, PlayingFromATrackPlaysTheFirstAudioTrackFromThereOn) {
  startCd();
  PlayCDFromTrack(0);
  EXPECT_EQ(CDTrackPlaying(), 0) << "no track would be current: nothing starts";
  EXPECT_EQ(IsCDPlaying(), 0);
  PlayCDFromTrack(1);  // track 1 holds the data: track 2 plays
  EXPECT_EQ(CDTrackPlaying(), 1);
  EXPECT_EQ(GetCDCountdown(), 0u);
  EXPECT_EQ(IsCDPlaying(), 1);
  PlayCDFromTrack(3);
  EXPECT_EQ(CDTrackPlaying(), 1) << "a track is current";
  seconds(181);
  EXPECT_EQ(IsCDPlaying(), 1) << "181 of track 2's 182 seconds";
  seconds(2);
  EXPECT_EQ(IsCDPlaying(), 0) << "track 2 has ended; track 3 does not follow";
  EXPECT_EQ(CDTrackPlaying(), 1) << "without a countdown the track stays current";
  StopCD();
  PlayCDFromTrack(3);
  EXPECT_EQ(CDTrackPlaying(), 3);
  seconds(9);
  EXPECT_EQ(IsCDPlaying(), 1);
  seconds(2);
  EXPECT_EQ(IsCDPlaying(), 0);
}

TEST_F(CdTest, DataTrackAndTracksOffTheDiscAreNotPlayed) {
  startCd();
  for (UWORD t : {UWORD(0), UWORD(1), UWORD(4), UWORD(200)}) {
    SCOPED_TRACE(t);
    PlayCDTrack(t);
    EXPECT_EQ(CDTrackPlaying(), 0);
    EXPECT_EQ(IsCDPlaying(), 0);
  }
}

TEST_F(CdTest, VolumeOnTheDriveScale) {
  startCd();
  SetCDVolume(200);
  EXPECT_EQ(GetCDVolume(), 127);
  SetCDVolume(40);
  EXPECT_EQ(GetCDVolume(), 40);
}

TEST_F(CdTest, TrackIsMixedBesideTheVoices) {
  startCd();
  pc::audio::keepMix(true);
  PlayCDTrack(3);
  seconds(1);
  const auto& mix = pc::audio::keptMix();
  ASSERT_GE(mix.size(), 22050u * 2);
  // 12000 stored in 8 bits is 46 x 256 = 11776; the drive's volume is 255 on both channels.
  EXPECT_NEAR(mix[2 * 11025], 11776, 1);
  EXPECT_NEAR(mix[2 * 11025 + 1], 11776, 1);
  pc::audio::keepMix(false);
}

// A folder without audio tracks is a disc with nothing to play.
class NoTracksTest : public SoundTest {
 public:
  void prepareRoot() override { std::filesystem::create_directories(root_ / "cd"); }
};

TEST_F(NoTracksTest, NoCdAudio) {
  putDriver();
  putSoundDat();
  AudioInitOptions o = options();
  o.InitRedbookAudio = 1;
  capture();
  InitAudio(&o);
  std::string out = captured();
  EXPECT_NE(out.find("cd ok\nno da tracks to play\n"), std::string::npos) << out;
  EXPECT_EQ(GetCDAble(), 0);
  EXPECT_EQ(IsCDPlaying(), 0) << "no CD audio: not playing";
  EXPECT_EQ(GetCDVolume(), 255);
  EXPECT_EQ(NumCDTracks(), -1);
  EXPECT_EQ(CDTrackPlaying(), -1);
}

// Asking the drive's volume before the CD audio was started (the options screen can) answers
// without a drive: the request blocks were never taken, so nothing is written through them.
TEST_F(SoundTest, VolumeAskedBeforeTheStartAnswersWithoutADrive) {
  capture();
  EXPECT_EQ(GetCDVolume(), 0);
  EXPECT_EQ(IsCDPlaying(), 0);
  captured();
}

// Leaving the planet screen stops or pauses the music, also on a machine whose CD audio was never
// started: the calls send nothing and change nothing.
TEST_F(SoundTest, StopPauseAndResumeBeforeTheStartSendNothing) {
  capture();
  StopCD();
  PauseCD();
  ResumeCD();
  PlayCDTrack(2);
  captured();
  EXPECT_EQ(CurrentCDTrack, 0);
}

// A drive that answers with values of its own, to check what the library does with them.
struct FakeDrive {
  UBYTE lowest = 1, highest = 2;
  ULONG leadOut = 0;               // Red Book
  ULONG starts[100] = {};          // Red Book
  UBYTE controls[100] = {};
};
FakeDrive g_fake;

void fakeService(pc::Regs& r) {
  if (r.ah() != 0x15) {
    r.carry = true;
    return;
  }
  if (r.al() == 0x00) {
    r.setBx(1);
    r.setCx(3);
    return;
  }
  if (r.al() != 0x10) return;
  UBYTE* h = pc::memPtr(uint32_t(r.es) * 16 + r.bx(), 24);
  UWORD status = 0x0100;
  if (h[2] == 3) {
    UBYTE* cb = pc::memPtr(uint32_t(h[16] | h[17] << 8) * 16 + uint32_t(h[14] | h[15] << 8), 16);
    if (cb[0] == 10) {
      cb[1] = g_fake.lowest;
      cb[2] = g_fake.highest;
      std::memcpy(cb + 3, &g_fake.leadOut, 4);
    } else if (cb[0] == 11) {
      std::memcpy(cb + 2, &g_fake.starts[cb[1] % 100], 4);
      cb[6] = g_fake.controls[cb[1] % 100];
    } else if (cb[0] == 4) {
      cb[2] = cb[4] = 200;
    }
  }
  h[3] = UBYTE(status);
  h[4] = UBYTE(status >> 8);
}

// A drive that answers every request with "Drive not ready".
void notReadyService(pc::Regs& r) {
  if (r.ah() != 0x15) {
    r.carry = true;
    return;
  }
  if (r.al() == 0x00) {
    r.setBx(1);
    r.setCx(3);
    return;
  }
  if (r.al() != 0x10) return;
  UBYTE* h = pc::memPtr(uint32_t(r.es) * 16 + r.bx(), 24);
  h[3] = 0x02;
  h[4] = 0x81;
}

// A drive that is not ready is asked for its disc four times, a second apart after each answer:
// four lines and four seconds, then no CD audio.
TEST_F(SoundTest, DriveNotReadyIsAskedFourTimesASecondApart) {
  putDriver();
  putSoundDat();
  pc::registerService(0x2F, notReadyService);
  AudioInitOptions o = options();
  o.InitRedbookAudio = 1;
  const int64_t before = host->ticks;
  capture();
  InitAudio(&o);
  const std::string out = captured();
  EXPECT_EQ(host->ticks - before, 400);
  const std::string line = "cd error--Drive not ready\n";
  EXPECT_NE(out.find("MW24 - Init sound completed\n" + line + line + line + line + "MW54"), std::string::npos) << out;
  EXPECT_EQ(GetCDAble(), 0);
}

TEST_F(SoundTest, DriveValuesAreChecked) {
  putDriver();
  putSoundDat();
  AudioInitOptions o = options();
  o.InitRedbookAudio = 1;
  auto redBook = [](int m, int s) { return ULONG(m) << 16 | ULONG(s) << 8; };
  struct Case {
    const char* what;
    UBYTE lowest, highest;
    bool able;
  };
  const Case cases[] = {
      {"track numbers past the tables", 1, 120, false},
      {"no lowest track", 0, 2, false},
      {"lowest above highest", 3, 2, false},
      {"a sound disc", 1, 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetSoundLibrary();
    pc::registerService(0x2F, fakeService);
    g_fake = FakeDrive{};
    g_fake.lowest = c.lowest;
    g_fake.highest = c.highest;
    g_fake.starts[1] = redBook(0, 2);
    g_fake.starts[2] = redBook(1, 0);
    g_fake.leadOut = redBook(0, 30);  // before track 2's start
    start(o);
    EXPECT_EQ(GetCDAble(), c.able ? 1 : 0);
    if (!c.able) continue;
    EXPECT_EQ(track_lengths[1], 58u * 75);
    EXPECT_EQ(track_lengths[2], 0u) << "a lead-out before the start gives no playable length";
    PlayCDTrack(2);
    EXPECT_EQ(CDTrackPlaying(), 0);
    PlayCDTrack(1);
    EXPECT_EQ(CDTrackPlaying(), 1);
  }
}

}  // namespace

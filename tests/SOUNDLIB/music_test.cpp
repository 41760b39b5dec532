// MIDI music: the driver choice and its messages, MUSIC.DAT's trailer in the order f, r, g, w and
// its directory in the order g, r, f, w, loading a bank of songs and its refusals, songs played
// through the null device, and the danger layer's fades.
#include <unistd.h>

#include <cstring>

#include "SOUNDLIB/sound_fixture.h"

namespace {

// Appends x as four bytes, lowest first: 0x11223344 becomes 44 33 22 11.
void put32(std::vector<uint8_t>& v, uint32_t x) {
  for (int i = 0; i < 4; ++i) v.push_back(uint8_t(x >> (8 * i)));
}

// One bank of `songs` songs for the "g" type only.
std::vector<uint8_t> musicDat(int songs) {
  // The file is laid out as the song data from offset 0, then the record table, then the
  // directory, then a trailer of eight words and finally the directory's offset. For 3 songs: 24
  // data bytes, the table at 24 running 32 + 3 × 32 = 128 bytes, and the directory at 152.
  std::vector<uint8_t> f;
  const uint32_t data = 0;
  // Each song is the same eight bytes, so song i begins at 8 × i within the data.
  for (int i = 0; i < songs; ++i)
    for (char c : std::string("FORMXMID")) f.push_back(uint8_t(c));
  const uint32_t dataSize = uint32_t(f.size());
  const uint32_t table = uint32_t(f.size());
  // The table opens with 32 zero bytes before the first song's record.
  f.resize(f.size() + 32, 0);
  for (int i = 0; i < songs; ++i) {
    std::vector<uint8_t> rec(32, 0);
    // Bytes 18 to 21 of a record hold the song's offset into the data, lowest byte first, and byte
    // 0 holds a one-letter name.
    rec[0] = uint8_t('a' + i);
    uint32_t off = uint32_t(8 * i);
    for (int b = 0; b < 4; ++b) rec[18 + b] = uint8_t(off >> (8 * b));
    f.insert(f.end(), rec.begin(), rec.end());
  }
  const uint32_t tableSize = uint32_t(f.size()) - table;
  const uint32_t dir = uint32_t(f.size());
  // Count words in the directory's order g, r, f, w: only "g" has a bank, and it has one.
  for (uint16_t count : {1, 0, 0, 0}) {  // g, r, f, w
    f.push_back(uint8_t(count));
    f.push_back(0);
  }
  // The g entry in the order table offset, data offset, table size, data size.
  put32(f, table), put32(f, data), put32(f, tableSize), put32(f, dataSize);  // g
  // r, f and w each get an entry with 0xFFFFFFFF as its second word and zero sizes. The test
  // expects "f" and "w" to be refused with -2.
  for (int i = 0; i < 3; ++i) put32(f, 0), put32(f, 0xFFFFFFFFu), put32(f, 0), put32(f, 0);
  // The trailer runs in the other order, f, r, g, w, and each pair is data size then table size.
  // So g's pair here is (24, 128) for three songs.
  for (uint32_t pair : {0u, 0u, 0u, 0u, dataSize, tableSize, 0u, 0u}) put32(f, pair);  // f, r, g, w
  // The last word points back to where the directory began.
  put32(f, dir);
  return f;
}

TEST_F(SoundTest, MusicBanksFollowTheirTwoOrders) {
  // No MUSIC.DAT has been put yet, so allocation answers -1, apart from the -2 given to a type the
  // file does not hold.
  EXPECT_EQ(AllocateMusicBankMemory(), -1) << "no MUSIC.DAT";
  put("sound/MUSIC.DAT", musicDat(3));
  // "G" passes like "g", so the type is matched without regard to case.
  for (auto [type, result] : {std::pair{"g", 1}, {"G", 1}, {"f", -2}, {"w", -2}, {"x", -2}}) {
    SCOPED_TRACE(type);
    std::strcpy(_MusicType, type);
    EXPECT_EQ(AllocateMusicBankMemory(), result);
  }
  std::strcpy(_MusicType, "g");
  ASSERT_EQ(AllocateMusicBankMemory(), 1);
  // With _DebugAudio set, each load's messages are captured and compared in full.
  _DebugAudio = 1;
  capture();
  // Memory is allocated, but with _MusicInstalled still 0 the load is refused and returns 1.
  EXPECT_EQ(LoadMusic(0), 1);
  EXPECT_EQ(captured(), "MW48 - load music bank 0\nMW53 - load music bank - failed - music not installed\n");
  _MusicInstalled = 1;  // as a MIDI driver would have it
  capture();
  // The directory counts one "g" bank, so bank 1 is not found, while bank 0 loads and returns 0.
  EXPECT_EQ(LoadMusic(1), 1);
  EXPECT_EQ(LoadMusic(0), 0);
  EXPECT_EQ(captured(), "MW48 - load music bank 1\nMW49 - load music bank - failed - bank not found\n"
                        "MW48 - load music bank 0\nMW51 - load music bank - passed\n");
  EXPECT_EQ(GetNumberOfSongs(), 3);
  // Put back to 0 because this test set it by hand.
  _MusicInstalled = 0;
}

// A load finds no memory for the bank (never allocated, or freed): it fails, and music is left not
// able, so that the next load is refused before it opens the file.
TEST_F(SoundTest, AMusicBankWithoutItsMemoryFailsAndLeavesMusicNotAble) {
  put("sound/MUSIC.DAT", musicDat(3));
  std::strcpy(_MusicType, "g");
  ASSERT_EQ(AllocateMusicBankMemory(), 1);
  // Freeing the bank's memory after allocating it leaves the next load with nothing to load into.
  DeInitMusicBank();
  _MusicInstalled = 1;
  // Music reports able here only because _MusicInstalled was set by hand.
  ASSERT_EQ(GetMusicAble(), 1);
  _DebugAudio = 1;
  capture();
  // The first load fails on the missing memory and clears the able flag. The second is refused on
  // that flag, before the file is opened.
  EXPECT_EQ(LoadMusic(0), 1);
  EXPECT_EQ(GetMusicAble(), 0);
  EXPECT_EQ(LoadMusic(0), 1);
  EXPECT_EQ(captured(), "MW48 - load music bank 0\nMW50 - load music bank - failed - cannot allocate\n"
                        "MW48 - load music bank 0\nMW53 - load music bank - failed - MusicAble = 0\n");
  EXPECT_EQ(GetNumberOfSongs(), 0);
}


// ---- Driver choice -------------------------------------------------------------------------

class MusicTest : public SoundTest {
 protected:
  void SetUp() override {
    SoundTest::SetUp();
    // Cleared so that a font named in the environment the tests run in cannot change which font
    // the library finds.
    unsetenv("SOLTARIX_SOUNDFONT");
  }
  void TearDown() override {
    // MDMUSIC is set with setenv by some tests, and it would otherwise reach the next test.
    unsetenv("MDMUSIC");
    SoundTest::TearDown();
  }
  // Music only (digital sound not wanted), so that every message is the music path's.
  std::string startMusic(UBYTE disableLoadMusic = 0) {
    // AbleFlags 1 asks for music only. MusicPlayTest uses 3 for digital sound and music.
    AudioInitOptions o = options();
    o.AbleFlags = 1;
    o.DisableLoadMusic = disableLoadMusic;
    capture();
    InitAudio(&o);
    return captured();
  }
  void putMdi(const std::string& driver, const std::string& device, const std::string& file = "d") const {
    // MDI.INI lines end in CRLF. The driver file is written with `file` as its contents; an empty
    // `file` leaves the driver missing, as in the "missing driver file" and "None" cases.
    put("sound/MDI.INI", "DRIVER_NAME=" + driver + "\r\nDEVICE_NAME=" + device + "\r\nIO_ADDR=330\r\n");
    if (!file.empty()) put("sound/" + driver, file);
  }
  void putMusicDat() const { put("sound/MUSIC.DAT", tools::musicDat({bank()}, true)); }
  // The placeholder songs for the "g", "r" and "f" types; no AWE32 banks.
  static tools::MusicDatBank bank() {
    std::vector<tools::SoundDatSample> songs;
    for (auto& s : tools::placeholderSongs()) songs.push_back({s.name, s.image});
    tools::MusicDatBank b;
    // The same songs fill slots 0, 1 and 2, which the comment above names as the "g", "r" and "f"
    // types.
    b[0] = b[1] = b[2] = songs;
    return b;
  }
  static std::string frame(const std::string& music, int able, const std::string& device) {
    // The whole expected output of a music-only start: the two opening lines, the music path's
    // messages, then MA with `able` and SA 0. The music driver name comes last, and the sound
    // driver name is empty since no digital sound was asked for.
    return "MW1  - MA   1\nMW2  - SA   1\n" + music + "MW54 - MA   " + std::to_string(able) +
           "\nMW55 - SA   0\nMW56 - music driver = " + device + "\nMW57 - sound driver = \n";
  }
};

// The messages printed before the driver choice when the sound folder holds neither sample.ad nor
// sample.opl.
constexpr const char* kSearch = "MW25 - Init Music\nMW26 - sample.ad not found\nMW27 - sample.opl not found\n";

TEST_F(MusicTest, TheDriverChoiceGivesTheMusicTypeAndItsMessages) {
  struct Case {
    const char* what;
    std::string driver, device, file, messages;
    int able;
    const char* type;
    std::string shownDevice;
  };
  const std::string passed = "MW32 - Search for MDI.INI - passed\nMW34 - MDI.INI driver installation - passed\n";
  const std::string ok = " - allocation successful\nMW41 - Init music completed\n";
  const Case cases[] = {
      {"general MIDI by name", "MPU401.MDI", "Roland MPU-401", "d", passed + "MW40 - musicg bank allocation" + ok, 1, "g",
       "Roland MPU-401"},
      {"FM by name", "sblaster.mdi", "Sound Blaster", "d", passed + "MW40 - musicf bank allocation" + ok, 1, "f",
       "Sound Blaster"},
      {"MT-32", "MT32MPU.MDI", "Roland MT-32", "d", passed + "MW40 - musicr bank allocation" + ok, 1, "r",
       "Roland MT-32"},
      {"FM by kind", "CARD.MDI", "Card", "KIND=OPL3\r\n", passed + "MW40 - musicf bank allocation" + ok, 1, "f",
       "Card"},
      {"general MIDI by kind", "CARD.MDI", "Card", "KIND=GM\r\n", passed + "MW40 - musicg bank allocation" + ok, 1,
       "g", "Card"},
      {"a kind not supported", "BEEP.MDI", "Speaker", "KIND=speaker\r\n",
       passed + "MW39 - music driver type not supported\n", 0, "g", "Speaker"},
      {"AWE32 without its font", "SBAWE32.MDI", "AWE32", "d",
       passed + "MW38 - awe32 soundfont not found\nMW40 - musicg bank allocation" + ok, 1, "g", "AWE32"},
      {"no music by choice", "None", "None", "",
       "MW32 - Search for MDI.INI - passed\nMW33 - user requests no music in SETSOUND\n", 0, "g", "None"},
      {"a driver for a device named None", "MPU401.MDI", "None", "d", passed + "MW40 - musicg bank allocation" + ok, 1,
       "g", "None"},
      {"a missing driver file", "GONE.MDI", "Gone", "",
       "MW32 - Search for MDI.INI - passed\nMW35 - MDI.INI driver installation - failed\n"
       "MW37 - all music driver installation attempts failed\n",
       0, "g", "none"},
      {"no MDI.INI", "", "", "",
       "MW36 - Search for MDI.INI - failed\nMW37 - all music driver installation attempts failed\n", 0, "g", "none"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from a reset library and an empty sound folder, so no driver or MDI.INI
    // from an earlier case is found.
    ResetSoundLibrary();
    std::filesystem::remove_all(root_ / "sound");
    putMusicDat();
    if (!c.driver.empty()) putMdi(c.driver, c.device, c.file);
    // Where no driver was installed, the device is shown as "none", whatever MDI.INI named.
    EXPECT_EQ(startMusic(), frame(kSearch + c.messages, c.able, c.shownDevice));
    EXPECT_EQ(GetMusicInstalled(), c.able);
    EXPECT_EQ(GetMusicAble(), c.able);
    EXPECT_STREQ(_MusicType, c.type);
    EXPECT_EQ(GetMusicDriver() != nullptr, c.able == 1);
    EXPECT_EQ(GetSongHandle() != nullptr, c.able == 1);
    // Without digital sound the kit lives only as long as the music does.
    EXPECT_EQ(AIL_started(), c.able == 1);
    // FreeAudio must also stop the kit when music had started it, which the next check confirms.
    FreeAudio();
    EXPECT_FALSE(AIL_started());
  }
}

TEST_F(MusicTest, TheEnvironmentDriverComesBeforeMdiIniAndItsFailureEndsTheChoice) {
  putMusicDat();
  putMdi("MPU401.MDI", "From the file");
  put("sound/SAMPLE.AD", "instruments");
  put("sound/SBPRO2.MDI", "d");
  // The fields are read as the driver file, the I/O address in hex, the IRQ and, fifth, the 16-bit
  // DMA channel. The checks below confirm 0x388, 7 and 5.
  setenv("MDMUSIC", "SBPRO2.MDI 388 7 1 5", 1);
  // SAMPLE.AD exists, so only sample.opl is reported missing. The environment driver wins over
  // MDI.INI's MPU401.MDI, and its "f" type follows from the FM driver.
  const std::string music = "MW25 - Init Music\nMW27 - sample.opl not found\nMW29 - MDMUSIC environment active\n"
                            "MW31 - MDMUSIC environment driver installation - passed\n"
                            "MW40 - musicf bank allocation - allocation successful\nMW41 - Init music completed\n";
  EXPECT_EQ(startMusic(), frame(music, 1, "SBPRO2.MDI"));
  EXPECT_EQ(_MusicInstallChoice.IO.IO, 0x388);
  EXPECT_EQ(_MusicInstallChoice.IO.IRQ, 7);
  EXPECT_EQ(_MusicInstallChoice.IO.DMA_16_bit, 5);
  // The instrument file found decides the prefix handed to the kit.
  EXPECT_STREQ(AIL_GTL_filename_prefix(), "sound/SAMPLE");
  FreeAudio();

  ResetSoundLibrary();
  setenv("MDMUSIC", "NOSUCH.MDI 330 2 1 5", 1);
  // An environment driver that fails ends the choice there: MDI.INI is never searched, music is
  // off and the kit is not started.
  EXPECT_EQ(startMusic(), frame("MW25 - Init Music\nMW27 - sample.opl not found\nMW29 - MDMUSIC environment active\n"
                                "MW30 - MDMUSIC environment driver installation - failed\n",
                                0, "none"));
  EXPECT_FALSE(AIL_started());
}

TEST_F(MusicTest, BankAllocationFailuresTurnMusicOffAndTheAwe32TypeFallsBackToGeneralMidi) {
  putMdi("MPU401.MDI", "MPU");
  // No MUSIC.DAT.
  EXPECT_EQ(startMusic(), frame(std::string(kSearch) + "MW32 - Search for MDI.INI - passed\n"
                                "MW34 - MDI.INI driver installation - passed\n"
                                "MW40 - musicg bank allocation - no music.dat\n",
                                0, "MPU"));
  // Bank allocation failing leaves no music driver behind, even though the driver itself
  // installed.
  EXPECT_EQ(GetMusicDriver(), nullptr);
  // Loading switched off: no allocation, and music is installed all the same.
  ResetSoundLibrary();
  EXPECT_EQ(startMusic(1), frame(std::string(kSearch) + "MW32 - Search for MDI.INI - passed\n"
                                 "MW34 - MDI.INI driver installation - passed\nMW40 - LoadMusic Disabled\n"
                                 "MW41 - Init music completed\n",
                                 1, "MPU"));
  capture();
  // With loading switched off, music counts as installed, yet each load is refused with its own
  // message.
  EXPECT_EQ(LoadMusic(0), 1);
  EXPECT_EQ(captured(), "MW48 - load music bank 0\nMW53 - load music bank - failed - LoadMusic Disabled = 0\n");
  FreeAudio();

  // The AWE32 type with its font: banks of type "w" are missing, so the second try takes "g".
  const char* gm = "/usr/share/sounds/sf2/FluidR3_GM.sf2";
  if (access(gm, R_OK) != 0) GTEST_SKIP() << "no General MIDI sound font at " << gm << " to stand as the AWE32 font";
  ResetSoundLibrary();
  putMusicDat();
  putMdi("SBAWE32.MDI", "AWE32");
  // The General MIDI font is linked in under the name the AWE32 path looks for.
  std::filesystem::create_symlink(gm, root_ / "sound" / "Marrowin.sbk");
  EXPECT_EQ(startMusic(), frame(std::string(kSearch) + "MW32 - Search for MDI.INI - passed\n"
                                "MW34 - MDI.INI driver installation - passed\nMW38 - awe32 soundfont loaded\n"
                                "MW40 - musicw bank allocation - not present in music.dat\n"
                                "MW40A - musicg bank allocation - allocation successful\n"
                                "MW41 - Init music completed\n",
                                1, "AWE32"));
  // The fallback rewrites the type to "g", so later loads take general MIDI banks.
  EXPECT_STREQ(_MusicType, "g");
  EXPECT_EQ(_Awe32SoundfontLoaded, 1);
  FreeAudio();
  // FreeAudio clears the loaded-font flag.
  EXPECT_EQ(_Awe32SoundfontLoaded, 0);
}

// ---- Banks ---------------------------------------------------------------------------------

TEST_F(MusicTest, LoadMusicRefusesAndLoadsWithItsMessages) {
  putMdi("MPU401.MDI", "MPU");
  // Banks 0 and 2 complete; bank 1 is counted for "g" but has no "g" entry.
  tools::MusicDatBank second;
  // Only slot 1 is filled, so this bank is counted in the directory for "g" but has no "g" entry
  // to allocate from.
  second[1] = bank()[1];
  put("sound/MUSIC.DAT", tools::musicDat({bank(), second, bank()}));
  startMusic();
  ASSERT_EQ(GetMusicInstalled(), 1);
  capture();
  EXPECT_EQ(LoadMusic(3), 1);
  EXPECT_EQ(LoadMusic(1), 1);
  EXPECT_EQ(LoadMusic(0), 0);
  EXPECT_EQ(captured(), "MW48 - load music bank 3\nMW49 - load music bank - failed - bank not found\n"
                        "MW48 - load music bank 1\nMW50 - load music bank - failed - cannot allocate\n"
                        "MW48 - load music bank 0\nMW51 - load music bank - passed\n");
  EXPECT_EQ(GetNumberOfSongs(), 3);
  ULONG length = 0;
  // Songs are numbered from 1 to the bank's count, 3 here; 0 and 4 give null. A null length
  // pointer is accepted.
  ASSERT_NE(SongImage(1, &length), nullptr);
  EXPECT_EQ(std::memcmp(SongImage(1, nullptr), "FORM", 4), 0);
  EXPECT_EQ(SongImage(0, nullptr), nullptr);
  EXPECT_EQ(SongImage(4, nullptr), nullptr);
  // The able flag is cleared by hand to show the refusal comes before the file is opened. With it
  // set again, a removed MUSIC.DAT gives its own failure.
  _MusicAble = 0;
  capture();
  EXPECT_EQ(LoadMusic(0), 1);
  _MusicAble = 1;
  std::filesystem::remove(root_ / "sound" / "MUSIC.DAT");
  EXPECT_EQ(LoadMusic(0), 1);
  EXPECT_EQ(captured(), "MW48 - load music bank 0\nMW53 - load music bank - failed - MusicAble = 0\n"
                        "MW48 - load music bank 0\nMW52 - load music bank - failed - no music.dat\n");
}

// ---- Playing -------------------------------------------------------------------------------

class MusicPlayTest : public MusicTest {
 protected:
  // Digital sound and music together, so that the songs go into the voices' mix.
  void startBoth(UBYTE disableDanger = 0) {
    putDriver();
    putSoundDat();
    putMdi("MPU401.MDI", "MPU");
    putMusicDat();
    AudioInitOptions o = options();
    // AbleFlags 3 starts digital sound and music together.
    o.AbleFlags = 3;
    o.DisableDangerMusic = disableDanger;
    start(o);
    ASSERT_EQ(GetSoundInstalled(), 1);
    ASSERT_EQ(GetMusicInstalled(), 1);
    capture();
    // The load's messages are captured and dropped so that tests see only their own output.
    ASSERT_EQ(LoadMusic(0), 0);
    captured();
  }
  // Moves the clock by `hundredths` and serves the kit.
  void advance(int hundredths) {
    for (int i = 0; i < hundredths; ++i) {
      // One tick is a hundredth of a second (CdTest adds 100 for a second). Serving after each
      // step lets the kit run at every tick, not once at the end.
      host->ticks += 1;
      pc::audio::serve();
    }
  }
  static int64_t energy(const std::vector<int16_t>& v, size_t from = 0) {
    // The sum of absolute sample values from `from` on; 0 means every one of those samples is
    // silent.
    int64_t e = 0;
    for (size_t i = from; i < v.size(); ++i) e += std::abs(int(v[i]));
    return e;
  }
};

TEST_F(MusicPlayTest, ASongPlaysThroughTheNullDeviceIntoItsWavAndStopsWithStopMusic) {
  startBoth();
  const auto wav = root_ / "music.wav";
  ASSERT_TRUE(pc::audio::startWav(wav.string()));
  pc::audio::keepMix(true);
  PlaySong(1);
  EXPECT_EQ(_SongCurrentlyPlaying, 1);
  EXPECT_EQ(AIL_sequence_status(GetSongHandle()), SEQ_PLAYING);
  PlaySong(1);  // asked again while it plays: it goes on
  advance(150);
  // 1.5 s at 120 ticks a second is 180. The check asks for at least 170, leaving room for timing.
  EXPECT_GE(AIL_sequence_position(GetSongHandle()), 170);  // 1.5 s at 120 ticks a second
  const size_t stoppedAt = pc::audio::keptMix().size();
  StopMusic();
  EXPECT_EQ(_SongCurrentlyPlaying, 0);
  EXPECT_EQ(AIL_sequence_status(GetSongHandle()), SEQ_DONE);
  advance(50);
  pc::audio::stopWav();
  const auto& mix = pc::audio::keptMix();
  ASSERT_GT(mix.size(), stoppedAt);
  // After the stop nothing sounds at all: no voice plays and every note was cut.
  EXPECT_EQ(energy(mix, stoppedAt), 0);
  std::ifstream in(wav, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(bytes.size(), 44u);
  // The WAV has a 44-byte header followed by 16-bit samples, so (bytes − 44) / 2 is its sample
  // count.
  EXPECT_EQ((bytes.size() - 44) / 2, mix.size()) << "the WAV holds the whole mix";
  // Without an audible font the song plays but adds nothing to the mix. Only the checks that need
  // sound are skipped, after the silence and length checks have run.
  if (!AIL_MDI_driver_audible(GetMusicDriver()))
    GTEST_SKIP() << "no General MIDI sound font installed (scripts/deps.sh installs fluid-soundfont-gm): "
                    "the song played silently";
  EXPECT_GT(energy(mix), 0);
  std::vector<int16_t> fromWav((bytes.size() - 44) / 2);
  std::memcpy(fromWav.data(), bytes.data() + 44, fromWav.size() * 2);
  EXPECT_GT(energy(fromWav), 0) << "the WAV is not silent";
  EXPECT_EQ(fromWav, mix);
}

TEST_F(MusicPlayTest, SongsOutsideTheBankAndMusicSwitchedOffPlayNothing) {
  startBoth();
  // With three songs in bank 0, songs 0 and 4 lie outside it and nothing starts.
  for (UWORD song : {0, 4}) {
    PlaySong(song);
    EXPECT_EQ(_SongCurrentlyPlaying, 0);
  }
  _MusicActive = 0;
  PlaySong(1);
  EXPECT_EQ(_SongCurrentlyPlaying, 0);
  _MusicActive = 1;
  PlaySong(2);
  PlaySong(3);  // the other song takes its place
  EXPECT_EQ(_SongCurrentlyPlaying, 3);
  SetMusicMasterVolume(64);
  EXPECT_EQ(AIL_XMIDI_master_volume(GetMusicDriver()), 64);
  // 128 is not taken: the master volume stays at 64.
  SetMusicMasterVolume(128);
  EXPECT_EQ(GetCurrentMusicMasterVolume(), 64);
}

TEST_F(MusicPlayTest, TheDangerLayerFadesTickByTick) {
  startBoth();
  PlaySong(2);
  ASSERT_EQ(_DangerMusicAble, 1);
  EXPECT_EQ(_DangerMusicVolume, 0);
  // The count is taken first so that the fade's own timer can be seen coming and going.
  const int timersBefore = AIL_timer_count();
  FadeDangerMusic(1, 30);
  EXPECT_EQ(_DangerMusicFadeActive, 1);
  EXPECT_EQ(AIL_timer_count(), timersBefore + 1);
  // Up by 30 a tick of the 20 Hz timer, the last step stopping at 127; the fade ends there.
  for (int expected : {30, 60, 90, 120, 127}) {
    fadeTicks(1);
    EXPECT_EQ(_DangerMusicVolume, expected);
  }
  EXPECT_EQ(_DangerMusicFadeActive, 0);
  EXPECT_EQ(AIL_timer_count(), timersBefore);
  fadeTicks(3);
  EXPECT_EQ(_DangerMusicVolume, 127);
  // Down by 50: 77, 27, then 0 ends it.
  FadeDangerMusic(-1, 50);
  // 27 − 50 would go below zero, so the volume stops at 0 and the fade ends.
  for (int expected : {77, 27, 0}) {
    fadeTicks(1);
    EXPECT_EQ(_DangerMusicVolume, expected);
  }
  EXPECT_EQ(_DangerMusicFadeActive, 0);
  // A fade turned round while it runs keeps its timer and takes the new step at the next tick.
  FadeDangerMusic(1, 100);
  fadeTicks(1);
  EXPECT_EQ(_DangerMusicVolume, 100);
  // Turning the fade round adds no timer. The next tick steps down by 40 from 100.
  FadeDangerMusic(-1, 40);
  EXPECT_EQ(AIL_timer_count(), timersBefore + 1);
  fadeTicks(1);
  EXPECT_EQ(_DangerMusicVolume, 60);
  // StopMusic in the middle of a fade resets the danger state and releases the timer.
  StopMusic();
  EXPECT_EQ(_DangerMusicAble, 0);
  EXPECT_EQ(_DangerMusicFadeActive, 0);
  EXPECT_EQ(_CurrentDangerMusicFadeDirection, 1);
  EXPECT_EQ(_DangerMusicVolume, 0);
  // After the stop, the change amount reads 255 and the direction reads 1 again.
  EXPECT_EQ(_DangerMusicVolumeChange, 255);
  EXPECT_EQ(AIL_timer_count(), timersBefore);
  // After StopMusic no song plays, so the fade is not started.
  FadeDangerMusic(1, 30);  // no song: nothing
  EXPECT_EQ(_DangerMusicFadeActive, 0);
}

TEST_F(MusicPlayTest, DangerMusicSwitchedOffNeverFades) {
  // A DisableDangerMusic of 1 leaves the danger layer not able once a song starts, so no fade ever
  // runs.
  startBoth(1);
  PlaySong(2);
  EXPECT_EQ(_DangerMusicAble, 0);
  FadeDangerMusic(1, 30);
  fadeTicks(2);
  EXPECT_EQ(_DangerMusicVolume, 0);
  EXPECT_EQ(_DangerMusicFadeActive, 0);
}

// The placeholder installation's AWE32 font plays the songs by itself, without the machine's
// General MIDI font.
TEST_F(MusicPlayTest, TheAwe32TypePlaysWithThePlaceholderFontAlone) {
  // The font path named here does not exist, so any sound must come from the font the placeholder
  // installation writes.
  setenv("SOLTARIX_SOUNDFONT", "/nonexistent/none.sf2", 1);
  // Writes the placeholder installation, its AWE32 banks and font included, into the test root.
  ASSERT_TRUE(tools::writeMusicData(root_.string()));
  putMdi("SBAWE32.MDI", "Sound Blaster AWE32");
  putDriver();
  putSoundDat();
  AudioInitOptions o = options();
  o.AbleFlags = 3;
  capture();
  InitAudio(&o);
  const std::string out = captured();
  EXPECT_NE(out.find("MW38 - awe32 soundfont loaded\nMW40 - musicw bank allocation - allocation successful\n"
                     "MW41 - Init music completed\n"),
            std::string::npos)
      << out;
  ASSERT_EQ(GetMusicInstalled(), 1);
  // With the font loaded and "w" banks present, the type stays "w" with no fallback to "g".
  EXPECT_STREQ(_MusicType, "w");
  capture();
  ASSERT_EQ(LoadMusic(0), 0);
  captured();
  EXPECT_EQ(GetNumberOfSongs(), 3);
  ASSERT_TRUE(AIL_MDI_driver_audible(GetMusicDriver()));
  pc::audio::keepMix(true);
  PlaySong(3);
  // One second of play must leave sound in the mix.
  advance(100);
  EXPECT_GT(energy(pc::audio::keptMix()), 0);
  pc::audio::keepMix(false);
  FreeAudio();
  EXPECT_EQ(_Awe32SoundfontLoaded, 0);
}

}  // namespace

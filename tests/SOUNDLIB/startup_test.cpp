// Sound start-up: the progress messages of each driver choice, the sound-type step-down, and the
// bounds on the start-up record and the driver choice.
#include <cstring>

#include "SOUNDLIB/sound_fixture.h"
#include "platform/devices/sbmixer.h"

namespace {

// The four lines every start-up prints before choosing a driver; the type 1622 in the last line is
// the default that options() puts in the start-up record.
const char* const kHead = "MW1  - MA   1\nMW2  - SA   1\nMW3  - Init sound\nMW4  - Default sound type -  1622\n";

// Each case starts from a reset library, an empty sound folder and no MDSOUND. It then compares
// the whole message text, so a missing, extra or reordered line fails. The installed, active and
// driver results must all agree with the case's installed value.
TEST_F(SoundTest, DriverChoicesPrintTheirMessages) {
  struct Case {
    const char* what;
    // Runs after the sound folder is removed, so it writes every file and variable its case needs.
    void (*prepare)(SoundTest&);
    const char* messages;  // after the common head
    // The expected value of both GetSoundInstalled and GetSoundActive; nonzero also means a driver
    // handle is returned.
    UBYTE installed;
  };
  // When MDSOUND is set, DIG.INI is not read: a valid DIG.INI beside a missing MDSOUND driver
  // still ends at MW9. A 300-character driver name fails in the same way.
  const Case cases[] = {
      {"DIG.INI with its driver", [](SoundTest& t) { t.putDriver(); t.putSoundDat(); },
       "MW11 - Search for DIG.INI - passed   \nMW13 - DIG.INI driver installation - passed\n"
       "MW18 - determine sound type to be loaded\n"
       "MW19 - 1622  Sound Data size = 22526   - allocation successful\nMW24 - Init sound completed\n"
       "MW54 - MA   0\nMW55 - SA   1\nMW56 - music driver = \nMW57 - sound driver = Test Card\n",
       1},
      {"DIG.INI naming no driver", [](SoundTest& t) { t.put("sound/DIG.INI", tools::digIni("nOnE", "None")); },
       "MW11 - Search for DIG.INI - passed   \nMW12 - user requests no sound in SETSOUND   \n"
       "MW54 - MA   0\nMW55 - SA   0\nMW56 - music driver = \nMW57 - sound driver = None\n",
       0},
      // The user's choice of no sound is the driver named "None"; a device of that name is only a name.
      {"DIG.INI with a driver for a device named None",
       [](SoundTest& t) { t.putDriver("None"); t.putSoundDat(); },
       "MW11 - Search for DIG.INI - passed   \nMW13 - DIG.INI driver installation - passed\n"
       "MW18 - determine sound type to be loaded\n"
       "MW19 - 1622  Sound Data size = 22526   - allocation successful\nMW24 - Init sound completed\n"
       "MW54 - MA   0\nMW55 - SA   1\nMW56 - music driver = \nMW57 - sound driver = None\n",
       1},
      {"no DIG.INI", [](SoundTest&) {},
       "MW15 - Search for DIG.INI - failed\nMW16 - all dig driver installation attempts failed\n"
       "MW54 - MA   0\nMW55 - SA   0\nMW56 - music driver = \nMW57 - sound driver = none\n",
       0},
      {"DIG.INI whose driver file is missing",
       [](SoundTest& t) { t.put("sound/DIG.INI", tools::digIni("GONE.DIG", "Gone")); },
       "MW11 - Search for DIG.INI - passed   \nMW14 - DIG.INI driver installation - \n"
       "MW16 - all dig driver installation attempts failed\n"
       "MW54 - MA   0\nMW55 - SA   0\nMW56 - music driver = \nMW57 - sound driver = none\n",
       0},
      {"MDSOUND naming a missing driver (DIG.INI not tried)",
       [](SoundTest& t) { t.putDriver(); setenv("MDSOUND", "NOPE.DIG 220 7 1 5", 1); },
       "MW8  - MDSOUND environment active\nMW9  - MDSOUND environment driver installation - failed\n"
       "MW54 - MA   0\nMW55 - SA   0\nMW56 - music driver = \nMW57 - sound driver = none\n",
       0},
      {"MDSOUND with an overlong driver name",
       [](SoundTest& t) { setenv("MDSOUND", (std::string(300, 'A') + " 220 7 1 5").c_str(), 1); },
       "MW8  - MDSOUND environment active\nMW9  - MDSOUND environment driver installation - failed\n"
       "MW54 - MA   0\nMW55 - SA   0\nMW56 - music driver = \nMW57 - sound driver = none\n",
       0},
      {"MDSOUND naming a driver",
       [](SoundTest& t) { t.putSoundDat(); t.put("sound/ENV.DIG", "d"); setenv("MDSOUND", "ENV.DIG 240 5 1 5", 1); },
       "MW8  - MDSOUND environment active\nMW10 - MDSOUND environment driver installation - passed\n"
       "MW18 - determine sound type to be loaded\n"
       "MW19 - 1622  Sound Data size = 22526   - allocation successful\nMW24 - Init sound completed\n"
       "MW54 - MA   0\nMW55 - SA   1\nMW56 - music driver = \nMW57 - sound driver = ENV.DIG\n",
       1},
  };
  // The reset, the unset of MDSOUND and the folder removal keep one case's driver, variable or
  // SOUND.DAT from reaching the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetSoundLibrary();
    unsetenv("MDSOUND");
    // Only the sound folder under the fixture's temporary root is removed; the rest of drive C:
    // stays.
    std::filesystem::remove_all(root_ / "sound");
    c.prepare(*this);
    AudioInitOptions o = options();
    capture();
    InitAudio(&o);
    EXPECT_EQ(captured(), std::string(kHead) + c.messages);
    EXPECT_EQ(GetSoundInstalled(), c.installed);
    EXPECT_EQ(GetSoundActive(), c.installed);
    EXPECT_EQ(GetSoundDriver() != nullptr, c.installed != 0);
    if (!c.installed) {
      EXPECT_FALSE(AIL_started()) << "music is not able: the kit is shut down";
    }
  }
  // Counted over all cases together: in those where start-up failed, the kit was shut down and
  // nothing called it afterwards.
  EXPECT_EQ(AIL_calls_while_down(), 0);
}

// With type 0 start-up stops at MW6 before any driver search, and the sound driver name is empty
// rather than "none".
TEST_F(SoundTest, NoSamplesRequestedTurnsSoundOff) {
  AudioInitOptions o = options(0);
  capture();
  InitAudio(&o);
  EXPECT_EQ(captured(), "MW1  - MA   1\nMW2  - SA   1\nMW3  - Init sound\nMW4  - Default sound type -  0\n"
                        "MW6  - No samples requested  \n"
                        "MW54 - MA   0\nMW55 - SA   0\nMW56 - music driver = \nMW57 - sound driver = \n");
}

// The messages are only printed when DEBUG_MW_AUDIO is set, but _SoundProgressMessage still keeps
// the last one written, MW57.
TEST_F(SoundTest, MessagesStayQuietWithoutTheDebugVariable) {
  unsetenv("DEBUG_MW_AUDIO");
  putDriver();
  putSoundDat();
  AudioInitOptions o = options();
  capture();
  InitAudio(&o);
  EXPECT_EQ(captured(), "");
  EXPECT_STREQ(_SoundProgressMessage, "MW57 - sound driver = Test Card\n");
}

// The listed types, read from these traces, are 1644, 1640, 1622, 1610, 822, 811 and 800. Each
// missing one steps to the next lower, and 0 follows the last.
TEST_F(SoundTest, SoundTypeStepsDownToTheBanksPresent) {
  putDriver();
  putSoundDat();  // only 1622
  struct Case {
    UWORD type;
    const char* tries;
    UWORD result;
  };
  const Case cases[] = {
      {1644,
       "MW19 - 1644 - not present in sound.dat\nMW19 - 1640 - not present in sound.dat\n"
       "MW19 - 1622  Sound Data size = 22526   - allocation successful\n",
       1622},
      // A type that is not listed steps to the next lower listed type.
      {1630, "MW19 - 1630 - not present in sound.dat\nMW19 - 1622  Sound Data size = 22526   - allocation successful\n",
       1622},
      {1611,
       "MW19 - 1611 - not present in sound.dat\nMW19 - 1610 - not present in sound.dat\n"
       "MW19 - 822 - not present in sound.dat\nMW19 - 811 - not present in sound.dat\n"
       "MW19 - 800 - not present in sound.dat\n",
       0},
      // Below the lowest listed type comes 0.
      {700, "MW19 - 700 - not present in sound.dat\n", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    ResetSoundLibrary();
    AudioInitOptions o = options(c.type);
    capture();
    InitAudio(&o);
    std::string out = captured();
    // The tried types run from the first MW19 up to MW24 on success, or up to MW20 when no type
    // was found. For 1611 the slice ends at MW20 after five tries.
    size_t from = out.find("MW19"), to = out.find(c.result ? "MW24" : "MW20");
    ASSERT_NE(from, std::string::npos);
    ASSERT_NE(to, std::string::npos);
    EXPECT_EQ(out.substr(from, to - from), c.tries);
    EXPECT_EQ(_SoundType, c.result);
    // Sound counts as installed only when some type's banks were found.
    EXPECT_EQ(GetSoundInstalled(), c.result ? 1 : 0);
  }
}

// Without SOUND.DAT the type search fails at once with MW19 "no sound.dat", then MW20, and the
// close-out messages follow directly. The driver is released and the kit shut down without further
// calls.
TEST_F(SoundTest, MissingSoundDatGivesNoDigitalSoundAndTheDriverGoesBeforeTheKit) {
  putDriver();
  AudioInitOptions o = options();
  capture();
  InitAudio(&o);
  std::string out = captured();
  EXPECT_NE(out.find("MW18 - determine sound type to be loaded\nMW19 - 1622 - no sound.dat\n"
                     "MW20 - cannot allocate for digital samples\nMW54"),
            std::string::npos)
      << out;
  EXPECT_EQ(GetSoundAble(), 0);
  EXPECT_EQ(GetSoundDriver(), nullptr);
  EXPECT_FALSE(AIL_started());
  EXPECT_EQ(AIL_calls_while_down(), 0) << "nothing is called in a kit already shut down";
}

TEST_F(SoundTest, StartUpRecordIsBounded) {
  putDriver();
  putSoundDat();
  AudioInitOptions o = options();
  // 40 voices are asked for, but the pool holds 32, so the last voice is _sample_id[31].
  o.MaxSamples = 40;
  std::string longPath(150, 'x');
  // A path too long for the library's record is refused whole rather than cut, and the value from
  // options() stays.
  o.SoundDriverPath = longPath.c_str();  // would be cut: refused, the default stays
  start(o);
  EXPECT_EQ(GetLastSampleInfoStructure(), &_sample_id[31]) << "more voices than the pool are not asked for";
  EXPECT_STREQ(_SoundDriverPath, "sound");
  EXPECT_EQ(GetSoundInstalled(), 1);

  // The same bound holds for the INI path: the refused path leaves "sound", from which
  // "sound/DIG.INI" is built.
  ResetSoundLibrary();
  o = options();
  o.IniPath = longPath.c_str();
  start(o);
  EXPECT_STREQ(_FullDIG_INIPath, "sound/DIG.INI");
}

// The pool holds the voices the start-up record asks for, none for 0, at most its 32; a pool
// without voices plays nothing.
TEST_F(SoundTest, PoolHoldsTheVoicesAskedFor) {
  struct Case {
    UBYTE asked;
    int voices;
  };
  // Asking for 0 gives no voices, and anything above 32 gives 32.
  const Case cases[] = {{0, 0}, {1, 1}, {10, 10}, {32, 32}, {40, 32}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.asked));
    ResetSoundLibrary();
    putDriver();
    putSoundDat();
    AudioInitOptions o = options();
    o.MaxSamples = c.asked;
    start(o);
    ASSERT_EQ(GetSoundInstalled(), 1);
    // The voice count is last minus first plus one, so with no voices the last structure sits one
    // before the first.
    EXPECT_EQ(GetLastSampleInfoStructure() - GetFirstSampleInfoStructure() + 1, c.voices);
    capture();
    LoadSounds(0);
    captured();
    // PlaySample finds a voice only when the pool has one; an empty pool returns null even with
    // the bank loaded.
    EXPECT_EQ(PlaySample(1, 1, 127, 64, 100, 0, 1) != nullptr, c.voices > 0);
  }
}

// AIL_read_INI succeeds only with both DRIVER_NAME and DEVICE_NAME present and no line longer than
// it accepts; the 200-character device line fails.
TEST_F(SoundTest, DriverChoiceFileIsChecked) {
  putSoundDat();
  put("sound/TEST.DIG", "driver");
  struct Case {
    const char* what;
    std::string text;
    bool read;
  };
  const Case cases[] = {
      {"complete", "DRIVER_NAME=TEST.DIG\nDEVICE_NAME=Card\n", true},
      {"no device name", "DRIVER_NAME=TEST.DIG\n", false},
      {"no driver name", "DEVICE_NAME=Card\n", false},
      {"an overlong line", "DRIVER_NAME=TEST.DIG\nDEVICE_NAME=" + std::string(200, 'c') + "\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    put("sound/DIG.INI", c.text);
    AIL_INI ini;
    EXPECT_EQ(AIL_read_INI(&ini, "sound/DIG.INI") != 0, c.read);
  }
  // Keys may come in any order and may have blanks around "=", which are dropped from the value.
  // IO_ADDR is read as hex (240 gives 0x240) and IRQ as decimal.
  put("sound/DIG.INI", "IO_ADDR=240\nDRIVER_NAME=TEST.DIG\nIRQ=5\nDEVICE_NAME = My Card\n");
  AIL_INI ini;
  ASSERT_TRUE(AIL_read_INI(&ini, "sound/DIG.INI"));
  EXPECT_STREQ(ini.driver_name, "TEST.DIG");
  EXPECT_STREQ(ini.device_name, "My Card");
  EXPECT_EQ(ini.IO.IO, 0x240);
  EXPECT_EQ(ini.IO.IRQ, 5);
}

TEST_F(SoundTest, MasterVolumeAndTimerSlots) {
  putDriver();
  putSoundDat();
  start(options());
  // 128 and -1 both leave the volume at 127, the value it has after start-up.
  for (SLONG v : {128, -1, 127}) {
    SetSoundMasterVolume(v);
    EXPECT_EQ(GetCurrentSoundMasterVolume(), 127);
  }
  SetSoundMasterVolume(40);
  EXPECT_EQ(GetCurrentSoundMasterVolume(), 40);
  // The new level is passed on to the driver, not only kept in the library.
  EXPECT_EQ(AIL_digital_master_volume(GetSoundDriver()), 40);

  int before = AIL_timer_count();
  // Five timer slots, numbered 1 to 5, are handed out in order; the sixth request gets 0 and no
  // kit timer.
  for (SLONG slot = 1; slot <= 5; ++slot) EXPECT_EQ(SetupMarrowinSoundTimer(10, [](uint32_t) {}), slot);
  EXPECT_EQ(SetupMarrowinSoundTimer(10, [](uint32_t) {}), 0);
  // Slot 6 does not exist, so releasing it frees no kit timer.
  ReleaseMarrowinSoundTimer(6);
  EXPECT_EQ(AIL_timer_count(), before + 5);
  // Releasing slot 3 frees its kit timer, and the next request reuses the lowest free slot, 3.
  ReleaseMarrowinSoundTimer(3);
  EXPECT_EQ(AIL_timer_count(), before + 4);
  EXPECT_EQ(SetupMarrowinSoundTimer(10, [](uint32_t) {}), 3);

  // Switching sound off and on changes only the active flag; the driver stays installed.
  SwitchOffSound();
  EXPECT_EQ(GetSoundActive(), 0);
  SwitchOnSound();
  EXPECT_EQ(GetSoundActive(), 1);
}

// The Sound Blaster 16 mixer: with the flag and the driver at 220h, the voice level goes 3 and
// the MIDI level 2 steps of the master's 31 below it, per side, the tone flat (treble 60h, bass
// 80h); shutting down puts the user's settings back. Without the flag, or with the driver at
// another port, the mixer is not touched.
TEST_F(SoundTest, TheSoundBlaster16MixerIsLevelledAtStartAndPutBackAtTheEnd) {
  struct Case {
    const char* what;
    UBYTE flag;
    const char* mdsound;  // null: DIG.INI, whose driver is at 220h
    // Whether start-up should write the levelled values, rather than leave the user's.
    bool levelled;
  };
  const Case cases[] = {
      {"flag and driver at 220h", 1, nullptr, true},
      {"no flag", 0, nullptr, false},
      {"flag, driver at 240h", 1, "ENV.DIG 240 5 1 5", false},
  };
  // The user's settings: master left at level 31 (its low bits set too), right at level 1.
  const UBYTE regs[10] = {0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x44, 0x45, 0x46, 0x47};
  // Written to the mixer before each start, so start-up sees them as the user's settings and
  // FreeAudio can restore them.
  const UBYTE user[10] = {0xFF, 0x08, 0x48, 0x50, 0x58, 0x60, 0x20, 0x30, 0x40, 0x50};
  // Voice left 31 x 8 - 24 = 224, MIDI left 248 - 16 = 232; on the right 8 - 24 and 8 - 16
  // fall below 0 and give silence.
  const UBYTE levelled[10] = {0xFF, 0x08, 0xE0, 0x00, 0xE8, 0x00, 0x60, 0x60, 0x80, 0x80};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetSoundLibrary();
    unsetenv("MDSOUND");
    std::filesystem::remove_all(root_ / "sound");
    putDriver();
    putSoundDat();
    put("sound/ENV.DIG", "d");
    if (c.mdsound) setenv("MDSOUND", c.mdsound, 1);
    // The mixer state carries over between cases, so each case writes all ten registers again.
    for (int i = 0; i < 10; ++i) pc::sbmixer::setReg(regs[i], user[i]);
    // The flag that allows start-up to touch the mixer at all.
    ive_got_an_sb16 = c.flag;
    start(options());
    ASSERT_EQ(GetSoundInstalled(), 1);
    for (int i = 0; i < 10; ++i)
      EXPECT_EQ(pc::sbmixer::reg(regs[i]), c.levelled ? levelled[i] : user[i]) << "register " << std::hex << int(regs[i]);
    // In every case, levelled or not, shutting down leaves the mixer holding the user's values.
    FreeAudio();
    for (int i = 0; i < 10; ++i) EXPECT_EQ(pc::sbmixer::reg(regs[i]), user[i]) << "register " << std::hex << int(regs[i]);
  }
}

}  // namespace

// Sound start-up and shut-down: the start-up record, the digital driver choice (from the
// environment or DIG.INI; the MIDI driver's is with the music), the sound type that fits SOUND.DAT, the numbered progress
// messages, the switches, master volumes, timer slots and state getters.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "SOUNDLIB/sound.h"
#include "platform/ports.h"

// Holds the library's shared state and brings digital sound up and down. InitAudio copies the
// options into paths and flags, then InitSound starts the kit once, installs a digital driver
// (from the MDSOUND variable or DIG.INI), steps the sound type down until a SOUND.DAT bank can be
// allocated, and gives each pool voice a handle. Whichever facility fails or frees last shuts the
// kit, always uninstalling drivers first. Switches, volumes and timers act only when the flags
// allow, and progress lines are printed only when DEBUG_MW_AUDIO is set.
UBYTE _SoundInstalled = 0, _SoundAble = 1, _SoundActive = 1;
UBYTE _MusicInstalled = 0, _MusicAble = 1, _MusicActive = 1;
UWORD _SoundType = 0;
SLONG _SampleRate = 22050;
UBYTE SixteenBit = 1, _StereoSound = 1, _AutoScanForSoundHardware = 1, _MaxNumberOfSamples = 10;
SLONG _CurrentSoundMasterVolume = 127, _CurrentMusicMasterVolume = 127;
HDIGDRIVER _SoundDriver = nullptr;
AIL_INI _SoundInstallChoice, _MusicInstallChoice;
CBYTE _MusicType[4] = "g";
UBYTE _DisableLoadSounds = 0, _DisableLoadMusic = 0, _DisableDangerMusic = 0, _UseCurrentAwe32Soundfont = 0,
      _UseMultiMediaExtensions = 0, _AILStartupAlreadyInitiated = 0, _DebugAudio = 0;
CBYTE _FullDIG_INIPath[kSoundPathSize] = "sound/DIG.INI";
CBYTE _FullMDI_INIPath[kSoundPathSize] = "sound/MDI.INI";
CBYTE _SoundAndMusicDataPath[kSoundPathSize] = "sound";
CBYTE _SoundDriverPath[kSoundPathSize] = "sound";
CBYTE _SoundProgressMessage[256];
UBYTE ive_got_an_sb16 = 0;
SoundTimerInfo sound_timer[5];

namespace {

// The Sound Blaster 16 mixer registers the library changes, and their values before it did.
constexpr UBYTE kSb16Kept[8] = {0x32, 0x33, 0x34, 0x35, 0x44, 0x45, 0x46, 0x47};
// Filled by SetSb16Mixer in the order of kSb16Kept, so entry i belongs to register kSb16Kept[i];
// it means something only while sb16Changed is true.
UBYTE sb16Saved[8];
bool sb16Changed = false;

UBYTE sb16Read(UBYTE reg) {
  // The register index is written to the first port, and the value is read or written through the
  // second port.
  pc::outp(0x224, reg);
  return pc::inp(0x225);
}

void sb16Write(UBYTE reg, UBYTE value) {
  pc::outp(0x224, reg);
  pc::outp(0x225, value);
}

// A level `below` steps of 8 under the master's 5-bit level, in the register's top five bits. A
// quiet master (level 2 or less) gives silence rather than a level that wraps round to loud.
UBYTE sb16Under(UBYTE master, SLONG below) {
  // The master's top five bits are turned back into a step of 8 and then lowered. A master of 0xF8
  // gives 31*8 = 248, and 248 - 24 = 224 (0xE0). A master of 0x10 gives 16 - 24, which is
  // negative, so the result is 0.
  const SLONG v = SLONG(master >> 3) * 8 - below;
  return UBYTE(v < 0 ? 0 : v);
}

// The sound types in step-down order, with their sample rate and width.
struct SoundTypeRow {
  UWORD type;
  UBYTE sixteenBit;
  SLONG rate;
};
// The rows must stay in descending type order: NextLowerSoundType returns the first row below the
// given type, so 1621 gives 1620 and 1600 gives 822.
constexpr SoundTypeRow kSoundTypeTable[] = {
    {1644, 1, 44100}, {1640, 1, 44100}, {1622, 1, 22050}, {1620, 1, 22050}, {1611, 1, 11025},
    {1610, 1, 11025}, {822, 0, 22050},  {811, 0, 11025},  {800, 0, 11025},
};

// Copies a path into a fixed field; false (field untouched) when it would be cut.
bool copyPath(CBYTE* out, const CBYTE* format, const CBYTE* value) {
  // The path is formatted into a scratch buffer, so the field is written only once the whole path
  // is known to fit, terminator included.
  CBYTE tmp[kSoundPathSize];
  int n = std::snprintf(tmp, sizeof tmp, format, value);
  if (n < 0 || n >= kSoundPathSize) return false;
  std::memcpy(out, tmp, size_t(n) + 1);
  return true;
}

void startKit() {
  // The flag makes repeated starts harmless; it is the only record of whether the kit is running.
  if (_AILStartupAlreadyInitiated) return;
  AIL_startup();
  _AILStartupAlreadyInitiated = 1;
}

void shutKit() {
  if (!_AILStartupAlreadyInitiated) return;
  // Both drivers go before AIL_shutdown. The handles are cleared afterwards, so later frees or
  // getters never see a driver the kit has dropped.
  if (_SoundDriver) AIL_uninstall_DIG_driver(_SoundDriver);
  if (_MusicDriver) AIL_uninstall_MDI_driver(_MusicDriver);
  AIL_shutdown();
  _AILStartupAlreadyInitiated = 0;
  _SoundDriver = nullptr;
  _MusicDriver = nullptr;
  _SongHandle = nullptr;
}

void setName(AIL_INI& choice, const CBYTE* name) {
  // The name is passed as a "%s" argument, so a driver file name is never read as a format; a name
  // that is too long is cut to the field.
  std::snprintf(choice.device_name, sizeof choice.device_name, "%s", name);
}

// Digital sound off after a failed step; the kit is kept for MIDI music when that is able.
// The driver is uninstalled before the kit goes, never through a kit already shut down.
void soundOff() {
  if (_SoundDriver) {
    AIL_uninstall_DIG_driver(_SoundDriver);
    _SoundDriver = nullptr;
  }
  if (!_MusicAble) shutKit();
  _SoundAble = 0;
  _SoundActive = 0;
}

}  // namespace

void SoundKitStart() { startKit(); }
void SoundKitShutdown() { shutKit(); }

void SoundProgressLog(const CBYTE* message) {
  if (!_DebugAudio) return;
  std::fputs(message, stdout);
  std::fflush(stdout);
}

void SoundProgress(const CBYTE* format, ...) {
  va_list args;
  va_start(args, format);
  // The message is cut at 255 characters plus its terminator, and it is formatted even when
  // logging is off, so _SoundProgressMessage always holds the latest line.
  std::vsnprintf(_SoundProgressMessage, sizeof _SoundProgressMessage, format, args);
  va_end(args);
  SoundProgressLog(_SoundProgressMessage);
}

BOOL SoundTypeFormat(UWORD type, SLONG* rate, UBYTE* sixteenBit) {
  for (const auto& row : kSoundTypeTable)
    if (row.type == type) {
      // Either out-pointer may be null; only the non-null ones are written.
      if (rate) *rate = row.rate;
      if (sixteenBit) *sixteenBit = row.sixteenBit;
      return 1;
    }
  return 0;
}

UWORD NextLowerSoundType(UWORD type) {
  // A type between listed ones steps to the next lower listed type, so the step-down always ends.
  for (const auto& row : kSoundTypeTable)
    if (row.type < type) return row.type;
  return 0;
}

void SetupAudioOptionDefaults(AudioInitOptions* o) {
  if (!o) return;
  *o = AudioInitOptions{};
  o->IniPath = "Sound";
  o->SoundDriverPath = "Sound";
  o->SoundDataPath = "Sound";
  o->SoundType = 1622;
  o->AbleFlags = 3;
  o->MaxSamples = 10;
  o->StereoOption = 1;
  o->AutoScan = 1;
}

void InitAudio(AudioInitOptions* o) {
  if (!o) return;
  // Only the variable's presence counts, not its value.
  _DebugAudio = std::getenv("DEBUG_MW_AUDIO") ? 1 : 0;
  // The default paths are restored on every call, so paths from an earlier call never survive a
  // refused one.
  std::strcpy(_FullDIG_INIPath, "sound/DIG.INI");
  std::strcpy(_FullMDI_INIPath, "sound/MDI.INI");
  std::strcpy(_SoundAndMusicDataPath, "sound");
  std::strcpy(_SoundDriverPath, "sound");
  // A path that would be cut is refused: the default stays.
  if (o->IniPath) {
    CBYTE dig[kSoundPathSize], mdi[kSoundPathSize];
    // The two INI paths change together or not at all. An IniPath of 140 characters plus
    // "/DIG.INI" needs 148 bytes, more than the 144-byte field, so both stay at their defaults.
    if (copyPath(dig, "%s/DIG.INI", o->IniPath) && copyPath(mdi, "%s/MDI.INI", o->IniPath)) {
      std::strcpy(_FullDIG_INIPath, dig);
      std::strcpy(_FullMDI_INIPath, mdi);
    }
  }
  // If the path would be cut, the default copied above stays.
  if (o->SoundDataPath) copyPath(_SoundAndMusicDataPath, "%s", o->SoundDataPath);
  if (o->SoundDriverPath) copyPath(_SoundDriverPath, "%s", o->SoundDriverPath);

  // The pool holds 32 voices: more are not asked for.
  _MaxNumberOfSamples = o->MaxSamples > kMaxVoices ? UBYTE(kMaxVoices) : o->MaxSamples;
  _SoundType = o->SoundType;
  // These options can only clear the auto-scan and stereo flags, or set the disable flags. A value
  // left over from an earlier call stays until ResetSoundLibrary.
  if (o->AutoScan == 0) _AutoScanForSoundHardware = 0;
  if (o->StereoOption == 0) _StereoSound = 0;
  if (o->DisableDangerMusic == 1) _DisableDangerMusic = 1;
  if (o->DisableLoadSounds == 1) _DisableLoadSounds = 1;
  if (o->DisableLoadMusic == 1) _DisableLoadMusic = 1;
  if (o->UseCurrentAwe32Soundfont == 1) _UseCurrentAwe32Soundfont = 1;
  if (o->UseMultiMediaExtensions == 1) _UseMultiMediaExtensions = 1;

  // These lines report the able flags before AbleFlags narrows them, and MW54/MW55 report them
  // afterwards.
  SoundProgress("MW1  - MA   %d\n", _MusicAble);
  SoundProgress("MW2  - SA   %d\n", _SoundAble);
  if (!(o->AbleFlags & 1)) _MusicAble = 0;
  if (!(o->AbleFlags & 2)) _SoundAble = 0;

  // Timers are set up after sound and music, because InitAllMarrowinSoundTimers does nothing
  // unless one of them is installed. The mixer comes last, because it reads the port of the
  // installed driver's choice.
  InitSound();
  InitMusic();
  InitAllMarrowinSoundTimers();
  if (o->InitStreamedSound == 1) InitStreamedSound();
  if (o->InitRedbookAudio == 1)
    InitRedbook();
  else
    _CDAble = 0;
  SetSb16Mixer();

  SoundProgress("MW54 - MA   %d\n", _MusicAble);
  SoundProgress("MW55 - SA   %d\n", _SoundAble);
  SoundProgress("MW56 - music driver = %s\n", _MusicInstallChoice.device_name);
  SoundProgress("MW57 - sound driver = %s\n", _SoundInstallChoice.device_name);
}

void SetSb16Mixer() {
  // Both master levels and all eight kept registers are read before any write, so RestoreSb16Mixer
  // can put back exactly what the card held.
  if (!ive_got_an_sb16 || _SoundInstallChoice.IO.IO != 0x220) return;
  const UBYTE left = sb16Read(0x30), right = sb16Read(0x31);
  for (int i = 0; i < 8; ++i) sb16Saved[i] = sb16Read(kSb16Kept[i]);
  sb16Changed = true;
  sb16Write(0x32, sb16Under(left, 24));
  sb16Write(0x33, sb16Under(right, 24));
  sb16Write(0x34, sb16Under(left, 16));
  sb16Write(0x35, sb16Under(right, 16));
  sb16Write(0x44, 0x60);
  sb16Write(0x45, 0x60);
  sb16Write(0x46, 0x80);
  sb16Write(0x47, 0x80);
}

void RestoreSb16Mixer() {
  // Restores at most once per change; a second call does nothing.
  if (!sb16Changed) return;
  for (int i = 0; i < 8; ++i) sb16Write(kSb16Kept[i], sb16Saved[i]);
  sb16Changed = false;
}

void InitSound() {
  if (!_SoundAble) return;
  SoundProgress("MW3  - Init sound\n");
  SoundProgress("MW4  - Default sound type -  %d\n", _SoundType);
  // Type 0 means no samples are wanted. The kit is shut only when it is running and music cannot
  // use it.
  if (_SoundType == 0) {
    if (!_MusicAble && _AILStartupAlreadyInitiated) {
      shutKit();
      SoundProgress("MW5  - No samples requested - AIL shutdown\n");
    }
    SoundProgress("MW6  - No samples requested  \n");
    _SoundAble = 0;
    _SoundActive = 0;
    return;
  }
  startKit();
  AIL_set_preference(9, 0);
  AIL_set_preference(0, 200);
  AIL_set_preference(8, 1);
  AIL_set_preference(1, 22050);
  AIL_set_preference(3, 100);
  AIL_set_preference(4, _MaxNumberOfSamples + 5);
  AIL_set_preference(5, 127);
  AIL_set_preference(6, 655);
  AIL_set_preference(7, _StereoSound ? 1 : 0);
  if (!_AutoScanForSoundHardware) AIL_set_preference(17, 0);
  AIL_set_driver_directory(_SoundDriverPath);

  // A set MDSOUND takes precedence over DIG.INI, and DIG.INI is not read at all.
  if (const CBYTE* env = std::getenv("MDSOUND")) {
    SoundProgress("MW8  - MDSOUND environment active\n");
    CBYTE file[64] = {};
    AIL_IO_PARMS io;
    unsigned port = 0;
    int irq = -1, dma8 = -1, dma16 = -1;
    // The driver's file name is read with a width limit.
    int got = std::sscanf(env, "%63s %x %d %d %d", file, &port, &irq, &dma8, &dma16);
    io.IO = SLONG(port);
    io.IRQ = irq;
    io.DMA_8_bit = dma8;
    io.DMA_16_bit = dma16;
    // An empty or blank variable leaves got below 1, so the install is treated as failed.
    _SoundDriver = got >= 1 ? AIL_install_DIG_driver_file(file, &io) : nullptr;
    if (!_SoundDriver) {
      SoundProgress("MW9  - MDSOUND environment driver installation - failed\n");
      setName(_SoundInstallChoice, "none");
      soundOff();
      return;
    }
    // The choice records the port, so SetSb16Mixer can check for 220h.
    setName(_SoundInstallChoice, file);
    _SoundInstallChoice.IO = io;
    SoundProgress("MW10 - MDSOUND environment driver installation - passed\n");
  } else {
    bool installed = false;
    if (AIL_read_INI(&_SoundInstallChoice, _FullDIG_INIPath)) {
      SoundProgress("MW11 - Search for DIG.INI - passed   \n");
      // The comparison ignores case, so "none" or "NONE" also turns sound off.
      if (strcasecmp(_SoundInstallChoice.driver_name, "None") == 0) {
        SoundProgress("MW12 - user requests no sound in SETSOUND   \n");
        soundOff();
        return;
      }
      // Here a return of zero means the driver was installed.
      if (AIL_install_DIG_INI(&_SoundInstallChoice, &_SoundDriver) == 0) {
        SoundProgress("MW13 - DIG.INI driver installation - passed\n");
        installed = true;
      } else {
        _SoundDriver = nullptr;
        SoundProgress("MW14 - DIG.INI driver installation - \n");
        setName(_SoundInstallChoice, "none");
      }
    } else {
      setName(_SoundInstallChoice, "none");
      SoundProgress("MW15 - Search for DIG.INI - failed\n");
    }
    if (!installed) {
      SoundProgress("MW16 - all dig driver installation attempts failed\n");
      soundOff();
      return;
    }
  }

  SoundProgress("MW18 - determine sound type to be loaded\n");
  // When loading is disabled, no bank is allocated and the requested type is kept as it is.
  if (_DisableLoadSounds)
    SoundProgress("MW19 - LoadSounds disabled\n");
  else
    DetermineSoundType();
  if (_SoundType == 0) {
    SoundProgress("MW20 - cannot allocate for digital samples\n");
    setName(_SoundInstallChoice, "none");
    soundOff();
    return;
  }
  // A type that is not in the table leaves the earlier rate and width unchanged.
  SoundTypeFormat(_SoundType, &_SampleRate, &SixteenBit);

  ResetVoicePool();
  // The pool is inclusive: 10 voices end at _sample_id + 9, and 0 voices end on the record before
  // the first.
  _end_sample_id = _sample_id + (SLONG(_MaxNumberOfSamples) - 1);
  for (SampleInfo* s = _sample_id; s <= _end_sample_id; ++s) {
    s->SampleHandle = AIL_allocate_sample_handle(_SoundDriver);
    s->FadeState = 0;
    s->UserFlag = 0;
  }
  _SoundInstalled = 1;
  SoundProgress("MW24 - Init sound completed\n");
  SetSoundMasterVolume(_CurrentSoundMasterVolume);
}

void DetermineSoundType() {
  // Each round either returns or moves to a strictly lower listed type, which reaches 0, so the
  // loop ends. Results of 0 and -2 step down, and any other negative result other than -1 also
  // steps down without a message.
  for (;;) {
    SoundProgress("MW19 - %d", _SoundType);
    SLONG r = AllocateSoundBankMemory(_SoundType);
    if (r > 0) {
      SoundProgress(" - allocation successful\n");
      return;
    }
    if (r == -1) {
      SoundProgress(" - no sound.dat\n");
      _SoundType = 0;
      return;
    }
    if (r == 0) SoundProgress(" - cannot allocate\n");
    if (r == -2) SoundProgress(" - not present in sound.dat\n");
    _SoundType = NextLowerSoundType(_SoundType);
    if (_SoundType == 0) return;
  }
}

void FreeSound() {
  if (!_SoundInstalled) return;
  StopAllSamples();
  // The handles are forgotten, but the pool's extent is kept.
  for (SampleInfo* s = _sample_id; s <= _end_sample_id; ++s) s->SampleHandle = nullptr;
  // While music is installed, the digital driver and the kit stay, because MIDI needs the kit.
  if (!_MusicInstalled) {
    // The driver goes before the kit.
    if (_SoundDriver) AIL_uninstall_DIG_driver(_SoundDriver);
    _SoundDriver = nullptr;
    shutKit();
  }
  DeInitSoundBank();
  _SoundAble = _SoundActive = _SoundInstalled = 0;
}

void SwitchOffSound() {
  // Voices are stopped before the active flag drops, so nothing keeps sounding while sound is
  // switched off.
  if (!(_SoundInstalled && _SoundAble && _SoundActive)) return;
  StopAllSamples();
  _SoundActive = 0;
}

void SwitchOnSound() {
  if (_SoundInstalled && _SoundAble && !_SoundActive) _SoundActive = 1;
}

void SetSoundMasterVolume(SLONG volume) {
  // Volumes run from 0 to 127. A value equal to the current one, or out of range, leaves the
  // driver alone.
  if (!_SoundAble || !_SoundInstalled || volume == _CurrentSoundMasterVolume || volume < 0 || volume > 127) return;
  AIL_set_digital_master_volume(_SoundDriver, volume);
  _CurrentSoundMasterVolume = volume;
}

void SetMusicMasterVolume(SLONG volume) {
  if (!_MusicAble || !_MusicInstalled || volume == _CurrentMusicMasterVolume || volume < 0 || volume > 127) return;
  AIL_set_XMIDI_master_volume(_MusicDriver, volume);
  _CurrentMusicMasterVolume = volume;
}

void InitAllMarrowinSoundTimers() {
  if (!_SoundInstalled && !_MusicInstalled) return;
  // A handle of -1 together with inUse 0 marks a free slot.
  for (auto& t : sound_timer) t = SoundTimerInfo{-1, 0};
}

SLONG SetupMarrowinSoundTimer(UWORD frequency, AILTIMERCB callback) {
  if (!_SoundInstalled && !_MusicInstalled) return 0;
  // Returns a slot number from 1 to 5, or 0 on failure. With slots 1 and 2 taken, index 2 is used
  // and 3 is returned, and that number is what ReleaseMarrowinSoundTimer takes.
  for (SLONG i = 0; i < 5; ++i) {
    if (sound_timer[i].inUse) continue;
    HTIMER h = AIL_register_timer(callback);
    // A failed registration leaves the slot free and ends the search.
    if (h < 0) return 0;
    AIL_set_timer_frequency(h, frequency);
    AIL_start_timer(h);
    sound_timer[i] = SoundTimerInfo{h, 1};
    return i + 1;
  }
  return 0;
}

void ReleaseMarrowinSoundTimer(SLONG slot) {
  // Zero, out-of-range numbers and slots already released are ignored, so a double release is
  // harmless.
  if (slot < 1 || slot > 5 || !sound_timer[slot - 1].inUse) return;
  AIL_release_timer_handle(sound_timer[slot - 1].handle);
  sound_timer[slot - 1] = SoundTimerInfo{-1, 0};
}

UWORD GetNumberOfSamples() { return _NumberOfSamples; }
UBYTE GetSoundAble() { return _SoundAble; }
UBYTE GetMusicAble() { return _MusicAble; }
UBYTE GetSoundActive() { return _SoundActive; }
UBYTE GetMusicActive() { return _MusicActive; }
UBYTE GetSoundInstalled() { return _SoundInstalled; }
UBYTE GetMusicInstalled() { return _MusicInstalled; }
UBYTE GetStereoSound() { return _StereoSound; }
UWORD GetNumberOfSongs() { return _NumberOfSongs; }
SLONG GetCurrentSoundMasterVolume() { return _CurrentSoundMasterVolume; }
SLONG GetCurrentMusicMasterVolume() { return _CurrentMusicMasterVolume; }
HDIGDRIVER GetSoundDriver() { return _SoundDriver; }
HMDIDRIVER GetMusicDriver() { return _MusicDriver; }
HSEQUENCE GetSongHandle() { return _SongHandle; }
SampleInfo* GetFirstSampleInfoStructure() { return _sample_id; }
SampleInfo* GetLastSampleInfoStructure() { return _end_sample_id; }
SWORD GetSelected95MidiDevice() { return 0; }
UBYTE GetCDSpeed(BBOOL test) { return test ? CDSpeedTest(nullptr) : 0; }


void ResetSoundLibrary() {
  // The streamed voice is freed while the kit still runs.
  if (_StreamedSoundAble) FreeStreamedSound();  // its voice goes before the kit
  // Unlike shutKit, the flag and handles are cleared with the rest of the state below.
  if (_AILStartupAlreadyInitiated) {
    if (_SoundDriver) AIL_uninstall_DIG_driver(_SoundDriver);
    if (_MusicDriver) AIL_uninstall_MDI_driver(_MusicDriver);
    AIL_shutdown();
  }
  _SoundInstalled = 0, _SoundAble = 1, _SoundActive = 1;
  _MusicInstalled = 0, _MusicAble = 1, _MusicActive = 1;
  _SoundType = 0;
  _SampleRate = 22050;
  SixteenBit = 1, _StereoSound = 1, _AutoScanForSoundHardware = 1, _MaxNumberOfSamples = 10;
  _CurrentSoundMasterVolume = 127, _CurrentMusicMasterVolume = 127;
  _SoundDriver = nullptr;
  _SoundInstallChoice = AIL_INI{};
  _MusicInstallChoice = AIL_INI{};
  std::strcpy(_MusicType, "g");
  _DisableLoadSounds = _DisableLoadMusic = _DisableDangerMusic = _UseCurrentAwe32Soundfont = 0;
  _UseMultiMediaExtensions = _AILStartupAlreadyInitiated = _DebugAudio = 0;
  _SoundProgressMessage[0] = 0;
  for (auto& t : sound_timer) t = SoundTimerInfo{-1, 0};
  // The bank, music, voice and CD state are reset after the flags and drivers are cleared.
  DeInitSoundBank();
  ResetMusicState();
  ResetVoicePool();
  ResetCDFront();
  _StreamedSoundAble = 0;
  _MixedPanReportFirst = 0;
  ive_got_an_sb16 = 0;
  // The saved mixer values are dropped without being written back to the card.
  sb16Changed = false;
}

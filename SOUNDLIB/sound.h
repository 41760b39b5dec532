// The sound library: start-up and driver choice, switches and master volumes, timer slots,
// sample banks from SOUND.DAT, the voice pool with its fades, CD audio and streamed sound. Every
// facility has installed, able and active flags; an operation silently does nothing unless its
// facility has all three. Results are 0 or 1 or small negative codes; nothing here is fatal.
#pragma once
#include "LIBRARY7/GENERAL/lqtypes.h"
#include "platform/drivers/ail.h"

// ---- Start-up ------------------------------------------------------------------------------

struct AudioInitOptions {
  const CBYTE* IniPath;          // directory of DIG.INI and MDI.INI
  const CBYTE* SoundDriverPath;  // directory of the driver files
  const CBYTE* SoundDataPath;    // directory of SOUND.DAT and MUSIC.DAT
  UWORD SoundType;
  UWORD AbleFlags;  // bit 0: MIDI music wanted, bit 1: digital sound wanted
  SWORD SelectedWin95MidiDevice;
  SWORD SelectedWin95WaveDevice;
  UBYTE MaxSamples;
  UBYTE StereoOption;
  UBYTE AutoScan;
  UBYTE DisableDangerMusic;
  UBYTE DisableLoadSounds;
  UBYTE DisableLoadMusic;
  UBYTE UseCurrentAwe32Soundfont;
  UBYTE UseMultiMediaExtensions;
  UBYTE InitStreamedSound;
  UBYTE InitRedbookAudio;
};

constexpr SLONG kSoundPathSize = 144;
constexpr SLONG kMaxVoices = 32;

void SetupAudioOptionDefaults(AudioInitOptions* o);
void InitAudio(AudioInitOptions* o);
void FreeAudio();
void InitSound();
void InitMusic();
void DetermineSoundType();
void FreeSound();
void FreeMusic();
void SoundProgressLog(const CBYTE* message);
// Formats a progress message into _SoundProgressMessage (bounded) and logs it.
void SoundProgress(const CBYTE* format, ...) __attribute__((format(printf, 1, 2)));
void SwitchOffSound();
void SwitchOnSound();
void SetSoundMasterVolume(SLONG volume);
void SetMusicMasterVolume(SLONG volume);
void InitAllMarrowinSoundTimers();
SLONG SetupMarrowinSoundTimer(UWORD frequency, AILTIMERCB callback);
void ReleaseMarrowinSoundTimer(SLONG slot);
// The sample rate and width of a sound type; false for a type that is not in the table.
BOOL SoundTypeFormat(UWORD type, SLONG* rate, UBYTE* sixteenBit);
// The next lower listed sound type (0 below the lowest).
UWORD NextLowerSoundType(UWORD type);

UWORD GetNumberOfSamples();
UBYTE GetSoundAble();
UBYTE GetMusicAble();
UBYTE GetSoundActive();
UBYTE GetMusicActive();
UBYTE GetSoundInstalled();
UBYTE GetMusicInstalled();
UBYTE GetStereoSound();
UWORD GetNumberOfSongs();
SLONG GetCurrentSoundMasterVolume();
SLONG GetCurrentMusicMasterVolume();
HDIGDRIVER GetSoundDriver();
HMDIDRIVER GetMusicDriver();
HSEQUENCE GetSongHandle();
struct SampleInfo;
SampleInfo* GetFirstSampleInfoStructure();
SampleInfo* GetLastSampleInfoStructure();
SWORD GetSelected95MidiDevice();
UBYTE GetCDSpeed(BBOOL test);

extern UBYTE _SoundInstalled, _SoundAble, _SoundActive;
extern UBYTE _MusicInstalled, _MusicAble, _MusicActive;
extern UWORD _SoundType;
extern SLONG _SampleRate;
extern UBYTE SixteenBit, _StereoSound, _AutoScanForSoundHardware, _MaxNumberOfSamples;
extern SLONG _CurrentSoundMasterVolume, _CurrentMusicMasterVolume;
extern HDIGDRIVER _SoundDriver;
extern HMDIDRIVER _MusicDriver;
extern HSEQUENCE _SongHandle;
extern AIL_INI _SoundInstallChoice, _MusicInstallChoice;
extern CBYTE _MusicType[4];
extern UBYTE _DisableLoadSounds, _DisableLoadMusic, _DisableDangerMusic, _UseCurrentAwe32Soundfont,
    _UseMultiMediaExtensions, _AILStartupAlreadyInitiated, _DebugAudio;
extern CBYTE _FullDIG_INIPath[kSoundPathSize], _FullMDI_INIPath[kSoundPathSize],
    _SoundAndMusicDataPath[kSoundPathSize], _SoundDriverPath[kSoundPathSize];
extern CBYTE _SoundProgressMessage[256];
// Set by a program that wants its Sound Blaster 16 mixer levelled at start-up (neither program
// does). With it and the digital driver at port 220h, InitAudio sets the voice and MIDI levels
// below the master level and a flat tone, and FreeAudio puts the card's own settings back.
extern UBYTE ive_got_an_sb16;
void SetSb16Mixer();
void RestoreSb16Mixer();

struct SoundTimerInfo {
  HTIMER handle;
  UBYTE inUse;
};
extern SoundTimerInfo sound_timer[5];

// Starts the kit once, for whichever facility needs it first.
void SoundKitStart();
// Shuts the kit down when it was started (its driver first).
void SoundKitShutdown();
// Restores the library's state to its initial values (a fresh program; tests).
void ResetSoundLibrary();
void ResetCDFront();

// ---- Sample banks --------------------------------------------------------------------------

constexpr SLONG kSoundTypes = 9;
struct SoundBankSizes {
  SLONG dataSize;
  SLONG tableSize;
};
extern SoundBankSizes sound_bank_size_info[kSoundTypes];
extern SLONG largest_dat_size, largest_tab_size;
extern UBYTE* _SfxData;
extern UBYTE* _Sfx;
extern UBYTE* _EndSfxs;
extern UWORD _NumberOfSamples;
extern UBYTE _CurrentSoundBank;
extern CBYTE full_sound_data_path[kSoundPathSize];

// A sample record of the bank table (32 bytes). The image offset becomes a linear address of
// the image in the data block when the bank is loaded; the image's length goes into the spare
// bytes so that the kit is handed a bounded image.
#pragma pack(push, 1)
struct SampleRecord {
  CBYTE name[18];
  SLONG offset;      // of the image in the data block; after loading its linear address
  ULONG imageSize;   // set at loading: bytes from the image to the end of the data block
  UBYTE spare[6];
};
#pragma pack(pop)
static_assert(sizeof(SampleRecord) == 32);

SLONG SoundTypeIndex(UWORD type);  // 0..8, or -1
SLONG AllocateSoundBankMemory(UWORD type);
UBYTE LoadSounds(UBYTE bank);  // 0 loaded, 1 not
void DeInitSoundBank();
// The image of bank sample n (1.._NumberOfSamples) and its length; null when there is none.
const UBYTE* SampleImage(SWORD n, ULONG* length);
// Music banks in MUSIC.DAT (types "f", "r", "g", "w"); the same results as the sample banks.
extern SoundBankSizes music_bank_size_info[4];
extern UBYTE* _MusicData;
extern UBYTE* _Music;
extern UBYTE* _EndMusic;
extern UWORD _NumberOfSongs, _SongCurrentlyPlaying;
extern CBYTE full_music_data_path[kSoundPathSize];
SLONG AllocateMusicBankMemory();
UBYTE LoadMusic(UWORD bank);  // 0 loaded, 1 not
void DeInitMusicBank();
// The image of song n (1.._NumberOfSongs) of the loaded bank and its room; null when none.
const UBYTE* SongImage(SWORD n, ULONG* length);
// Plays song n of the loaded bank from its start, over and over, with its danger layer silent.
// Asking for the song that plays changes nothing.
void PlaySong(UWORD song);
void StopMusic();
// The danger layer of a song: MIDI channels 11 to 16 (from index 10), brought in (direction 1)
// or out (-1) by `change` volume steps at each tick of a 20 Hz timer, from 0 to 127 or back.
constexpr UBYTE kFirstDangerChannel = 10;
void FadeDangerMusic(SBYTE direction, UBYTE change);
void cbdangermusicfade(uint32_t user);
extern UBYTE _DangerMusicAble, _DangerMusicFadeActive;
extern HTIMER _DangerMusicFadeHandle;
extern SBYTE _CurrentDangerMusicFadeDirection;
extern SLONG _DangerMusicVolume;
extern UBYTE _DangerMusicVolumeChange;
SLONG LoadAwe32Soundfont(const CBYTE* prefix);  // 1 loaded
void FreeAwe32Soundfont();
extern CBYTE _CurrentAwe32SoundfontPrefix[16];
extern UBYTE _Awe32SoundfontLoaded;
void ResetMusicState();

// ---- Voice pool ----------------------------------------------------------------------------

// Owner keys are pointer-wide: an object's address is never cut.
typedef uintptr_t SoundSourceID;

struct SampleInfo {
  HSAMPLE SampleHandle;
  SLONG SampleVolume;
  UWORD SamplePitch;
  UWORD SamplePan;
  UWORD FadeToVolume;
  SoundSourceID SourceID;
  SWORD SampleNumber;
  UBYTE FadeState;  // 0 none, 1 up, 2 down
  UBYTE FadeStopFlag;
  UBYTE FadeStep;
  UBYTE UserFlag;
  UBYTE SampleType;
};
// The pool: the voices from _sample_id to _end_sample_id inclusive (room for kMaxVoices); an
// empty pool ends on the record before its first voice.
extern SampleInfo* const _sample_id;
extern SampleInfo* _end_sample_id;

SampleInfo* PlaySample(SoundSourceID SourceID, SWORD SampleNumber, ULONG volume, ULONG pan, UWORD pitch,
                       SBYTE loops, UBYTE type);
// Plays a sound file image of `length` bytes held in memory (the speech buffer).
SampleInfo* PlaySampleFromAddress(SoundSourceID SourceID, SWORD SampleNumber, SLONG volume, SLONG pan,
                                  UWORD pitch, SBYTE loops, UBYTE type, const void* image, ULONG length);
void StopSample(SoundSourceID SourceID, SWORD SampleNumber);
BBOOL IsSamplePlaying(SoundSourceID SourceID, SWORD SampleNumber, HSAMPLE handle);
void SetSamplePitch(SoundSourceID SourceID, SWORD SampleNumber, SWORD pitch);
void SetSampleVolume(SoundSourceID SourceID, SWORD SampleNumber, SWORD volume);
void SetSamplePan(SoundSourceID SourceID, SWORD SampleNumber, UWORD pan);
void FadeSample(SoundSourceID SourceID, SWORD SampleNumber, SWORD volume, UBYTE speed, UBYTE stop);
void StopAllSampleFadeTimers();
void StopAllSamples();
void PlaySampleList(SWORD s1, SWORD s2, SWORD s3, SWORD s4, SWORD s5, SWORD s6, SWORD s7, SWORD s8);
void StopSampleQueueList();
void cbfadesample(uint32_t user);
extern HTIMER sample_fade_handle;
extern UBYTE samples_currently_fading, switch_off_sample_fade_timer, a_sample_is_fading;
void ResetVoicePool();

// ---- CD audio ------------------------------------------------------------------------------

struct CDTime {
  SLONG minutes, seconds, frames;
};
extern UBYTE _CDAble;
extern SBYTE InitialCDVolume;
extern UWORD CurrentCDTrack;
extern ULONG TrackLength;
extern ULONG CDCountdown;
extern UBYTE CDTimerActive;
void InitRedbook();
void PlayCDTrack(UWORD track);
void PlayCDChunk(CDTime start, CDTime length);
void PlayCDFromTrack(UWORD track);
void PauseCD();
void ResumeCD();
void StopCD();
SLONG NumCDTracks();
void CDTrackInfo(UWORD track, CDTime* next, CDTime* start);
SLONG CDAudioStatus();
UBYTE IsCDPlaying();
ULONG GetCDCountdown();
UBYTE GetCDAble();
SLONG CDTrackPlaying();
void SetCDVolume(UBYTE volume);
UBYTE GetCDVolume();
SLONG ConvertCDTime(CDTime t);
CDTime ConvertDOSCDTime(ULONG sectors);
CDTime CDHeadPosition();
void FreeCD();
void cbCDCountdown(uint32_t user);

// ---- Streamed sound ------------------------------------------------------------------------

extern UBYTE _StreamedSoundAble;
// The credits program's build of the mixed-pair monitor reports the pan as it stands before a
// buffer is mixed (its line with a blank before the line end); the game's reports it after.
extern UBYTE _MixedPanReportFirst;
void InitStreamedSound();
void FreeStreamedSound();
void PlayStreamedSample(const CBYTE* path, UWORD type, SLONG loops, SLONG flags);
void MonitorStreamedSoundTrack();
void StopStreamedSample();
void SwitchOffStreamedSound();
void SwitchOnStreamedSound();
BBOOL StreamedSampleFinished();
void SetStreamedSampleVolume(SLONG volume);
ULONG GetStreamedSoundPosition();
void SetStreamedSoundPosition(ULONG position);
void SwapStreamedSoundTrack(UBYTE track, UBYTE rate);
UBYTE CDSpeedTest(const CBYTE* path);
// The first file under `directory`, searched depth first, whose name matches the DOS pattern and
// that holds at least 5,242,880 bytes, as a path in a static buffer; null when there is none.
const CBYTE* findfirstfile(const CBYTE* directory, const CBYTE* pattern);

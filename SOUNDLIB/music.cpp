// The music half of the sound library: the MIDI driver choice (MDMUSIC or MDI.INI) and the music
// type it implies, the music banks of MUSIC.DAT (trailer in the order f, r, g, w, directory in the
// order g, r, f, w), the one song handle, playing and stopping songs, the danger-music layer
// faded in and out by a 20 Hz timer, and the AWE32 sound font. Neither program switches MIDI
// music on (their able flags leave it off); the library works the same with it on.
#include <cstdio>
#include <cstring>

#include <cstdlib>
#include <strings.h>

#include "SOUNDLIB/bankfile.h"
#include "SOUNDLIB/sound.h"
#include "kal/smemory.h"
#include "platform/dos/files.h"
#include "platform/memory.h"

// Runs the MIDI music side. InitMusic installs a driver from MDMUSIC or MDI.INI, picks the music
// type from the driver and calls AllocateMusicBankMemory, which sizes one data block and one table
// block from MUSIC.DAT's 36-byte trailer. LoadMusic finds a bank through the directory, and
// load_music_bank reads it with the shared BankReadBlock and BankTableValid checks. PlaySong
// starts one song on the single sequence handle. FadeDangerMusic moves the expression of the
// danger channels with a 20 Hz timer whose callback releases itself at the fade's end. FreeMusic
// and musicOff undo the set-up and shut the kit down only when digital sound no longer needs it.
SoundBankSizes music_bank_size_info[4];
UBYTE* _MusicData = nullptr;
UBYTE* _Music = nullptr;
UBYTE* _EndMusic = nullptr;
UWORD _NumberOfSongs = 0;
// 0 while no song plays; otherwise the 1-based song number.
UWORD _SongCurrentlyPlaying = 0;
CBYTE full_music_data_path[kSoundPathSize];
UBYTE _DangerMusicAble = 0, _DangerMusicFadeActive = 0;
HTIMER _DangerMusicFadeHandle = -1;
// +1 fades the danger layer in, -1 fades it out.
SBYTE _CurrentDangerMusicFadeDirection = 1;
SLONG _DangerMusicVolume = 0;
// Step added to the danger volume on each fade tick, at most 127 once a fade is asked for.
UBYTE _DangerMusicVolumeChange = 255;
// Room for 15 characters and the terminator.
CBYTE _CurrentAwe32SoundfontPrefix[16] = "Marrowin";
UBYTE _Awe32SoundfontLoaded = 0;
HMDIDRIVER _MusicDriver = nullptr;
HSEQUENCE _SongHandle = nullptr;

namespace {

constexpr SLONG kTrailerSize = 36;  // four size pairs and the directory offset
constexpr SLONG kEntryBlock = 64;   // four 16-byte entries of one bank
// Sizes of the allocated blocks, less 256 bytes; they are the limits on the unpacked song data and
// table.
SLONG largest_music_size = 0, largest_song_table = 0;
SLONG loaded_music_size = 0;  // unpacked bytes of the loaded bank's song images

// The music type's place in the trailer ("f", "r", "g", "w") and in the directory ("g", "r",
// "f", "w"); -1 for an unknown type.
SLONG trailerIndex() {
  // OR with 0x20 folds an upper-case letter to lower case, so 'G' and 'g' match.
  switch (_MusicType[0] | 0x20) {
    case 'f': return 0;
    case 'r': return 1;
    case 'g': return 2;
    case 'w': return 3;
    default: return -1;
  }
}
SLONG directoryIndex() {
  // Trailer index to directory place: f goes from 0 to 2, r stays at 1, g goes from 2 to 0, and w
  // stays at 3.
  static const SLONG fromTrailer[4] = {2, 1, 0, 3};
  SLONG t = trailerIndex();
  return t < 0 ? -1 : fromTrailer[t];
}

void freeMusicBlocks() {
  if (_MusicData) LqMemoryFree(_MusicData);
  if (_Music) LqMemoryFree(_Music);
  _MusicData = _Music = _EndMusic = nullptr;
}

BBOOL load_music_bank(TqFileHandle h, SLONG d, SLONG fileLength) {
  UBYTE block[kEntryBlock];
  if (LqFileRead(h, block, kEntryBlock) != kEntryBlock) return 0;
  // d picks this type's 16-byte entry among the four.
  const UBYTE* e = block + 16 * d;
  ULONG tableOffset = ULONG(BankRead32(e)), dataOffset = ULONG(BankRead32(e + 4));
  ULONG tableSize = ULONG(BankRead32(e + 8)), dataSize = ULONG(BankRead32(e + 12));
  if (dataOffset == 0xFFFFFFFFu) return 0;
  // No song can start while the bank is loaded; a bank whose memory was never allocated fails with
  // music left not able.
  _MusicAble = 0;
  // _MusicAble stays 0 here, so LoadMusic refuses from then on until something sets it again.
  if (!_MusicData || !_Music) return 0;
  std::memset(_MusicData, 0, size_t(largest_music_size) + 256);
  std::memset(_Music, 0, size_t(largest_song_table) + 256);
  _NumberOfSongs = 0;
  _EndMusic = _Music;
  // The data is read first, because the table check needs the data's unpacked length.
  SLONG data = BankReadBlock(h, fileLength, dataOffset, dataSize, _MusicData, ULONG(largest_music_size) + 256,
                             ULONG(largest_music_size));
  SLONG table = data < 0 ? -1
                         : BankReadBlock(h, fileLength, tableOffset, tableSize, _Music,
                                         ULONG(largest_song_table) + 256, ULONG(largest_song_table));
  // Music is able again once the reads are done, whether or not the table passes.
  _MusicAble = 1;
  if (table < 0 || !BankTableValid(_Music, table, data)) return 0;
  _EndMusic = _Music + table;
  // Record 0 is the header: a 160-byte table holds five records and so four songs.
  _NumberOfSongs = UWORD(table / 32 - 1);
  // SongImage bounds every song offset by this unpacked length.
  loaded_music_size = data;
  // Every song is handed to the song handle once, in turn (the kit checks each image).
  for (UWORD n = 1; n <= _NumberOfSongs; ++n) {
    ULONG length = 0;
    const UBYTE* image = SongImage(SWORD(n), &length);
    if (_SongHandle && image) AIL_init_sequence(_SongHandle, image, 0, length);
  }
  _MusicAble = 1;
  return 1;
}

}  // namespace

SLONG AllocateMusicBankMemory() {
  CBYTE path[kSoundPathSize + 16];
  int n = std::snprintf(path, sizeof path, "%s/MUSIC.DAT", _SoundAndMusicDataPath);
  // Returns -1 for a path too long for full_music_data_path or no file, -2 for no trailer, an
  // unknown type or out-of-range sizes, 0 for a failed allocation, and 1 once allocated.
  if (n < 0 || n >= kSoundPathSize) return -1;
  std::memcpy(full_music_data_path, path, size_t(n) + 1);
  TqFileHandle h = LqFileOpen(full_music_data_path, Lq_FILE_MODE_READ_ONLY);
  if (h == -1) return -1;
  SLONG length = LqFileSeek(h, 0, Lq_FILE_SEEK_END);
  UBYTE trailer[kTrailerSize - 4];
  bool read = length >= kTrailerSize && BankReadAt(h, length - kTrailerSize, trailer, sizeof trailer);
  LqFileClose(h);
  if (!read) return -2;
  for (SLONG i = 0; i < 4; ++i)
    music_bank_size_info[i] = SoundBankSizes{BankRead32(trailer + 8 * i), BankRead32(trailer + 8 * i + 4)};
  SLONG t = trailerIndex();
  if (t < 0) return -2;
  SoundBankSizes s = music_bank_size_info[t];
  // Sizes must be positive and at most 8 MiB of data and 1 MiB of table.
  if (s.dataSize <= 0 || s.tableSize <= 0 || s.dataSize > (8 << 20) || s.tableSize > (1 << 20)) return -2;
  // The old blocks go only after the new sizes pass.
  freeMusicBlocks();
  largest_music_size = s.dataSize;
  largest_song_table = s.tableSize;
  _MusicData = static_cast<UBYTE*>(LqMemoryAlloc(ULONG(s.dataSize) + 256));
  _Music = static_cast<UBYTE*>(LqMemoryAlloc(ULONG(s.tableSize) + 256));
  if (!_MusicData || !_Music) {
    freeMusicBlocks();
    return 0;
  }
  std::memset(_MusicData, 0, size_t(s.dataSize) + 256);
  std::memset(_Music, 0, size_t(s.tableSize) + 256);
  return 1;
}

// Returns 0 when the bank loads and 1 on any refusal or failure; unlike LoadSounds, it reloads a
// bank that is already loaded.
UBYTE LoadMusic(UWORD bank) {
  SoundProgress("MW48 - load music bank %d\n", bank);
  if (!_MusicInstalled) {
    SoundProgress("MW53 - load music bank - failed - music not installed\n");
    return 1;
  }
  if (!_MusicAble) {
    SoundProgress("MW53 - load music bank - failed - MusicAble = 0\n");
    return 1;
  }
  if (_DisableLoadMusic) {
    SoundProgress("MW53 - load music bank - failed - LoadMusic Disabled = 0\n");
    return 1;
  }
  // The song playing from the old bank stops before its memory is cleared.
  StopMusic();
  TqFileHandle h = LqFileOpen(full_music_data_path, Lq_FILE_MODE_READ_ONLY);
  if (h == -1) {
    SoundProgress("MW52 - load music bank - failed - no music.dat\n");
    return 1;
  }
  SLONG length = LqFileSeek(h, 0, Lq_FILE_SEEK_END);
  UBYTE word[4], counts[8];
  SLONG d = directoryIndex();
  SLONG dir = length >= kTrailerSize && BankReadAt(h, length - 4, word, 4) ? BankRead32(word) : -1;
  // Eight bytes of counts, two per type in directory order, come before the 64-byte entry blocks.
  // Bank b's block at dir + 8 + 64 × b must end before the trailer; bank 1's ends at dir + 136.
  bool found = d >= 0 && dir >= 0 && dir <= length - kTrailerSize - 8 && BankReadAt(h, dir, counts, 8) &&
               bank < (counts[2 * d] | counts[2 * d + 1] << 8) &&
               int64_t(dir) + 8 + int64_t(kEntryBlock) * (bank + 1) <= int64_t(length) - kTrailerSize;
  if (!found) {
    LqFileClose(h);
    SoundProgress("MW49 - load music bank - failed - bank not found\n");
    return 1;
  }
  // The position load_music_bank reads its 64-byte block from.
  LqFileSeek(h, dir + 8 + kEntryBlock * bank, Lq_FILE_SEEK_BEGINNING);
  BBOOL ok = load_music_bank(h, d, length);
  LqFileClose(h);
  if (!ok) {
    SoundProgress("MW50 - load music bank - failed - cannot allocate\n");
    return 1;
  }
  SoundProgress("MW51 - load music bank - passed\n");
  return 0;
}

void DeInitMusicBank() {
  freeMusicBlocks();
  _NumberOfSongs = 0;
  loaded_music_size = 0;
}

void StopMusic() {
  // With no song playing, nothing is reset, including the danger state.
  if (!_MusicInstalled || !_MusicAble || !_MusicActive || !_SongCurrentlyPlaying) return;
  // The fade timer is released only while a fade runs.
  if (_DangerMusicFadeActive && _DangerMusicFadeHandle >= 0) AIL_release_timer_handle(_DangerMusicFadeHandle);
  _DangerMusicFadeHandle = -1;
  _DangerMusicAble = 0;
  _DangerMusicFadeActive = 0;
  _CurrentDangerMusicFadeDirection = 1;
  _DangerMusicVolume = 0;
  _DangerMusicVolumeChange = 255;
  // A song that has already ended needs no stop.
  if (AIL_sequence_status(_SongHandle) != SEQ_DONE) {
    AIL_stop_sequence(_SongHandle);
    AIL_end_sequence(_SongHandle);
  }
  _SongCurrentlyPlaying = 0;
}

const UBYTE* SongImage(SWORD n, ULONG* length) {
  if (n < 1 || n > SWORD(_NumberOfSongs) || !_Music || !_MusicData) return nullptr;
  // Byte 18 of a record, after its 18-byte name, holds the image's offset in the data.
  SLONG offset = BankRead32(_Music + 32 * n + 18);
  if (offset < 0 || offset >= loaded_music_size) return nullptr;
  // The length is the room to the data's end: 6000 loaded bytes and offset 2500 give 3500.
  if (length) *length = ULONG(loaded_music_size - offset);
  return _MusicData + offset;
}

namespace {

bool musicUsable() { return _MusicInstalled && _MusicAble && _MusicActive; }

// The danger layer's loudness on its channels (the expression controller, so that the song's
// own channel volumes stay as the song sets them).
void setDangerChannels(SLONG volume) {
  // A control change (0xB0 | channel) for controller 11 goes to each channel from
  // kFirstDangerChannel to 15.
  for (UBYTE ch = kFirstDangerChannel; ch < 16; ++ch)
    AIL_send_channel_voice_message(_MusicDriver, _SongHandle, 0xB0 | ch, 11, volume);
}

void releaseDangerTimer() {
  if (_DangerMusicFadeHandle >= 0) AIL_release_timer_handle(_DangerMusicFadeHandle);
  _DangerMusicFadeHandle = -1;
  _DangerMusicFadeActive = 0;
}

}  // namespace

void PlaySong(UWORD song) {
  if (!musicUsable() || song < 1 || song > _NumberOfSongs) return;
  // The same song, still playing, is not restarted.
  if (song == _SongCurrentlyPlaying && AIL_sequence_status(_SongHandle) == SEQ_PLAYING) return;
  StopMusic();
  ULONG length = 0;
  const UBYTE* image = SongImage(SWORD(song), &length);
  // A song the kit refuses leaves nothing playing, with _SongCurrentlyPlaying at 0 from StopMusic.
  if (!image || !AIL_init_sequence(_SongHandle, image, 0, length)) return;
  AIL_set_sequence_loop_count(_SongHandle, 0);
  AIL_start_sequence(_SongHandle);
  _SongCurrentlyPlaying = song;
  // The danger layer starts silent; only a fade brings it in.
  _DangerMusicVolume = 0;
  _CurrentDangerMusicFadeDirection = 1;
  _DangerMusicVolumeChange = 255;
  // The danger layer can be faded only when it is not disabled.
  _DangerMusicAble = _DisableDangerMusic ? 0 : 1;
  setDangerChannels(0);
}

void FadeDangerMusic(SBYTE direction, UBYTE change) {
  if (!musicUsable() || !_SongCurrentlyPlaying || !_DangerMusicAble) return;
  // Only a direction of +1 or -1 with a nonzero step is taken; steps above 127 become 127.
  if ((direction != 1 && direction != -1) || change == 0) return;
  _CurrentDangerMusicFadeDirection = direction;
  _DangerMusicVolumeChange = change > 127 ? 127 : change;
  // A running fade picks up the new direction and step on its next tick, so no second timer is
  // registered.
  if (_DangerMusicFadeActive) return;
  _DangerMusicFadeHandle = AIL_register_timer(cbdangermusicfade);
  // Without a timer handle the fade does not start, and _DangerMusicFadeActive stays 0.
  if (_DangerMusicFadeHandle < 0) return;
  AIL_set_timer_frequency(_DangerMusicFadeHandle, 20);
  AIL_start_timer(_DangerMusicFadeHandle);
  _DangerMusicFadeActive = 1;
}

void cbdangermusicfade(uint32_t) {
  // The timer releases itself once the song, music or danger layer is gone.
  if (!musicUsable() || !_SongCurrentlyPlaying || !_DangerMusicAble) {
    releaseDangerTimer();
    return;
  }
  // A step of 10 upward from 0 reaches 120 on the 12th tick and is clamped to 127 on the 13th,
  // about 0.65 s at 20 Hz.
  SLONG v = _DangerMusicVolume + _CurrentDangerMusicFadeDirection * SLONG(_DangerMusicVolumeChange);
  v = v < 0 ? 0 : v > 127 ? 127 : v;
  _DangerMusicVolume = v;
  setDangerChannels(v);
  // The fade ends on the tick that reaches its end.
  if ((_CurrentDangerMusicFadeDirection > 0 && v == 127) || (_CurrentDangerMusicFadeDirection < 0 && v == 0))
    releaseDangerTimer();
}

// The AWE32 type's sound font "<data path>/<prefix>.sbk" goes to the MIDI driver's synthesiser;
// with _UseCurrentAwe32Soundfont the font already there is used and nothing is read.
SLONG LoadAwe32Soundfont(const CBYTE* prefix) {
  if (_UseCurrentAwe32Soundfont) {
    _Awe32SoundfontLoaded = 1;
    return 1;
  }
  // Any font loaded before is unloaded first.
  FreeAwe32Soundfont();
  // A new prefix is kept, cut to 15 characters; with no prefix, the current one is used again.
  if (prefix) std::snprintf(_CurrentAwe32SoundfontPrefix, sizeof _CurrentAwe32SoundfontPrefix, "%s", prefix);
  CBYTE path[kSoundPathSize + 32];
  int n = std::snprintf(path, sizeof path, "%s/%s.sbk", _SoundAndMusicDataPath, _CurrentAwe32SoundfontPrefix);
  // 0 for a path too long or a missing file.
  if (n < 0 || n >= kSoundPathSize || !pc::dos::fileExists(path)) return 0;
  if (!AIL_load_sound_font(_MusicDriver, path)) return 0;
  _Awe32SoundfontLoaded = 1;
  return 1;
}

void FreeAwe32Soundfont() {
  // A font used as found was not loaded here and is left alone.
  if (_UseCurrentAwe32Soundfont || !_Awe32SoundfontLoaded) return;
  AIL_unload_sound_font(_MusicDriver);
  _Awe32SoundfontLoaded = 0;
}

// ---- Start-up and shut-down --------------------------------------------------------------

namespace {

// Music off after a failed step: the driver and song handle go, then the kit unless digital
// sound is able.
void musicOff() {
  if (_SongHandle) AIL_release_sequence_handle(_SongHandle);
  _SongHandle = nullptr;
  if (_MusicDriver) AIL_uninstall_MDI_driver(_MusicDriver);
  _MusicDriver = nullptr;
  // The kit stays for digital sound while that is able.
  if (!_SoundAble) SoundKitShutdown();
  _MusicAble = 0;
  _MusicActive = 0;
}

void setMusicName(const CBYTE* name) {
  std::snprintf(_MusicInstallChoice.device_name, sizeof _MusicInstallChoice.device_name, "%s", name);
}

// The music type of a driver file: 'f', 'g', 'r', 'w', or 0 for a driver that is known by its
// kind only.
CBYTE musicTypeOfDriver(const CBYTE* file) {
  static const char* const kFm[] = {"ADLIB.MDI",    "ADLIBG.MDI", "OPL3.MDI",   "PAS.MDI", "PASPLUS.MDI",
                                    "SBLASTER.MDI", "SBPRO1.MDI", "SBPRO2.MDI", "ESFM.MDI"};
  static const char* const kGm[] = {"MPU401.MDI", "SNDSCAPE.MDI", "ULTRA.MDI"};
  // Names are compared whole, without regard to case.
  for (const char* f : kFm)
    if (!strcasecmp(file, f)) return 'f';
  for (const char* g : kGm)
    if (!strcasecmp(file, g)) return 'g';
  if (!strcasecmp(file, "SBAWE32.MDI")) return 'w';
  if (!strcasecmp(file, "MT32MPU.MDI")) return 'r';
  return 0;
}

// Reports the result codes of AllocateMusicBankMemory.
void allocationSuffix(SLONG r) {
  if (r > 0) SoundProgress(" - allocation successful\n");
  if (r == 0) SoundProgress(" - cannot allocate\n");
  if (r == -1) SoundProgress(" - no music.dat\n");
  if (r == -2) SoundProgress(" - not present in music.dat\n");
}

}  // namespace

void InitMusic() {
  // Music is set up only when it is able, and each failing step below ends in musicOff.
  if (!_MusicAble) return;
  SoundProgress("MW25 - Init Music\n");
  SoundKitStart();
  AIL_set_preference(11, 120);
  AIL_set_preference(12, 1);
  AIL_set_preference(13, 127);
  AIL_set_preference(14, 1);
  AIL_set_preference(15, 0);
  AIL_set_preference(16, 12);
  if (!_AutoScanForSoundHardware) AIL_set_preference(17, 0);
  AIL_set_driver_directory(_SoundDriverPath);

  // The FM instrument files are looked for; the synthesiser plays without them.
  CBYTE prefix[kSoundPathSize + 16], file[kSoundPathSize + 24];
  std::snprintf(prefix, sizeof prefix, "%s/SAMPLE", _SoundAndMusicDataPath);
  AIL_set_GTL_filename_prefix(prefix);
  std::snprintf(file, sizeof file, "%s.ad", prefix);
  if (!pc::dos::fileExists(file)) SoundProgress("MW26 - sample.ad not found\n");
  std::snprintf(file, sizeof file, "%s.opl", prefix);
  if (!pc::dos::fileExists(file)) SoundProgress("MW27 - sample.opl not found\n");

  // MDMUSIC holds the driver file, then a hexadecimal port, the IRQ and the 8- and 16-bit DMA
  // channels: "SBPRO2.MDI 220 7 1 5" gives port 0x220, IRQ 7 and DMA 1 and 5. Missing numbers stay
  // -1 (the port stays 0); only the name is required.
  if (const CBYTE* env = std::getenv("MDMUSIC")) {
    SoundProgress("MW29 - MDMUSIC environment active\n");
    CBYTE name[64] = {};
    AIL_IO_PARMS io;
    unsigned port = 0;
    int irq = -1, dma8 = -1, dma16 = -1;
    int got = std::sscanf(env, "%63s %x %d %d %d", name, &port, &irq, &dma8, &dma16);
    io.IO = SLONG(port);
    io.IRQ = irq;
    io.DMA_8_bit = dma8;
    io.DMA_16_bit = dma16;
    _MusicDriver = got >= 1 ? AIL_install_MDI_driver_file(name, &io) : nullptr;
    if (!_MusicDriver) {
      SoundProgress("MW30 - MDMUSIC environment driver installation - failed\n");
      setMusicName("none");
      musicOff();
      return;
    }
    std::snprintf(_MusicInstallChoice.driver_name, sizeof _MusicInstallChoice.driver_name, "%s", name);
    setMusicName(name);
    _MusicInstallChoice.IO = io;
    SoundProgress("MW31 - MDMUSIC environment driver installation - passed\n");
  } else {
    bool installed = false;
    if (AIL_read_INI(&_MusicInstallChoice, _FullMDI_INIPath)) {
      SoundProgress("MW32 - Search for MDI.INI - passed\n");
      // A driver named None is the user's choice of no music.
      if (strcasecmp(_MusicInstallChoice.driver_name, "None") == 0) {
        SoundProgress("MW33 - user requests no music in SETSOUND\n");
        musicOff();
        return;
      }
      // A result of 0 from AIL_install_MDI_INI is taken as success.
      if (AIL_install_MDI_INI(&_MusicInstallChoice, &_MusicDriver) == 0) {
        SoundProgress("MW34 - MDI.INI driver installation - passed\n");
        installed = true;
      } else {
        _MusicDriver = nullptr;
        SoundProgress("MW35 - MDI.INI driver installation - failed\n");
        setMusicName("none");
      }
    } else {
      setMusicName("none");
      SoundProgress("MW36 - Search for MDI.INI - failed\n");
    }
    if (!installed) {
      SoundProgress("MW37 - all music driver installation attempts failed\n");
      musicOff();
      return;
    }
  }

  _SongHandle = AIL_allocate_sequence_handle(_MusicDriver);
  // A known driver file fixes the type. Otherwise the driver's reported kind decides: General MIDI
  // becomes 'g', and OPL2 or OPL3 becomes 'f'.
  CBYTE type = musicTypeOfDriver(_MusicInstallChoice.driver_name);
  if (type == 0) {
    const SLONG kind = AIL_MDI_driver_type(_MusicDriver);
    type = kind == MDI_GENERAL_MIDI ? 'g' : kind == MDI_FM_OPL2 || kind == MDI_FM_OPL3 ? 'f' : 0;
  }
  if (type == 0) {
    SoundProgress("MW39 - music driver type not supported\n");
    musicOff();
    return;
  }
  _MusicType[0] = type;
  _MusicType[1] = 0;
  // Without its sound font, an AWE32 plays as General MIDI.
  if (type == 'w') {
    if (LoadAwe32Soundfont(nullptr)) {
      SoundProgress("MW38 - awe32 soundfont loaded\n");
    } else {
      SoundProgress("MW38 - awe32 soundfont not found\n");
      std::strcpy(_MusicType, "g");
    }
  }

  // With bank loading disabled, no bank memory is taken, but music still counts as installed.
  if (_DisableLoadMusic) {
    SoundProgress("MW40 - LoadMusic Disabled\n");
  } else {
    SoundProgress("MW40 - music%s bank allocation", _MusicType);
    SLONG r = AllocateMusicBankMemory();
    // When MUSIC.DAT gives no usable AWE32 sizes, the General MIDI sizes are tried next.
    if (r == -2 && _MusicType[0] == 'w') {
      allocationSuffix(r);
      std::strcpy(_MusicType, "g");
      SoundProgress("MW40A - music%s bank allocation", _MusicType);
      r = AllocateMusicBankMemory();
    }
    allocationSuffix(r);
    if (r <= 0) {
      FreeAwe32Soundfont();
      musicOff();
      return;
    }
  }
  SoundProgress("MW41 - Init music completed\n");
  // Set only after every step has passed.
  _MusicInstalled = 1;
  SetMusicMasterVolume(_CurrentMusicMasterVolume);
}

void FreeMusic() {
  if (!_MusicInstalled) return;
  StopMusic();
  FreeAwe32Soundfont();
  if (_SongHandle) AIL_release_sequence_handle(_SongHandle);
  _SongHandle = nullptr;
  if (_MusicDriver) AIL_uninstall_MDI_driver(_MusicDriver);
  _MusicDriver = nullptr;
  // The kit shuts down only when digital sound is not installed either.
  if (!_SoundInstalled) SoundKitShutdown();
  DeInitMusicBank();
  _MusicAble = _MusicActive = _MusicInstalled = 0;
}

// Forgets the state without releasing the driver, the handle or the timer; the bank blocks are
// freed.
void ResetMusicState() {
  _SongCurrentlyPlaying = 0;
  _DangerMusicAble = _DangerMusicFadeActive = 0;
  _DangerMusicFadeHandle = -1;
  _CurrentDangerMusicFadeDirection = 1;
  _DangerMusicVolume = 0;
  _DangerMusicVolumeChange = 255;
  std::strcpy(_CurrentAwe32SoundfontPrefix, "Marrowin");
  _Awe32SoundfontLoaded = 0;
  _MusicDriver = nullptr;
  _SongHandle = nullptr;
  DeInitMusicBank();
}

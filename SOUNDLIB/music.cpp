// Music banks: sizing the song memory from the MUSIC.DAT trailer and loading a bank of the
// current music type, checked like the sample banks; stopping a song; the AWE32 sound font.
// Neither program switches MIDI music on, and this machine has no MIDI synthesiser, so a bank
// is only ever loaded when music has been installed.
#include <cstdio>
#include <cstring>

#include "SOUNDLIB/bankfile.h"
#include "SOUNDLIB/sound.h"
#include "kal/smemory.h"

SoundBankSizes music_bank_size_info[4];
UBYTE* _MusicData = nullptr;
UBYTE* _Music = nullptr;
UBYTE* _EndMusic = nullptr;
UWORD _NumberOfSongs = 0;
UWORD _SongCurrentlyPlaying = 0;
CBYTE full_music_data_path[kSoundPathSize];
UBYTE _DangerMusicAble = 0, _DangerMusicFadeActive = 0;
HTIMER _DangerMusicFadeHandle = -1;
SBYTE _CurrentDangerMusicFadeDirection = 1;
SLONG _DangerMusicVolume = 0;
UBYTE _DangerMusicVolumeChange = 255;
CBYTE _CurrentAwe32SoundfontPrefix[16] = "Marrowin";
UBYTE _Awe32SoundfontLoaded = 0;

namespace {

constexpr SLONG kTrailerSize = 36;  // four size pairs and the directory offset
constexpr SLONG kEntryBlock = 64;   // four 16-byte entries of one bank
SLONG largest_music_size = 0, largest_song_table = 0;

// The music type's place in the trailer ("f", "r", "g", "w") and in the directory ("g", "r",
// "f", "w"); -1 for an unknown type.
SLONG trailerIndex() {
  switch (_MusicType[0] | 0x20) {
    case 'f': return 0;
    case 'r': return 1;
    case 'g': return 2;
    case 'w': return 3;
    default: return -1;
  }
}
SLONG directoryIndex() {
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
  const UBYTE* e = block + 16 * d;
  ULONG tableOffset = ULONG(BankRead32(e)), dataOffset = ULONG(BankRead32(e + 4));
  ULONG tableSize = ULONG(BankRead32(e + 8)), dataSize = ULONG(BankRead32(e + 12));
  if (dataOffset == 0xFFFFFFFFu || !_MusicData || !_Music) return 0;
  _MusicAble = 0;
  std::memset(_MusicData, 0, size_t(largest_music_size) + 256);
  std::memset(_Music, 0, size_t(largest_song_table) + 256);
  _NumberOfSongs = 0;
  _EndMusic = _Music;
  SLONG data = BankReadBlock(h, fileLength, dataOffset, dataSize, _MusicData, ULONG(largest_music_size) + 256,
                             ULONG(largest_music_size));
  SLONG table = data < 0 ? -1
                         : BankReadBlock(h, fileLength, tableOffset, tableSize, _Music,
                                         ULONG(largest_song_table) + 256, ULONG(largest_song_table));
  _MusicAble = 1;
  if (table < 0 || !BankTableValid(_Music, table, data)) return 0;
  _EndMusic = _Music + table;
  _NumberOfSongs = UWORD(table / 32 - 1);
  return 1;
}

}  // namespace

SLONG AllocateMusicBankMemory() {
  CBYTE path[kSoundPathSize + 16];
  int n = std::snprintf(path, sizeof path, "%s/MUSIC.DAT", _SoundAndMusicDataPath);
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
  if (s.dataSize <= 0 || s.tableSize <= 0 || s.dataSize > (8 << 20) || s.tableSize > (1 << 20)) return -2;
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
  bool found = d >= 0 && dir >= 0 && dir <= length - kTrailerSize - 8 && BankReadAt(h, dir, counts, 8) &&
               bank < (counts[2 * d] | counts[2 * d + 1] << 8) &&
               int64_t(dir) + 8 + int64_t(kEntryBlock) * (bank + 1) <= int64_t(length) - kTrailerSize;
  if (!found) {
    LqFileClose(h);
    SoundProgress("MW49 - load music bank - failed - bank not found\n");
    return 1;
  }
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
}

void StopMusic() {
  if (!_MusicInstalled || !_MusicAble || !_MusicActive || !_SongCurrentlyPlaying) return;
  if (_DangerMusicFadeActive && _DangerMusicFadeHandle >= 0) AIL_release_timer_handle(_DangerMusicFadeHandle);
  _DangerMusicFadeHandle = -1;
  _DangerMusicAble = 0;
  _DangerMusicFadeActive = 0;
  _CurrentDangerMusicFadeDirection = 1;
  _DangerMusicVolume = 0;
  _DangerMusicVolumeChange = 255;
  _SongCurrentlyPlaying = 0;
}

// The AWE32 card's own font can be used as it is; a font file cannot be sent to a card this
// machine does not have.
SLONG LoadAwe32Soundfont(const CBYTE* prefix) {
  if (_UseCurrentAwe32Soundfont) {
    _Awe32SoundfontLoaded = 1;
    return 1;
  }
  FreeAwe32Soundfont();
  if (prefix) std::snprintf(_CurrentAwe32SoundfontPrefix, sizeof _CurrentAwe32SoundfontPrefix, "%s", prefix);
  return 0;
}

void FreeAwe32Soundfont() {
  if (_UseCurrentAwe32Soundfont) return;
  _Awe32SoundfontLoaded = 0;
}

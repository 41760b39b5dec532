// Sample banks: sizing the bank memory from the SOUND.DAT trailer and loading one bank of the
// current sound type (plain or RNC-packed blocks), with every offset and size checked against
// the file and the blocks before use.
#include <cstdio>
#include <cstring>

#include "LIBRARY7/DOS/lqfile.h"
#include "LIBRARY7/GENERAL/lqrnc.h"
#include "SOUNDLIB/bankfile.h"
#include "SOUNDLIB/sound.h"
#include "kal/smemory.h"
#include "platform/memory.h"

// Sizes and loads the sample banks of SOUND.DAT. AllocateSoundBankMemory must run first: it reads
// the per-type sizes from the file's 76-byte trailer, allocates one data block and one table block
// for the current sound type, and keeps the file path that LoadSounds reopens. LoadSounds follows
// the trailer's last word to a directory of per-type bank counts and 144-byte entry blocks.
// load_sound_bank reads the entry's data and table with BankReadBlock, checks the table with
// BankTableValid and rewrites its records with format_sounds. SampleImage then maps a 1-based
// sample number back to its image.
SoundBankSizes sound_bank_size_info[kSoundTypes];
// Sizes of the allocated blocks, each 256 bytes short of the real allocation; they are the limits
// on the unpacked data and table. Zero while nothing is allocated.
SLONG largest_dat_size = 0, largest_tab_size = 0;
// _SfxData holds the sample images and _Sfx the 32-byte records, whose record 0 is a header and
// not a sample; _EndSfxs points one past the last valid record.
UBYTE* _SfxData = nullptr;
UBYTE* _Sfx = nullptr;
UBYTE* _EndSfxs = nullptr;
UWORD _NumberOfSamples = 0;
// 255 marks that no bank is loaded; LoadSounds compares each request with it, so a request for
// bank 255 is answered as already loaded.
UBYTE _CurrentSoundBank = 255;
CBYTE full_sound_data_path[kSoundPathSize];

namespace {

constexpr SLONG kTrailerSize = 76;  // nine size pairs and the directory offset
constexpr SLONG kEntryBlock = 144;  // nine 16-byte entries of one bank
constexpr SLONG kRecordSize = 32;
constexpr SLONG kMaxDataSize = 32 << 20;
constexpr SLONG kMaxTableSize = 1 << 20;
// Place of each sound type in the trailer's size pairs, the directory's counts and each bank's
// entry block; SoundTypeIndex searches it.
constexpr UWORD kTypeOrder[kSoundTypes] = {1644, 1640, 1622, 1620, 1611, 1610, 822, 811, 800};

// Big-endian, because the RNC header stores its unpacked length at bytes 4 to 7; every field of
// the file itself is read little-endian with BankRead32.
ULONG rdbe32(const UBYTE* p) { return ULONG(p[0]) << 24 | ULONG(p[1]) << 16 | ULONG(p[2]) << 8 | ULONG(p[3]); }

}  // namespace

SLONG BankReadBlock(TqFileHandle h, SLONG fileLength, ULONG offset, ULONG size, UBYTE* buffer, ULONG capacity,
                ULONG limit) {
  // The tests use unsigned differences so offset plus size cannot wrap. With a 10000-byte file,
  // offset 9000 and size 2000 fail because 2000 > 1000. A block under 8 bytes cannot hold the
  // header probe.
  if (size < 8 || offset > ULONG(fileLength) || size > ULONG(fileLength) - offset) return -1;
  if (!BankReadAt(h, SLONG(offset), buffer, 8)) return -1;
  // The first 8 bytes decide the kind, and the rest of the block follows them in the same buffer,
  // so packed data is unpacked in place from buffer to buffer.
  if (RncIsPacked(buffer, 8)) {
    ULONG unpacked = rdbe32(buffer + 4);
    // Both limits are tested before reading: the packed bytes must fit the whole buffer, but the
    // unpacked length only the smaller limit.
    if (unpacked > limit || size > capacity) return -1;
    if (LqFileRead(h, buffer + 8, size - 8) != SLONG(size - 8)) return -1;
    SLONG got = UnpackM1(buffer, buffer, size, capacity);
    // Any length other than the one the header promised counts as a failed unpack.
    return got == SLONG(unpacked) ? got : -1;
  }
  // A plain block's size is its unpacked length: size 1000 reads 8 bytes, then 992 more, and
  // returns 1000.
  if (size > limit) return -1;
  if (LqFileRead(h, buffer + 8, size - 8) != SLONG(size - 8)) return -1;
  return SLONG(size);
}

bool BankTableValid(const UBYTE* table, SLONG tableSize, SLONG dataSize) {
  // Record 0 is a header and is skipped. At most 0x7FFF further records keep sample numbers within
  // a positive SWORD. A 96-byte table gives records 1 and 2; 100 bytes fails the multiple-of-32
  // test.
  if (tableSize < kRecordSize || tableSize % kRecordSize != 0 || tableSize / kRecordSize - 1 > 0x7FFF) return false;
  for (SLONG r = 1; r < tableSize / kRecordSize; ++r) {
    const auto* rec = reinterpret_cast<const SampleRecord*>(table + r * kRecordSize);
    if (!std::memchr(rec->name, 0, sizeof rec->name)) return false;
    // dataSize is the unpacked data length, so an offset equal to it already lies past the last
    // byte.
    if (rec->offset < 0 || rec->offset >= dataSize) return false;
  }
  return true;
}

namespace {

// Turns every record's offset into the linear address of its image and notes the image's room.
void format_sounds(SLONG dataSize) {
  _NumberOfSamples = 0;
  for (UBYTE* p = _Sfx + kRecordSize; p + kRecordSize <= _EndSfxs; p += kRecordSize) {
    auto* rec = reinterpret_cast<SampleRecord*>(p);
    // imageSize is the room from the image to the end of the data, not a length stored in the
    // record: with 5000 data bytes and offset 1200 it is 3800.
    rec->imageSize = ULONG(dataSize - rec->offset);
    // From here the offset field holds the image's linear address, which SampleImage turns back
    // with pc::memPtr. This runs once per load, over records that were cleared and freshly read.
    rec->offset = SLONG(pc::memLinear(_SfxData + rec->offset));
    ++_NumberOfSamples;
  }
}

void freeBlocks() {
  if (_SfxData) LqMemoryFree(_SfxData);
  if (_Sfx) LqMemoryFree(_Sfx);
  _SfxData = _Sfx = _EndSfxs = nullptr;
}

// Loads the entry of type index t from the 144-byte block at the file's position.
BBOOL load_sound_bank(TqFileHandle h, SLONG t, SLONG fileLength) {
  UBYTE block[kEntryBlock];
  if (LqFileRead(h, block, kEntryBlock) != kEntryBlock) return 0;
  // t selects one of nine 16-byte entries: table offset, data offset, table size and data size.
  const UBYTE* e = block + 16 * t;
  ULONG tableOffset = ULONG(BankRead32(e)), dataOffset = ULONG(BankRead32(e + 4));
  ULONG tableSize = ULONG(BankRead32(e + 8)), dataSize = ULONG(BankRead32(e + 12));
  // A data offset of all ones marks a bank with no blocks for this type; nothing has been cleared
  // yet.
  if (dataOffset == 0xFFFFFFFFu) return 0;
  // Without the blocks from AllocateSoundBankMemory, digital sound is switched off.
  if (!_SfxData || !_Sfx) {
    _SoundAble = 0;
    return 0;
  }
  // The entry's blocks must lie in the file before anything is cleared.
  if (tableOffset > ULONG(fileLength) || tableSize > ULONG(fileLength) - tableOffset ||
      dataOffset > ULONG(fileLength) || dataSize > ULONG(fileLength) - dataOffset)
    return 0;

  // Sound is off while both blocks are cleared and rewritten. It comes back on at the reads' end
  // whether or not they succeed.
  _SoundAble = 0;
  std::memset(_SfxData, 0, size_t(largest_dat_size) + 256);
  std::memset(_Sfx, 0, size_t(largest_tab_size) + 256);
  // From here the old bank is gone: until this load succeeds, no bank is loaded.
  _CurrentSoundBank = 255;
  _NumberOfSamples = 0;
  // An empty record range means a failed load leaves no stale records for format_sounds or
  // SampleImage.
  _EndSfxs = _Sfx;

  SLONG data = BankReadBlock(h, fileLength, dataOffset, dataSize, _SfxData, ULONG(largest_dat_size) + 256,
                         ULONG(largest_dat_size));
  // The table is read only after the data, because its check needs the data's unpacked length.
  SLONG table = data < 0 ? -1
                         : BankReadBlock(h, fileLength, tableOffset, tableSize, _Sfx, ULONG(largest_tab_size) + 256,
                                     ULONG(largest_tab_size));
  _SoundAble = 1;
  if (table < 0 || !BankTableValid(_Sfx, table, data)) {
    // A bad table is wiped so none of its records can be used; _EndSfxs stays at _Sfx and no
    // samples are counted.
    std::memset(_Sfx, 0, size_t(largest_tab_size) + 256);
    return 0;
  }
  _EndSfxs = _Sfx + table;
  format_sounds(data);
  return 1;
}

}  // namespace

SLONG BankRead32(const UBYTE* p) { return SLONG(ULONG(p[0]) | ULONG(p[1]) << 8 | ULONG(p[2]) << 16 | ULONG(p[3]) << 24); }

bool BankReadAt(TqFileHandle h, SLONG offset, void* out, ULONG size) {
  // The seek must land exactly on offset, and a read shorter than size fails as well.
  return LqFileSeek(h, offset, Lq_FILE_SEEK_BEGINNING) == offset && LqFileRead(h, out, size) == SLONG(size);
}

SLONG SoundTypeIndex(UWORD type) {
  for (SLONG i = 0; i < kSoundTypes; ++i)
    if (kTypeOrder[i] == type) return i;
  return -1;
}

SLONG AllocateSoundBankMemory(UWORD type) {
  // path is 16 bytes longer than full_sound_data_path, so a path too long for it shows in n
  // instead of being cut unnoticed.
  CBYTE path[kSoundPathSize + 16];
  int n = std::snprintf(path, sizeof path, "%s/SOUND.DAT", _SoundAndMusicDataPath);
  if (n < 0 || n >= kSoundPathSize) return -1;  // a path that would be cut names no file
  std::memcpy(full_sound_data_path, path, size_t(n) + 1);
  TqFileHandle h = LqFileOpen(full_sound_data_path, Lq_FILE_MODE_READ_ONLY);
  if (h == -1) return -1;
  SLONG length = LqFileSeek(h, 0, Lq_FILE_SEEK_END);
  UBYTE trailer[kTrailerSize - 4];
  // The trailer's first 72 bytes are nine size pairs (data size, table size); LoadSounds reads the
  // directory offset in its last 4 bytes.
  bool read = length >= kTrailerSize && BankReadAt(h, length - kTrailerSize, trailer, sizeof trailer);
  LqFileClose(h);
  // Returns -1 for a long path or no file; -2 for no trailer, an unknown type or out-of-range
  // sizes; 0 for a failed allocation; 1 once both blocks are allocated.
  if (!read) return -2;
  for (SLONG i = 0; i < kSoundTypes; ++i)
    sound_bank_size_info[i] = SoundBankSizes{BankRead32(trailer + 8 * i), BankRead32(trailer + 8 * i + 4)};
  SLONG t = SoundTypeIndex(type);
  if (t < 0) return -2;
  SoundBankSizes s = sound_bank_size_info[t];
  // Sizes must be positive and at most 32 MiB of data and 1 MiB of table.
  if (s.dataSize <= 0 || s.tableSize <= 0 || s.dataSize > kMaxDataSize || s.tableSize > kMaxTableSize) return -2;
  // The old blocks go only after the new sizes pass. A failure from here leaves no blocks at all.
  freeBlocks();
  largest_dat_size = s.dataSize;
  largest_tab_size = s.tableSize;
  SoundProgress("  Sound Data size = %d  ", largest_dat_size + 256);
  _SfxData = static_cast<UBYTE*>(LqMemoryAlloc(ULONG(largest_dat_size) + 256));
  _Sfx = static_cast<UBYTE*>(LqMemoryAlloc(ULONG(largest_tab_size) + 256));
  if (!_SfxData || !_Sfx) {
    freeBlocks();
    return 0;
  }
  std::memset(_SfxData, 0, size_t(largest_dat_size) + 256);
  std::memset(_Sfx, 0, size_t(largest_tab_size) + 256);
  _EndSfxs = _Sfx;
  return 1;
}

// Returns 0 on success and 1 on every refusal or failure, each reported through SoundProgress with
// its own code.
UBYTE LoadSounds(UBYTE bank) {
  SoundProgress("MW42 - load sound bank %d\n", bank);
  if (!_SoundInstalled) {
    SoundProgress("MW47 - load sound bank - failed - Sound not installed\n");
    return 1;
  }
  if (!_SoundAble) {
    SoundProgress("MW47 - load sound bank - failed - SoundAble = 0\n");
    return 1;
  }
  if (_DisableLoadSounds) {
    SoundProgress("MW47 - load sound bank - failed - LoadSounds disabled\n");
    return 1;
  }
  if (bank == _CurrentSoundBank) {
    SoundProgress("MW47 - load sound bank - failed - already loaded\n");
    return 1;
  }
  // Every sample stops before the bank memory it plays from is cleared.
  StopAllSamples();
  TqFileHandle h = LqFileOpen(full_sound_data_path, Lq_FILE_MODE_READ_ONLY);
  if (h == -1) {
    SoundProgress("MW46 - load sound bank - failed - no sound.dat\n");
    return 1;
  }
  SLONG length = LqFileSeek(h, 0, Lq_FILE_SEEK_END);
  UBYTE word[4];
  UBYTE counts[2 * kSoundTypes];
  SLONG t = SoundTypeIndex(_SoundType);
  // The directory offset is the file's last word; -1 when the file is too short to hold a trailer.
  SLONG dir = length >= kTrailerSize && BankReadAt(h, length - 4, word, 4) ? BankRead32(word) : -1;
  // The directory opens with nine 16-bit little-endian bank counts, one per type, and these must
  // end before the trailer.
  bool found = t >= 0 && dir >= 0 && dir <= length - kTrailerSize - SLONG(sizeof counts) &&
               BankReadAt(h, dir, counts, sizeof counts);
  if (found) {
    SLONG count = SLONG(counts[2 * t]) | SLONG(counts[2 * t + 1]) << 8;
    // The bank's entry block must lie before the trailer.
    found = bank < count && int64_t(dir) + SLONG(sizeof counts) + int64_t(kEntryBlock) * (bank + 1) <=
                                int64_t(length) - kTrailerSize;
  }
  if (!found) {
    LqFileClose(h);
    SoundProgress("MW43 - load sound bank - failed - bank not found\n");
    return 1;
  }
  // The position load_sound_bank reads its 144-byte block from.
  LqFileSeek(h, dir + SLONG(sizeof counts) + kEntryBlock * bank, Lq_FILE_SEEK_BEGINNING);
  if (!load_sound_bank(h, t, length)) {
    LqFileClose(h);
    SoundProgress("MW44 - load sound bank - failed - cannot allocate\n");
    return 1;
  }
  // Set only after a full load; a failure after the clearing leaves it at 255.
  _CurrentSoundBank = bank;
  LqFileClose(h);
  SoundProgress("MW45 - load sound bank - passed\n");
  return 0;
}

void DeInitSoundBank() {
  freeBlocks();
  _NumberOfSamples = 0;
  _CurrentSoundBank = 255;
  // With the sizes at zero and no blocks, AllocateSoundBankMemory must run again before the next
  // load can succeed.
  largest_dat_size = largest_tab_size = 0;
}

const UBYTE* SampleImage(SWORD n, ULONG* length) {
  // Sample numbers run from 1 to _NumberOfSamples; record 0 is the table's header.
  if (n < 1 || n > SWORD(_NumberOfSamples) || !_Sfx) return nullptr;
  const auto* rec = reinterpret_cast<const SampleRecord*>(_Sfx + kRecordSize * n);
  if (length) *length = rec->imageSize;
  // A zero-length image still asks memPtr for one byte.
  return pc::memPtr(ULONG(rec->offset), rec->imageSize ? rec->imageSize : 1);
}

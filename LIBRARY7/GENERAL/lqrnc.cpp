// The RNC method-1 decoder: an LSB-first bit reader over 16-bit words with literal bytes between
// them, canonical Huffman tables read per chunk, and bounds on every run, match and read.
#include "LIBRARY7/GENERAL/lqrnc.h"

#include <cstdint>
#include <cstring>
#include <algorithm>
#include <functional>
#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

// The CRC is computed eight bytes a step: table k gives the CRC of a byte followed by k zero bytes.
constexpr auto makeCrcTables() {
  struct Tables {
    UWORD v[8][256];
  } t{};
  for (ULONG i = 0; i < 256; ++i) {
    ULONG v = i;
    for (int j = 0; j < 8; ++j) v = (v & 1) ? (v >> 1) ^ 0xA001 : v >> 1;
    t.v[0][i] = UWORD(v);
  }
  for (int k = 1; k < 8; ++k)
    for (ULONG i = 0; i < 256; ++i) t.v[k][i] = UWORD((t.v[k - 1][i] >> 8) ^ t.v[0][t.v[k - 1][i] & 0xFF]);
  return t;
}
constexpr auto kCrc = makeCrcTables();

// The CRC register after kCrcLane zero bytes, as two tables for its low and high byte.
constexpr ULONG kCrcLane = 256;
constexpr auto makeCrcShift() {
  struct Shift {
    UWORD lo[256], hi[256];
  } s{};
  UWORD bit[16] = {};
  for (int b = 0; b < 16; ++b) {
    ULONG crc = 1u << b;
    for (ULONG n = 0; n < kCrcLane; ++n) crc = (crc >> 8) ^ kCrc.v[0][crc & 0xFF];
    bit[b] = UWORD(crc);
  }
  for (ULONG i = 0; i < 256; ++i)
    for (int b = 0; b < 8; ++b)
      if (i >> b & 1) {
        s.lo[i] ^= bit[b];
        s.hi[i] ^= bit[b + 8];
      }
  return s;
}
constexpr auto kCrcShift = makeCrcShift();

#if defined(__x86_64__)
// Long blocks are folded with carry-less multiplication. Read little-endian, 16 bytes of the
// stream are the bit-reflected form of a polynomial of degree below 128, with the stream's first
// bit as its highest term; the CRC of a message depends only on the message modulo the
// generator P = x^16 + x^15 + x^2 + 1. An accumulator X followed by D more bits is X * x^D, and
// X * x^D is congruent to Xh * (x^(D+64) mod P) + Xl * (x^D mod P), where Xh and Xl are the high
// and low 64 terms: two products of at most 80 terms, which fit the accumulator again. Multiplying
// reflected forms shifts the product by one term, hence the exponents one lower below.
constexpr uint64_t xPowModP(unsigned n) {
  uint32_t r = 1;
  for (unsigned i = 0; i < n; ++i) {
    r <<= 1;
    if (r & 0x10000) r ^= 0x18005;
  }
  return r;
}

// A remainder (degree below 16) as the reflected 64-bit operand of a carry-less multiply.
constexpr uint64_t reflect64(uint64_t k) {
  uint64_t v = 0;
  for (int d = 0; d < 16; ++d)
    if (k >> d & 1) v |= uint64_t(1) << (63 - d);
  return v;
}

struct FoldConstants {
  uint64_t low, high;  // for the accumulator's low (first) and high (second) 8 bytes
};
constexpr FoldConstants foldBy(unsigned bits) {
  return {reflect64(xPowModP(bits + 63)), reflect64(xPowModP(bits - 1))};
}
constexpr FoldConstants kFold128 = foldBy(128), kFold512 = foldBy(512);

[[gnu::target("pclmul,sse2")]] inline __m128i fold(__m128i x, __m128i k, __m128i next) {
  return _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(x, k, 0x00), _mm_clmulepi64_si128(x, k, 0x11)), next);
}

// The first blocks * 64 bytes reduced to 16 bytes with the same CRC from zero.
[[gnu::target("pclmul,sse2")]] void foldBlocks(const UBYTE* p, ULONG blocks, UBYTE out[16]) {
  auto load = [p](ULONG at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at)); };
  const __m128i k512 = _mm_set_epi64x(int64_t(kFold512.high), int64_t(kFold512.low));
  const __m128i k128 = _mm_set_epi64x(int64_t(kFold128.high), int64_t(kFold128.low));
  __m128i x0 = load(0), x1 = load(16), x2 = load(32), x3 = load(48);
  for (ULONG b = 1; b < blocks; ++b) {
    const ULONG at = b * 64;
    x0 = fold(x0, k512, load(at));
    x1 = fold(x1, k512, load(at + 16));
    x2 = fold(x2, k512, load(at + 32));
    x3 = fold(x3, k512, load(at + 48));
  }
  x1 = fold(x0, k128, x1);
  x2 = fold(x1, k128, x2);
  x3 = fold(x2, k128, x3);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), x3);
}

bool haveClmul() {
  static const bool have = __builtin_cpu_supports("pclmul");
  return have;
}
#endif

ULONG be32(const UBYTE* p) { return ULONG(p[0]) << 24 | ULONG(p[1]) << 16 | ULONG(p[2]) << 8 | p[3]; }
UWORD be16(const UBYTE* p) { return UWORD(p[0] << 8 | p[1]); }

// The decoder's view of the packed stream: `counted` bits are the rest of the word being read
// plus the whole word at `pos`; above them sits one more word of look-ahead. Literal bytes of a
// run start at `pos`, so after them the word at `pos` is dropped and refetched past the run.
// Words beyond the packed data read as zero; taking bits from one marks the stream bad.
class BitReader {
 public:
  BitReader(const UBYTE* in, ULONG size) : in_(in), size_(size) {
    buf_ = word(0) | uint64_t(word(2)) << 16;
    counted_ = 16;
  }

  bool bad() const { return bad_; }
  ULONG pos() const { return pos_; }
  ULONG peek(ULONG mask) const { return ULONG(buf_) & mask; }

  // Drops n bits, at most the 32 that are always held.
  [[gnu::always_inline]] void advance(int n) {
    buf_ >>= n;
    counted_ -= n;
    if (counted_ >= 16) return;
    if (uint64_t(pos_) + 8 <= size_) {
      // Well inside the stream: the one or two words wanted are fetched with one load.
      const int words = counted_ < 0 ? 2 : 1;
      uint32_t next;
      std::memcpy(&next, in_ + pos_ + 4, 4);  // the stream is little-endian
      buf_ |= uint64_t(next & (words == 2 ? 0xFFFFFFFFu : 0xFFFFu)) << (counted_ + 16);
      pos_ += 2 * ULONG(words);
      counted_ += 16 * words;
      return;
    }
    while (counted_ < 16) {
      if (pos_ >= size_) bad_ = true;
      pos_ += 2;
      buf_ |= uint64_t(word(pos_ + 2)) << (counted_ + 16);
      counted_ += 16;
    }
  }

  // The next n bits (up to 32), first bit lowest.
  ULONG read(int n) {
    if (n > 16) {
      ULONG low = read(16);
      return low | read(n - 16) << 16;
    }
    ULONG v = peek((1u << n) - 1);
    advance(n);
    return v;
  }

  // Continues after a literal run that ended at newPos.
  void resync(ULONG newPos) {
    pos_ = newPos;
    counted_ -= 16;
    buf_ &= (uint64_t(1) << counted_) - 1;
    buf_ |= uint64_t(word(pos_)) << counted_ | uint64_t(word(pos_ + 2)) << (counted_ + 16);
    counted_ += 16;
  }

 private:
  ULONG word(uint64_t i) const {
    if (i + 2 <= size_) return ULONG(in_[i]) | ULONG(in_[i + 1]) << 8;
    return i < size_ ? in_[i] : 0;
  }

  const UBYTE* in_;
  ULONG size_;
  uint64_t buf_ = 0;
  int counted_ = 0;
  ULONG pos_ = 0;
  bool bad_ = false;
};

struct HufEntry {
  ULONG code;  // bit-reversed, as it appears in the LSB-first stream
  ULONG mask;
  UBYTE symbol;
  UBYTE length;
};

// Codes up to kFastBits long are found with one probe of the next kFastBits bits; the slot holds
// the first such code that matches them. Longer codes are tried in order after a miss.
constexpr int kFastBits = 9;
constexpr ULONG kFastMask = (1u << kFastBits) - 1;
constexpr UBYTE kNoShortCode = 0;

struct HufTable {
  HufEntry entry[32];
  SLONG count = 0;
  SLONG firstLong = 0;  // entries are in order of length; this is the first one past kFastBits
  UBYTE fastSymbol[1 << kFastBits];
  UBYTE fastLength[1 << kFastBits];  // 0: no short code matches these bits
  bool loaded = false;
};

ULONG mirror(ULONG code, int length) {
  ULONG r = 0;
  for (int i = 0; i < length; ++i) r |= ((code >> i) & 1) << (length - 1 - i);
  return r;
}

// A table of n 4-bit code lengths; n = 0 keeps the previous chunk's table, which the first chunk
// does not have.
bool readTable(BitReader& bits, HufTable& t) {
  int n = int(bits.read(5));
  if (n == 0) return t.loaded;
  int lengths[32];
  for (int i = 0; i < n; ++i) lengths[i] = int(bits.read(4));
  ULONG code = 0;
  t.count = 0;
  t.firstLong = -1;
  for (int length = 1; length <= 15; ++length) {
    if (length > kFastBits && t.firstLong < 0) t.firstLong = t.count;
    for (int s = 0; s < n; ++s) {
      if (lengths[s] != length) continue;
      t.entry[t.count++] = HufEntry{mirror(code, length), (1u << length) - 1, UBYTE(s), UBYTE(length)};
      ++code;
    }
    code <<= 1;
  }
  // Filled from the last short code back, so that where codes of a corrupt table overlap the
  // first one in order wins, as a search in order would find.
  std::memset(t.fastLength, kNoShortCode, sizeof t.fastLength);
  for (SLONG i = t.firstLong - 1; i >= 0; --i) {
    const HufEntry& e = t.entry[i];
    for (ULONG slot = e.code; slot <= kFastMask; slot += ULONG(1) << e.length) {
      t.fastSymbol[slot] = e.symbol;
      t.fastLength[slot] = e.length;
    }
  }
  t.loaded = true;
  return !bits.bad();
}

// A value: symbol s gives s itself below 2, else 2^(s-1) plus s-1 further bits.
[[gnu::always_inline]] inline bool readValue(BitReader& bits, const HufTable& t, uint64_t& value) {
  const ULONG slot = bits.peek(kFastMask);
  UBYTE symbol = t.fastSymbol[slot];
  int length = t.fastLength[slot];
  if (length == kNoShortCode) {
    SLONG i = t.firstLong;
    while (i < t.count && bits.peek(t.entry[i].mask) != t.entry[i].code) ++i;
    if (i == t.count) return false;
    symbol = t.entry[i].symbol;
    length = t.entry[i].length;
  }
  if (symbol < 2) {
    bits.advance(length);
    value = symbol;
  } else if (length + symbol - 1 <= 32) {
    // The code and its extra bits are both among the 32 bits held: one step for the two.
    const int extra = symbol - 1;
    value = uint64_t(1) << extra | ((bits.peek(~0u) >> length) & ((uint64_t(1) << extra) - 1));
    bits.advance(length + extra);
  } else {
    bits.advance(length);
    value = uint64_t(1) << (symbol - 1);
    value |= bits.read(symbol - 1);
  }
  return !bits.bad();
}

// Copies a match of length bytes from distance bytes back. Overlapping copies repeat a pattern,
// exactly as a byte-by-byte forward copy would. slack is how many bytes past the match may be
// written over because nothing reads them before later output replaces them.
[[gnu::always_inline]] inline void copyMatch(UBYTE* d, ULONG distance, ULONG length, ULONG slack) {
  const UBYTE* from = d - distance;
  if (distance >= 8 && slack >= 8) {
    // Whole words: each one reads bytes at least 8 back, which are already final.
    for (ULONG i = 0; i < length; i += 8) std::memcpy(d + i, from + i, 8);
  } else if (distance >= length) {
    std::memcpy(d, from, length);
  } else if (distance == 1) {
    std::memset(d, from[0], length);
  } else {
    // The written part stays a whole number of periods, so each copy from the match's start
    // continues the pattern, and the copies double in length.
    for (ULONG done = 0; done < length;) {
      const ULONG step = distance + done < length - done ? distance + done : length - done;
      std::memcpy(d + done, from, step);
      done += step;
    }
  }
}

// Copies a literal run. In place the source may lie ahead of the output in the same buffer; the
// result is that of a forward byte-by-byte copy in every case.
void copyLiterals(UBYTE* d, const UBYTE* from, ULONG run) {
  std::less<const UBYTE*> below;
  if (!below(from, d + run) || !below(d, from + run) || below(d, from)) {
    std::memmove(d, from, run);
  } else {
    for (ULONG i = 0; i < run; ++i) d[i] = from[i];
  }
}

}  // namespace

BOOL RncIsPacked(const UBYTE* data, ULONG length) {
  return data && length >= 4 && data[0] == 'R' && data[1] == 'N' && data[2] == 'C' && data[3] == 1;
}

ULONG RncUnpackedLength(const UBYTE* header) { return be32(header + 4); }

UBYTE RncLeeway(const UBYTE* header) { return header[16]; }

UWORD RncCrc(const UBYTE* data, ULONG length) {
  auto step8 = [](ULONG crc, const UBYTE* p) {
    const auto& t = kCrc.v;
    uint64_t x;
    std::memcpy(&x, p, 8);  // little-endian, as the byte order of the tables below
    x ^= crc;
    return ULONG(t[7][x & 0xFF] ^ t[6][(x >> 8) & 0xFF] ^ t[5][(x >> 16) & 0xFF] ^ t[4][(x >> 24) & 0xFF] ^
                 t[3][(x >> 32) & 0xFF] ^ t[2][(x >> 40) & 0xFF] ^ t[1][(x >> 48) & 0xFF] ^ t[0][x >> 56]);
  };
  ULONG crc = 0;
  ULONG i = 0;
#if defined(__x86_64__)
  if (length >= 256 && haveClmul()) {
    UBYTE folded[16];
    const ULONG blocks = length / 64;
    foldBlocks(data, blocks, folded);
    crc = step8(step8(0, folded), folded + 8);
    i = blocks * 64;
  }
#endif
  // Four lanes at once, each with its own CRC from zero, joined by shifting each earlier result
  // over the lane after it: the CRC is linear, so that gives the CRC of the whole block.
  for (; i + 4 * kCrcLane <= length; i += 4 * kCrcLane) {
    ULONG c0 = crc, c1 = 0, c2 = 0, c3 = 0;
    const UBYTE* p = data + i;
    for (ULONG j = 0; j < kCrcLane; j += 8) {
      c0 = step8(c0, p + j);
      c1 = step8(c1, p + kCrcLane + j);
      c2 = step8(c2, p + 2 * kCrcLane + j);
      c3 = step8(c3, p + 3 * kCrcLane + j);
    }
    auto shift = [](ULONG c) { return ULONG(kCrcShift.lo[c & 0xFF] ^ kCrcShift.hi[c >> 8]); };
    crc = shift(shift(shift(c0) ^ c1) ^ c2) ^ c3;
  }
  for (; i + 8 <= length; i += 8) crc = step8(crc, data + i);
  for (; i < length; ++i) {
    crc ^= data[i];
    crc = (crc >> 8) ^ kCrc.v[0][crc & 0xFF];
  }
  return UWORD(crc);
}

SLONG UnpackM1(const UBYTE* source, UBYTE* destination, ULONG sourceCapacity, ULONG destCapacity) {
  if (!RncIsPacked(source, sourceCapacity)) return 0;
  if (sourceCapacity < kRncHeaderSize || !destination) return -1;
  const ULONG unpacked = be32(source + 4);
  const ULONG packed = be32(source + 8);
  const UWORD unpackedCrc = be16(source + 12);
  const UWORD packedCrc = be16(source + 14);
  const ULONG leeway = source[16];
  const ULONG chunks = source[17];
  if (unpacked > 0x7FFFFFFFu || packed > sourceCapacity - kRncHeaderSize || unpacked > destCapacity) return -1;

  const UBYTE* in = source + kRncHeaderSize;
  if (source == destination) {
    if (sourceCapacity > destCapacity) return -1;  // the packed data lies inside the buffer
    // In place: when the output would run into the packed data, the packed data first moves up
    // to end leeway bytes past the unpacked length, so the writer stays behind the reader.
    uint64_t end = uint64_t(unpacked) + leeway;
    if (end > uint64_t(kRncHeaderSize) + packed) {
      if (end > destCapacity) return -1;
      std::memmove(destination + (end - packed), in, packed);
      in = destination + (end - packed);
    }
  } else {
    std::less<const UBYTE*> below;
    bool overlap = below(source, destination + destCapacity) && below(destination, source + sourceCapacity);
    if (overlap && destCapacity && sourceCapacity) return -1;
  }
  // Both checksums are checked: a file damaged on the disc would otherwise unpack to garbage that
  // the game takes for its pictures and tables.
  if (RncCrc(in, packed) != packedCrc) return -1;

  BitReader bits(in, packed);
  bits.read(2);  // two flag bits that method 1 does not use
  HufTable literals, distances, lengths;
  const bool inPlace = source == destination;
  ULONG out = 0;
  for (ULONG chunk = 0; chunk < chunks; ++chunk) {
    if (!readTable(bits, literals) || !readTable(bits, distances) || !readTable(bits, lengths)) return -1;
    ULONG pairs = bits.read(16);
    if (bits.bad()) return -1;
    for (ULONG pair = 0; pair < pairs; ++pair) {
      uint64_t run;
      if (!readValue(bits, literals, run)) return -1;
      if (run) {
        ULONG at = bits.pos();
        if (at > packed || run > packed - at || run > unpacked - out) return -1;
        if (!inPlace && run <= 16 && uint64_t(at) + 16 <= packed && uint64_t(out) + 16 <= unpacked) {
          // A short run in separate buffers: one 16-byte copy; the bytes past the run are output
          // still to come, written again before the end.
          std::memcpy(destination + out, in + at, 16);
        } else {
          copyLiterals(destination + out, in + at, ULONG(run));
        }
        out += ULONG(run);
        bits.resync(at + ULONG(run));
      }
      if (pair + 1 == pairs) break;  // a chunk's last pair has no match
      uint64_t distance, length;
      if (!readValue(bits, distances, distance) || !readValue(bits, lengths, length)) return -1;
      distance += 1;
      length += 2;
      if (distance > out || length > unpacked - out) return -1;
      // Past the match lies output still to come; in place it ends where the unread stream begins.
      uint64_t slack = unpacked - out - length;
      if (inPlace) {
        const uint64_t unread = uint64_t(in - destination) + bits.pos();
        slack = unread > uint64_t(out) + length ? std::min(slack, unread - out - length) : 0;
      }
      copyMatch(destination + out, ULONG(distance), ULONG(length), ULONG(std::min<uint64_t>(slack, 8)));
      out += ULONG(length);
    }
  }
  if (out != unpacked || RncCrc(destination, unpacked) != unpackedCrc) return -1;
  return SLONG(unpacked);
}

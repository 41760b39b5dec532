// The RNC method-1 decoder: an LSB-first bit reader over 16-bit words with literal bytes between
// them, canonical Huffman tables read per chunk, and bounds on every run, match and read.
#include "LIBRARY7/GENERAL/lqrnc.h"

#include <cstdint>
#include <cstring>
#include <functional>

namespace {

constexpr auto makeCrcTable() {
  struct Table {
    UWORD v[256];
    constexpr UWORD operator[](ULONG i) const { return v[i]; }
  } t{};
  for (ULONG i = 0; i < 256; ++i) {
    ULONG v = i;
    for (int j = 0; j < 8; ++j) v = (v & 1) ? (v >> 1) ^ 0xA001 : v >> 1;
    t.v[i] = UWORD(v);
  }
  return t;
}
constexpr auto kCrcTable = makeCrcTable();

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

  void advance(int n) {
    buf_ >>= n;
    counted_ -= n;
    if (counted_ < 16) {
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
  ULONG byteAt(uint64_t i) const { return i < size_ ? in_[i] : 0; }
  ULONG word(uint64_t i) const { return byteAt(i) | byteAt(i + 1) << 8; }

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

struct HufTable {
  HufEntry entry[32];
  SLONG count = 0;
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
  for (int length = 1; length <= 15; ++length) {
    for (int s = 0; s < n; ++s) {
      if (lengths[s] != length) continue;
      t.entry[t.count++] = HufEntry{mirror(code, length), (1u << length) - 1, UBYTE(s), UBYTE(length)};
      ++code;
    }
    code <<= 1;
  }
  t.loaded = true;
  return !bits.bad();
}

// A value: symbol s gives s itself below 2, else 2^(s-1) plus s-1 further bits.
bool readValue(BitReader& bits, const HufTable& t, uint64_t& value) {
  for (SLONG i = 0; i < t.count; ++i) {
    const HufEntry& e = t.entry[i];
    if (bits.peek(e.mask) != e.code) continue;
    bits.advance(e.length);
    if (e.symbol < 2) {
      value = e.symbol;
    } else {
      value = uint64_t(1) << (e.symbol - 1);
      value |= bits.read(e.symbol - 1);
    }
    return !bits.bad();
  }
  return false;
}

}  // namespace

BOOL RncIsPacked(const UBYTE* data, ULONG length) {
  return data && length >= 4 && data[0] == 'R' && data[1] == 'N' && data[2] == 'C' && data[3] == 1;
}

ULONG RncUnpackedLength(const UBYTE* header) { return be32(header + 4); }

UBYTE RncLeeway(const UBYTE* header) { return header[16]; }

UWORD RncCrc(const UBYTE* data, ULONG length) {
  ULONG crc = 0;
  for (ULONG i = 0; i < length; ++i) {
    crc ^= data[i];
    crc = (crc >> 8) ^ kCrcTable[crc & 0xFF];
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
  if (RncCrc(in, packed) != packedCrc) return -1;

  BitReader bits(in, packed);
  bits.read(2);  // two flag bits that method 1 does not use
  HufTable literals, distances, lengths;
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
        // Byte by byte: in place, the output may reach bytes of the stream already read.
        for (ULONG i = 0; i < run; ++i) destination[out + i] = in[at + i];
        out += ULONG(run);
        bits.resync(at + ULONG(run));
      }
      if (pair + 1 == pairs) break;  // a chunk's last pair has no match
      uint64_t distance, length;
      if (!readValue(bits, distances, distance) || !readValue(bits, lengths, length)) return -1;
      distance += 1;
      length += 2;
      if (distance > out || length > unpacked - out) return -1;
      UBYTE* d = destination + out;
      const UBYTE* from = d - distance;
      for (ULONG i = 0; i < length; ++i) d[i] = from[i];  // overlapping copies repeat a pattern
      out += ULONG(length);
    }
  }
  if (out != unpacked || RncCrc(destination, unpacked) != unpackedCrc) return -1;
  return SLONG(unpacked);
}

// Tests of the RNC method-1 unpacker: a stream built by hand bit by bit, round trips through the
// packer (separate and in place), and corrupt or truncated streams that must be refused without
// writing past the output.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "LIBRARY7/GENERAL/lqrnc.h"
#include "tools/lib/rnc_pack.h"

namespace {

using Bytes = std::vector<UBYTE>;
constexpr size_t kGuard = 32;
constexpr UBYTE kGuardByte = 0xA5;

void putBE(Bytes& b, size_t at, ULONG v, int n) {
  for (int i = 0; i < n; ++i) b[at + i] = UBYTE(v >> (8 * (n - 1 - i)));
}

// A header for the packed data, with both CRCs right.
Bytes withHeader(const Bytes& packed, const std::string& unpacked, UBYTE leeway = 0, UBYTE chunks = 1) {
  Bytes b(18, 0);
  b[0] = 'R', b[1] = 'N', b[2] = 'C', b[3] = 1;
  putBE(b, 4, ULONG(unpacked.size()), 4);
  putBE(b, 8, ULONG(packed.size()), 4);
  putBE(b, 12, RncCrc(reinterpret_cast<const UBYTE*>(unpacked.data()), ULONG(unpacked.size())), 2);
  putBE(b, 14, RncCrc(packed.data(), ULONG(packed.size())), 2);
  b[16] = leeway;
  b[17] = chunks;
  b.insert(b.end(), packed.begin(), packed.end());
  return b;
}

// After a change to the packed data, its CRC is made right again so the decoder gets to it.
void fixPackedCrc(Bytes& file) {
  putBE(file, 14, RncCrc(file.data() + 18, ULONG(file.size() - 18)), 2);
}

// "abcabcabc" by hand: one chunk of two pairs, a literal run "abc" and a match (distance 3,
// length 6), then an empty literal run. Tables: literals {0: 1 bit, 2: 1 bit}, distances
// {2: 1 bit}, lengths {3: 1 bit}. 75 bits come before the literal bytes; they sit right after the
// fifth word, and the one bit that no longer fits in it starts the sixth word after them.
const Bytes kAbcPacked = {0x8C, 0x80, 0x18, 0x00, 0x41, 0x00, 0x20, 0x04, 0x00, 0x06,
                          'a',  'b',  'c',  0x00, 0x00};
const std::string kAbc = "abcabcabc";

// Unpacks into a buffer of exactly capacity bytes followed by guard bytes, which must survive.
SLONG unpackGuarded(const Bytes& file, ULONG capacity, Bytes* out = nullptr, ULONG sourceLength = ~0u) {
  Bytes dest(capacity + kGuard, kGuardByte);
  ULONG srcLen = sourceLength == ~0u ? ULONG(file.size()) : sourceLength;
  Bytes src(file.begin(), file.begin() + srcLen);
  SLONG r = UnpackM1(src.data(), dest.data(), srcLen, capacity);
  for (size_t i = capacity; i < dest.size(); ++i) EXPECT_EQ(dest[i], kGuardByte) << "guard byte " << i - capacity;
  if (out) out->assign(dest.begin(), dest.begin() + capacity);
  return r;
}

// In place in a buffer of the given capacity (at least the file's length), guarded.
SLONG unpackInPlace(const Bytes& file, ULONG capacity, Bytes* out = nullptr) {
  Bytes buf(capacity + kGuard, kGuardByte);
  std::memcpy(buf.data(), file.data(), file.size());
  SLONG r = UnpackM1(buf.data(), buf.data(), ULONG(file.size()), capacity);
  for (size_t i = capacity; i < buf.size(); ++i) EXPECT_EQ(buf[i], kGuardByte) << "guard byte " << i - capacity;
  if (out && r >= 0) out->assign(buf.begin(), buf.begin() + r);
  return r;
}

// The decoder as it was first written, kept to compare against: a bit at a time through the
// table entries in order, bytes copied one by one, a CRC by bytes. It ends before the check of
// the unpacked CRC and returns how many bytes it wrote, or -1.
namespace reference {

struct Reader {
  const UBYTE* in;
  ULONG size, pos = 0;
  uint64_t buf = 0;
  int counted = 16;
  bool bad = false;
  ULONG word(uint64_t i) const { return (i < size ? in[i] : 0) | (i + 1 < size ? in[i + 1] : 0) << 8; }
  Reader(const UBYTE* p, ULONG n) : in(p), size(n) { buf = word(0) | uint64_t(word(2)) << 16; }
  void advance(int n) {
    buf >>= n;
    counted -= n;
    if (counted < 16) {
      if (pos >= size) bad = true;
      pos += 2;
      buf |= uint64_t(word(pos + 2)) << (counted + 16);
      counted += 16;
    }
  }
  ULONG read(int n) {
    if (n > 16) {
      ULONG low = read(16);
      return low | read(n - 16) << 16;
    }
    ULONG v = ULONG(buf) & ((1u << n) - 1);
    advance(n);
    return v;
  }
  void resync(ULONG p) {
    pos = p;
    counted -= 16;
    buf &= (uint64_t(1) << counted) - 1;
    buf |= uint64_t(word(pos)) << counted | uint64_t(word(pos + 2)) << (counted + 16);
    counted += 16;
  }
};

struct Table {
  ULONG code[32], mask[32];
  UBYTE symbol[32], length[32];
  int count = 0;
  bool loaded = false;
};

bool readTable(Reader& r, Table& t) {
  int n = int(r.read(5));
  if (n == 0) return t.loaded;
  int lengths[32];
  for (int i = 0; i < n; ++i) lengths[i] = int(r.read(4));
  ULONG code = 0;
  t.count = 0;
  for (int length = 1; length <= 15; ++length, code <<= 1)
    for (int s = 0; s < n; ++s)
      if (lengths[s] == length) {
        ULONG m = 0;
        for (int i = 0; i < length; ++i) m |= ((code >> i) & 1) << (length - 1 - i);
        t.code[t.count] = m, t.mask[t.count] = (1u << length) - 1;
        t.symbol[t.count] = UBYTE(s), t.length[t.count++] = UBYTE(length);
        ++code;
      }
  t.loaded = true;
  return !r.bad;
}

bool readValue(Reader& r, const Table& t, uint64_t& v) {
  for (int i = 0; i < t.count; ++i) {
    if ((ULONG(r.buf) & t.mask[i]) != t.code[i]) continue;
    r.advance(t.length[i]);
    v = t.symbol[i] < 2 ? t.symbol[i] : (uint64_t(1) << (t.symbol[i] - 1)) | r.read(t.symbol[i] - 1);
    return !r.bad;
  }
  return false;
}

UWORD crc(const UBYTE* p, ULONG n) {
  ULONG c = 0;
  for (ULONG i = 0; i < n; ++i) {
    c ^= p[i];
    for (int j = 0; j < 8; ++j) c = (c & 1) ? (c >> 1) ^ 0xA001 : c >> 1;
  }
  return UWORD(c);
}

// Unpacks a well-formed header's stream into its own buffer (the in-place move does not change
// what is decoded).
SLONG unpack(const Bytes& file, Bytes& out) {
  const ULONG unpacked = ULONG(file[4]) << 24 | file[5] << 16 | file[6] << 8 | file[7];
  const ULONG packed = ULONG(file.size() - 18);
  out.assign(unpacked, 0);
  const UBYTE* in = file.data() + 18;
  if (crc(in, packed) != UWORD(file[14] << 8 | file[15])) return -1;
  Reader r(in, packed);
  r.read(2);
  Table lit, dist, len;
  ULONG o = 0;
  for (ULONG chunk = 0; chunk < file[17]; ++chunk) {
    if (!readTable(r, lit) || !readTable(r, dist) || !readTable(r, len)) return -1;
    ULONG pairs = r.read(16);
    if (r.bad) return -1;
    for (ULONG pair = 0; pair < pairs; ++pair) {
      uint64_t run, d, n;
      if (!readValue(r, lit, run)) return -1;
      if (run) {
        ULONG at = r.pos;
        if (at > packed || run > packed - at || run > unpacked - o) return -1;
        for (ULONG i = 0; i < run; ++i) out[o + i] = in[at + i];
        o += ULONG(run);
        r.resync(at + ULONG(run));
      }
      if (pair + 1 == pairs) break;
      if (!readValue(r, dist, d) || !readValue(r, len, n)) return -1;
      d += 1, n += 2;
      if (d > o || n > unpacked - o) return -1;
      for (ULONG i = 0; i < n; ++i) out[o + i] = out[o - d + i];
      o += ULONG(n);
    }
  }
  return SLONG(o);
}

}  // namespace reference

TEST(RncCrc, IsCrc16WithPolynomialA001FromZero) {
  const char* check = "123456789";
  EXPECT_EQ(RncCrc(reinterpret_cast<const UBYTE*>(check), 9), 0xBB3D);
  EXPECT_EQ(RncCrc(nullptr, 0), 0);
  // Every length around the steps of eight bytes and the blocks of four lanes.
  std::mt19937 rng(5);
  Bytes data(5000);
  for (auto& b : data) b = UBYTE(rng());
  for (ULONG n : {1u, 7u, 8u, 9u, 63u, 64u, 127u, 255u, 256u, 257u, 319u, 320u, 1023u, 1024u, 1025u,
                  2047u, 2048u, 2057u, 4999u, 5000u})
    for (ULONG at : {0u, 3u}) {
      if (at + n > data.size()) continue;
      EXPECT_EQ(RncCrc(data.data() + at, n), reference::crc(data.data() + at, n)) << n << " from " << at;
    }
}

TEST(UnpackM1, DecodesAHandBuiltStream) {
  Bytes file = withHeader(kAbcPacked, kAbc);
  Bytes out;
  ASSERT_EQ(unpackGuarded(file, 9, &out), 9);
  EXPECT_EQ(std::string(out.begin(), out.end()), kAbc);
  // In place, in a buffer just the file's length (the output never catches up with the input).
  ASSERT_EQ(unpackInPlace(file, ULONG(file.size()), &out), 9);
  EXPECT_EQ(std::string(out.begin(), out.end()), kAbc);
  EXPECT_TRUE(RncIsPacked(file.data(), ULONG(file.size())));
  EXPECT_EQ(RncUnpackedLength(file.data()), 9u);
}

TEST(UnpackM1, AnythingButRncMethodOneIsNotPacked) {
  Bytes method2 = withHeader(kAbcPacked, kAbc);
  method2[3] = 2;
  EXPECT_EQ(unpackGuarded(method2, 9), 0);
  Bytes text = {'R', 'N', 'C'};
  EXPECT_EQ(unpackGuarded(text, 9), 0);
  Bytes plain = {'h', 'e', 'l', 'l', 'o'};
  EXPECT_EQ(unpackGuarded(plain, 9), 0);
}

// Each corruption of the hand-built stream, with its packed CRC made right again unless the
// point is the CRC itself.
TEST(UnpackM1, RefusesCorruptStreamsWithoutWritingPastTheOutput) {
  struct Case {
    const char* what;
    void (*spoil)(Bytes&);
    bool fixCrc;
  };
  const Case cases[] = {
      {"distance beyond the output (extra bit 76 set: distance 4 after 3 bytes)",
       [](Bytes& f) { f[18 + 9] |= 0x10; }, true},
      {"match longer than the output (length extra bits 11: 9 bytes after 3)",
       [](Bytes& f) { f[18 + 9] |= 0xC0; }, true},
      {"more pairs than the output holds (count 6)", [](Bytes& f) { f[18 + 7] |= 0x08; }, true},
      {"literal run beyond the packed data (packed length 11)",
       [](Bytes& f) {
         f[11] = 11;
         f.resize(18 + 11);
       },
       true},
      {"unpacked CRC wrong", [](Bytes& f) { f[13] ^= 1; }, false},
      {"packed CRC wrong", [](Bytes& f) { f[15] ^= 1; }, false},
      {"packed data changed under its CRC", [](Bytes& f) { f[18 + 10] = 'x'; }, false},
      {"data changed, CRC fixed: unpacked CRC catches it", [](Bytes& f) { f[18 + 10] = 'x'; }, true},
      {"first chunk without a literal table (n = 0)", [](Bytes& f) { f[18] &= 0x83; }, true},
      {"unpacked length larger than the stream gives", [](Bytes& f) { f[7] = 10; }, false},
      {"no chunks", [](Bytes& f) { f[17] = 0; }, false},
      {"packed length beyond the source", [](Bytes& f) { f[11] = 40; }, false},
  };
  for (const Case& c : cases) {
    Bytes file = withHeader(kAbcPacked, kAbc);
    c.spoil(file);
    if (c.fixCrc) fixPackedCrc(file);
    ULONG capacity = 16;
    EXPECT_EQ(unpackGuarded(file, capacity), -1) << c.what;
    EXPECT_EQ(unpackInPlace(file, ULONG(file.size()) + 16), -1) << c.what;
  }
}

TEST(UnpackM1, RefusesTruncatedSourcesAndSmallDestinations) {
  Bytes file = withHeader(kAbcPacked, kAbc);
  for (ULONG n = 4; n < file.size(); ++n) EXPECT_EQ(unpackGuarded(file, 9, nullptr, n), -1) << n;
  EXPECT_EQ(unpackGuarded(file, 8), -1);
  EXPECT_EQ(UnpackM1(file.data(), nullptr, ULONG(file.size()), 9), -1);
  // Overlapping ranges other than the same buffer are refused.
  Bytes buf(file.size() + 16);
  std::memcpy(buf.data(), file.data(), file.size());
  EXPECT_EQ(UnpackM1(buf.data(), buf.data() + 4, ULONG(file.size()), 12), -1);
  // In place, the packed data must lie inside the buffer.
  EXPECT_EQ(UnpackM1(buf.data(), buf.data(), ULONG(file.size()), ULONG(file.size()) - 1), -1);
  EXPECT_EQ(std::memcmp(buf.data(), file.data(), file.size()), 0);
}

std::string sampleText(size_t size) {
  static const char* words[] = {"creature", "plant", "gene", "pod", "ethereal", "base", "power", "the", "a", "grows"};
  std::mt19937 rng(3);
  std::string s;
  while (s.size() < size) {
    s += words[rng() % 10];
    s += (rng() % 9 == 0) ? ".\n" : " ";
  }
  s.resize(size);
  return s;
}

Bytes randomBytes(size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  Bytes b(n);
  for (auto& c : b) c = UBYTE(rng());
  return b;
}

struct RoundTrip {
  const char* name;
  Bytes data;
  tools::RncPackOptions options;
};

std::vector<RoundTrip> roundTrips() {
  std::vector<RoundTrip> v;
  tools::RncPackOptions defaults;
  tools::RncPackOptions smallChunks;
  smallChunks.chunkBytes = 100;
  tools::RncPackOptions literalsOnly;
  literalsOnly.matches = false;
  tools::RncPackOptions fresh;
  fresh.reuseTables = false;
  fresh.chunkBytes = 64;
  std::string text = sampleText(20000);
  Bytes textBytes(text.begin(), text.end());
  Bytes runs;
  for (int i = 0; i < 40000; ++i) runs.push_back(UBYTE((i / 1000) % 3));
  Bytes periodic;
  for (int i = 0; i < 5000; ++i) periodic.push_back(UBYTE("0123456789abcdef"[i % 16]));
  Bytes big(textBytes);
  Bytes noise = randomBytes(100000, 5);
  big.insert(big.end(), noise.begin(), noise.end());
  big.insert(big.end(), textBytes.begin(), textBytes.end());
  big.resize(200 * 1024, 0);
  v.push_back({"empty", {}, defaults});
  v.push_back({"one byte", {0x42}, defaults});
  v.push_back({"two equal bytes", {7, 7}, defaults});
  v.push_back({"a run", Bytes(10000, 'x'), defaults});
  v.push_back({"runs", runs, defaults});
  v.push_back({"random", randomBytes(5000, 1), defaults});
  v.push_back({"random 200 KB", randomBytes(200 * 1024, 2), defaults});
  v.push_back({"text", textBytes, defaults});
  v.push_back({"text in many chunks", textBytes, smallChunks});
  v.push_back({"literal runs only", textBytes, literalsOnly});
  v.push_back({"periodic, tables sent every chunk", periodic, fresh});
  v.push_back({"periodic, equal tables reused", periodic, smallChunks});
  v.push_back({"200 KB of text, noise and zeros", big, defaults});
  return v;
}

TEST(UnpackM1, RoundTripsThroughThePackerExactly) {
  for (const RoundTrip& t : roundTrips()) {
    SCOPED_TRACE(t.name);
    Bytes file;
    ASSERT_TRUE(tools::rncPack(t.data.data(), t.data.size(), file, t.options));
    ASSERT_GE(file.size(), 18u);
    EXPECT_EQ(RncUnpackedLength(file.data()), t.data.size());
    Bytes out;
    ASSERT_EQ(unpackGuarded(file, ULONG(t.data.size()), &out), SLONG(t.data.size()));
    EXPECT_TRUE(out == t.data);
    // In place, with exactly the room the header asks for.
    ULONG room = ULONG(t.data.size()) + RncLeeway(file.data());
    if (room < file.size()) room = ULONG(file.size());
    ASSERT_EQ(unpackInPlace(file, room, &out), SLONG(t.data.size()));
    EXPECT_TRUE(out == t.data);
  }
}

TEST(UnpackM1, PackerCutsLongDataIntoChunksAndReusesEqualTables) {
  std::string text = sampleText(20000);
  tools::RncPackOptions o;
  o.chunkBytes = 100;
  Bytes file;
  ASSERT_TRUE(tools::rncPack(reinterpret_cast<const uint8_t*>(text.data()), text.size(), file, o));
  EXPECT_GT(file[17], 100);  // 20000 bytes at about 100 a chunk
  Bytes periodic;
  for (int i = 0; i < 5000; ++i) periodic.push_back(UBYTE("0123456789abcdef"[i % 16]));
  Bytes reused, fresh;
  ASSERT_TRUE(tools::rncPack(periodic.data(), periodic.size(), reused, o));
  o.reuseTables = false;
  ASSERT_TRUE(tools::rncPack(periodic.data(), periodic.size(), fresh, o));
  EXPECT_LT(reused.size(), fresh.size());
}

TEST(UnpackM1, CorruptTailsOfRealStreamsAreRefusedAndStayInBounds) {
  std::string text = sampleText(6000);
  tools::RncPackOptions o;
  o.chunkBytes = 1000;
  Bytes file;
  ASSERT_TRUE(tools::rncPack(reinterpret_cast<const uint8_t*>(text.data()), text.size(), file, o));
  std::mt19937 rng(11);
  int refused = 0;
  for (int trial = 0; trial < 300; ++trial) {
    Bytes bad = file;
    size_t from = 18 + rng() % (bad.size() - 18);
    for (size_t i = from; i < bad.size(); ++i) bad[i] = UBYTE(rng());
    bool fix = trial % 2;
    if (fix) fixPackedCrc(bad);
    SLONG separate = unpackGuarded(bad, ULONG(text.size()));
    SLONG inPlace = unpackInPlace(bad, ULONG(text.size()) + 256);
    // A random tail can only pass if it happens to rebuild the same data and CRC.
    EXPECT_TRUE(separate == -1 || separate == SLONG(text.size()));
    EXPECT_TRUE(inPlace == -1 || inPlace == SLONG(text.size()));
    if (!fix) {
      EXPECT_EQ(separate, -1);
    }
    refused += separate == -1;
  }
  EXPECT_GT(refused, 290);
}

// Real streams with a few bits flipped, the packed CRC made right again and the unpacked CRC set
// to what the first decoder makes of them: the decoder must give the same result and the same
// bytes, separate and in place. Flipped code lengths make tables whose codes overlap or run out.
TEST(UnpackM1, DecodesSpoiltStreamsExactlyAsTheFirstDecoderDid) {
  tools::RncPackOptions small;
  small.chunkBytes = 300;
  std::string text = sampleText(3000);
  Bytes periodic;
  for (int i = 0; i < 3000; ++i) periodic.push_back(UBYTE("0123456789abcdef"[i % 13] + (i / 500)));
  std::vector<Bytes> files(2);
  ASSERT_TRUE(tools::rncPack(reinterpret_cast<const uint8_t*>(text.data()), text.size(), files[0], small));
  ASSERT_TRUE(tools::rncPack(periodic.data(), periodic.size(), files[1], small));
  std::mt19937 rng(21);
  int decoded = 0;
  for (int trial = 0; trial < 4000; ++trial) {
    Bytes bad = files[trial % 2];
    const int flips = 1 + int(rng() % 3);
    // Mostly near the chunk starts' tables, where a flip changes codes rather than data.
    for (int f = 0; f < flips; ++f) {
      size_t at = 18 + (trial % 3 ? rng() % 24 : rng() % (bad.size() - 18));
      bad[at] ^= UBYTE(1u << (rng() % 8));
    }
    fixPackedCrc(bad);
    Bytes expected;
    SLONG want = reference::unpack(bad, expected);
    if (want == SLONG(expected.size())) putBE(bad, 12, RncCrc(expected.data(), ULONG(expected.size())), 2);
    else want = -1;
    Bytes out;
    const ULONG capacity = ULONG(expected.size());
    ASSERT_EQ(unpackGuarded(bad, capacity, &out), want) << trial;
    if (want >= 0) {
      ASSERT_TRUE(out == expected) << trial;
    }
    ASSERT_EQ(unpackInPlace(bad, std::max<ULONG>(capacity + 256, ULONG(bad.size())), &out), want) << trial;
    if (want >= 0) {
      ASSERT_TRUE(out == expected) << trial;
    }
    decoded += want >= 0;
  }
  EXPECT_GT(decoded, 100);
}

}  // namespace

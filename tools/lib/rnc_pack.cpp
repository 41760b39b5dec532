// RNC method-1 packing: a greedy hash-chain LZ77 parse cut into chunks, length-limited canonical
// Huffman tables, the word-and-literal stream layout, and the leeway found by replaying the reads.
#include "tools/lib/rnc_pack.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <queue>

#include "LIBRARY7/GENERAL/lqrnc.h"

namespace tools {
namespace {

constexpr int kMaxCodeLength = 15;
constexpr int kSymbols = 32;
constexpr size_t kMaxPairs = 0xFFFF;

struct Pair {
  uint32_t literalStart, literals;
  uint32_t distance, length;  // length 0: the chunk's last pair, without a match
};

struct Chunk {
  std::vector<Pair> pairs;
};

// The symbol of a value: the value itself below 2, else its bit width (then width - 1 extra bits).
int symbolOf(uint32_t v) { return v < 2 ? int(v) : std::bit_width(v); }

// Writes LSB-first into 16-bit little-endian words. A word is reserved at the end of the output
// when its first bit is written; literal bytes go to the end as well, i.e. right after the word
// being filled, which is where the reader expects them.
class BitWriter {
 public:
  BitWriter() : out_(2, 0) {}
  // The low n bits of value (n up to 32), as many at a time as the current word takes.
  void put(uint32_t value, int n) {
    for (int i = 0; i < n;) {
      if (used_ == 16) {
        word_ = out_.size();
        out_.push_back(0);
        out_.push_back(0);
        used_ = 0;
      }
      const int k = std::min(n - i, 16 - used_);
      const uint32_t bits = (value >> i) & ((1u << k) - 1);
      uint32_t w = uint32_t(out_[word_]) | uint32_t(out_[word_ + 1]) << 8;
      w |= bits << used_;
      out_[word_] = uint8_t(w);
      out_[word_ + 1] = uint8_t(w >> 8);
      used_ += k;
      i += k;
    }
  }
  void bytes(const uint8_t* p, size_t n) { out_.insert(out_.end(), p, p + n); }
  std::vector<uint8_t>& data() { return out_; }

 private:
  std::vector<uint8_t> out_;
  size_t word_ = 0;
  int used_ = 0;
};

struct Code {
  int length[kSymbols] = {};
  uint32_t bits[kSymbols] = {};  // reversed, ready for the LSB-first stream
  int count = 0;                 // symbols sent (highest used + 1)
};

// Huffman code lengths for the counts, at most kMaxCodeLength long (counts are flattened until
// they fit). A single used symbol gets length 1.
void buildLengths(const uint32_t (&freq)[kSymbols], int (&length)[kSymbols]) {
  uint64_t f[kSymbols];
  for (int s = 0; s < kSymbols; ++s) f[s] = freq[s];
  for (;;) {
    std::fill(length, length + kSymbols, 0);
    struct Node {
      uint64_t weight;
      int index;
    };
    auto heavier = [](const Node& a, const Node& b) { return a.weight > b.weight || (a.weight == b.weight && a.index > b.index); };
    std::priority_queue<Node, std::vector<Node>, decltype(heavier)> heap(heavier);
    int parent[2 * kSymbols];
    int nodes = kSymbols;
    int used = 0;
    for (int s = 0; s < kSymbols; ++s)
      if (f[s]) {
        heap.push({f[s], s});
        ++used;
      }
    if (used == 0) return;
    if (used == 1) {
      length[heap.top().index] = 1;
      return;
    }
    while (heap.size() > 1) {
      Node a = heap.top();
      heap.pop();
      Node b = heap.top();
      heap.pop();
      parent[a.index] = parent[b.index] = nodes;
      heap.push({a.weight + b.weight, nodes++});
    }
    int root = heap.top().index;
    int longest = 0;
    for (int s = 0; s < kSymbols; ++s) {
      if (!f[s]) continue;
      int d = 0;
      for (int n = s; n != root; n = parent[n]) ++d;
      length[s] = d;
      longest = std::max(longest, d);
    }
    if (longest <= kMaxCodeLength) return;
    for (auto& w : f)
      if (w) w = (w + 1) / 2;
  }
}

// Canonical codes in the order the reader assigns them: by length, then by symbol.
Code makeCode(const uint32_t (&freq)[kSymbols]) {
  Code c;
  buildLengths(freq, c.length);
  int highest = -1;
  for (int s = 0; s < kSymbols; ++s)
    if (c.length[s]) highest = s;
  if (highest < 0) {  // an unused table still has to be a valid one
    c.length[0] = 1;
    highest = 0;
  }
  c.count = highest + 1;
  uint32_t code = 0;
  for (int len = 1; len <= kMaxCodeLength; ++len) {
    for (int s = 0; s < c.count; ++s) {
      if (c.length[s] != len) continue;
      uint32_t r = 0;
      for (int i = 0; i < len; ++i) r |= ((code >> i) & 1) << (len - 1 - i);
      c.bits[s] = r;
      ++code;
    }
    code <<= 1;
  }
  return c;
}

bool sameTable(const Code& a, const Code& b) {
  return a.count == b.count && std::equal(a.length, a.length + a.count, b.length);
}

int tableBits(const Code& c, bool reused) { return reused ? 5 : 5 + 4 * c.count; }

void putTable(BitWriter& w, const Code& c, bool reused) {
  if (reused) {
    w.put(0, 5);
    return;
  }
  w.put(uint32_t(c.count), 5);
  for (int s = 0; s < c.count; ++s) w.put(uint32_t(c.length[s]), 4);
}

int valueBits(const Code& c, uint32_t v) {
  int s = symbolOf(v);
  return c.length[s] + (s >= 2 ? s - 1 : 0);
}

void putValue(BitWriter& w, const Code& c, uint32_t v) {
  int s = symbolOf(v);
  w.put(c.bits[s], c.length[s]);
  if (s >= 2) w.put(v - (1u << (s - 1)), s - 1);
}

// Greedy LZ77 over hash chains of three-byte prefixes.
class MatchFinder {
 public:
  MatchFinder(const uint8_t* data, size_t size, const RncPackOptions& o)
      : data_(data), size_(size), window_(std::min<uint32_t>(o.window, 0xFFFF)), maxMatch_(o.maxMatch),
        head_(1 << 16, -1), prev_(size, -1) {}

  void insert(size_t pos) {
    if (pos + 3 > size_) return;
    uint32_t h = hash(pos);
    prev_[pos] = head_[h];
    head_[h] = int32_t(pos);
  }

  // The longest earlier match at pos (distance, length); length 0 when none is worth a match.
  void find(size_t pos, uint32_t& distance, uint32_t& length) const {
    distance = length = 0;
    if (pos + 3 > size_) return;
    size_t limit = std::min<size_t>(size_ - pos, maxMatch_);
    int depth = 48;
    for (int32_t cand = head_[hash(pos)]; cand >= 0 && depth-- > 0; cand = prev_[cand]) {
      size_t d = pos - size_t(cand);
      if (d > window_) break;
      const size_t n = common(size_t(cand), pos, limit);
      if (n > length) {
        length = uint32_t(n);
        distance = uint32_t(d);
        if (n == limit) break;
      }
    }
    // A short match far back costs more bits than its bytes.
    if (length < 3 || (length == 3 && distance > 2048)) distance = length = 0;
  }

 private:
  // How many bytes from a and from b agree, at most limit: eight at a time while both sides have
  // them, the first differing byte ending the run.
  size_t common(size_t a, size_t b, size_t limit) const {
    size_t n = 0;
    for (; n + 8 <= limit; n += 8) {
      uint64_t x, y;
      std::memcpy(&x, data_ + a + n, 8);
      std::memcpy(&y, data_ + b + n, 8);
      if (x != y) return n + size_t(std::countr_zero(x ^ y) / 8);  // little-endian: lowest byte first
    }
    while (n < limit && data_[a + n] == data_[b + n]) ++n;
    return n;
  }
  uint32_t hash(size_t pos) const {
    return ((uint32_t(data_[pos]) << 8 ^ uint32_t(data_[pos + 1]) << 4 ^ data_[pos + 2]) * 2654435761u) >> 16;
  }
  const uint8_t* data_;
  size_t size_;
  uint32_t window_, maxMatch_;
  std::vector<int32_t> head_, prev_;
};

std::vector<Chunk> parse(const uint8_t* data, size_t size, const RncPackOptions& o) {
  std::vector<Chunk> chunks;
  MatchFinder finder(data, size, o);
  const uint32_t chunkBytes = std::clamp<uint32_t>(o.chunkBytes, 1, 0xFFFF);
  size_t pos = 0;
  do {
    Chunk chunk;
    size_t chunkStart = pos, literalStart = pos;
    for (;;) {
      bool full = pos - chunkStart >= chunkBytes || chunk.pairs.size() + 1 >= kMaxPairs;
      if (pos >= size || full) {
        chunk.pairs.push_back({uint32_t(literalStart), uint32_t(pos - literalStart), 0, 0});
        break;
      }
      uint32_t distance = 0, length = 0;
      if (o.matches) finder.find(pos, distance, length);
      if (!length) {
        finder.insert(pos++);
        continue;
      }
      chunk.pairs.push_back({uint32_t(literalStart), uint32_t(pos - literalStart), distance, length});
      for (uint32_t i = 0; i < length; ++i) finder.insert(pos++);
      literalStart = pos;
    }
    chunks.push_back(std::move(chunk));
  } while (pos < size);
  return chunks;
}

// Replays the reader's word fetches over the stream to find how far ahead of the output the packed
// data must start so that no write lands on a byte still to be read. margin() is the largest
// (written position - first byte still needed) seen.
class ReadReplay {
 public:
  void advance(int n) {
    while (n > 16) {
      step(16);
      n -= 16;
    }
    step(n);
  }
  // Each literal byte is read just before it is written; the words after the run afterwards.
  void literalRun(uint32_t run, uint64_t out) {
    need(int64_t(out) - int64_t(pos_) - 1);
    pos_ += run;
  }
  // The bytes from pos on may still be read again as a literal run, though already fetched.
  void match(uint32_t length, uint64_t out) { need(int64_t(out + length) - 1 - int64_t(pos_)); }
  int64_t margin() const { return margin_; }

 private:
  void step(int n) {
    counted_ -= n;
    if (counted_ < 16) {
      pos_ += 2;
      counted_ += 16;
    }
  }
  void need(int64_t m) { margin_ = std::max(margin_, m); }
  uint64_t pos_ = 0;
  int counted_ = 16;
  int64_t margin_ = 0;
};

void putBE(std::vector<uint8_t>& v, size_t at, uint32_t x, int bytes) {
  for (int i = 0; i < bytes; ++i) v[at + i] = uint8_t(x >> (8 * (bytes - 1 - i)));
}

}  // namespace

bool rncPack(const uint8_t* data, size_t size, std::vector<uint8_t>& out, const RncPackOptions& options) {
  out.clear();
  if (size > 0x7FFFFFFF) return false;
  std::vector<Chunk> chunks = parse(data, size, options);
  if (chunks.size() > 255) return false;

  BitWriter w;
  ReadReplay replay;
  w.put(0, 2);
  replay.advance(2);
  Code previous[3];
  bool havePrevious = false;
  uint64_t produced = 0;
  for (const Chunk& chunk : chunks) {
    uint32_t freq[3][kSymbols] = {};
    for (const Pair& p : chunk.pairs) {
      ++freq[0][symbolOf(p.literals)];
      if (p.length) {
        ++freq[1][symbolOf(p.distance - 1)];
        ++freq[2][symbolOf(p.length - 2)];
      }
    }
    Code code[3];
    for (int t = 0; t < 3; ++t) {
      code[t] = makeCode(freq[t]);
      bool reused = options.reuseTables && havePrevious && sameTable(code[t], previous[t]);
      if (reused) code[t] = previous[t];
      putTable(w, code[t], reused);
      replay.advance(tableBits(code[t], reused));
      previous[t] = code[t];
    }
    havePrevious = true;
    w.put(uint32_t(chunk.pairs.size()), 16);
    replay.advance(16);
    for (const Pair& p : chunk.pairs) {
      putValue(w, code[0], p.literals);
      replay.advance(valueBits(code[0], p.literals));
      if (p.literals) {
        w.bytes(data + p.literalStart, p.literals);
        replay.literalRun(p.literals, produced);
        produced += p.literals;
      }
      if (!p.length) continue;
      putValue(w, code[1], p.distance - 1);
      putValue(w, code[2], p.length - 2);
      replay.advance(valueBits(code[1], p.distance - 1) + valueBits(code[2], p.length - 2));
      replay.match(p.length, produced);
      produced += p.length;
    }
  }

  std::vector<uint8_t>& packed = w.data();
  const uint64_t unpackedSize = size, packedSize = packed.size();
  // The packed data starts 18 bytes in when it is not moved; it is moved up to end at
  // unpacked + leeway when that lies beyond its end.
  int64_t start = replay.margin() + 1;
  int64_t leeway = 0;
  if (start > int64_t(kRncHeaderSize)) leeway = std::max<int64_t>(0, start - int64_t(unpackedSize) + int64_t(packedSize));
  if (leeway > 255) return false;

  out.assign(kRncHeaderSize, 0);
  out[0] = 'R';
  out[1] = 'N';
  out[2] = 'C';
  out[3] = 1;
  putBE(out, 4, uint32_t(unpackedSize), 4);
  putBE(out, 8, uint32_t(packedSize), 4);
  putBE(out, 12, RncCrc(data, uint32_t(size)), 2);
  putBE(out, 14, RncCrc(packed.data(), uint32_t(packedSize)), 2);
  out[16] = uint8_t(leeway);
  out[17] = uint8_t(chunks.size());
  out.insert(out.end(), packed.begin(), packed.end());
  return true;
}

}  // namespace tools

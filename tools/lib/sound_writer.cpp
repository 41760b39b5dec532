// Writers of the sound data and the placeholder sound installation.
#include "tools/lib/sound_writer.h"

#include <cmath>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <filesystem>

#include "tools/lib/file_writer.h"
#include "tools/lib/rnc_pack.h"

namespace tools {
namespace {

// Writes the low 16 bits of x least significant byte first; put32 builds on it, so every
// multi-byte field written through these is little-endian.
void put16(std::vector<uint8_t>& v, uint32_t x) {
  v.push_back(uint8_t(x));
  v.push_back(uint8_t(x >> 8));
}
void put32(std::vector<uint8_t>& v, uint32_t x) {
  put16(v, x & 0xFFFF);
  put16(v, x >> 16);
}
// Overwrites four bytes already in v in place, so that a size can be filled in once the rest of
// the file is known, as adpcmWav does for the RIFF size.
void set32(std::vector<uint8_t>& v, size_t at, uint32_t x) {
  for (int i = 0; i < 4; ++i) v[at + i] = uint8_t(x >> (8 * i));
}

// The nine sound type codes in the order of SOUND.DAT's type slots; writeSoundData picks slots by
// their index in this table, and a code of 1000 or more gets 16-bit samples there.
constexpr int kTypes[9] = {1644, 1640, 1622, 1620, 1611, 1610, 822, 811, 800};

// Maps a type code to its sample rate; every code not listed, such as 1611 or 800, falls to 11025.
int typeRate(int t) {
  switch (t) {
    case 1644: case 1640: return 44100;
    case 1622: case 1620: case 822: return 22050;
    default: return 11025;
  }
}

}  // namespace

// pcm holds interleaved samples for all channels, so dataBytes counts them all; e.g. 100 16-bit
// samples give 200 data bytes and a RIFF size of 236.
std::vector<uint8_t> wavImage(const std::vector<int16_t>& pcm, int rate, int channels, int bits) {
  uint32_t dataBytes = uint32_t(pcm.size()) * uint32_t(bits / 8);
  std::vector<uint8_t> v{'R', 'I', 'F', 'F'};
  v.reserve(44 + dataBytes + 1);
  put32(v, 36 + dataBytes + (dataBytes & 1));
  v.insert(v.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  put32(v, 16);
  put16(v, 1);
  put16(v, uint32_t(channels));
  put32(v, uint32_t(rate));
  put32(v, uint32_t(rate * channels * bits / 8));
  put16(v, uint32_t(channels * bits / 8));
  put16(v, uint32_t(bits));
  v.insert(v.end(), {'d', 'a', 't', 'a'});
  put32(v, dataBytes);
  for (int16_t s : pcm) {
    // 8-bit WAV data is unsigned, so the sample's high byte is shifted by 128: -32768 becomes 0
    // and 0 becomes 128.
    if (bits == 8)
      v.push_back(uint8_t((s >> 8) + 128));
    else
      put16(v, uint16_t(s));
  }
  if (dataBytes & 1) v.push_back(0);
  return v;
}

// Always returns at least one sample; a length that rounds to zero gives one silent sample,
// because the loop below does not run.
std::vector<int16_t> synthSound(int voice, int rate, int ms) {
  const int n = rate * ms / 1000;
  // Each voice gets its own pitch, from 180 Hz up to 1079 Hz; e.g. voice 2 gives 180 + 106 = 286
  // Hz.
  const double freq = 180.0 + (voice * 53) % 900;
  const int shape = voice % 4;
  std::vector<int16_t> out(size_t(n > 0 ? n : 1));
  // The noise generator's seed depends on the voice, so two voices of shape 3 get different noise,
  // while the same voice always gives the same samples.
  uint32_t noise = 0x12345u + uint32_t(voice) * 2654435761u;
  for (int i = 0; i < n; ++i) {
    double t = double(i) / rate;
    // A 5 ms linear attack times an exponential decay that falls to e^-3 (about 5%) by the last
    // sample, so each sound starts without a click and fades out.
    double env = std::exp(-3.0 * double(i) / n) * std::min(1.0, i / (0.005 * rate));
    // The pitch rises over time by a factor of 0.3 x shape x t, so shape 0 holds its pitch and the
    // other shapes glide upward.
    double ph = std::fmod(t * freq * (1.0 + 0.3 * shape * t), 1.0);
    double v;
    switch (shape) {
      case 0: v = std::sin(2 * M_PI * ph); break;
      case 1: v = ph < 0.5 ? 0.6 : -0.6; break;
      case 2: v = 2.0 * ph - 1.0; break;
      default:
        // A linear congruential step; only its top 16 bits are used, scaled to about -1..1.
        noise = noise * 1664525u + 1013904223u;
        v = 0.5 * std::sin(2 * M_PI * ph) + 0.4 * (double(noise >> 16) / 32768.0 - 1.0);
        break;
    }
    // At most about 0.9 x 20000 = 18000, so the result stays inside the int16_t range.
    out[size_t(i)] = int16_t(v * env * 20000.0);
  }
  return out;
}

namespace {

// A bank file of `types` types: per bank and type a data block and a table block (optionally RNC
// packed), the directory (counts, then per bank one 16-byte entry per type, in directory order),
// and the trailer with the largest unpacked sizes, in trailer order: `trailerOf[d]` is the trailer
// place of directory place d.
std::vector<uint8_t> bankDat(const std::vector<std::vector<const std::optional<std::vector<SoundDatSample>>*>>& banks,
                             int types, const int* trailerOf, bool pack) {
  // Blocks go first in bank-then-type order, then the directory, then the trailer, and finally the
  // directory's offset as the file's last four bytes.
  std::vector<uint8_t> file;
  std::vector<std::array<int32_t, 2>> largest(size_t(types), {0, 0});
  struct Entry {
    // Slots with no samples keep a data offset of FFFFFFFFh and zero for everything else, so a
    // reader can tell them apart from a block at offset 0.
    uint32_t table = 0, data = 0xFFFFFFFFu, tableSize = 0, dataSize = 0;
  };
  std::vector<std::vector<Entry>> entries(banks.size(), std::vector<Entry>(size_t(types)));
  for (size_t b = 0; b < banks.size(); ++b)
    for (int t = 0; t < types; ++t) {
      const auto& bank = *banks[b][size_t(t)];
      if (!bank) continue;
      // The table starts with one all-zero 32-byte record, followed by one 32-byte record per
      // sample: its name NUL-terminated in bytes 0 to 17, then its offset in the data block at 18.
      std::vector<uint8_t> data, table(32, 0);
      for (const auto& s : *bank) {
        std::vector<uint8_t> rec(32, 0);
        // The size of 18 cuts longer names to 17 characters and always leaves room for the
        // terminating NUL.
        std::snprintf(reinterpret_cast<char*>(rec.data()), 18, "%s", s.name.c_str());
        uint32_t off = uint32_t(data.size());
        for (int i = 0; i < 4; ++i) rec[18 + i] = uint8_t(off >> (8 * i));
        table.insert(table.end(), rec.begin(), rec.end());
        data.insert(data.end(), s.image.begin(), s.image.end());
      }
      // A data block is never shorter than 8 bytes, even for a type with no samples.
      if (data.size() < 8) data.resize(8, 0);
      // The largest sizes are taken before packing, so the trailer gives the unpacked sizes a
      // reader must allow room for.
      auto& l = largest[size_t(trailerOf[t])];
      l[0] = std::max<int32_t>(l[0], int32_t(data.size()));
      l[1] = std::max<int32_t>(l[1], int32_t(table.size()));
      if (pack) {
        // An empty result from rncPacked leaves the block unpacked, so packing can only replace a
        // block, never drop it.
        auto pd = rncPacked(data), pt = rncPacked(table);
        if (!pd.empty()) data = pd;
        if (!pt.empty()) table = pt;
      }
      Entry& e = entries[b][size_t(t)];
      e.data = uint32_t(file.size());
      e.dataSize = uint32_t(data.size());
      file.insert(file.end(), data.begin(), data.end());
      e.table = uint32_t(file.size());
      e.tableSize = uint32_t(table.size());
      file.insert(file.end(), table.begin(), table.end());
    }
  const uint32_t dir = uint32_t(file.size());
  for (int t = 0; t < types; ++t) {
    uint32_t count = 0;
    for (size_t b = 0; b < banks.size(); ++b)
      if (*banks[b][size_t(t)]) count = uint32_t(b + 1);
    put16(file, count);
  }
  for (size_t b = 0; b < banks.size(); ++b)
    for (int t = 0; t < types; ++t) {
      const Entry& e = entries[b][size_t(t)];
      put32(file, e.table);
      put32(file, e.data);
      put32(file, e.tableSize);
      put32(file, e.dataSize);
    }
  for (int t = 0; t < types; ++t) {
    put32(file, uint32_t(largest[size_t(t)][0]));
    put32(file, uint32_t(largest[size_t(t)][1]));
  }
  put32(file, dir);
  return file;
}

}  // namespace

// SOUND.DAT keeps its types in the same order in the directory and in the trailer, so the mapping
// is the identity.
std::vector<uint8_t> soundDat(const std::vector<SoundDatBank>& banks, bool pack) {
  static const int same[9] = {0, 1, 2, 3, 4, 5, 6, 7, 8};
  std::vector<std::vector<const std::optional<std::vector<SoundDatSample>>*>> v;
  for (const auto& b : banks) {
    v.emplace_back();
    for (const auto& t : b) v.back().push_back(&t);
  }
  return bankDat(v, 9, same, pack);
}

std::vector<uint8_t> musicDat(const std::vector<MusicDatBank>& banks, bool pack) {
  // Directory order g, r, f, w; trailer order f, r, g, w.
  static const int trailerOf[4] = {2, 1, 0, 3};
  std::vector<std::vector<const std::optional<std::vector<SoundDatSample>>*>> v;
  for (const auto& b : banks) {
    v.emplace_back();
    for (const auto& t : b) v.back().push_back(&t);
  }
  return bankDat(v, 4, trailerOf, pack);
}

namespace {
void putId(std::vector<uint8_t>& v, const char* id) { v.insert(v.end(), id, id + 4); }
void putBe32(std::vector<uint8_t>& v, uint32_t x) {
  for (int i = 3; i >= 0; --i) v.push_back(uint8_t(x >> (8 * i)));
}
// Writes x in 7-bit groups, most significant first, setting the top bit on every byte but the
// last; e.g. 300 gives 82h 2Ch.
void putVlq(std::vector<uint8_t>& v, uint32_t x) {
  uint8_t groups[5];
  int n = 0;
  do {
    groups[n++] = uint8_t(x & 0x7F);
    x >>= 7;
  } while (x);
  while (n-- > 0) v.push_back(uint8_t(groups[n] | (n ? 0x80 : 0)));
}
// An XMIDI delay: bytes of 7Fh and a last byte below it.
void putDelay(std::vector<uint8_t>& v, uint32_t ticks) {
  // e.g. 300 ticks give 7Fh 7Fh 2Eh; a delay of zero writes nothing.
  while (ticks >= 0x7F) {
    v.push_back(0x7F);
    ticks -= 0x7F;
  }
  if (ticks) v.push_back(uint8_t(ticks));
}
// An IFF chunk: id, big-endian size, body, a pad byte to an even size.
void putChunk(std::vector<uint8_t>& v, const char* id, const std::vector<uint8_t>& body) {
  putId(v, id);
  putBe32(v, uint32_t(body.size()));
  v.insert(v.end(), body.begin(), body.end());
  if (body.size() & 1) v.push_back(0);
}
}  // namespace

// Each channel first gets a program change and a volume controller (7) value, both at tick 0,
// before any note.
std::vector<uint8_t> xmidiImage(const std::vector<MidiProgram>& programs, const std::vector<MidiNote>& notes) {
  std::vector<uint8_t> evnt;
  for (const auto& p : programs) {
    evnt.push_back(uint8_t(0xC0 | (p.channel & 15)));
    evnt.push_back(uint8_t(p.program & 0x7F));
    evnt.push_back(uint8_t(0xB0 | (p.channel & 15)));
    evnt.push_back(7);
    evnt.push_back(uint8_t(p.volume & 0x7F));
  }
  std::vector<MidiNote> sorted = notes;
  // Sorting by start tick is stable, so notes that start together keep the order in which they
  // were given.
  std::stable_sort(sorted.begin(), sorted.end(), [](const MidiNote& a, const MidiNote& b) { return a.tick < b.tick; });
  uint32_t now = 0, end = 0;
  for (const auto& n : sorted) {
    putDelay(evnt, uint32_t(n.tick) - now);
    now = uint32_t(n.tick);
    // Each note is a note-on followed by its duration as a variable-length number; there is no
    // separate note-off.
    evnt.push_back(uint8_t(0x90 | (n.channel & 15)));
    evnt.push_back(uint8_t(n.key & 0x7F));
    evnt.push_back(uint8_t(n.velocity & 0x7F));
    putVlq(evnt, uint32_t(n.duration));
    end = std::max(end, uint32_t(n.tick + n.duration));
  }
  // The track runs on until the latest note ends, then closes with the end-of-track meta event.
  putDelay(evnt, end - now);
  evnt.insert(evnt.end(), {0xFF, 0x2F, 0x00});
  // The result is FORM XDIR holding INFO, followed by CAT holding FORM XMID holding the EVNT
  // chunk.
  std::vector<uint8_t> xmid, form, cat, info, out;
  putId(xmid, "XMID");
  putChunk(xmid, "EVNT", evnt);
  putId(cat, "XMID");
  putChunk(cat, "FORM", xmid);
  putId(form, "XDIR");
  info = {1, 0};  // one sequence
  putChunk(form, "INFO", info);
  putChunk(out, "FORM", form);
  putChunk(out, "CAT ", cat);
  return out;
}

std::vector<MusicSong> placeholderSongs() {
  // 60 ticks to a beat (120 beats a minute at the kit's 120 ticks a second).
  constexpr int kBeat = 60;
  auto line = [](std::vector<MidiNote>& out, int channel, int velocity, int startBeat,
                 std::initializer_list<std::pair<int, int>> keysAndHalfBeats) {
    // Each pair is a key and a length in half beats; key 0 is a rest that only moves time forward.
    int at = startBeat * kBeat;
    for (auto [key, halves] : keysAndHalfBeats) {
      // Notes stop 4 ticks before the next one begins; e.g. {72, 2} is a 60-tick step with a note
      // 56 ticks long.
      if (key > 0) out.push_back({at, channel, key, velocity, halves * kBeat / 2 - 4});
      at += halves * kBeat / 2;
    }
  };
  std::vector<MusicSong> songs;
  {
    // The title: a calm tune in C major on a piano, a bass below it.
    std::vector<MidiNote> n;
    line(n, 0, 90, 0, {{72, 2}, {74, 2}, {76, 2}, {79, 2}, {77, 2}, {76, 2}, {74, 4},
                       {72, 2}, {76, 2}, {74, 2}, {71, 2}, {72, 8}});
    line(n, 1, 80, 0, {{48, 8}, {53, 4}, {55, 4}, {45, 4}, {43, 4}, {48, 8}});
    songs.push_back({"title.xmi", xmidiImage({{0, 0, 110}, {1, 32, 100}}, n)});
  }
  {
    // The planet: a steady march in A minor on strings; its danger layer (channel 11, brass)
    // doubles the tune a fifth higher and comes in only when a fade brings it.
    std::vector<MidiNote> n;
    line(n, 0, 85, 0, {{69, 1}, {69, 1}, {72, 2}, {71, 1}, {69, 1}, {67, 2}, {69, 1}, {72, 1},
                       {76, 2}, {74, 2}, {72, 2}, {71, 2}, {69, 4}});
    line(n, 1, 80, 0, {{45, 4}, {43, 4}, {41, 4}, {40, 4}, {45, 4}});
    line(n, 10, 100, 0, {{76, 1}, {76, 1}, {79, 2}, {78, 1}, {76, 1}, {74, 2}, {76, 1}, {79, 1},
                        {83, 2}, {81, 2}, {79, 2}, {78, 2}, {76, 4}});
    // Channel 9 is the General MIDI percussion channel, so these keys choose drum sounds rather
    // than pitches.
    line(n, 9, 90, 0, {{36, 2}, {38, 2}, {36, 2}, {38, 2}, {36, 2}, {38, 2}, {36, 2}, {38, 2}, {36, 2}, {38, 2}});
    songs.push_back({"planet.xmi", xmidiImage({{0, 48, 110}, {1, 33, 100}, {10, 61, 110}}, n)});
  }
  {
    // Victory: a short fanfare on trumpets.
    std::vector<MidiNote> n;
    line(n, 0, 110, 0, {{67, 1}, {67, 1}, {67, 1}, {72, 3}, {0, 1}, {67, 1}, {72, 1}, {76, 6}});
    line(n, 1, 90, 0, {{48, 6}, {43, 2}, {48, 6}});
    songs.push_back({"victory.xmi", xmidiImage({{0, 56, 120}, {1, 57, 100}}, n)});
  }
  return songs;
}

namespace {
// A RIFF chunk (little-endian size, padded to an even length).
void riffChunk(std::vector<uint8_t>& v, const char* id, const std::vector<uint8_t>& body) {
  v.insert(v.end(), id, id + 4);
  put32(v, uint32_t(body.size()));
  v.insert(v.end(), body.begin(), body.end());
  if (body.size() & 1) v.push_back(0);
}
void riffList(std::vector<uint8_t>& v, const char* type, const std::vector<uint8_t>& body) {
  std::vector<uint8_t> b(type, type + 4);
  b.insert(b.end(), body.begin(), body.end());
  riffChunk(v, "LIST", b);
}
void putName(std::vector<uint8_t>& v, const std::string& name, size_t size) {
  // Writes exactly size bytes, at most size - 1 of them from the name and zeros for the rest, so
  // the field always ends in a NUL.
  for (size_t i = 0; i < size; ++i) v.push_back(i < name.size() && i + 1 < size ? uint8_t(name[i]) : 0);
}
}  // namespace

std::vector<uint8_t> soundFont(const std::string& name) {
  // The sample: 20 cycles of a soft organ tone (a sine with its octave and fifth) at 441 Hz,
  // 50 frames a cycle at 22050 Hz, looped whole; 46 zero frames follow it as the format asks.
  constexpr int kRate = 22050, kCycle = 50, kFrames = 20 * kCycle;
  // 1000 frames of 16-bit samples; each cycle is 50 frames, so the loop over all 1000 joins
  // cleanly at a cycle boundary.
  std::vector<uint8_t> smpl;
  for (int i = 0; i < kFrames; ++i) {
    const double ph = 2 * M_PI * (i % kCycle) / kCycle;
    const double v = 0.6 * std::sin(ph) + 0.25 * std::sin(2 * ph) + 0.15 * std::sin(3 * ph);
    put16(smpl, uint16_t(int16_t(v * 12000)));
  }
  for (int i = 0; i < 46; ++i) put16(smpl, 0);

  std::vector<uint8_t> info, sdta, pdta;
  // Version 2.1, as two little-endian 16-bit words.
  riffChunk(info, "ifil", {2, 0, 1, 0});
  riffChunk(info, "isng", {'E', 'M', 'U', '8', '0', '0', '0', 0});
  std::vector<uint8_t> inam;
  // An even length with at least one NUL: "Marrowin" (8 characters) gets 10 bytes, and a
  // 7-character name gets 8.
  putName(inam, name, name.size() + 2 - (name.size() & 1));
  riffChunk(info, "INAM", inam);
  riffChunk(sdta, "smpl", smpl);

  // Every General MIDI program of bank 0 is a preset of its own that plays the one instrument.
  std::vector<uint8_t> phdr, pbag, pmod, pgen, inst, ibag, imod, igen, shdr;
  // Preset p uses bag p, and bag p uses generator p, which points at instrument 0, so all 128
  // presets sound the same.
  for (int p = 0; p < 128; ++p) {
    putName(phdr, name + " " + std::to_string(p), 20);
    put16(phdr, uint32_t(p));
    put16(phdr, 0);
    put16(phdr, uint32_t(p));  // its bag
    put32(phdr, 0), put32(phdr, 0), put32(phdr, 0);
    put16(pbag, uint32_t(p));  // its generator
    put16(pbag, 0);
    put16(pgen, 41);  // instrument 0
    put16(pgen, 0);
  }
  // The terminal records that close the preset lists; their indices (bag 128, generator 128) mark
  // the end of the last real preset's range.
  putName(phdr, "EOP", 20);
  put16(phdr, 0), put16(phdr, 0), put16(phdr, 128);
  put32(phdr, 0), put32(phdr, 0), put32(phdr, 0);
  put16(pbag, 128), put16(pbag, 0);
  // Ten zero bytes: a single terminal modulator record, as no preset has modulators.
  for (int i = 0; i < 10; ++i) pmod.push_back(0);
  put16(pgen, 0), put16(pgen, 0);
  putName(inst, name + " organ", 20);
  put16(inst, 0);
  putName(inst, "EOI", 20);
  put16(inst, 1);
  put16(ibag, 0), put16(ibag, 0);
  // The terminal instrument bag points at generator 3, so the instrument's one zone owns
  // generators 0 to 2.
  put16(ibag, 3), put16(ibag, 0);
  for (int i = 0; i < 10; ++i) imod.push_back(0);
  // Generators: release 0.3 s (timecents 1200 x log2(0.3) = -2084), looped, sample 0.
  put16(igen, 38), put16(igen, uint16_t(int16_t(-2084)));
  // Generator 54 with value 1 makes the sample loop continuously; generator 53 picks sample 0 and
  // must be the zone's last real generator.
  put16(igen, 54), put16(igen, 1);
  put16(igen, 53), put16(igen, 0);
  put16(igen, 0), put16(igen, 0);
  putName(shdr, name + " tone", 20);
  // Start 0, end kFrames, loop from 0 to kFrames: the whole tone loops, and the 46 zero frames
  // follow its end.
  put32(shdr, 0);
  put32(shdr, kFrames);
  put32(shdr, 0);
  put32(shdr, kFrames);
  put32(shdr, kRate);
  shdr.push_back(69);  // A above middle C, 440 Hz: the tone's 441 Hz is near enough
  shdr.push_back(0);
  put16(shdr, 0);
  put16(shdr, 1);  // mono
  putName(shdr, "EOS", 20);
  // The terminal sample header: the 20-byte name plus 26 zero bytes fill out a full 46-byte
  // record.
  for (int i = 0; i < 26; ++i) shdr.push_back(0);
  riffChunk(pdta, "phdr", phdr);
  riffChunk(pdta, "pbag", pbag);
  riffChunk(pdta, "pmod", pmod);
  riffChunk(pdta, "pgen", pgen);
  riffChunk(pdta, "inst", inst);
  riffChunk(pdta, "ibag", ibag);
  riffChunk(pdta, "imod", imod);
  riffChunk(pdta, "igen", igen);
  riffChunk(pdta, "shdr", shdr);

  std::vector<uint8_t> body = {'s', 'f', 'b', 'k'};
  riffList(body, "INFO", info);
  riffList(body, "sdta", sdta);
  riffList(body, "pdta", pdta);
  std::vector<uint8_t> out;
  riffChunk(out, "RIFF", body);
  return out;
}

bool writeMusicData(const std::string& folder) {
  namespace fs = std::filesystem;
  const fs::path sound = fs::path(folder) / "sound";
  std::error_code ec;
  fs::create_directories(sound, ec);
  std::vector<SoundDatSample> songs;
  // Copies each song's name and XMIDI image into a sample record.
  for (auto& s : placeholderSongs()) songs.push_back({s.name, s.image});
  // One bank, the same songs for every music type: the synthesiser plays them all alike.
  MusicDatBank bank;
  // Every type slot of the single bank gets the same songs, so each directory count is 1.
  for (auto& t : bank) t = songs;
  auto dat = musicDat({bank}, true);
  if (!writeFile((sound / "MUSIC.DAT").string(), dat.data(), dat.size())) return false;
  std::string ini = "DRIVER_NAME=MPU401.MDI\r\nDEVICE_NAME=General MIDI (MPU-401)\r\nIO_ADDR=330\r\n";
  if (!writeFile((sound / "MDI.INI").string(), ini.data(), ini.size())) return false;
  std::string drv = "placeholder General MIDI driver\r\nKIND=GM\r\n";
  if (!writeFile((sound / "MPU401.MDI").string(), drv.data(), drv.size())) return false;
  // The AWE32 type's own sound font, for a choice of SBAWE32.MDI.
  auto font = soundFont("Marrowin");
  return writeFile((sound / "Marrowin.sbk").string(), font.data(), font.size());
}

// A count, then per image its file offset and size, then the images back to back; e.g. two images
// of 10 and 20 bytes start at 20 and 30.
std::vector<uint8_t> speechBank(const std::vector<std::vector<uint8_t>>& images) {
  std::vector<uint8_t> v;
  put32(v, uint32_t(images.size()));
  // Offsets count from the file start: 4 bytes for the count plus 8 per directory entry.
  uint32_t at = 4 + 8 * uint32_t(images.size());
  for (const auto& im : images) {
    put32(v, at);
    put32(v, uint32_t(im.size()));
    at += uint32_t(im.size());
  }
  for (const auto& im : images) v.insert(v.end(), im.begin(), im.end());
  return v;
}

// A 4-bit ADPCM WAV around ready-coded blocks; the RIFF size is left zero until set32 fills it in
// at the end.
std::vector<uint8_t> adpcmWav(int channels, int rate, int blockAlign, uint32_t totalSamples,
                              const std::vector<uint8_t>& blocks) {
  static const int16_t coeffs[7][2] = {{256, 0}, {512, -256}, {0, 0}, {192, 64}, {240, 0}, {460, -208}, {392, -232}};
  std::vector<uint8_t> v{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' '};
  put32(v, 50);
  put16(v, 2);
  put16(v, uint32_t(channels));
  put32(v, uint32_t(rate));
  put32(v, uint32_t(rate * blockAlign / 500));
  put16(v, uint32_t(blockAlign));
  put16(v, 4);
  // 32 extra bytes: samples per block (2), the coefficient count (2), and seven pairs of 16-bit
  // coefficients (28).
  put16(v, 32);
  // Samples per block: each channel's 7-byte block header holds two samples, and every other byte
  // holds two more per channel; e.g. mono with 512 bytes gives 505 x 2 + 2 = 1012.
  put16(v, uint32_t((blockAlign - 7 * channels) * 8 / (channels * 4) + 2));
  put16(v, 7);
  for (auto& c : coeffs) {
    put16(v, uint16_t(c[0]));
    put16(v, uint16_t(c[1]));
  }
  v.insert(v.end(), {'f', 'a', 'c', 't'});
  put32(v, 4);
  put32(v, totalSamples);
  v.insert(v.end(), {'d', 'a', 't', 'a'});
  put32(v, uint32_t(blocks.size()));
  v.insert(v.end(), blocks.begin(), blocks.end());
  set32(v, 4, uint32_t(v.size() - 8));
  return v;
}

std::string digIni(const std::string& driver, const std::string& device) {
  return "DRIVER_NAME=" + driver + "\r\nDEVICE_NAME=" + device + "\r\nIO_ADDR=220\r\nIRQ=7\r\nDMA_8_BIT=1\r\nDMA_16_BIT=5\r\n";
}

bool writeSoundData(const std::string& folder) {
  namespace fs = std::filesystem;
  const fs::path root(folder);
  std::error_code ec;
  for (const char* f : {"sound", "speech", "cd"}) fs::create_directories(root / f, ec);

  // Bank 0: the game's 93 samples; bank 1: the 12 front-end samples; bank 2: the credits'.
  const int bankSizes[3] = {93, 12, 16};
  std::vector<SoundDatBank> banks(3);
  for (int b = 0; b < 3; ++b)
    for (int ti : {2, 4, 6}) {  // 1622, 1611 and 822
      const int rate = typeRate(kTypes[ti]);
      // 16-bit for the codes 1622 and 1611, 8-bit for 822.
      const int bits = kTypes[ti] >= 1000 ? 16 : 8;
      std::vector<SoundDatSample> samples;
      for (int n = 1; n <= bankSizes[b]; ++n) {
        char name[18];
        // Names fit the 18-byte name field of the bank table, e.g. "b0snd07.wav".
        std::snprintf(name, sizeof name, "b%dsnd%02d.wav", b, n);
        // The ambient sounds (1 to 4 of the game bank) loop: they are longer and steadier.
        int ms = b == 0 && n <= 4 ? 1200 : 120 + (n * 37) % 260;
        // The voice b x 100 + n gives each sample of a bank its own pitch and shape.
        samples.push_back({name, wavImage(synthSound(b * 100 + n, rate, ms), rate, 1, bits)});
      }
      banks[size_t(b)][size_t(ti)] = samples;
    }
  auto dat = soundDat(banks, true);
  if (!writeFile((root / "sound" / "SOUND.DAT").string(), dat.data(), dat.size())) return false;
  std::string ini = digIni("SB16.DIG", "Creative Labs Sound Blaster 16");
  if (!writeFile((root / "sound" / "DIG.INI").string(), ini.data(), ini.size())) return false;
  std::string drv = "placeholder digital sound driver\r\n";
  if (!writeFile((root / "sound" / "SB16.DIG").string(), drv.data(), drv.size())) return false;
  if (!writeMusicData(folder)) return false;

  // Speech: 16 specialist banks, the narrator's and the miscellaneous lines.
  static const char* const kBanks[18] = {"hbot", "heng", "hgen", "hran", "sbot", "seng", "sgen", "sran", "zbot",
                                         "zeng", "zgen", "zran", "bbot", "beng", "bgen", "bran", "narr", "misc"};
  for (int b = 0; b < 18; ++b) {
    // Bank 16 (narr) gets 100 lines and each other bank 24; voices 1000 + b x 100 + i therefore
    // stay distinct, since narr's last voice, 2699, lies below misc's first, 2700.
    int lines = b == 16 ? 100 : 24;
    std::vector<std::vector<uint8_t>> images;
    for (int i = 0; i < lines; ++i)
      images.push_back(wavImage(synthSound(1000 + b * 100 + i, 11025, 300), 11025, 1, 8));
    auto bank = speechBank(images);
    if (!writeFile((root / "speech" / (std::string(kBanks[b]) + ".spe")).string(), bank.data(), bank.size()))
      return false;
  }
  // The streamed introduction: raw 16-bit 22050 Hz mono.
  auto intro = synthSound(4000, 22050, 1500);
  // Written straight from memory as 16-bit samples in the machine's byte order, with no header.
  if (!writeFile((root / "speech" / "nintro04.raw").string(), intro.data(), intro.size() * 2)) return false;

  // CD audio tracks 2 to 5 (track 1 is the data): short stereo tunes at 44100 Hz. Track 5 is the
  // credits program's music, played again and again, so it is the longest.
  for (int track = 2; track <= 5; ++track) {
    std::vector<int16_t> stereo;
    for (int note = 0; note < (track == 5 ? 24 : 8); ++note) {
      // Each note is a separate 250 ms sound, so track 5's 24 notes last 6 s and the other tracks'
      // 8 last 2 s.
      auto s = synthSound(5000 + track * 10 + note, 44100, 250);
      for (int16_t x : s) {
        stereo.push_back(x);
        // The right channel is the left at half amplitude, so the stereo tracks are not centred.
        stereo.push_back(int16_t(x / 2));
      }
    }
    char name[32];
    std::snprintf(name, sizeof name, "track%02d.wav", track);
    auto wav = wavImage(stereo, 44100, 2, 16);
    if (!writeFile((root / "cd" / name).string(), wav.data(), wav.size())) return false;
  }
  return true;
}

}  // namespace tools

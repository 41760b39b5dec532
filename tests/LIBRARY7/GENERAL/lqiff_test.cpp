// IFF PBM pictures: the exact bytes of the written file, the pad byte, the removal of a failed
// file, and the reader on sound and on hostile files.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <cstring>
#include <string>
#include <vector>

#include "LIBRARY7/GENERAL/lqiff.h"
#include "LIBRARY7/lq_machine_fixture.h"

namespace {

// Reads four bytes as a big-endian number. Each char goes through uint8_t first so that bytes of
// 0x80 and above are not sign-extended.
uint32_t be32(const std::string& f, size_t at) {
  return uint32_t(uint8_t(f[at])) << 24 | uint32_t(uint8_t(f[at + 1])) << 16 | uint32_t(uint8_t(f[at + 2])) << 8 |
         uint8_t(f[at + 3]);
}
// Big-endian 16-bit read, with the same unsigned casts.
uint16_t be16(const std::string& f, size_t at) { return uint16_t(uint8_t(f[at]) << 8 | uint8_t(f[at + 1])); }

// Appends the most significant byte first: 20 becomes 00 00 00 14.
void putBe32(std::vector<uint8_t>& v, uint32_t x) {
  for (int s = 24; s >= 0; s -= 8) v.push_back(uint8_t(x >> s));
}
// Appends exactly four bytes with no terminator, so id must have at least four characters.
void putId(std::vector<uint8_t>& v, const char* id) { v.insert(v.end(), id, id + 4); }

// The first 40 bytes of a picture file: FORM header and BMHD.
std::vector<uint8_t> header(uint16_t w, uint16_t h, uint8_t compression, const char* type = "PBM ",
                            uint32_t formLength = 0) {
  // FORM ID, length and type (12 bytes) plus the BMHD ID and length (8) plus its 20 data bytes
  // make 40. The FORM length is written as given.
  std::vector<uint8_t> v;
  putId(v, "FORM");
  putBe32(v, formLength);
  putId(v, type);
  putId(v, "BMHD");
  putBe32(v, 20);
  // Width and height, x offset 3 and y offset 4, 8 planes, masking 0, compression, a pad byte,
  // transparent colour 0, aspect 10 and 11, then the page size repeated as width and height.
  const uint8_t bmhd[20] = {uint8_t(w >> 8), uint8_t(w), uint8_t(h >> 8), uint8_t(h), 0, 3, 0, 4, 8, 0, compression,
                            0, 0, 0, 10, 11, uint8_t(w >> 8), uint8_t(w), uint8_t(h >> 8), uint8_t(h)};
  v.insert(v.end(), bmhd, bmhd + 20);
  return v;
}
// Writes ID, data length and data. An odd length gets a zero pad byte that the length field leaves
// out: {'h','i','!'} takes 4 + 4 + 3 + 1 = 12 bytes.
void chunk(std::vector<uint8_t>& v, const char* id, const std::vector<uint8_t>& data) {
  putId(v, id);
  putBe32(v, uint32_t(data.size()));
  v.insert(v.end(), data.begin(), data.end());
  if (data.size() & 1) v.push_back(0);
}

class IffTest : public LqMachineTest {
 protected:
  // Pixel value x * 7 + y * 13, truncated to a byte, so neighbouring rows and columns differ.
  std::vector<UBYTE> picture(int w, int h) {
    std::vector<UBYTE> p(size_t(w) * h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) p[size_t(y) * w + x] = UBYTE(x * 7 + y * 13);
    return p;
  }
};

TEST_F(IffTest, ScreenshotWithPaletteHasTheDocumentedLayout) {
  const std::vector<UBYTE> pixels = picture(640, 480);
  TqIffPalette pal{};
  // The palette bytes wrap at 256, so the 768 entries repeat every 64 indices.
  for (int i = 0; i < 768; ++i) pal.Palette[i] = UBYTE(i * 4);
  TqIff iff{640, 480, 0, &pal, 0, 0, 4, 5};
  ASSERT_EQ(LqIffSave("kal001.lbm", pixels.data(), &iff), 1);
  const std::string f = text("kal001.lbm");
  // 8 for the FORM header, 4 for the type, 28 for BMHD, 776 for CMAP (8 + 768) and 307208 for BODY
  // (8 + 307200): 308024. The FORM length leaves out the first 8 bytes, giving 308016.
  ASSERT_EQ(f.size(), 308024u);
  EXPECT_EQ(f.substr(0, 4), "FORM");
  EXPECT_EQ(be32(f, 4), 308016u);
  EXPECT_EQ(f.substr(8, 4), "PBM ");
  EXPECT_EQ(f.substr(12, 4), "BMHD");
  EXPECT_EQ(be32(f, 16), 20u);
  EXPECT_EQ(be16(f, 20), 640);
  EXPECT_EQ(be16(f, 22), 480);
  EXPECT_EQ(be16(f, 24), 0);
  EXPECT_EQ(be16(f, 26), 0);
  EXPECT_EQ(uint8_t(f[28]), 8);   // planes
  EXPECT_EQ(uint8_t(f[29]), 0);   // masking
  EXPECT_EQ(uint8_t(f[30]), 0);   // compression
  EXPECT_EQ(uint8_t(f[31]), 0);   // pad
  EXPECT_EQ(be16(f, 32), 0);      // transparent colour
  EXPECT_EQ(uint8_t(f[34]), 4);
  EXPECT_EQ(uint8_t(f[35]), 5);
  EXPECT_EQ(be16(f, 36), 640);    // page size
  EXPECT_EQ(be16(f, 38), 480);
  EXPECT_EQ(f.substr(40, 4), "CMAP");
  EXPECT_EQ(be32(f, 44), 768u);
  EXPECT_EQ(std::memcmp(f.data() + 48, pal.Palette, 768), 0);
  // BODY starts at 40 + 776 = 816.
  EXPECT_EQ(f.substr(816, 4), "BODY");
  EXPECT_EQ(be32(f, 820), 307200u);
  EXPECT_EQ(std::memcmp(f.data() + 824, pixels.data(), pixels.size()), 0);
}

TEST_F(IffTest, ScreenshotWithoutPalette) {
  const std::vector<UBYTE> pixels = picture(640, 480);
  TqIff iff{640, 480, 0, nullptr, 12, 34, 1, 1};
  ASSERT_EQ(LqIffSave("shot.lbm", pixels.data(), &iff), 1);
  const std::string f = text("shot.lbm");
  // Without a palette there is no CMAP chunk: 8 + 4 + 28 + 8 + 307200 = 307248, and BODY moves to
  // offset 40.
  ASSERT_EQ(f.size(), 307248u);
  EXPECT_EQ(be32(f, 4), 307240u);
  EXPECT_EQ(be16(f, 24), 12);
  EXPECT_EQ(be16(f, 26), 34);
  EXPECT_EQ(f.substr(40, 4), "BODY");
  EXPECT_EQ(be32(f, 44), 307200u);
  EXPECT_EQ(std::memcmp(f.data() + 48, pixels.data(), pixels.size()), 0);
}

TEST_F(IffTest, OddBodyGetsItsPadByte) {
  const std::vector<UBYTE> pixels = picture(3, 3);
  TqIff iff{3, 3, 0, nullptr, 0, 0, 1, 1};
  ASSERT_EQ(LqIffSave("odd.lbm", pixels.data(), &iff), 1);
  const std::string f = text("odd.lbm");
  ASSERT_EQ(f.size(), 58u);        // 48 + 9 + the pad byte
  EXPECT_EQ(be32(f, 4), 50u);      // the pad counts in the FORM
  EXPECT_EQ(be32(f, 44), 9u);      // but not in the BODY length
  EXPECT_EQ(uint8_t(f[57]), 0);
}

// Lowers the file-size limit to 4096 bytes. SIGXFSZ is ignored, so a write past the limit fails
// with an error instead of ending the process.
TEST_F(IffTest, FailedWriteLeavesNoFile) {
  const std::vector<UBYTE> pixels = picture(640, 480);
  TqIff iff{640, 480, 0, nullptr, 0, 0, 1, 1};
  // Files of this process may not grow past 4096 bytes while the picture is written.
  struct rlimit old;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  void (*oldHandler)(int) = signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  small.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const SLONG result = LqIffSave("full.lbm", pixels.data(), &iff);
  // The limit and handler are restored before any expectation is checked, so a failing check
  // cannot leave them changed for later tests.
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(result, -1);
  // The partly written file must have been removed.
  EXPECT_FALSE(std::filesystem::exists(host("full.lbm")));
  // A file that cannot be created at all.
  EXPECT_EQ(LqIffSave("nodir\\x.lbm", pixels.data(), &iff), -1);
}

TEST_F(IffTest, ReadsBackWhatItWrote) {
  const std::vector<UBYTE> pixels = picture(31, 7);
  TqIffPalette pal{};
  for (int i = 0; i < 768; ++i) pal.Palette[i] = UBYTE(255 - i);
  TqIff out{31, 7, 0, &pal, 3, 4, 10, 11};
  ASSERT_EQ(LqIffSave("pic.lbm", pixels.data(), &out), 1);
  TqIffPalette readPal{};
  TqIff in{};
  in.Palette = &readPal;
  // Five bytes larger than the picture and filled with 0xAB, so the test can see that nothing past
  // the 217 pixel bytes is written.
  std::vector<UBYTE> buffer(31 * 7 + 5, 0xAB);
  // The capitalised name must still find pic.lbm.
  ASSERT_EQ(LqIffLoad("PIC.LBM", buffer.data(), ULONG(buffer.size()), &in), 1);
  EXPECT_EQ(in.Width, 31);
  EXPECT_EQ(in.Height, 7);
  EXPECT_EQ(in.XOffset, 3);
  EXPECT_EQ(in.YOffset, 4);
  EXPECT_EQ(in.XAspect, 10);
  EXPECT_EQ(in.YAspect, 11);
  // The file is 8 + 4 + 28 + 776 + 8 + 217 + 1 = 1042 bytes, and FileSize is expected to be 1034,
  // the FORM length, which leaves out the first 8 bytes.
  EXPECT_EQ(in.FileSize, 40u + 776u + 217u + 1u);
  EXPECT_EQ(readPal.Loaded, 1);
  EXPECT_EQ(std::memcmp(readPal.Palette, pal.Palette, 768), 0);
  EXPECT_EQ(std::memcmp(buffer.data(), pixels.data(), pixels.size()), 0);
  EXPECT_EQ(buffer[217], 0xAB);
}

TEST_F(IffTest, ByteRunBodiesUnpack) {
  // 4 x 2 with ByteRun1: -128 is skipped, 2 gives three literals, -2 repeats one byte three
  // times, 1 gives two literals: a b c x x x d e.
  std::vector<uint8_t> file = header(4, 2, 1, "ILBM");
  chunk(file, "ANNO", {'h', 'i', '!'});  // odd: padded, skipped
  chunk(file, "BODY", {0x80, 0x02, 'a', 'b', 'c', 0xFE, 'x', 0x01, 'd', 'e'});
  put("run.lbm", file);
  TqIffPalette pal{};
  // Set beforehand so the test can see the reader reset it to 0 when the file has no CMAP.
  pal.Loaded = 7;
  TqIff iff{};
  iff.Palette = &pal;
  std::vector<UBYTE> buffer(8, 0);
  ASSERT_EQ(LqIffLoad("run.lbm", buffer.data(), 8, &iff), 1);
  EXPECT_EQ(std::string(buffer.begin(), buffer.end()), "abcxxxde");
  EXPECT_EQ(pal.Loaded, 0);  // no CMAP
}

TEST_F(IffTest, RefusesHostileFiles) {
  struct Case { const char* what; std::vector<uint8_t> file; ULONG bufferSize; SLONG result; const char* message; };
  auto with = [](std::vector<uint8_t> head, const char* id, std::vector<uint8_t> data) {
    chunk(head, id, data);
    return head;
  };
  // The BODY claims 16 bytes, but only 5 follow before the end of the file.
  std::vector<uint8_t> truncatedBody = header(4, 4, 0);
  putId(truncatedBody, "BODY");
  putBe32(truncatedBody, 16);
  truncatedBody.insert(truncatedBody.end(), 5, 'z');
  // Worked sizes: 4 x 4 = 16 pixels do not fit 15 bytes; 0xFC repeats one byte 5 times and 0x04
  // copies 5 literals into a 2 x 2 picture; 0xFE gives only 3 of its 4 pixels.
  const Case cases[] = {
      {"CMAP longer than 768 bytes", with(header(2, 2, 0), "CMAP", std::vector<uint8_t>(770, 1)), 4, -1, "CMAP longer than 768 bytes"},
      {"BODY larger than the buffer", with(header(2, 2, 0), "BODY", std::vector<uint8_t>(9, 1)), 8, -1, "BODY larger than the picture buffer"},
      {"picture larger than the buffer", with(header(4, 4, 1), "BODY", {0x8F, 1}), 15, -1, "picture larger than its buffer"},
      {"run past the picture", with(header(2, 2, 1), "BODY", {0xFC, 7}), 16, -1, "BODY run passes the end of the picture"},
      {"literal past the picture", with(header(2, 2, 1), "BODY", {0x04, 1, 2, 3, 4, 5}), 16, -1,
       "BODY run passes the end of the picture"},
      {"body ends before the picture", with(header(2, 2, 1), "BODY", {0xFE, 7}), 16, -1, "BODY ends before the picture is complete"},
      {"unknown compression", with(header(2, 2, 2), "BODY", {1, 2, 3, 4}), 16, -1, "unknown BODY compression"},
      {"body cut short", truncatedBody, 64, -1, "BODY cut short"},
      {"not a FORM", with(header(2, 2, 0, "ACBM"), "BODY", {1, 2, 3, 4}), 16, -1, "not an IFF PBM or ILBM picture"},
      {"too short", {'F', 'O', 'R', 'M', 0, 0}, 16, -1, "not an IFF picture (too short)"},
  };
  for (const Case& c : cases) {
    put("bad.lbm", c.file);
    TqIffPalette pal{};
    TqIff iff{};
    iff.Palette = &pal;
    // The reader is given c.bufferSize, but 16 more bytes of 0xCD follow, and they must survive
    // every refused file.
    std::vector<UBYTE> buffer(c.bufferSize + 16, 0xCD);
    testing::internal::CaptureStderr();
    EXPECT_EQ(LqIffLoad("bad.lbm", buffer.data(), c.bufferSize, &iff), c.result) << c.what;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string("ERROR: picture bad.lbm: ") + c.message + "\n");
    for (size_t i = c.bufferSize; i < buffer.size(); ++i) ASSERT_EQ(buffer[i], 0xCD) << c.what;
  }
  TqIffPalette pal{};
  pal.Loaded = 7;
  TqIff iff{};
  iff.Palette = &pal;
  UBYTE b[4];
  // A missing file returns 0 rather than -1 and leaves the palette untouched.
  EXPECT_EQ(LqIffLoad("missing.lbm", b, 4, &iff), 0);
  EXPECT_EQ(pal.Loaded, 7);  // nothing was read
}

TEST_F(IffTest, ChunksItDoesNotNeedAreSkipped) {
  // A CMAP without a palette to fill, a short CMAP with one, and an odd-length unknown chunk.
  std::vector<uint8_t> file = header(2, 1, 0);
  chunk(file, "CMAP", {9, 8, 7});
  chunk(file, "XTRA", {1, 2, 3, 4, 5});
  chunk(file, "BODY", {0x41, 0x42});
  put("skip.lbm", file);
  TqIff iff{};
  UBYTE buffer[2] = {0, 0};
  // iff.Palette is null here, so the CMAP is skipped; its pad byte and the odd XTRA chunk must
  // still be stepped over to reach BODY.
  ASSERT_EQ(LqIffLoad("skip.lbm", buffer, 2, &iff), 1);
  EXPECT_EQ(buffer[0], 0x41);
  EXPECT_EQ(buffer[1], 0x42);
  TqIffPalette pal{};
  iff.Palette = &pal;
  // With a palette, the three-byte CMAP fills only the first three bytes; the rest keep their
  // zeroes and Loaded becomes 1.
  ASSERT_EQ(LqIffLoad("skip.lbm", buffer, 2, &iff), 1);
  EXPECT_EQ(pal.Loaded, 1);
  EXPECT_EQ(pal.Palette[0], 9);
  EXPECT_EQ(pal.Palette[2], 7);
  EXPECT_EQ(pal.Palette[3], 0);
}

TEST(IffByteOrder, Swaps) {
  EXPECT_EQ(swap_word_bytes(0x1234), 0x3412);
  EXPECT_EQ(swap_long_bytes(0x12345678u), 0x78563412u);
}

}  // namespace

// Library sprites: relocation of sets (and the check that refuses bad ones), and the drawer's
// clipping, mirroring and blending, pixel by pixel.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <random>
#include <vector>

#include "LIBRARY7/GENERAL/lqdisplay.h"
#include "LIBRARY7/GENERAL/lqsprite.h"
#include "LIBRARY7/GENERAL/screen_fixture.h"
#include "LIBRARY7/lq_machine_fixture.h"
#include "platform/memory.h"

namespace {

// placed() leaves T cells out of its map and drawnImage() leaves out pixels still at the
// background, so a transparent cell matches only where the screen still shows the background.
constexpr int T = -1;  // transparent in expected pictures

// The 5 x 3 test sprite:
//   21 22 23 24 25
//   26 .. 27 .. 28
//   .. .. 29 2A ..
const std::vector<SBYTE> kRows = {
    5, 0x21, 0x22, 0x23, 0x24, 0x25, 0,
    1, 0x26, -1, 1, 0x27, -1, 1, 0x28, 0,
    -2, 2, 0x29, 0x2A, 0,
};

using Image = std::map<std::pair<int, int>, int>;

// The window pixels that differ from the background, with their values.
Image drawnImage(TestScreen& s) {
  // Keys are (x, y) pairs in a std::map, so two Images compare equal only when the same pixels
  // changed and hold the same values; a pixel drawn in the background colour cannot be seen by
  // this comparison.
  Image im;
  for (int y = 0; y < s.height(); ++y)
    for (int x = 0; x < s.width(); ++x)
      if (s.at(x, y) != TestScreen::kBackground) im[{x, y}] = s.at(x, y);
  return im;
}

// An expected picture placed with its top-left corner at (x, y); T cells are left out.
Image placed(int x, int y, const std::vector<std::vector<int>>& rows) {
  // Cell (c, r) of the rows lands at (x + c, y + r), in the same coordinates that drawnImage reads
  // with s.at().
  Image im;
  for (size_t r = 0; r < rows.size(); ++r)
    for (size_t c = 0; c < rows[r].size(); ++c)
      if (rows[r][c] != T) im[{x + int(c), y + int(r)}] = rows[r][c];
  return im;
}

// Sprite data must live in machine memory, so every sprite here is built over a copy made by
// machineCopy rather than over the host vectors.
class SpriteTest : public LqMachineTest {
 protected:
  // Copies bytes into machine memory and returns the host pointer of the copy.
  SBYTE* machineCopy(const std::vector<SBYTE>& bytes) {
    // The block is 16 bytes longer than the copy, and memPtr maps that same length, so the host
    // pointer covers the whole allocation.
    const uint32_t at = pc::xmsAlloc(uint32_t(bytes.size() + 16));
    EXPECT_NE(at, 0u);
    SBYTE* p = reinterpret_cast<SBYTE*>(pc::memPtr(at, uint32_t(bytes.size() + 16)));
    std::memcpy(p, bytes.data(), bytes.size());
    return p;
  }
  // A relocated sprite of the given size over rows copied into machine memory.
  TqSprite sprite(const std::vector<SBYTE>& rows, UBYTE w, UBYTE h) {
    // Zero-initialised, so every field other than Data, SWidth and SHeight starts at zero.
    TqSprite s{};
    s.Data = pc::Ptr32<SBYTE>::from(machineCopy(rows));
    s.SWidth = w;
    s.SHeight = h;
    return s;
  }
};

TEST_F(SpriteTest, DrawsOpaqueRunsAndLeavesTransparentPixels) {
  TestScreen s(40, 30, 6, 4, 20, 12);
  // Each row of kRows is read as counts: a positive count is an opaque run of that many following
  // bytes, a negative count skips that many pixels, and 0 ends the row. Row 1 is 1 x 0x26, skip 1,
  // 1 x 0x27, skip 1, 1 x 0x28, and row 2 is skip 2, then 0x29 0x2A.
  TqSprite spr = sprite(kRows, 5, 3);
  EXPECT_EQ(LqSpriteDraw(2, 1, &spr), 1);
  EXPECT_EQ(drawnImage(s), placed(2, 1, {{0x21, 0x22, 0x23, 0x24, 0x25}, {0x26, T, 0x27, T, 0x28}, {T, T, 0x29, 0x2A, T}}));
  EXPECT_TRUE(s.guardIntact());
}

TEST_F(SpriteTest, ClippingAndMirroringAtEveryEdge) {
  TqSprite spr = sprite(kRows, 5, 3);
  struct Case { const char* what; SLONG x, y; UWORD flags; Image expected; };
  // The cases show a window 10 wide and 6 high: at x = 8 only 2 of the 5 columns stay, and at y =
  // 5 only 1 of the 3 rows. At x = -3, columns 0 to 2 are cut off, so window columns 0 and 1 show
  // data columns 3 and 4. Mirrored, the columns are reversed before clipping, so data columns 1
  // and 0 show.
  const Case cases[] = {
      {"left edge by 3: columns 3 and 4", -3, 0, 0, placed(0, 0, {{0x24, 0x25}, {T, 0x28}, {0x2A, T}})},
      {"left edge by 3, mirrored: data columns 1 and 0 from the right", -3, 0, Lq_DRAW_MIRROR_X,
       placed(0, 0, {{0x22, 0x21}, {T, 0x26}, {T, T}})},
      {"mirrored horizontally", 1, 1, Lq_DRAW_MIRROR_X,
       placed(1, 1, {{0x25, 0x24, 0x23, 0x22, 0x21}, {0x28, T, 0x27, T, 0x26}, {T, 0x2A, 0x29, T, T}})},
      {"mirrored vertically", 1, 1, Lq_DRAW_MIRROR_Y,
       placed(1, 1, {{T, T, 0x29, 0x2A, T}, {0x26, T, 0x27, T, 0x28}, {0x21, 0x22, 0x23, 0x24, 0x25}})},
      {"right edge: 2 columns show", 8, 0, 0, placed(8, 0, {{0x21, 0x22}, {0x26, T}, {T, T}})},
      {"right edge mirrored: the last data columns show", 8, 0, Lq_DRAW_MIRROR_X,
       placed(8, 0, {{0x25, 0x24}, {0x28, T}, {T, 0x2A}})},
      {"top edge: last row only", 0, -2, 0, placed(0, 0, {{T, T, 0x29, 0x2A, T}})},
      {"top edge mirrored vertically: first row only", 0, -2, Lq_DRAW_MIRROR_Y,
       placed(0, 0, {{0x21, 0x22, 0x23, 0x24, 0x25}})},
      {"bottom edge: first row only", 0, 5, 0, placed(0, 5, {{0x21, 0x22, 0x23, 0x24, 0x25}})},
      {"bottom edge mirrored vertically: last row only", 0, 5, Lq_DRAW_MIRROR_Y,
       placed(0, 5, {{T, T, 0x29, 0x2A, T}})},
      {"corner, both mirrors", -2, -1, Lq_DRAW_MIRROR_X | Lq_DRAW_MIRROR_Y,
       placed(0, 0, {{0x27, T, 0x26}, {0x23, 0x22, 0x21}})},
      {"wholly left", -5, 0, 0, {}},
      {"wholly right", 10, 0, 0, {}},
      {"wholly above", 0, -3, 0, {}},
      {"wholly below", 0, 6, 0, {}},
  };
  // A fresh screen for each case keeps earlier draws out of the comparison. DrawFlags lives in the
  // shared _lqDisplay and is read at draw time, so it is set before each draw.
  for (const Case& c : cases) {
    TestScreen s(30, 20, 7, 5, 10, 6);
    _lqDisplay.DrawFlags = c.flags;
    // The result is 1 even when clipping removes every pixel, as the wholly-outside cases show.
    EXPECT_EQ(LqSpriteDraw(c.x, c.y, &spr), 1);
    EXPECT_EQ(drawnImage(s), c.expected) << c.what;
    EXPECT_TRUE(s.guardIntact()) << c.what;
  }
}

TEST_F(SpriteTest, EmptySpritesAndEmptyWindowsDrawNothing) {
  TestScreen s(30, 20, 7, 5, 10, 6);
  TqSprite spr = sprite(kRows, 5, 3);
  // noData keeps a null Data with a nonzero size, so the size checks alone cannot explain why
  // nothing is drawn.
  TqSprite noWidth = spr, noHeight = spr, noData{};
  noWidth.SWidth = 0;
  noHeight.SHeight = 0;
  noData.SWidth = 5, noData.SHeight = 3;
  EXPECT_EQ(LqSpriteDraw(0, 0, &noWidth), 1);
  EXPECT_EQ(LqSpriteDraw(0, 0, &noHeight), 1);
  EXPECT_EQ(LqSpriteDraw(0, 0, &noData), 1);
  _lqDisplay.GraphicsWindowWidth = 0;
  EXPECT_EQ(LqSpriteDraw(0, 0, &spr), 1);
  // changed() is 0, so none of the four calls wrote a pixel: not the zero-width sprite, the
  // zero-height sprite, the null data, or the zero-width window.
  EXPECT_EQ(s.changed(), 0);
}

TEST_F(SpriteTest, BlendOrderOfTheFlags) {
  TqSprite spr = sprite({1, 0x52, 0}, 1, 1);
  TestScreen s(10, 10, 2, 2, 4, 4);
  struct Case { UWORD flags; UBYTE expected; };
  // With both flags set, the result equals the one for Lq_DRAW_GLASS alone, so GLASS decides the
  // order of the GlassMap lookup whenever it is present.
  const Case cases[] = {
      {0, 0x52},
      {Lq_DRAW_GLASS, s.ghost(0x52, 0x20)},        // GlassMap[c * 256 + d]
      {Lq_DRAW_GLASS_UNDER, s.ghost(0x20, 0x52)},  // 8 alone: GlassMap[d * 256 + c]
      {Lq_DRAW_GLASS | Lq_DRAW_GLASS_UNDER, s.ghost(0x52, 0x20)},
  };
  for (const Case& c : cases) {
    // Refilling before each draw keeps the destination value d at 0x20, so each expected value
    // depends only on the flags.
    s.fill(0x20);
    _lqDisplay.DrawFlags = c.flags;
    LqSpriteDraw(1, 1, &spr);
    EXPECT_EQ(s.at(1, 1), c.expected) << c.flags;
    // (0, 0) sits next to the 1 x 1 sprite drawn at (1, 1) and must stay at the background, so the
    // draw writes no neighbour.
    EXPECT_EQ(s.at(0, 0), 0x20);
    s.fill(0x20);
    LqSpriteDrawOneColour(1, 1, &spr, 0x61);
    // The one-colour draw blends in the same order as the plain draw, with 0x61 taking the place
    // of the sprite's own pixel.
    const UBYTE one = c.flags == 0 ? 0x61 : c.flags == Lq_DRAW_GLASS_UNDER ? s.ghost(0x20, 0x61) : s.ghost(0x61, 0x20);
    EXPECT_EQ(s.at(1, 1), one) << c.flags;
  }
}

TEST_F(SpriteTest, OneColourKeepsTheShapeAndTheMirrors) {
  TestScreen s(30, 20, 7, 5, 10, 6);
  TqSprite spr = sprite(kRows, 5, 3);
  _lqDisplay.DrawFlags = Lq_DRAW_MIRROR_Y;
  LqSpriteDrawOneColour(0, 0, &spr, 0x77);
  // Lq_DRAW_MIRROR_Y reverses the rows, and every opaque pixel takes 0x77, while skipped pixels
  // stay transparent.
  EXPECT_EQ(drawnImage(s), placed(0, 0, {{T, T, 0x77, 0x77, T}, {0x77, T, 0x77, T, 0x77}, {0x77, 0x77, 0x77, 0x77, 0x77}}));
}

TEST_F(SpriteTest, LongRunsAcrossTheClipEdges) {
  // A 200-pixel row: a 127-pixel run, 40 transparent, a 33-pixel run, cut on both sides.
  std::vector<SBYTE> rows = {127};
  for (int i = 0; i < 127; ++i) rows.push_back(SBYTE(0x30 + i % 16));
  rows.push_back(-40);
  rows.push_back(33);
  for (int i = 0; i < 33; ++i) rows.push_back(SBYTE(0x60 + i % 8));
  rows.push_back(0);
  TqSprite spr = sprite(rows, 200, 1);
  TestScreen s(60, 6, 5, 2, 50, 2);
  LqSpriteDraw(-120, 0, &spr);  // window columns 0..49 show sprite columns 120..169
  for (int x = 0; x < 50; ++x) {
    const int col = 120 + x;
    // Worked values: x = 0 is column 120, giving 0x30 + 8; x = 7 is column 127, the first
    // transparent pixel; x = 47 is column 167, the start of the 33-pixel run, giving 0x60.
    const int expected = col < 127 ? 0x30 + col % 16 : col < 167 ? TestScreen::kBackground : 0x60 + (col - 167) % 8;
    EXPECT_EQ(s.at(x, 0), expected) << x;
  }
  EXPECT_TRUE(s.guardIntact());
}

TEST_F(SpriteTest, RandomPlacementsStayInsideTheWindow) {
  TqSprite spr = sprite(kRows, 5, 3);
  TestScreen s(40, 30, 9, 8, 13, 7);
  std::mt19937 gen(7);
  for (int i = 0; i < 5000; ++i) {
    // gen() & 15 draws every combination of the four low flag bits, mirrors and blends together.
    _lqDisplay.DrawFlags = UWORD(gen() & 15);
    // x runs from -20 to 19 and y from -15 to 14, so placements land inside, across and outside
    // every edge of the window.
    const SLONG x = SLONG(gen() % 40) - 20, y = SLONG(gen() % 30) - 15;
    if (i & 1) LqSpriteDraw(x, y, &spr);
    else LqSpriteDrawOneColour(x, y, &spr, UBYTE(gen()));
    ASSERT_TRUE(s.guardIntact()) << x << "," << y;
  }
  // These coordinates sit at the ends of the 32-bit range, where x + width or y + height reach its
  // edge; guardIntact checks that no write lands outside the window.
  LqSpriteDraw(INT32_MIN, INT32_MAX, &spr);
  LqSpriteDraw(INT32_MAX, INT32_MIN, &spr);
  EXPECT_TRUE(s.guardIntact());
}

TEST_F(SpriteTest, SetupRelocatesOnceAndResetUndoesIt) {
  std::vector<SBYTE> block(64, 0);
  SBYTE* data = machineCopy(block);
  // Relocation adds this linear address of the block to each Data offset.
  const uint32_t base = pc::memLinear(data);
  ASSERT_GE(base, pc::kExtendedBase);
  std::vector<TqSprite> set(3);
  set[0].Data.addr = 0, set[1].Data.addr = 10, set[2].Data.addr = 40;
  EXPECT_EQ(LqSpriteSetup(set.data(), set.data() + 3, data), 1);
  EXPECT_EQ(set[0].Data.addr, base);
  EXPECT_EQ(set[1].Data.addr, base + 10);
  EXPECT_EQ(set[2].Data.addr, base + 40);
  EXPECT_EQ(set[1].Data.get(), data + 10);
  // A second setup leaves the addresses as they are, so base is not added twice.
  LqSpriteSetup(set.data(), set.data() + 3, data);
  EXPECT_EQ(set[0].Data.addr, base);
  EXPECT_EQ(set[2].Data.addr, base + 40);
  // Reset subtracts base again and restores the offsets 0, 10 and 40.
  EXPECT_EQ(LqSpriteReset(set.data(), set.data() + 3, data), 1);
  EXPECT_EQ(set[0].Data.addr, 0u);
  EXPECT_EQ(set[2].Data.addr, 40u);

  // The table forms stop at the entry whose Start is null.
  TqSprite* start = set.data();
  TqSprite* end = set.data() + 2;
  TqSprite* untouchedStart = set.data() + 2;
  TqSprite* untouchedEnd = set.data() + 3;
  // Each entry holds pointers to the start, end and data variables. The null entry ends the walk,
  // so the third entry, sprite 2, keeps its offset 40.
  TqSetupSprite table[] = {{&start, &end, &data}, {nullptr, nullptr, nullptr}, {&untouchedStart, &untouchedEnd, &data}};
  EXPECT_EQ(LqSpriteSetupAll(table), 1);
  EXPECT_EQ(set[1].Data.addr, base + 10);
  EXPECT_EQ(set[2].Data.addr, 40u);
  EXPECT_EQ(LqSpriteResetAll(table), 1);
  EXPECT_EQ(set[1].Data.addr, 10u);
}

TEST_F(SpriteTest, CheckedSetupAcceptsASoundSet) {
  SBYTE* data = machineCopy(kRows);
  const uint32_t base = pc::memLinear(data);
  // The test sprite, an empty sprite whose offset is the block's end, and the test sprite's last
  // row as a 5 x 1 sprite.
  std::vector<TqSprite> set(3);
  set[0].Data.addr = 0, set[0].SWidth = 5, set[0].SHeight = 3;
  // An offset equal to the data's length is accepted for a sprite of width 0, so an empty sprite
  // may point at the block's end.
  set[1].Data.addr = ULONG(kRows.size()), set[1].SWidth = 0, set[1].SHeight = 9;
  // Offset 16 is where row 2 begins: row 0 takes 7 bytes and row 1 takes 9.
  set[2].Data.addr = 16, set[2].SWidth = 5, set[2].SHeight = 1;
  EXPECT_EQ(LqSpriteSetupChecked(set.data(), set.data() + 3, data, ULONG(kRows.size()), "test"), 1);
  EXPECT_EQ(set[0].Data.addr, base);
  EXPECT_EQ(set[2].Data.addr, base + 16);
  // Checking again after relocation still passes and changes nothing.
  EXPECT_EQ(LqSpriteSetupChecked(set.data(), set.data() + 3, data, ULONG(kRows.size()), "test"), 1);
  EXPECT_EQ(set[2].Data.addr, base + 16);
}

TEST_F(SpriteTest, CheckedSetupRefusesBadSetsUntouched) {
  struct Case { const char* what; std::vector<SBYTE> data; ULONG offset; UBYTE w, h; const char* message; };
  // Traced examples: {3, 1, 2, 3, 0} is a run of 3 in a sprite 2 wide; {-3, 1, 7, 0} is a skip of
  // 3 plus a run of 1 in a sprite 3 wide; {1, 5, 0, 4, 1, 2} has a second-row run of 4 with only 2
  // bytes left.
  const Case cases[] = {
      {"offset past the data", kRows, ULONG(kRows.size()), 5, 3, "sprite 1: data offset past the end of the data"},
      {"far offset", kRows, 0x00FFFFFFu, 5, 3, "sprite 1: data offset past the end of the data"},
      {"last row not terminated", {2, 1, 2, 0, 2, 3, 4}, 0, 2, 2, "sprite 1: a row runs past the end of the data"},
      {"run longer than the data", {1, 5, 0, 4, 1, 2}, 0, 4, 2, "sprite 1: a row runs past the end of the data"},
      {"more rows than the data holds", {1, 5, 0}, 0, 1, 2, "sprite 1: a row runs past the end of the data"},
      {"row wider than the sprite", {3, 1, 2, 3, 0}, 0, 2, 1, "sprite 1: a row is wider than the sprite"},
      {"skip wider than the sprite", {-3, 1, 7, 0}, 0, 3, 1, "sprite 1: a row is wider than the sprite"},
  };
  for (const Case& c : cases) {
    SBYTE* data = machineCopy(c.data);
    std::vector<TqSprite> set(2);
    // Sprite 0 is a valid zero-size sprite at offset 0, so every refusal names sprite 1, its index
    // from zero.
    set[0].Data.addr = 0, set[0].SWidth = 0, set[0].SHeight = 0;
    set[1].Data.addr = c.offset, set[1].SWidth = c.w, set[1].SHeight = c.h;
    char why[160] = "";
    // The check fills why with the reason and returns -1 without relocating anything.
    EXPECT_EQ(LqSpriteSetCheck(set.data(), set.data() + 2, data, ULONG(c.data.size()), why, sizeof why), -1) << c.what;
    EXPECT_STREQ(why, c.message) << c.what;
    testing::internal::CaptureStderr();
    EXPECT_EQ(LqSpriteSetupChecked(set.data(), set.data() + 2, data, ULONG(c.data.size()), c.what), -1) << c.what;
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              std::string("ERROR: sprite set ") + c.what + ": " + c.message + "\n");
    // After a refusal no entry is relocated, not even sprite 0, which passed the check.
    EXPECT_EQ(set[0].Data.addr, 0u) << c.what;  // nothing relocated
    EXPECT_EQ(set[1].Data.addr, c.offset) << c.what;
  }
  // A data block outside machine memory is refused, not trusted.
  std::vector<SBYTE> host(kRows);
  TqSprite one{};
  one.SWidth = 5, one.SHeight = 3;
  testing::internal::CaptureStderr();
  // The host vector is outside machine memory, so the whole set is refused before any sprite is
  // examined.
  EXPECT_EQ(LqSpriteSetupChecked(&one, &one + 1, host.data(), ULONG(host.size()), "host"), -1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "ERROR: sprite set host: data block not in machine memory\n");
}

}  // namespace

// The VGA palette: register access, closed and open fades step by step, and the four rounds of
// the nearest-colour search.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "LIBRARY7/screen/display_fixture.h"
#include "platform/ports.h"

namespace display_test {
namespace {

using Pal = std::array<UBYTE, 768>;

// A DAC that keeps every palette written to it: each write of the pixel mask (3C6h) starts a new
// one, as LqPaletteSet writes the mask once before the 256 colours.
struct RecordingDac {
  Pal current{};
  std::vector<Pal> writes;
  std::vector<uint64_t> retraceReadsAtWrite;
  int writeIndex = 0, readIndex = 0;
};
RecordingDac& dac() {
  static RecordingDac d;
  return d;
}
uint8_t dacRead(uint16_t port) {
  RecordingDac& d = dac();
  if (port == 0x3C9) return d.current[size_t(d.readIndex++ % 768)];
  return 0;
}
void dacWrite(uint16_t port, uint8_t v) {
  RecordingDac& d = dac();
  switch (port) {
    case 0x3C6:
      d.writes.push_back(d.current);
      d.retraceReadsAtWrite.push_back(pc::vga::statusReads());
      break;
    case 0x3C7: d.readIndex = 3 * v; break;
    case 0x3C8: d.writeIndex = 3 * v; break;
    case 0x3C9:
      d.current[size_t(d.writeIndex % 768)] = v;
      if (!d.writes.empty()) d.writes.back()[size_t(d.writeIndex % 768)] = v;
      ++d.writeIndex;
      break;
  }
}

class PaletteTest : public DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    dac() = RecordingDac{};
  }
  static void useRecordingDac(const Pal& start) {
    for (uint16_t port = 0x3C6; port <= 0x3C9; ++port) pc::registerPort(port, dacRead, dacWrite);
    dac().current = start;
  }
};

TEST_F(PaletteTest, SetAndGetGoThroughTheColourRegisters) {
  Pal p;
  for (int i = 0; i < 768; ++i) p[size_t(i)] = UBYTE((i * 5) % 64);
  pc::outp(0x3C6, 0x0F);
  EXPECT_EQ(LqPaletteSet(p.data()), 1);
  EXPECT_EQ(std::memcmp(pc::vga::dacPalette(), p.data(), 768), 0);
  EXPECT_EQ(pc::vga::dacPixelMask(), 0xFF);
  Pal back{};
  EXPECT_EQ(LqPaletteGet(back.data()), 1);
  EXPECT_EQ(back, p);
}

// Every access to the DAC ports, in order: (port, value), value -1 for a read.
std::vector<std::pair<int, int>>& dacLog() {
  static std::vector<std::pair<int, int>> log;
  return log;
}
uint8_t loggedDacRead(uint16_t port) {
  dacLog().push_back({port, -1});
  return uint8_t(dacLog().size() % 64);
}
void loggedDacWrite(uint16_t port, uint8_t v) { dacLog().push_back({port, v}); }

TEST_F(PaletteTest, PortSequenceSetsTheMaskThenEachIndexBeforeItsColour) {
  for (uint16_t port = 0x3C6; port <= 0x3C9; ++port) pc::registerPort(port, loggedDacRead, loggedDacWrite);
  Pal p;
  for (int i = 0; i < 768; ++i) p[size_t(i)] = UBYTE(i % 61);
  dacLog().clear();
  LqPaletteSet(p.data());
  std::vector<std::pair<int, int>> expect = {{0x3C6, 0xFF}};
  for (int i = 0; i < 256; ++i) {
    expect.push_back({0x3C8, i});
    for (int c = 0; c < 3; ++c) expect.push_back({0x3C9, p[size_t(3 * i + c)]});
  }
  EXPECT_EQ(dacLog(), expect);

  dacLog().clear();
  Pal back{};
  LqPaletteGet(back.data());
  expect = {{0x3C7, 0}};
  for (int n = 0; n < 768; ++n) expect.push_back({0x3C9, -1});
  EXPECT_EQ(dacLog(), expect);
  EXPECT_EQ(back[0], 2);    // the second access of the log
  EXPECT_EQ(back[767], 1);  // the 769th: 769 % 64
}

TEST_F(PaletteTest, ClosedFadeWritesEveryStepAfterARetraceAndEndsOnTheTarget) {
  Pal from{}, to{};
  from[0] = 10, to[0] = 0;   // down: the step truncates toward zero
  from[1] = 0, to[1] = 63;   // up
  from[2] = 63, to[2] = 0;
  from[767] = 20, to[767] = 20;
  useRecordingDac(from);
  EXPECT_EQ(LqPaletteFade(to.data(), 16, Lq_PALETTE_FADE_CLOSED), 17);
  const auto& w = dac().writes;
  ASSERT_EQ(w.size(), 17u);
  EXPECT_EQ(w[0], from);
  EXPECT_EQ(w[16], to);
  // from + (to - from) x k / 16, truncated toward zero.
  const int expect0[] = {10, 10, 9, 9, 8, 7, 7, 6, 5, 5, 4, 4, 3, 2, 2, 1, 0};
  for (int k = 0; k <= 16; ++k) {
    EXPECT_EQ(w[size_t(k)][0], expect0[k]) << k;
    EXPECT_EQ(w[size_t(k)][767], 20) << k;
  }
  EXPECT_EQ(w[1][1], 3);
  EXPECT_EQ(w[15][1], 59);
  EXPECT_EQ(w[15][2], 4);
  const auto& reads = dac().retraceReadsAtWrite;
  for (size_t k = 1; k < reads.size(); ++k) EXPECT_GT(reads[k], reads[k - 1]) << "a retrace wait before step " << k;

  // Without a target the fade goes to black.
  dac().writes.clear();
  EXPECT_EQ(LqPaletteFade(nullptr, 16, Lq_PALETTE_FADE_CLOSED), 17);
  ASSERT_EQ(dac().writes.size(), 17u);
  EXPECT_EQ(dac().writes[16], Pal{});
  EXPECT_EQ(dac().writes[0], to);
}

TEST_F(PaletteTest, OpenFadeTakesOneStepPerCallUntilItReturnsTheCount) {
  Pal from{}, to{};
  from[3] = 40, to[3] = 0;
  useRecordingDac(from);
  for (int k = 0; k <= 4; ++k) EXPECT_EQ(LqPaletteFade(to.data(), 4, Lq_PALETTE_FADE_OPEN), k);
  const auto& w = dac().writes;
  ASSERT_EQ(w.size(), 5u);
  const int expect3[] = {40, 30, 20, 10, 0};
  for (int k = 0; k <= 4; ++k) EXPECT_EQ(w[size_t(k)][3], expect3[k]) << k;
  // Over: the next call starts a new fade from the palette reached.
  EXPECT_EQ(LqPaletteFade(from.data(), 4, Lq_PALETTE_FADE_OPEN), 0);
  EXPECT_EQ(LqPaletteFade(from.data(), 4, Lq_PALETTE_FADE_OPEN), 1);
  EXPECT_EQ(dac().writes.back()[3], 10);
  // Stopped half way, it starts again.
  EXPECT_EQ(LqPaletteStopOpenFade(), 1);
  EXPECT_EQ(LqPaletteFade(nullptr, 2, Lq_PALETTE_FADE_OPEN), 0);
  EXPECT_EQ(LqPaletteFade(nullptr, 2, Lq_PALETTE_FADE_OPEN), 1);
  EXPECT_EQ(dac().writes.back()[3], 5);
  EXPECT_EQ(LqPaletteFade(nullptr, 2, Lq_PALETTE_FADE_OPEN), 2);
  EXPECT_EQ(dac().writes.back(), Pal{});
}

TEST_F(PaletteTest, FadeOfNoStepsSwitchesAtOnce) {
  Pal from{}, to{};
  from[0] = 63, to[0] = 21;
  useRecordingDac(from);
  EXPECT_EQ(LqPaletteFade(to.data(), 0, Lq_PALETTE_FADE_CLOSED), 1);
  ASSERT_EQ(dac().writes.size(), 1u);
  EXPECT_EQ(dac().writes[0], to);
  dac().current = from;
  EXPECT_EQ(LqPaletteFade(nullptr, 0, Lq_PALETTE_FADE_OPEN), 0);
  ASSERT_EQ(dac().writes.size(), 2u);
  EXPECT_EQ(dac().writes[1], Pal{});
  EXPECT_EQ(LqPaletteFade(to.data(), 2, Lq_PALETTE_FADE_OPEN), 0) << "no fade was left open";
}

TEST_F(PaletteTest, PaletteDrawShowsTheColoursInSixteenRowsAndRestoresTheFlags) {
  std::memset(work, 0xFF, kW * kH);
  LqScreenSetGraphicsWindow(0, 0, kW, kH);
  _lqDisplay.DrawFlags = 0x0010;  // outlines: the grid's boxes are filled all the same
  _lqDisplay.DrawColour = 77;
  EXPECT_EQ(LqPaletteDraw(2, 3, 4, 2, 0), 1);
  // Colour 16i + j fills x 2 + 4j to 5 + 4j and y 3 + 2i to 4 + 2i.
  EXPECT_EQ(work[3 * kW + 2], 0);
  EXPECT_EQ(work[(3 + 2 * 3 + 1) * kW + 2 + 4 * 5 + 1], 53);
  EXPECT_EQ(work[(3 + 2 * 15 + 1) * kW + 2 + 4 * 15 + 3], 255);
  EXPECT_EQ(work[(3 + 2 * 16) * kW + 2], 0xFF) << "below the grid";
  EXPECT_EQ(work[3 * kW + 2 + 4 * 16], 0xFF) << "right of the grid";
  EXPECT_EQ(work[2 * kW + 2], 0xFF) << "above the grid";
  EXPECT_EQ(_lqDisplay.DrawFlags, 0x0010);
  EXPECT_EQ(_lqDisplay.DrawColour, 77);
}

TEST(PaletteFindColour, FourRoundsFromDistanceToDarkness) {
  // Everything far away (white) except the colours each case places.
  auto palette = [](std::initializer_list<std::pair<int, std::array<UBYTE, 3>>> colours) {
    Pal p;
    p.fill(63);
    for (auto& [i, c] : colours) std::copy(c.begin(), c.end(), p.begin() + 3 * i);
    return p;
  };
  struct Case {
    const char* what;
    Pal pal;
    UBYTE r, g, b;
    SLONG expect;
  };
  const Case cases[] = {
      {"exact, present twice: the lower index", palette({{9, {10, 20, 30}}, {5, {10, 20, 30}}}), 10, 20, 30, 5},
      {"one nearest", palette({{2, {9, 9, 9}}, {7, {5, 5, 5}}}), 6, 6, 6, 7},
      {"equal squares, least absolute sum", palette({{10, {2, 2, 1}}, {11, {3, 0, 0}}}), 0, 0, 0, 11},
      {"equal squares and sums, the darkest", palette({{20, {0, 3, 0}}, {21, {3, 0, 0}}, {22, {0, 0, 3}}}), 0, 0, 0, 22},
      {"equal in every round: the first listed", palette({{30, {0, 3, 0}}, {31, {3, 0, 0}}}), 0, 0, 0, 30},
      {"white everywhere: exact at 0", palette({}), 63, 63, 63, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(LqPaletteFindColour(c.pal.data(), c.r, c.g, c.b), c.expect) << c.what;
}

}  // namespace
}  // namespace display_test

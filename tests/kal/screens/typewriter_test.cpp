// The typewriter: "ABCDE" two characters a frame, the newest in the brightest colours, the last
// characters draining through the highlight slots, the text cut to what the draw string holds.
#include "kal/screens/typewriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

const UBYTE kHilite[3][2] = {{234, 236}, {232, 237}, {230, 238}};

std::string prefix(UBYTE pen, UBYTE outline) { return {char(1), char(pen), char(2), char(outline)}; }

TEST(TypewriterTest, RevealsTwoCharactersAFrame) {
  char draw[64];
  TurnPrintInfo t(32, 23, 0, 2, kHilite, 228, 239, draw, sizeof draw);
  t.str = "ABCDE";
  const std::string p = prefix(228, 239), h0 = prefix(234, 236), h1 = prefix(232, 237), h2 = prefix(230, 238);
  struct Step { UBYTE result; std::string text; };
  const Step steps[] = {
      {1, p + h0 + "AB"},
      {1, p + h1 + "AB" + h0 + "CD"},
      {1, p + h2 + "AB" + h1 + "CD" + h0 + "E"},
      {1, p + "AB" + h2 + "CD" + h1 + "E"},
      {1, p + "ABCD" + h2 + "E"},
      {0, p + "ABCDE"},
      {0, p + "ABCDE"},
  };
  int n = 0;
  for (const Step& s : steps) {
    EXPECT_EQ(t.Print(), s.result) << n;
    EXPECT_EQ(std::string(draw), s.text) << n;
    ++n;
  }
  EXPECT_EQ(t.drawing, 2u);
  // Starting again reveals the new text from its beginning.
  t.str = "XY";
  t.drawing = 0;
  EXPECT_EQ(t.Print(), 1);
  EXPECT_EQ(std::string(draw), p + h0 + "XY");
}

// A text longer than the draw string allows is revealed only up to MaxText characters: 40 bytes
// hold the prefix, 17 characters, three slots of two with their prefixes and the terminator.
TEST(TypewriterTest, LongTextStaysInsideTheDrawString) {
  char draw[40 + 8];
  std::memset(draw, 'Z', sizeof draw);
  TurnPrintInfo t(0, 0, 0, 2, kHilite, 228, 239, draw, 40);
  EXPECT_EQ(t.MaxText(), 17u);
  const std::string text(100, 'q');
  t.str = text.c_str();
  int frames = 0;
  while (t.Print() && frames < 100) ++frames;
  EXPECT_EQ(std::string(draw), prefix(228, 239) + std::string(17, 'q'));
  for (size_t i = 40; i < sizeof draw; ++i) EXPECT_EQ(draw[i], 'Z') << i;
}

}  // namespace

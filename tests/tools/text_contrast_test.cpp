// Every text the installation's screens write stands out from the box it is written in: the
// luminance contrast of each pen and its box, under the palette the screen shows, is at least
// 4.5 to 1 (the contrast asked of body text).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tools/lib/colour_data.h"
#include "tools/lib/frontend_data.h"
#include "tools/lib/quintaro_art.h"

namespace {

// The relative luminance of a palette colour (6-bit components taken as sRGB).
double luminance(const tools::Palette& p, int index) {
  double sum = 0;
  const double weight[3] = {0.2126, 0.7152, 0.0722};
  for (int k = 0; k < 3; ++k) {
    const double c = p[size_t(3 * index + k)] / 63.0;
    sum += weight[k] * (c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
  }
  return sum;
}

double contrast(const tools::Palette& p, int a, int b) {
  const double la = luminance(p, a), lb = luminance(p, b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST(TextContrast, EveryPenStandsOutFromItsBox) {
  const tools::Palette game = tools::gamePalette(), front = tools::frontPalette(), end = tools::endScreenPalette(),
                       credits = tools::quintaroArtPalette();
  struct Pair {
    const char* where;
    const tools::Palette* palette;
    int pen, box;
  };
  const Pair pairs[] = {
      {"title caption on its button", &front, 1, 54},
      {"options help box", &front, 96, 77},
      {"options label on the lightest backdrop", &front, 1, 79},
      {"options label on its panel", &front, 1, 20},
      {"options resume button", &front, 1, 54},
      {"options and custom labels in the fonts' pen on the lightest backdrop", &front, 31, 79},
      {"options slot names in the fonts' pen on their panel", &front, 31, 20},
      {"end screen figures on their panel", &end, 2, 20},
      {"end screen message in its band", &end, 2, 20},
      {"end screen heading on the darkest backdrop", &end, 5, 48},
      {"launcher's button", &game, 31, 140},
      {"gene lab's button", &game, 3, 120},
      {"gene lab's species name on its window", &game, 131, 0},
      {"gene lab's figures on its window", &game, 130, 0},
      {"gene lab's name and figures over their outline", &game, 130, 128},
      {"personality editor's row names", &game, 3, 24},
      {"QUINTARO's score on the night sky", &credits, 1, tools::kQSky + 31},
      {"QUINTARO's credits on the night sky", &credits, 1, tools::kQSky + 20},
      {"QUINTARO's title subtitle", &credits, tools::kQCyan + 14, tools::kQSky},
      {"QUINTARO's power-up names", &credits, 1, tools::kQFire + 2},
      {"QUINTARO's power-up names on violet", &credits, 1, tools::kQViolet + 2},
  };
  for (const Pair& p : pairs) EXPECT_GE(contrast(*p.palette, p.pen, p.box), 4.5) << p.where;
  // The hand-checked ends of the scale: white on black is 21 to 1.
  EXPECT_NEAR(contrast(front, 1, 0), 21.0, 0.01);
}

// The in-game help box (also the level editor's and the personality editor's): its text is pen 234
// ringed by outline 228, in a box drawn as glass over whatever lies beneath: first the border
// colour 232 over the whole box, then the fill 227 over its inside, each pixel d becoming
// ghost[colour][d]. Inside the box the text therefore stands on ghost[227][ghost[232][d]], for any
// colour d the map (terrain, things, shading) or a panel can show there: every palette entry.
TEST(TextContrast, HelpTextStandsOutFromItsGlassBoxOverEveryColour) {
  const tools::Palette game = tools::gamePalette();
  const std::vector<uint8_t> ghost = tools::ghostTable(game, tools::kGhostPercent);
  auto glass = [&](int colour, int beneath) { return int(ghost[size_t(colour) * 256 + size_t(beneath)]); };
  EXPECT_GE(contrast(game, 234, 228), 4.5) << "the text on its own outline";
  double worst = 99;
  int worstBeneath = -1;
  for (int d = 0; d < 256; ++d) {
    const double c = contrast(game, 234, glass(227, glass(232, d)));
    if (c < worst) worst = c, worstBeneath = d;
  }
  EXPECT_GE(worst, 4.5) << "the help text over colour " << worstBeneath;
  // Over white (grey 31, 63 63 63) by hand: the border 232 (11, 22, 9) half way to white is
  // (37, 42, 36), nearest the grey 19 (39, 39, 39); the fill 227 (5, 11, 4) half way to that is
  // (22, 25, 21), nearest the grey 11 (22, 22, 22), a quarter of white showing through.
  EXPECT_EQ(glass(232, 31), 19);
  EXPECT_EQ(glass(227, 19), 11);
  EXPECT_GE(contrast(game, 234, 11), 4.5);
}

}  // namespace

// Every text the installation's screens write stands out from the box it is written in: the
// luminance contrast of each pen and its box, under the palette the screen shows, is at least
// 4.5 to 1 (the contrast asked of body text).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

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
      {"end screen figures on their panel", &end, 2, 20},
      {"end screen message in its band", &end, 2, 20},
      {"end screen heading on the darkest backdrop", &end, 5, 48},
      {"launcher's button", &game, 31, 140},
      {"gene lab's button", &game, 3, 120},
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

}  // namespace

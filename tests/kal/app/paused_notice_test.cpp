// The paused notice over the map, through the real screens: from the title to the first planet,
// P pauses, and "PAUSED" stands in the middle of the map in the turn's pens, also after the title
// left font 2 clipping to the text window.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kal/app/frame.h"
#include "kal/app/turn.h"
#include "kal/ceditor/compdev.h"
#include "kal/display/font.h"
#include "kal/screens/planetside.h"
#include "tests/kal/screens/campaign_fixture.h"
#include "tests/kal/screens/planetside_fixture.h"
#include "tests/support/placeholder_data.h"
#include "tools/lib/colour_data.h"
#include "tools/lib/startup_data.h"

namespace {

class PausedNoticeTest : public screenstest::CampaignFixture {
 protected:
  void SetUp() override {
    CampaignFixture::SetUp();
    if (HasFatalFailure()) return;
    // Fonts 0 to 4 as the generator writes them: font f is 8 + 2f rows high, its glyphs the
    // library's small letters in the codes 1 (body) and 2 (outline).
    std::memcpy(keptFonts, font_info, sizeof keptFonts);
    for (int f = 0; f < 5; ++f) {
      glyphs[f] = tools::fontImages(8 + 2 * f);
      sets[f].Upload(glyphs[f]);
      if (HasFatalFailure()) return;
      FontInitialize(&font_info[f], &sets[f].set, nullptr, nullptr);
    }
    keptText = strings[178];
    strings[178] = const_cast<char*>("PAUSED");
    // The map's colours are the game palette, as the start-up gives them to the in-game screen.
    keptPalette = ifcPls.palette;
    ifcPls.IFCPaletteSetMode(IFCP_FADE, mapPalette.data());
  }
  void TearDown() override {
    runFlags.Paused = 0;
    CampaignFixture::TearDown();
    ifcPls.IFCPaletteSetMode(IFCP_FADE, keptPalette);
    strings[178] = keptText;
    std::memcpy(font_info, keptFonts, sizeof keptFonts);
    for (auto& s : sets) s.Free();
  }

  // Draws a frame on the given turn and checks every pixel of the notice's glyphs: "PAUSED"
  // centred on x 320 at y 220, each glyph one column left of the end of the one before
  // (glyphs advance by their width less one, the next one's first column over the last), a body
  // pixel in the pen and an outline pixel in the outline colour.
  void ExpectNoticeInPens(ULONG turn, UBYTE pen, UBYTE outline) {
    control.Turn = turn;
    draw_game();
    const std::vector<tools::SpriteImage>& g = glyphs[2];
    const std::string text = "PAUSED";
    SLONG w = 0;
    for (char c : text) w += g[size_t(c - 31)].width - 1;
    const SLONG x0 = 320 - w / 2, y0 = 220;
    // The codes each screen pixel gets, later glyphs over earlier ones.
    std::vector<UBYTE> code(size_t(w + 2) * 12, 0);
    SLONG at = 0;
    for (char c : text) {
      const tools::SpriteImage& im = g[size_t(c - 31)];
      for (int y = 0; y < im.height; ++y)
        for (int x = 0; x < im.width; ++x)
          if (UBYTE v = im.pixels[size_t(y * im.width + x)]) code[size_t(y * (w + 2) + at + x)] = v;
      at += im.width - 1;
    }
    int body = 0, rim = 0;
    for (SLONG y = 0; y < 12; ++y)
      for (SLONG x = 0; x < w + 2; ++x) {
        const UBYTE c = code[size_t(y * (w + 2) + x)];
        if (!c) continue;
        const UBYTE shown = _lqDisplay.WScreen[(y0 + y) * 640 + x0 + x];
        ASSERT_EQ(shown, c == 1 ? pen : outline) << "turn " << turn << " at " << x0 + x << "," << y0 + y;
        (c == 1 ? body : rim) += 1;
      }
    EXPECT_GE(body, 6 * 5) << "five body pixels or more in each of the six letters";
    EXPECT_GT(rim, body) << "each ringed by its outline";
  }

  std::vector<tools::SpriteImage> glyphs[5];
  screenstest::FixtureFont sets[5];
  FontInfo keptFonts[NUM_GAME_FONTS];
  char* keptText = nullptr;
  tools::Palette mapPalette = tools::gamePalette();
  UBYTE* keptPalette = nullptr;
};

TEST_F(PausedNoticeTest, PausedStandsInTheTurnsPensAfterTheTitle) {
  LandOnTheFirstPlanet();
  if (HasFatalFailure()) return;
  // The title drew its captions in font 2 with the text window's clip, and left the bit set.
  ASSERT_NE(font_info[2].ControlFlags & FONT_CLIP, 0u);
  for (int i = 0; i < 5 && !control.Flags.Has(GF_GAME_START); ++i) MainLoopFrame();
  ASSERT_TRUE(control.Flags.Has(GF_GAME_START));
  Key(0x19);  // P
  for (int i = 0; i < 3 && !runFlags.Paused; ++i) MainLoopFrame();
  ASSERT_TRUE(runFlags.Paused);
  ASSERT_EQ(currentIFC, &ifcPls);

  // The pens the colour lookups find in the game palette for white, black, red and yellow: the
  // last grey 31 (63, 63, 63), the first grey 0, the last red 143 (63, 0, 0) and the last of the
  // fire ramp 159 (63, 63, 0). The glyphs' own codes 1 and 2 are the greys next to black,
  // (2, 2, 2) and (4, 4, 4): what the map showed when the notice drew them.
  EXPECT_EQ(colour_lookup[1], 31);
  EXPECT_EQ(colour_lookup[0], 0);
  EXPECT_EQ(colour_lookup[2], 143);
  EXPECT_EQ(colour_lookup[5], 159);
  EXPECT_EQ((std::vector<int>{mapPalette[3], mapPalette[4], mapPalette[5], mapPalette[6]}),
            (std::vector<int>{2, 2, 2, 4}));

  ExpectNoticeInPens(301, colour_lookup[1], colour_lookup[0]);
  ExpectNoticeInPens(302, colour_lookup[2], colour_lookup[5]);
  // The title's bit stays as the title set it.
  EXPECT_NE(font_info[2].ControlFlags & FONT_CLIP, 0u);
  // A game started straight on the map has never drawn the title: the same notice.
  font_info[2].ControlFlags &= ~ULONG(FONT_CLIP);
  ExpectNoticeInPens(303, colour_lookup[1], colour_lookup[0]);
}

// P then F4: the developer screen cannot pause, so on a machine alone the game goes on there, and
// it is still going on when F4 brings the map back, with no notice over it.
int stepsRun = 0;

TEST_F(PausedNoticeTest, TheDeveloperScreenLiftsThePauseOfAGameAlone) {
  LandOnTheFirstPlanet();
  if (HasFatalFailure()) return;
  for (int i = 0; i < 5 && !control.Flags.Has(GF_GAME_START); ++i) MainLoopFrame();
  ASSERT_TRUE(control.Flags.Has(GF_GAME_START));
  ASSERT_EQ(runFlags.Network, 0);
  ASSERT_TRUE(testsupport::writeEditorData(root));  // the developer screen's pictures
  // The last stage of each simulation step is counted.
  void (*const keptStage)() = simulationStages[SIMULATION_STAGES - 1].run;
  simulationStages[SIMULATION_STAGES - 1].run = [] { ++stepsRun; };
  Key(0x19);  // P
  for (int i = 0; i < 3 && !runFlags.Paused; ++i) MainLoopFrame();
  ASSERT_TRUE(runFlags.Paused);
  stepsRun = 0;
  MainLoopFrame();
  EXPECT_EQ(stepsRun, 0) << "paused";
  Key(0x3E);  // F4
  RunUntilCurrent(&ifcComputer);
  ASSERT_EQ(currentIFC, &ifcComputer);
  EXPECT_EQ(runFlags.Paused, 0);
  Key(0x3E);
  RunUntilCurrent(&ifcPls);
  ASSERT_EQ(currentIFC, &ifcPls);
  EXPECT_EQ(runFlags.Paused, 0);
  stepsRun = 0;
  for (int i = 0; i < 3; ++i) MainLoopFrame();
  EXPECT_EQ(stepsRun, 3) << "the world moves again";
  simulationStages[SIMULATION_STAGES - 1].run = keptStage;
}

}  // namespace

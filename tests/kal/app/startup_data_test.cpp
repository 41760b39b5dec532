// The text table and its splitting, the terrain block pointers, and the placeholder start-up
// files in the formats the start-up reads.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../core/core_fixture.h"
#include "kal/core/control.h"
#include "kal/app/game.h"
#include "kal/display/mapdisplay.h"
#include "kal/smemory.h"
#include "newmylib/animbank.h"
#include "LIBRARY7/GENERAL/lqdisplay.h"
#include "render/trig.h"
#include "tools/lib/startup_data.h"
#include "kal/display/assets.h"

namespace {

TEST(StartupTextTest, SplitsNulTerminatedTextsAndBreaksHelpTexts) {
  std::string text;
  for (int k = 0; k < 260; ++k) text += (k >= 192 && k <= 257 ? "a|b|c" : std::to_string(k)) + std::string(1, '\0');
  std::vector<CBYTE> raw(text.begin(), text.end());
  CBYTE* ptrs[260];
  EXPECT_EQ(setup_strings(raw.data(), ULONG(raw.size()), ptrs, 260), 260);
  EXPECT_STREQ(ptrs[0], "0");
  EXPECT_STREQ(ptrs[191], "191");
  EXPECT_STREQ(ptrs[192], "a|b|c");
  EXPECT_STREQ(ptrs[193], "a\nb|c");
  EXPECT_STREQ(ptrs[256], "a\nb|c");
  EXPECT_STREQ(ptrs[257], "a|b|c");
}

TEST(StartupTextTest, ATextThatEndsEarlyLeavesEmptyEntries) {
  // The last text has no terminator: it is not taken, and nothing is read past the end.
  std::vector<CBYTE> raw = {'o', 'n', 'e', 0, 't', 'w', 'o', 0, 'c', 'u', 't'};
  CBYTE* ptrs[4];
  EXPECT_EQ(setup_strings(raw.data(), ULONG(raw.size()), ptrs, 4), 2);
  EXPECT_STREQ(ptrs[0], "one");
  EXPECT_STREQ(ptrs[1], "two");
  EXPECT_STREQ(ptrs[2], "");
  EXPECT_STREQ(ptrs[3], "");
  EXPECT_EQ(setup_strings(nullptr, 0, ptrs, 4), 0);
}

TEST(StartupTextTest, PlaceholderTextTableHasEveryText) {
  std::vector<uint8_t> t = tools::textTable();
  std::vector<CBYTE> raw(t.begin(), t.end());
  std::vector<CBYTE*> ptrs(MAX_STRINGS);
  EXPECT_EQ(setup_strings(raw.data(), ULONG(raw.size()), ptrs.data(), MAX_STRINGS), MAX_STRINGS);
  EXPECT_STREQ(ptrs[178], "PAUSED");
  EXPECT_STREQ(ptrs[554], "LEVEL COMPLETE");
  EXPECT_NE(std::strchr(ptrs[200], '\n'), nullptr);
  EXPECT_EQ(t.back(), 0);
}

TEST(StartupBlocksTest, BlockPointersRunEightToARowOf8192Bytes) {
  std::vector<UBYTE> mem(21 * 8192);
  UBYTE* saved = block_mem;
  block_mem = mem.data();
  // setup_map also aims the triangle rasteriser at the whole work screen.
  std::vector<UBYTE> screen(640 * 480);
  const TqDisplayStruct savedDisplay = _lqDisplay;
  _lqDisplay.WScreen = screen.data();
  _lqDisplay.GraphicsScreenWidth = 640;
  _lqDisplay.GraphicsScreenHeight = 480;
  UBYTE elsewhere[16];
  setup_vecs(elsewhere, nullptr, 4, 4, 4);
  setup_map();
  EXPECT_EQ(_vec_screen, screen.data());
  EXPECT_EQ(_vec_screen_width, 640);
  EXPECT_EQ(_vec_window_width, 640);
  EXPECT_EQ(_vec_window_height, 480);
  _lqDisplay = savedDisplay;
  EXPECT_EQ(block_ptrs[0], mem.data());
  EXPECT_EQ(block_ptrs[7], mem.data() + 7 * 32);
  EXPECT_EQ(block_ptrs[9], mem.data() + 8192 + 32);
  EXPECT_EQ(block_ptrs[160], mem.data() + 20 * 8192);
  block_mem = saved;
  setup_map();
  EXPECT_EQ(tools::terrainBlocks().size(), 21u * 8192u);
}

TEST(StartupFilesTest, SoundIniRecord) {
  const std::vector<uint8_t> expected = {127, 0, 0, 0, 50, 0, 0, 0, 1, 1};
  EXPECT_EQ(tools::soundIni(), expected);
  const std::vector<uint8_t> custom = {0xFF, 0xFF, 0xFF, 0xFF, 0, 1, 0, 0, 0, 1};
  EXPECT_EQ(tools::soundIni(-1, 256, false, true), custom);
}

TEST(StartupFilesTest, AnimBankLayout) {
  tools::SpriteImage pic;
  pic.width = 2;
  pic.height = 1;
  pic.pixels = {5, 6};
  std::vector<uint8_t> bank = tools::animBank({pic}, 2);
  const std::vector<uint8_t> expected = {
      2, 0,  22, 0, 0, 0,  28, 0, 0, 0,  38, 0, 0, 0,  52, 0, 0, 0,  // header: 2 animations, tables
      2, 5, 6, 0,                                                     // the picture's one row
      0, 0, 0, 0, 2, 1,                                               // sprite: data 0, 2 x 1
      0, 0, 0, 0, 0xFE, 0xFF, 0xFE, 0xFF, 0, 0,                       // element: sprite 0 at (-2, -2)
      0, 0, 0, 0, 4, 0, 2, 0, 0, 0, 3, 1, 0, 0,                       // frame: 4 x 2, delay 3, 1 element
      0, 0, 0, 0, 0, 0, 0, 0, 1, 0,                                   // animation 0: frame 0 only
      0, 0, 0, 0, 0, 0, 0, 0, 1, 0,                                   // animation 1: the same
  };
  EXPECT_EQ(bank, expected);
}

TEST(StartupFilesTest, FontsCoverTheCharactersFromThirtyOne) {
  std::vector<tools::SpriteImage> glyphs = tools::fontImages(10);
  ASSERT_EQ(glyphs.size(), 97u);
  EXPECT_EQ(glyphs[1].width, 4);  // the space
  for (const auto& g : glyphs) EXPECT_EQ(g.height, 10);
  bool inked = false;
  for (uint8_t px : glyphs['A' - 31].pixels) inked |= px != 0;
  EXPECT_TRUE(inked);
}

TEST(StartupFilesTest, FontGlyphsUseTheBodyAndOutlineCodes) {
  // The game font draws code 1 in its pen and code 2 in its outline colour; nothing else is inked.
  std::vector<tools::SpriteImage> glyphs = tools::fontImages(8);
  const tools::SpriteImage& a = glyphs['A' - 31];
  int body = 0, outline = 0;
  for (uint8_t px : a.pixels) {
    EXPECT_LE(px, 2);
    body += px == 1;
    outline += px == 2;
  }
  EXPECT_GT(body, 0);
  EXPECT_GT(outline, 0);
  // The outline rings the body: the glyph's left column and top row hold no body pixel.
  for (int y = 0; y < a.height; ++y) EXPECT_NE(a.pixels[size_t(y) * size_t(a.width)], 1);
  for (int x = 0; x < a.width; ++x) EXPECT_NE(a.pixels[size_t(x)], 1);
}

class PlaceholderBankTest : public coretest::CoreTest {};

TEST_F(PlaceholderBankTest, AnimBanksPassTheBankCheck) {
  tools::SpriteImage pic;
  pic.width = 3;
  pic.height = 2;
  pic.pixels = {1, 2, 3, 4, 0, 6};
  std::vector<uint8_t> bytes = tools::animBank({pic, pic}, 64);
  // Checked where the game loads it, in machine memory.
  auto* bank = static_cast<MyAnimBank*>(LqMemoryAlloc(ULONG(bytes.size())));
  ASSERT_NE(bank, nullptr);
  std::memcpy(bank, bytes.data(), bytes.size());
  CBYTE why[200];
  const CBYTE* bad = MyAnimBankCheck(bank, ULONG(bytes.size()), why, sizeof why);
  EXPECT_EQ(bad, nullptr) << bad;
  LqMemoryFree(bank);
}

// The start-up's last step: the map view gets its side panel back, every pool is emptied with
// its records numbered, and the shared icon animations run (forward, the heart and the zone
// stars on every other tick). Without it the creatures' icons would stand still all game.
TEST(StartupPoolsTest, SetupEmptiesThePoolsNumbersTheirRecordsAndStartsTheIcons) {
  mapDisplay.leftEdge = 0;
  Creature::heartMMs = MyMinSprite{};
  Creature::hungryMMs = MyMinSprite{};
  Effect::ezStarMMs = MyMinSprite{};
  kal.creatures[12].ttype = TT_CREATURE;
  kal.plants[40].ttype = TT_PLANT;
  kal.buildings[2][5].idx = 0;
  kal.effects[7].idx = 0;
  kal.events[3].idx = 0;
  kal.drones[4].idx = 0;

  setup_thing_arrays();

  EXPECT_EQ(mapDisplay.leftEdge, 128);
  EXPECT_EQ(Creature::heartMMs.delta, 1);
  EXPECT_EQ(Creature::heartMMs.fullDelay, 1);
  EXPECT_EQ(Creature::hungryMMs.delta, 1);
  EXPECT_EQ(Creature::hungryMMs.fullDelay, 0);
  EXPECT_EQ(Effect::ezStarMMs.delta, 1);
  EXPECT_EQ(Effect::ezStarMMs.fullDelay, 1);
  EXPECT_FALSE(kal.creatures[12].Valid());
  EXPECT_FALSE(kal.plants[40].Valid());
  EXPECT_EQ(kal.buildings[2][5].idx, 2 * 64 + 5);
  EXPECT_EQ(kal.effects[7].idx, 7);
  EXPECT_EQ(kal.events[3].idx, 3);
  EXPECT_EQ(kal.drones[4].idx, 4);
}

}  // namespace

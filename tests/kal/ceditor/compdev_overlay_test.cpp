// The developer screen's overlays on a flat map seen full screen from the origin, where map point
// (x, y) shows at screen ((x - y) / 8, (x + y) / 16): guard point markers in their player's frame,
// markers on their targets, the dotted lines from creatures to their guard points, and none of it
// for free slots or creatures of no computer record; and the captions of the screen's gadgets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "kal/ceditor/compdev.h"
#include "kal/computer/computer.h"
#include "kal/app/game.h"
#include "kal/sim/building.h"
#include "kal/sim/creature.h"
#include "newmylib/animbank.h"
#include "tests/kal/display/mapview_fixture.h"
#include "tests/kal/screens/planetside_fixture.h"
#include "tools/lib/animbank_writer.h"
#include "kal/display/assets.h"

namespace {

// The overlay bank: sprites 0 to 8 one pixel of colour 230 + n; sprite 9 (the markers) four frames,
// frame p one pixel of colour 250 + p.
constexpr UBYTE kDot = 233, kMarker = 250;

class CompDevOverlayTest : public mapview_test::MapViewTest {
 protected:
  void SetUp() override {
    MapViewTest::SetUp();
    tools::AnbDescription d;
    for (int n = 0; n < 13; ++n) {
      const uint8_t colour = uint8_t(n < 9 ? 230 + n : kMarker + (n - 9));
      d.sprites.push_back(tools::SpriteImage{1, 1, {colour}});
      d.elements.push_back({uint16_t(n), 0, 0, 0, 0});
      tools::AnbFrame f;
      f.firstElement = uint16_t(n);
      f.numElements = 1;
      d.frames.push_back(f);
    }
    for (int n = 0; n < 9; ++n) d.animations.push_back({uint16_t(n), uint16_t(n), 0});
    d.animations.push_back({9, 12, 0});
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(tools::buildAnimBank(d, bytes));
    bank = static_cast<UBYTE*>(LqMemoryAlloc(ULONG(bytes.size())));
    std::memcpy(bank, bytes.data(), bytes.size());
    ASSERT_NE(InitMyAnimBankChecked(reinterpret_cast<MyAnimBank*>(bank), ULONG(bytes.size()), "overlay.anb"), nullptr);
    keptBank = plgbl_anb;
    plgbl_anb = bank;
    for (auto& row : kal.grid)
      for (GridTile& g : row) {
        g.Shade = 32 << 8;
        g.explored = 63;
      }
    mapDisplay.leftEdge = 0;
    mapDisplay.ForceRedraw();
    control.Turn = 0;
    control.NoPlayers = 4;
    currentIFC = &ifcComputer;
    ifcComputer.drawCenters = 0;
    ifcComputer.draw = 0;
    ifcComputer.creatureDebugStuff = 0;
    ifcComputer.stuff = Stuff{};
    for (UBYTE p = 0; p < 4; ++p) computers[p].Reset(p);
    std::memset(static_cast<void*>(kal.planet.stuff), 0, sizeof kal.planet.stuff);
  }
  void TearDown() override {
    for (SLONG i : {7, 8, 9}) {
      kal.creatures[i].ttype = TT_INVALID;
      creatureInfo[i].Invalidate();
    }
    kal.buildings[1][5].ttype = TT_INVALID;
    for (UBYTE p = 0; p < 4; ++p) computers[p].Reset(p);
    plgbl_anb = keptBank;
    LqMemoryFree(bank);
    control.NoPlayers = 0;
    MapViewTest::TearDown();
  }
  static void GuardPointAt(UBYTE player, UBYTE n, XY loc) {
    GuardPoint& gp = computers[player].gPoints[n];
    gp.loc = loc;
    gp.creaturesHere = 0;
    gp.type = GPOINT_ATTACK;
    gp.pointNo = n;
  }
  static void CreatureAt(SLONG slot, UBYTE player, XY loc, SBYTE guardPoint) {
    Creature& c = kal.creatures[slot];
    c.ttype = TT_CREATURE;
    c.player = player;
    c.loc = loc;
    c.target.Invalidate();
    creatureInfo[slot].guardPoint = guardPoint;
  }

  UBYTE* bank = nullptr;
  UBYTE* keptBank = nullptr;
};

TEST_F(CompDevOverlayTest, GuardPointsTargetsAndCreatureLinesStandWhereTheMapPutsThem) {
  GuardPointAt(1, 2, XY(2048, 1024));  // screen (128, 192)
  GuardPointAt(3, 4, XY(3072, 2048));  // screen (128, 320)
  // Player 1's point aims at its building 5 (flat index 69) at (5120, 1024): screen (512, 384).
  Building& b = kal.buildings[1][5];
  b.ttype = TT_BUILDING;
  b.loc = XY(5120, 1024);
  computers[1].gPoints[2].targets[0].NewTarget(SWORD(64 + 5), CL_TGT_BLD);
  // A creature of player 1 at (1024, 1024), screen (0, 128), serving point 2: dots every 128
  // units toward it, at screen (16 k, 128 + 8 k) for k = 0 to 7.
  CreatureAt(7, 1, XY(1024, 1024), 2);
  ifcComputer.Draw();

  EXPECT_EQ(workAt(128, 192), kMarker + 1);
  EXPECT_EQ(workAt(128, 320), kMarker + 3);
  EXPECT_EQ(workAt(512, 384), kMarker + 1);
  for (SLONG k = 0; k < 8; ++k) EXPECT_EQ(workAt(16 * k, 128 + 8 * k), kDot) << k;
  EXPECT_NE(workAt(16 * 8, 128 + 8 * 8), kDot);  // the point itself carries its marker
  // Nothing else of the overlay colours anywhere.
  SLONG overlay = 0;
  for (SLONG i = 0; i < 640 * 480; ++i) overlay += work[i] >= 230;
  EXPECT_EQ(overlay, 3 + 8);
}

// A wild creature (player 4) and a free slot keep whatever their job records say, but have no
// computer record to draw a line to.
TEST_F(CompDevOverlayTest, NoLinesForFreeSlotsOrCreaturesOfNoComputer) {
  GuardPointAt(1, 2, XY(2048, 1024));
  CreatureAt(8, 4, XY(3072, 1024), 2);  // screen (256, 256)
  CreatureAt(9, 1, XY(4096, 1024), 2);  // screen (384, 320)
  kal.creatures[9].ttype = TT_INVALID;
  ifcComputer.creatureDebugStuff = 1;
  ifcComputer.Draw();
  SLONG dots = 0;
  for (SLONG i = 0; i < 640 * 480; ++i) dots += work[i] == kDot;
  EXPECT_EQ(dots, 0);
  EXPECT_EQ(workAt(128, 192), kMarker + 1);
}

// With the level items shown, an Ethereal zone of size 2 gets two dotted circles (radius 512 and
// 2560) around it; its link to a slot that holds no zone draws nothing.
TEST_F(CompDevOverlayTest, EtherealZonesGetTheirCircles) {
  ifcComputer.drawCenters = 1;
  Stuff zone{XY(4096, 1024), STUFF_EZBIOMASS, 10, 5, 2};  // linked to slot 5: empty
  kal.planet.PlaceStuff(&zone);
  ifcComputer.Draw();
  // The marks stand 64 angle units apart from 1280 at Turn 0; the one at 1536 points along -x:
  // (4096 - 512, 1024) on the inner circle, screen (320, 288), and (4096 - 2560, 1024) on the
  // outer one, screen (64, 160).
  const UBYTE power = 230 + 5;
  EXPECT_EQ(workAt(320, 288), power);
  EXPECT_EQ(workAt(64, 160), power);
  SLONG marks = 0;
  for (SLONG i = 0; i < 640 * 480; ++i) marks += work[i] == power;
  EXPECT_GT(marks, 40);
  EXPECT_EQ(std::count(work, work + 640 * 480, kDot), 0);
}

// Every creature in play gets its rows, a wild one (player 4) too: "Hunted by player 4" at the
// building it hunts, moved down 8 x 4 pixels, and with F its job record's label 8 pixels below
// it. In the fixture font every glyph is a 3 x 8 block in the pen colour, 3 pixels apart.
TEST_F(CompDevOverlayTest, AWildCreatureIsLabelledLikeEveryOther) {
  screenstest::FixtureFont font;
  font.Build();
  const FontInfo keptFont = font_info[0];
  const UBYTE keptWhite = colour_lookup[1];
  FontInitialize(&font_info[0], &font.set, nullptr, nullptr);
  colour_lookup[1] = 201;  // the labels' pen, found nowhere else on the screen
  Building& b = kal.buildings[1][5];
  b.ttype = TT_BUILDING;
  b.idx = 64 + 5;
  b.loc = XY(5120, 1024);  // screen (512, 384)
  CreatureAt(8, 4, XY(3072, 1024), -1);  // screen (256, 256)
  kal.creatures[8].target = static_cast<Thing*>(&b);
  creatureInfo[8].bits = 0;
  ifcComputer.creatureDebugStuff = 1;
  ifcComputer.Draw();
  // "Hunted by player 4": 18 characters from (512, 416): the H at x 512 to 514, the spaces at
  // 530, 539 and 560, the 4 at 563 to 565.
  for (SLONG y = 416; y < 424; ++y) {
    EXPECT_EQ(workAt(512, y), 201) << y;
    EXPECT_EQ(workAt(514, y), 201) << y;
    EXPECT_EQ(workAt(563, y), 201) << y;
    EXPECT_EQ(workAt(565, y), 201) << y;
    for (SLONG x : {530, 532, 539, 560, 566}) EXPECT_NE(workAt(x, y), 201) << x << ", " << y;
  }
  EXPECT_NE(workAt(512, 424), 201);
  // "G:-1, B:0, P:4, J:0": 19 characters from (256, 264), the spaces at 271, 286 and 301, the
  // last (0) at 310 to 312.
  for (SLONG y = 264; y < 272; ++y) {
    EXPECT_EQ(workAt(256, y), 201) << y;
    EXPECT_EQ(workAt(310, y), 201) << y;
    EXPECT_EQ(workAt(312, y), 201) << y;
    for (SLONG x : {271, 286, 301, 313}) EXPECT_NE(workAt(x, y), 201) << x << ", " << y;
  }
  EXPECT_NE(workAt(256, 263), 201);
  // The screen's own captions stand left of x 140 or above y 200; the labels are the only pen
  // colour in the rest of the map.
  SLONG pen = 0;
  for (SLONG y = 200; y < 480; ++y)
    for (SLONG x = 140; x < 640; ++x) pen += workAt(x, y) == 201;
  EXPECT_EQ(pen, (15 + 16) * 3 * 8) << "two labels of 15 and 16 glyphs, nothing more";
  // Without F only the hunt is shown.
  ifcComputer.creatureDebugStuff = 0;
  std::memset(work, 0, 640 * 480);
  ifcComputer.Draw();
  EXPECT_EQ(workAt(512, 416), 201);
  EXPECT_NE(workAt(256, 264), 201);
  font_info[0] = keptFont;
  colour_lookup[1] = keptWhite;
  font.Free();
}

// The arrows share two pictures and the flags one, so the screen writes what each acts on, in
// font 0 (here blocks 4 pixels apart, 8 high, in the pen colour_lookup[1]): each row's name right
// of its UP arrow from (162, row + 3), each flag's tag inside its box from (box + 4, box + 3),
// "BACK" beside the eighth flag at (66, 147), and the legend in the column left of the map from
// (2, 182): "FLAGS:", a line for each of the eight flags 10 apart, 14 further "SLICE FLAGS:",
// then "0-5 GO TO BASE 0-5" and the lines of N and S, the last at y 306.
TEST_F(CompDevOverlayTest, TheGadgetsAreCaptioned) {
  screenstest::FixtureFont font;
  font.Build();
  FontInfo kept = font_info[0];
  const UBYTE keptPen = colour_lookup[1];
  FontInitialize(&font_info[0], &font.set, nullptr, nullptr);
  colour_lookup[1] = 201;
  ifcComputer.Draw();
  const auto inked = [&](SLONG x0, SLONG y0, SLONG w, SLONG h) {
    SLONG n = 0;
    for (SLONG y = y0; y < y0 + h; ++y)
      for (SLONG x = x0; x < x0 + w; ++x) n += workAt(x, y) == 201;
    return n;
  };
  for (SLONG row = 0; row < 6; ++row) EXPECT_GT(inked(162, 35 + 16 * row, 8, 8), 0) << row;
  // One character in each flag box, inside its frame.
  for (SLONG i = 0; i < 7; ++i) EXPECT_EQ(inked(48 + 16 * i + 4, 131, 4, 8), 3 * 8) << i;
  EXPECT_EQ(inked(52, 147, 4, 8), 3 * 8);
  for (SLONG i = 0; i < 8; ++i) EXPECT_EQ(inked(48 + 16 * i + 4, 163, 4, 8), 3 * 8) << i;
  EXPECT_EQ(inked(66, 147, 16, 8), 4 * 3 * 8);  // BACK
  for (SLONG y : {182, 192, 262, 276, 286, 296, 306}) EXPECT_GT(inked(2, y, 8, 8), 0) << y;
  EXPECT_EQ(inked(0, 316, 128, 164), 0);  // nothing under the legend
  font_info[0] = kept;
  colour_lookup[1] = keptPen;
  font.Free();
}

}  // namespace

// A specialist on the map: its frame in its owner's colour band through the fade row of its
// shade and height, lifted by its height, and never drawn without its bank.
#include <gtest/gtest.h>

#include "kal/sim/plspec.h"
#include "tests/kal/display/mapview_fixture.h"
#include "tools/lib/animbank_writer.h"

namespace mapview_test {
namespace {

class SpecialistDrawTest : public MapViewTest {
 protected:
  void SetUp() override {
    MapViewTest::SetUp();
    // One 4x4 frame: the top row in band colour 200, the rest in colour 10.
    std::vector<uint8_t> pixels(16, 10);
    for (int i = 0; i < 4; ++i) pixels[i] = 200;
    UseBank(pixels);
    ASSERT_NE(bank, nullptr);
    LqScreenSetGraphicsWindow(0, 0, 640, 480);
    _lqDisplay.DrawFlags = 0;
    setRefreshTo = 3;
    reallyDraw = 1;
    localPlayer = 0;
    for (UBYTE p = 0; p < 2; ++p) {
      kal.players[p].MakeValid();
      Specialist& c = kal.players[p].theShip.crew[0];
      std::memset(&c, 0, sizeof c);
      std::strcpy(c.name, "Ann");
      c.race = RACE_HUMAN;
      c.specClass = CLASS_SHEPHERD;  // never mirrored
    }
  }
  void TearDown() override {
    for (UBYTE p = 0; p < 2; ++p) kal.team[p][0].Invalidate();
    MapViewTest::TearDown();
  }
  // A bank of one 4x4 frame of these pixels (0 transparent) at the ground point, in `bank`.
  void UseBank(const std::vector<uint8_t>& pixels) {
    tools::AnbDescription d;
    d.sprites.push_back(tools::SpriteImage{4, 4, pixels});
    d.elements.push_back({0, 0, 0, 0, 0});
    tools::AnbFrame f;
    f.numElements = 1;
    d.frames = {f};
    d.animations.push_back({0, 0, 0});
    std::vector<uint8_t> bytes;
    std::string error;
    bank = nullptr;
    ASSERT_TRUE(tools::buildAnimBank(d, bytes, &error)) << error;
    MyAnimBank* b = static_cast<MyAnimBank*>(LqMemoryAlloc(ULONG(bytes.size())));
    std::memcpy(b, bytes.data(), bytes.size());
    ASSERT_NE(InitMyAnimBankChecked(b, ULONG(bytes.size()), "test.anb"), nullptr);
    bank = b;
  }
  PlSpec& Dress(UBYTE player, UBYTE shade, SLONG above) {
    PlSpec& s = kal.team[player][0];
    s.Init(player, 0);
    s.mode = PLSM_WAITING;
    s.spr = bank->mySprites.get();
    s.anb = bank;
    s.sprIndex = 0;
    s.mMs = MyMinSprite{};
    s.shade = shade;
    s.tflags = 0;
    s.baseAlt = 64;
    s.altitude = 64 + above;
    return s;
  }
  MyAnimBank* bank = nullptr;
};

TEST_F(SpecialistDrawTest, TheFrameIsInTheOwnersBandThroughTheFadeRowOfShadeAndHeight) {
  // Player 1's band starts at 208; colour 200 is band entry 8. Shade 10, 10 rows up: row 15.
  Dress(1, 10, 640).DrawOnMap(100, 200);
  EXPECT_EQ(workAt(100, 190), 208 + 8 + 15);
  EXPECT_EQ(workAt(103, 191), 10 + 15);  // outside the band: only faded
  EXPECT_EQ(workAt(100, 194), 0);        // nothing past the lifted frame's four rows
  // Player 0 on the ground, shade 5: band 192, row 5.
  Dress(0, 5, 0).DrawOnMap(300, 200);
  EXPECT_EQ(workAt(300, 200), 192 + 8 + 5);
  EXPECT_EQ(workAt(300, 201), 10 + 5);
  // From row 30 on the band shows unfaded.
  Dress(0, 30, 0).DrawOnMap(400, 200);
  EXPECT_EQ(workAt(400, 200), 192 + 8);
}

TEST_F(SpecialistDrawTest, WithoutItsBankASpecialistIsNotDrawn) {
  PlSpec& s = Dress(0, 5, 0);
  s.anb = nullptr;
  s.DrawOnMap(100, 100);
  EXPECT_EQ(workAt(100, 100), 0);
  s.anb = bank;
  s.sprIndex = PLS_SPRITES;  // past the bank's sprites
  s.DrawOnMap(100, 100);
  EXPECT_EQ(workAt(100, 100), 0);
}

// The developer's label: mode and its count, the pending mode and the order bits in hex (a
// cleared pending mode, -1, reads "ff"), the wanted and the actual speed, and the heading.
TEST_F(SpecialistDrawTest, TheDeveloperLabelShowsModeOrdersSpeedsAndHeading) {
  PlSpec& s = Dress(0, 5, 0);
  s.mode = 5;
  s.pixCount = 120;
  s.newMode = -1;
  s.ifcGo = 0x13;
  s.setSpeed = 48;
  s.momentumSpeed = 40;
  s.vec.angle = 1536;
  CBYTE label[64];
  s.FormatDeveloperLabel(label, sizeof label);
  EXPECT_STREQ(label, "5(120) ff,13 48(40),1536");
}

// Picking a specialist tests the box of his frame where it is drawn: a gap in the image still
// picks him, a lifted one is picked where he hangs, and a mirrored frame covers the four columns
// left of the ground point.
TEST_F(SpecialistDrawTest, APointPicksTheSpecialistInsideTheBoxOfTheFrameAsDrawn) {
  std::vector<uint8_t> pixels(16, 10);
  pixels[2 * 4 + 1] = 0;  // a gap at column 1 of row 2
  UseBank(pixels);
  ASSERT_NE(bank, nullptr);
  struct Case {
    const char* what;
    SLONG above;
    bool mirrored;
    SWORD sx, sy;
    bool inside;
  };
  // Ground point (100, 200): the box spans x 100..103 and y 200..203, 10 rows higher for a
  // specialist 640 above the ground, and x 96..99 mirrored.
  const Case cases[] = {
      {"the gap in the image", 0, false, 101, 202, true},
      {"the top-left pixel", 0, false, 100, 200, true},
      {"the bottom-right pixel", 0, false, 103, 203, true},
      {"right of the box", 0, false, 104, 200, false},
      {"below the box", 0, false, 100, 204, false},
      {"left of the box", 0, false, 99, 200, false},
      {"lifted: its top row", 640, false, 100, 190, true},
      {"lifted: where it would stand", 640, false, 100, 200, false},
      {"mirrored: the leftmost column", 0, true, 96, 200, true},
      {"mirrored: the rightmost column", 0, true, 99, 203, true},
      {"mirrored: the ground point", 0, true, 100, 200, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    PlSpec& s = Dress(0, 5, k.above);
    s.flags = k.mirrored ? UWORD(PLSF_MIRROR) : UWORD(0);  // waiting: mirrored by the flag alone
    EXPECT_EQ(s.IsScreenPointInside(100, 200, k.sx, k.sy), k.inside ? 1 : 0);
  }
}

}  // namespace
}  // namespace mapview_test

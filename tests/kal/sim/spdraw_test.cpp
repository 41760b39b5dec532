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
    tools::AnbDescription d;
    std::vector<uint8_t> pixels(16, 10);
    for (int i = 0; i < 4; ++i) pixels[i] = 200;
    d.sprites.push_back(tools::SpriteImage{4, 4, pixels});
    d.elements.push_back({0, 0, 0, 0, 0});
    tools::AnbFrame f;
    f.numElements = 1;
    d.frames = {f};
    d.animations.push_back({0, 0, 0});
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(tools::buildAnimBank(d, bytes, &error)) << error;
    bank = static_cast<MyAnimBank*>(LqMemoryAlloc(ULONG(bytes.size())));
    std::memcpy(bank, bytes.data(), bytes.size());
    ASSERT_NE(InitMyAnimBankChecked(bank, ULONG(bytes.size()), "test.anb"), nullptr);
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

}  // namespace
}  // namespace mapview_test

// Fixtures of the in-game screen's tests: the screen on a 640 x 480 work screen without the map
// view's drawing, a small game with an empty planet, the pad clicks, and a font of plain blocks
// whose glyphs are easy to find on the screen.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "LIBRARY7/DOS/lqmouse.h"
#include "LIBRARY7/DOS/lqscreen.h"
#include "LIBRARY7/GENERAL/lqdisplay.h"
#include "kal/state/kalgame.h"
#include "kal/core/packet.h"
#include "kal/display/font.h"
#include "kal/display/mapdisplay.h"
#include "kal/screens/planetside.h"
#include "kal/screens/requester.h"
#include "kal/smemory.h"
#include "screens_fixture.h"
#include "tools/lib/sprite_writer.h"
#include "tests/kal/support/scan_codes.h"

namespace screenstest {

// The in-game screen drawn into a 640 x 480 work screen, without the map view's drawing.
class PlanetsideScreenTest : public ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    LqScreenResetState();
    ASSERT_EQ(LqScreenSetup(Lq_SCREEN_MODE_640_480_8, 640, 480, nullptr), 1);
    work.assign(640 * 480, 0);
    _lqDisplay.WScreen = work.data();
    keptHooks = planetsideMapView;
    planetsideMapView = PlanetsideMapView{};  // the screen alone, without the map view's drawing
    // The view's mode sets the screen's map area, as the start-up has it.
    keptGadgets = inGameGadgets;
    inGameGadgets = ifcPls_gads;
  }
  void TearDown() override {
    mapDisplay.ClearFullScreen();
    inGameGadgets = keptGadgets;
    planetsideMapView = keptHooks;
    _lqDisplay.WScreen = nullptr;
    LqScreenReset();
    ScreensTest::TearDown();
  }
  // A game of two players on an empty planet, the mouse set up and the side panel at x 128.
  void ClearPlanet() {
    LqScreenSetGraphicsWindow(0, 0, 640, 480);
    LqMouseSetup(nullptr, 1, 1);
    for (auto& row : kal.grid) std::memset(static_cast<void*>(row), 0, sizeof row);
    clearThings();
    control.NoPlayers = 2;
    kal.players[0].teamNum = 0;
    mapDisplay.ClearFullScreen();
    mapDisplay.thing = nullptr;
    // Nor does the target flag of an order given in an earlier test stand over it.
    ifcPls.tgtFlagMMs.delta = 0;
  }
  // The screen pulled out and the things the test made taken off the planet.
  void LeavePlanet() {
    ifcPls.PullOut();
    ifcPls.ResetForNewGame();
    request.Invalidate();
    clearThings();
    kal.players[0].teamNum = 0;
  }
  std::vector<UBYTE> work;
  PlanetsideMapView keptHooks;
  MyGadget* keptGadgets = nullptr;

 private:
  static void clearThings() {
    for (Creature& c : kal.creatures) c.Invalidate();
    for (auto& t : kal.team)
      for (PlSpec& s : t) s.Invalidate();
    kal.numCreatures = 0;
  }
};

// A font whose every glyph is a 3 x 8 block of body pixels with a clear fourth column, so each
// character advances 3 pixels.
struct FixtureFont {
  TqSprite* tab = nullptr;
  SBYTE* dat = nullptr;
  TqSpriteData set{};
  void Build() {
    std::vector<tools::SpriteImage> images;
    images.push_back({1, 1, {0}});  // record 0, unused
    for (int c = 32; c <= 'z'; ++c) {
      tools::SpriteImage im;
      im.width = 4;
      im.height = 8;
      im.pixels.assign(32, 0);
      if (c != ' ')
        for (int y = 0; y < 8; ++y)
          for (int x = 0; x < 3; ++x) im.pixels[size_t(y * 4 + x)] = 1;
      images.push_back(im);
    }
    Upload(images);
  }
  // The glyph set of the given images (record 0 unused, then characters from 32 on) in machine
  // memory.
  void Upload(const std::vector<tools::SpriteImage>& images) {
    tools::SpriteSetFiles files;
    ASSERT_TRUE(tools::buildSpriteSet(images, {}, files));
    tab = static_cast<TqSprite*>(LqMemoryAlloc(ULONG(files.tab.size())));
    dat = static_cast<SBYTE*>(LqMemoryAlloc(ULONG(files.dat.size())));
    ASSERT_TRUE(tab && dat);
    std::memcpy(tab, files.tab.data(), files.tab.size());
    std::memcpy(dat, files.dat.data(), files.dat.size());
    set = {tab, tab + files.tab.size() / sizeof(TqSprite), dat};
  }
  void Free() {
    if (tab) LqMemoryFree(tab);
    if (dat) LqMemoryFree(dat);
    tab = nullptr;
    dat = nullptr;
  }
};

namespace planetside {

// Building `slot` of `player` begun afresh at `at` as a building of `type`, its number the flat
// one of the buildings table; the test sets what else the case needs.
inline Building& PlaceBuilding(UBYTE player, SLONG slot, UBYTE type, XY at) {
  Building& b = kal.buildings[player][slot];
  b.Thing::Init(TT_BUILDING, at, player, SWORD(player * MAX_BUILDINGS + slot));
  b.type = type;
  return b;
}

inline std::vector<UBYTE> bytesOf(const Packet& p) {
  const UBYTE* b = reinterpret_cast<const UBYTE*>(&p);
  return std::vector<UBYTE>(b, b + sizeof p);
}

// The 19 bytes of a packet with the given fields and zero sync fields.
inline std::vector<UBYTE> packetBytes(UBYTE action, SWORD x = 0, SWORD y = 0, SWORD z = 0, SWORD a = 0,
                                      SWORD b = 0) {
  Packet p{};
  p.SetPacket(action, x, y, z, a, b);
  return bytesOf(p);
}

class PlanetsideTest : public PlanetsideScreenTest {
 protected:
  void SetUp() override {
    PlanetsideScreenTest::SetUp();
    if (HasFatalFailure()) return;
    ClearPlanet();
    mapDisplay.cursor = XY(0, 0);
    ifcPls.ResetForNewGame();
    ifcPls.PlugIn();
    request.Invalidate();
  }
  void TearDown() override {
    LeavePlanet();
    PlanetsideScreenTest::TearDown();
  }
  Creature& MakeCreature(SWORD i, UBYTE owner, XY at) {
    Creature& c = kal.creatures[i];
    c.Thing::Init(TT_CREATURE, at, owner, i);
    c.shade = 200;
    c.state = 0;
    c.frozen = 0;
    c.altitude = at.AltAt();  // on the ground, whatever the slot held before
    ++kal.numCreatures;
    return c;
  }
  PlSpec& MakeSpecialist(UBYTE slot, XY at) {
    PlSpec& s = kal.team[0][slot];
    s.Thing::Init(TT_PLS, at, 0, SWORD(slot));
    s.shade = 200;
    s.mode = 0;
    s.flags = 1;
    kal.players[0].teamIDX[slot] = SBYTE(slot);
    kal.players[0].teamNum = SBYTE(std::max<int>(kal.players[0].teamNum, slot + 1));
    return s;
  }
  // A click of the button with the given thing under the pointer and cursor point, the pointer at
  // screen (x, y): by default the middle of the map.
  void ClickMap(Thing* under, XY point, int button = 0, int x = 400, int y = 240) {
    mapDisplay.thing = under;
    mapDisplay.cursor = point;
    MoveTo(x, y);
    pc::mouse::hostButton(button, true);
    Settle();
    Frame();
    pc::mouse::hostButton(button, false);
    Settle();
    Frame();
  }
};

class PadTest : public PlanetsideTest {
 protected:
  // A left click on the panel at (x, y); what the two frames printed is returned.
  std::string ClickPanel(int x, int y, int button = 0) {
    MoveTo(x, y);
    pc::mouse::hostButton(button, true);
    Settle();
    std::string said = Frame();
    pc::mouse::hostButton(button, false);
    Settle();
    return said + Frame();
  }
};

}  // namespace planetside
}  // namespace screenstest

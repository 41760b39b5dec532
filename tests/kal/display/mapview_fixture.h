// A map view over a 640x480 work screen and background in machine memory, a flat map whose tile
// (tx, ty) shows block blockOf(tx, ty) in colour block + 1, identity-like fade and ghost tables,
// and fake things that record how they are drawn and picked.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "LIBRARY7/DOS/lqkeyboard.h"
#include "LIBRARY7/GENERAL/lqcolour.h"
#include "LIBRARY7/screen/display_fixture.h"
#include "kal/core/control.h"
#include "kal/app/game.h"
#include "kal/state/kalgame.h"
#include "kal/display/engine.h"
#include "kal/display/mapdisplay.h"
#include "kal/world/gridtile.h"
#include "newmylib/drawers.h"
#include "render/trig.h"
#include "tests/kal/world/fixtures.h"
#include "kal/display/assets.h"
#include "kal/screens/ifcbase.h"
#include "kal/screens/planetside.h"

namespace mapview_test {
using fixtures::V;

// What fake things saw: "name@x,y" per draw.
inline std::vector<std::string>& drawLog() {
  // A single log shared by every test for the life of the process; SetUp clears it, so each test
  // starts with an empty log.
  static std::vector<std::string> log;
  return log;
}

// A thing 16 pixels wide and 16 high standing on its ground point (x - 8 .. x + 7, y - 16 .. y - 1).
class FakeThing : public Thing {
 public:
  // Only the name and the height above ground vary from thing to thing. spr stays null, and
  // DrawOnMap only records, so nothing is drawn from a sprite.
  FakeThing(const char* name, XY at, ThingType type = TT_CREATURE, SLONG above = 0) : name(name), above(above) {
    ttype = type;
    loc = at;
    shade = 32;
    player = 0;
    tflags = 0;
    spr = nullptr;
  }
  // Returns the height given at construction; the default 0 keeps the thing on its ground point.
  SLONG AltAboveGround() override { return above; }
  void DrawOnMap(SWORD x, SWORD y) override {
    drawLog().push_back(name + "@" + std::to_string(x) + "," + std::to_string(y));
  }
  // The box is half-open: for a ground point at x = 100, sx from 92 to 107 counts as inside, and
  // sy from y - 16 to y - 1.
  BBOOL IsScreenPointInside(SWORD x, SWORD y, SWORD sx, SWORD sy) override {
    return sx >= x - 8 && sx < x + 8 && sy >= y - 16 && sy < y;
  }
  void Resync() override {}
  UBYTE Update() override { return 0; }
  BBOOL IsDead() override { return 0; }
  BBOOL IsStaticallyDrawn() override { return 0; }

  std::string name;
  SLONG above;
};

// The ghost table replaced by blend(a, b) while the object lives, and the glass drawers pointed
// at it.
class GhostTable {
 public:
  template <class F>
  explicit GhostTable(F blend) : saved_(&_ghost_table[0][0], &_ghost_table[0][0] + sizeof _ghost_table) {
    Fill(blend);
  }
  template <class F>
  void Fill(F blend) {
    for (SLONG a = 0; a < 256; ++a)
      for (SLONG b = 0; b < 256; ++b) _ghost_table[a][b] = UBYTE(blend(a, b));
    // The drawers read through GlassMap, so they see the blended values.
    _lqDisplay.GlassMap = &_ghost_table[0][0];
  }
  // Only the bytes are restored; GlassMap keeps pointing at the table.
  ~GhostTable() { std::memcpy(&_ghost_table[0][0], saved_.data(), saved_.size()); }

 private:
  std::vector<UBYTE> saved_;
};

// Tile coordinates wrap at 128 and the sum is taken modulo 150, so blocks run from 0 to 149. For
// example, tile (1, 2) gives 5 + 22 = 27, which is drawn in colour 28.
inline SLONG blockOf(SLONG tx, SLONG ty) { return ((tx & 127) * 5 + (ty & 127) * 11) % 150; }

class MapViewTest : public display_test::DisplayTest {
 protected:
  // The engine, the block pointers, the fade table, the current screen, the controller and the
  // turn are saved here and put back in TearDown. The grid, the key array and the refresh array
  // are zeroed at both ends.
  void SetUp() override {
    DisplayTest::SetUp();
    background = static_cast<UBYTE*>(LqMemoryAlloc(640 * 480));
    ASSERT_NE(background, nullptr);
    b_screen = background;
    std::memset(static_cast<void*>(&kal.grid), 0, sizeof kal.grid);
    savedEngine = Engine;
    Engine = GEngine();
    std::memcpy(savedBlocks, block_ptrs, sizeof savedBlocks);
    savedFade.assign(&_fade_table[0][0], &_fade_table[0][0] + sizeof _fade_table);
    blocks.assign(21 * 8192, 0);
    for (SLONG b = 0; b < NUM_BLOCKS; ++b) {
      // Each 8192-byte page holds 8 blocks of 32 columns side by side, with a row stride of 256.
      // For example, block 13 starts on page 1 at column 160.
      block_ptrs[b] = blocks.data() + (b / 8) * 8192 + (b % 8) * 32;
      if (b < 157)
        for (SLONG v = 0; v < 32; ++v)
          for (SLONG u = 0; u < 32; ++u) block_ptrs[b][v * 256 + u] = UBYTE(b + 1);
    }
    for (SLONG l = 0; l < kFadeLevels; ++l)
      for (SLONG c = 0; c < 256; ++c) _fade_table[l][c] = UBYTE(c + l);
    for (SLONG ty = 0; ty < 128; ++ty)
      for (SLONG tx = 0; tx < 128; ++tx) kal.grid[ty][tx].Block = SWORD(blockOf(tx, ty));
    // Free runs before the reset, so buffers left by a previous test's view are released instead
    // of being dropped by the assignment.
    mapDisplay.Free();  // buffers an earlier view left
    mapDisplay = MapDisplay{};
    WireMapDisplay();
    savedIFC = currentIFC;
    currentIFC = &ifcPls;
    savedController = localController;
    localController = ControllerInfo{};
    localController.PointerX = 320;
    localController.PointerY = 240;
    std::memset(_lqKeyOn, 0, sizeof _lqKeyOn);
    std::memset(refresh_HR, 0, sizeof refresh_HR);
    savedTurn = control.Turn;
    drawLog().clear();
  }
  void TearDown() override {
    mapDisplay.Free();
    mapDisplay = MapDisplay{};
    currentIFC = savedIFC;
    localController = savedController;
    control.Turn = savedTurn;
    Engine = savedEngine;
    std::memcpy(block_ptrs, savedBlocks, sizeof savedBlocks);
    std::memcpy(&_fade_table[0][0], savedFade.data(), savedFade.size());
    std::memset(static_cast<void*>(&kal.grid), 0, sizeof kal.grid);
    std::memset(refresh_HR, 0, sizeof refresh_HR);
    std::memset(_lqKeyOn, 0, sizeof _lqKeyOn);
    b_screen = nullptr;
    setup_vecs(nullptr, nullptr, 0, 0, 0);
    DisplayTest::TearDown();
  }

 public:
  // Reads the work screen with a row stride of 640. There is no bounds check, so x must lie in
  // 0..639 and y in 0..479.
  UBYTE workAt(SLONG x, SLONG y) const { return work[y * 640 + x]; }

 protected:

  UBYTE* background = nullptr;
  std::vector<UBYTE> blocks;
  GEngine savedEngine;
  UBYTE* savedBlocks[NUM_BLOCKS];
  std::vector<UBYTE> savedFade;
  IFCBase* savedIFC = nullptr;
  ControllerInfo savedController{};
  ULONG savedTurn = 0;
};

}  // namespace mapview_test

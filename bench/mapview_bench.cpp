// Speed of the map view: a full 640x480 redraw (all terrain columns into the background, the
// restore and a crowded set of things) and an ordinary incremental frame (restore of marked
// cells and the moving things).
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "LIBRARY7/DOS/lqscreen.h"
#include "LIBRARY7/GENERAL/lqcolour.h"
#include "LIBRARY7/GENERAL/lqdisplay.h"
#include "kal/core/control.h"
#include "kal/app/game.h"
#include "kal/state/kalgame.h"
#include "kal/display/engine.h"
#include "kal/display/mapdisplay.h"
#include "kal/smemory.h"
#include "kal/world/gridtile.h"
#include "newmylib/drawers.h"
#include "platform/memory.h"
#include "platform/pc.h"
#include "tools/lib/sprite_writer.h"
#include "kal/display/assets.h"
#include "kal/screens/ifcbase.h"
#include "kal/screens/planetside.h"

namespace {

// A creature-sized 24x24 sprite drawn on its ground point with refresh marking.
class BenchThing : public Thing {
 public:
  TqSprite* sprite = nullptr;
  void DrawOnMap(SWORD x, SWORD y) override { DrawMySpriteHR(SWORD(x - 12), SWORD(y - 24), sprite); }
  void Resync() override {}
  UBYTE Update() override { return 0; }
  BBOOL IsDead() override { return 0; }
  BBOOL IsStaticallyDrawn() override { return 0; }
};

class MapMachine {
 public:
  MapMachine() {
    root_ = std::filesystem::temp_directory_path() / "soltarix-bench-map";
    std::filesystem::create_directories(root_);
    pc::bootHeadless(root_.string());
    work_ = static_cast<UBYTE*>(LqMemoryAlloc(640 * 480));
    b_screen = static_cast<UBYTE*>(LqMemoryAlloc(640 * 480));
    _lqDisplay.WScreen = work_;
    _lqDisplay.GraphicsScreenWidth = 640;
    _lqDisplay.GraphicsScreenHeight = 480;
    LqScreenSetGraphicsWindow(0, 0, 640, 480);
    blocks_.assign(21 * 8192, 0);
    for (size_t i = 0; i < blocks_.size(); ++i) blocks_[i] = UBYTE(16 + (i * 13 + i / 256) % 200);
    for (SLONG b = 0; b < NUM_BLOCKS; ++b) block_ptrs[b] = blocks_.data() + (b / 8) * 8192 + (b % 8) * 32;
    for (SLONG l = 0; l < kFadeLevels; ++l)
      for (SLONG c = 0; c < 256; ++c) _fade_table[l][c] = UBYTE((c * (l + 1)) >> 6);
    // Rolling hills, lit and explored.
    for (SLONG ty = 0; ty < 128; ++ty)
      for (SLONG tx = 0; tx < 128; ++tx) {
        GridTile& g = kal.grid[ty][tx];
        g = GridTile{};
        g.Alt = SWORD(((tx * 37 + ty * 91) % 23) * 64);
        g.Shade = SWORD((20 + (tx + ty) % 24) << 8);
        g.explored = 63;
        g.Block = SWORD((tx * 3 + ty * 5) % 150);
        g.Orientation = UBYTE(((tx + ty) & 7) << 4);
      }
    // The sprite's RLE rows in machine memory.
    std::vector<uint8_t> pixels(24 * 24);
    for (int i = 0; i < 24 * 24; ++i) {
      const int dx = i % 24 - 12, dy = i / 24 - 12;
      pixels[i] = uint8_t(dx * dx + dy * dy < 130 ? 40 + i % 7 : 0);  // a disc
    }
    const std::vector<uint8_t> rows = tools::encodeSpriteRows(pixels.data(), 24, 24, 24);
    auto* data = static_cast<SBYTE*>(LqMemoryAlloc(ULONG(rows.size())));
    std::memcpy(data, rows.data(), rows.size());
    sprite_ = static_cast<TqSprite*>(LqMemoryAlloc(sizeof(TqSprite)));
    sprite_->Data = pc::Ptr32<SBYTE>::from(data);
    sprite_->SWidth = 24;
    sprite_->SHeight = 24;
    // 250 things spread over the view.
    things_ = std::make_unique<BenchThing[]>(count_);
    for (size_t i = 0; i < count_; ++i) {
      BenchThing& t = things_[i];
      t.ttype = TT_CREATURE;
      t.shade = 32;
      t.sprite = sprite_;
    }
    currentIFC = &ifcPls;
    controller = &localController;
    localController.PointerX = 400;
    localController.PointerY = 300;
    mapDisplay.ClearFullScreen();
    mapDisplay.CenterOn(XY(20 * 256, 20 * 256));
    // Spread over the map area: screen (x, y) lies about (4x + 8y, 8y - 4x) from the view's corner.
    for (size_t i = 0; i < count_; ++i) {
      const SLONG x = SLONG(10 + (i * 977) % 500), y = SLONG(20 + (i * 613) % 440);
      things_[i].loc = XY(SWORD(mapDisplay.win.x * 256 + 4 * x + 8 * y), SWORD(mapDisplay.win.y * 256 + 8 * y - 4 * x));
    }
  }
  ~MapMachine() {
    currentIFC = nullptr;
    b_screen = nullptr;
    LqMemoryReset();
    pc::shutdown();
  }
  void fileThings() {
    for (size_t i = 0; i < count_; ++i) mapDisplay.PutThingInBucket(&things_[i]);
  }

 private:
  std::filesystem::path root_;
  UBYTE* work_;
  TqSprite* sprite_;
  std::vector<UBYTE> blocks_;
  std::unique_ptr<BenchThing[]> things_;
  size_t count_ = 250;
};

// Everything from scratch: every terrain column into the background, the whole map area to the
// work screen, 250 things.
void BM_MapViewFullRedraw(benchmark::State& state) {
  MapMachine m;
  for (auto _ : state) {
    mapDisplay.ForceRedraw();
    mapDisplay.SetScrolled();
    m.fileThings();
    state.counters["things"] = mapDisplay.numBucketThings;
    mapDisplay.Draw();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_MapViewFullRedraw)->Unit(benchmark::kMillisecond);

// A frame without scrolling or terrain change: restore what the things covered and draw them.
void BM_MapViewIncrementalFrame(benchmark::State& state) {
  MapMachine m;
  mapDisplay.ForceRedraw();
  mapDisplay.Draw();
  mapDisplay.Draw();
  for (auto _ : state) {
    m.fileThings();
    mapDisplay.Draw();
    // The frame's copy pass counts every marked cell down once.
    for (auto& row : refresh_HR)
      for (UBYTE& cell : row)
        if (cell) --cell;
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_MapViewIncrementalFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

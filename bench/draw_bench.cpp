// Speed of the game's sprite drawers beside the library's LqSpriteDraw on the same sprite, of the
// reduced drawer at half and nearly full size, of the creature drawers on the same picture packed
// to four-bit pixels (plain and checkerboard, full size and reduced), and of a flat full-screen
// fill by the triangle rasteriser beside a memset of the screen.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "LIBRARY7/GENERAL/lqdisplay.h"
#include "LIBRARY7/GENERAL/lqsprite.h"
#include "kal/display/nibble.h"
#include "newmylib/drawers.h"
#include "platform/memory.h"
#include "platform/pc.h"
#include "render/trig.h"
#include "tools/lib/sprite_writer.h"

namespace {

// A headless machine holding one 96 x 96 sprite (a ramp with a transparent border and a few
// holes) and a 640 x 480 work screen as the drawers' window.
class Scene {
 public:
  Scene() {
    const auto root = std::filesystem::temp_directory_path() / "soltarix-bench";
    std::filesystem::create_directories(root);
    pc::bootHeadless(root.string());
    std::vector<uint8_t> pixels(96 * 96);
    for (int y = 0; y < 96; ++y)
      for (int x = 0; x < 96; ++x) {
        const bool hole = x < 4 || x >= 92 || ((x / 8 + y / 8) % 7 == 0);
        pixels[size_t(y) * 96 + x] = hole ? 0 : uint8_t(1 + (x + y) % 200);
      }
    const std::vector<uint8_t> rows = tools::encodeSpriteRows(pixels.data(), 96, 96, 96);
    const uint32_t at = pc::xmsAlloc(uint32_t(rows.size() + 16));
    std::memcpy(pc::memPtr(at, uint32_t(rows.size())), rows.data(), rows.size());
    sprite.Data.addr = at;
    sprite.SWidth = 96;
    sprite.SHeight = 96;
    // The same picture as a creature bank holds it: the packer's sprite 0 is a placeholder.
    TqSprite table[2] = {TqSprite{}, TqSprite{}};
    table[1].SWidth = table[1].SHeight = 96;
    std::vector<UBYTE> packed;
    std::vector<ULONG> offsets;
    NibbleCompressSpriteData(table, 2, rows.data(), packed, offsets);
    const uint32_t nibbleAt = pc::xmsAlloc(uint32_t(packed.size() + 16));
    std::memcpy(pc::memPtr(nibbleAt, uint32_t(packed.size())), packed.data(), packed.size());
    nibble.Data.addr = nibbleAt + offsets[1];
    nibble.SWidth = 96;
    nibble.SHeight = 96;
    for (int i = 0; i < 256; ++i) remap[size_t(i)] = UBYTE(255 - i);
    saved_ = _lqDisplay;
    _lqDisplay = TqDisplayStruct{};
    _lqDisplay.WScreen = screen.data();
    _lqDisplay.GraphicsScreenWidth = 640;
    _lqDisplay.GraphicsScreenHeight = 480;
    _lqDisplay.GraphicsWindowWidth = 640;
    _lqDisplay.GraphicsWindowHeight = 480;
    _lqDisplay.GraphicsWindowPtr = screen.data();
  }
  ~Scene() {
    _lqDisplay = saved_;
    pc::shutdown();
  }
  TqSprite sprite{};
  TqSprite nibble{};
  std::vector<UBYTE> remap = std::vector<UBYTE>(256);
  std::vector<UBYTE> screen = std::vector<UBYTE>(640 * 480);

 private:
  TqDisplayStruct saved_;
};

void BM_DrawMySprite(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) DrawMySprite(100, 100, &scene.sprite);
  state.SetItemsProcessed(int64_t(state.iterations()) * 96 * 96);
}
BENCHMARK(BM_DrawMySprite);

void BM_DrawMySpriteMirrored(benchmark::State& state) {
  Scene scene;
  _lqDisplay.DrawFlags = 1;
  for (auto _ : state) DrawMySprite(100, 100, &scene.sprite);
  state.SetItemsProcessed(int64_t(state.iterations()) * 96 * 96);
}
BENCHMARK(BM_DrawMySpriteMirrored);

void BM_LqSpriteDraw(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) LqSpriteDraw(100, 100, &scene.sprite);
  state.SetItemsProcessed(int64_t(state.iterations()) * 96 * 96);
}
BENCHMARK(BM_LqSpriteDraw);

// Scale in 256ths: 128 is half size, 255 nearly full.
void BM_DrawMyScaleDownSprite(benchmark::State& state) {
  Scene scene;
  const ULONG scale = ULONG(state.range(0));
  for (auto _ : state) DrawMyScaleDownSprite(100, 100, &scene.sprite, scale);
}
BENCHMARK(BM_DrawMyScaleDownSprite)->Arg(128)->Arg(255);

// The creature drawers; a scale of 256 is the full-size walk.
void BM_DrawMyNibbleScaleDownSprite(benchmark::State& state) {
  Scene scene;
  const ULONG scale = ULONG(state.range(0));
  for (auto _ : state) DrawMyNibbleScaleDownSprite(100, 100, &scene.nibble, 40, scale, scene.remap.data());
}
BENCHMARK(BM_DrawMyNibbleScaleDownSprite)->Arg(128)->Arg(200)->Arg(256);

void BM_DrawMyNibbleDitherRemapScaleDownSprite(benchmark::State& state) {
  Scene scene;
  const ULONG scale = ULONG(state.range(0));
  for (auto _ : state)
    DrawMyNibbleDitherRemapScaleDownSprite(100, 100, &scene.nibble, 40, 72, scale, scene.remap.data());
}
BENCHMARK(BM_DrawMyNibbleDitherRemapScaleDownSprite)->Arg(128)->Arg(200)->Arg(256);

void BM_TrigFlatFullScreen(benchmark::State& state) {
  std::vector<UBYTE> screen(640 * 480);
  setup_vecs(screen.data(), nullptr, 640, 640, 480);
  _vec_mode = 0;
  _vec_colour = 5;
  const PolyPoint a{0, 0, 0, 0, 0}, b{640, 0, 0, 0, 0}, c{640, 480, 0, 0, 0}, d{0, 480, 0, 0, 0};
  for (auto _ : state) {
    trig(&a, &b, &c);
    trig(&a, &c, &d);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * 640 * 480);
}
BENCHMARK(BM_TrigFlatFullScreen);

void BM_MemsetScreen(benchmark::State& state) {
  std::vector<UBYTE> screen(640 * 480);
  for (auto _ : state) {
    std::memset(screen.data(), 5, screen.size());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * 640 * 480);
}
BENCHMARK(BM_MemsetScreen);

}  // namespace

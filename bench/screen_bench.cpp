// Speed of the frame's whole-screen copy through the VESA banks beside a plain memcpy, of a bank
// switch on its own and inside a batch of video copies, of the refresh of scattered cells, and of
// building colour tables.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>
#include <cstring>

#include "LIBRARY7/DOS/lqscreen.h"
#include "LIBRARY7/GENERAL/lqcolour.h"
#include "LIBRARY7/GENERAL/lqdisplay.h"
#include "LIBRARY7/DOS/lqvesa.h"
#include "kal/display/refresh.h"
#include "kal/smemory.h"
#include "platform/pc.h"

namespace {

// A headless machine over an empty folder, in the 640x480 VESA mode with a work screen.
class Machine {
 public:
  Machine() {
    root_ = std::filesystem::temp_directory_path() / "soltarix-bench";
    std::filesystem::create_directories(root_);
    pc::bootHeadless(root_.string());
    work_ = static_cast<UBYTE*>(LqMemoryAlloc(640 * 480));
    _lqDisplay.WScreen = work_;
    ready_ = LqScreenSetup(Lq_SCREEN_MODE_640_480_8, 640, 480, nullptr) == 1 && _lqDisplay.VesaIsSetUp;
    for (int i = 0; i < 640 * 480; ++i) work_[i] = UBYTE(i * 7);
  }
  bool ready() const { return ready_; }
  ~Machine() {
    LqScreenReset();
    LqScreenResetState();
    LqMemoryReset();
    pc::shutdown();
  }

 private:
  std::filesystem::path root_;
  UBYTE* work_;
  bool ready_ = false;
};

void BM_ScreenSwap640x480(benchmark::State& state) {
  Machine machine;
  if (!machine.ready()) {
    state.SkipWithError("the 640x480 VESA mode could not be set");
    return;
  }
  for (auto _ : state) LqScreenSwap();
  state.SetBytesProcessed(int64_t(state.iterations()) * 640 * 480);
}
BENCHMARK(BM_ScreenSwap640x480);

// The yardstick for the whole-screen copy: one plain memcpy of the 640x480 screen.
void BM_MemcpyScreen640x480(benchmark::State& state) {
  std::vector<UBYTE> from(640 * 480, 7), to(640 * 480);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * 640 * 480);
}
BENCHMARK(BM_MemcpyScreen640x480);

// Two bank switches a round, each followed by a one-byte write through the window.
void BM_BankSwitch(benchmark::State& state) {
  Machine machine;
  if (!machine.ready()) {
    state.SkipWithError("the 640x480 VESA mode could not be set");
    return;
  }
  for (auto _ : state) {
    LqVesaSetPage(1);
    _lqDisplay.PhysicalScreen[5] = 1;
    LqVesaSetPage(2);
    _lqDisplay.PhysicalScreen[5] = 2;
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * 2);
}
BENCHMARK(BM_BankSwitch);

// The same two switches inside one batch of video copies, each followed by a one-byte write: the
// BIOS calls alone, the window's memory staying where it is.
void BM_BankSwitchInBatch(benchmark::State& state) {
  Machine machine;
  if (!machine.ready()) {
    state.SkipWithError("the 640x480 VESA mode could not be set");
    return;
  }
  const UBYTE one = 1;
  for (auto _ : state) {
    const LqScreenVideoBatch batch;
    LqVesaSetPage(1);
    batch.write(0x10005, &one, 1);
    LqVesaSetPage(2);
    batch.write(0x20005, &one, 1);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * 2);
}
BENCHMARK(BM_BankSwitchInBatch);

// The copy pass with 30 cells marked over the whole screen, two of them on each band that
// straddles a bank boundary.
void BM_RefreshScatteredCells(benchmark::State& state) {
  Machine machine;
  if (!machine.ready()) {
    state.SkipWithError("the 640x480 VESA mode could not be set");
    return;
  }
  for (auto _ : state) {
    for (SLONG i = 0; i < 30; ++i) refresh_HR[(i * 7) % kRefreshRows][(i * 13) % kRefreshColumns] = 1;
    RefreshToVRAM();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * 30);
}
BENCHMARK(BM_RefreshScatteredCells);

// One 256-entry table: 256 nearest-colour searches over the palette.
void BM_MakeFadeTable(benchmark::State& state) {
  UBYTE palette[768];
  for (int i = 0; i < 768; ++i) palette[i] = UBYTE((i * 37 + i / 3) & 63);
  UBYTE table[256];
  for (auto _ : state) {
    make_fade_table(palette, table, 63, 63, 63, 128, 128, 128);
    benchmark::DoNotOptimize(table);
  }
}
BENCHMARK(BM_MakeFadeTable);

}  // namespace

// A fresh machine with the display library in its power-on state and a 640x480 work screen in
// machine memory, plus helpers: a recording fake of interrupt 10h's bank switch, patterned
// screens and pointer sprites loaded into machine memory.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "LIBRARY7/DOS/lqkeyboard.h"
#include "LIBRARY7/DOS/lqmouse.h"
#include "LIBRARY7/DOS/lqpalette.h"
#include "LIBRARY7/DOS/lqscreen.h"
#include "LIBRARY7/DOS/lqvesa.h"
#include "LIBRARY7/GENERAL/lqdisplay.h"
#include "LIBRARY7/GENERAL/lqsprite.h"
#include "LIBRARY7/lq_machine_fixture.h"
#include "kal/smemory.h"
#include "platform/bios/mouse.h"
#include "platform/devices/vga.h"
#include "platform/interrupts.h"
#include "platform/memory.h"
#include "tools/lib/sprite_writer.h"

namespace display_test {

constexpr int kW = 640, kH = 480;

// Interrupt 10h calls seen by the recording fake.
struct BiosCall {
  uint16_t ax, bx, dx;
  bool operator==(const BiosCall&) const = default;
};
inline std::vector<BiosCall>& biosCalls() {
  static std::vector<BiosCall> calls;
  return calls;
}
// Records every call; the window position (4F05h) is carried out on the adapter, anything else
// answers as a BIOS without VESA would.
inline void recordingVideoBios(pc::Regs& r) {
  biosCalls().push_back({r.ax(), r.bx(), r.dx()});
  if (r.ax() == 0x4F05 && r.bh() == 0)
    r.setAx(pc::vga::trySetWindowPosition(r.bl(), r.dx()) ? 0x004F : 0x014F);
  else if (r.ah() == 0x4F)
    r.setAx(0x014F);
}

// Pixel i of a test picture: never 0 (the colour of cleared video memory), different from one
// 64 KB bank to the next.
inline UBYTE patternPixel(size_t i) { return UBYTE(1 + (i * 7 + i / 65536 * 31) % 251); }

class DisplayTest : public LqMachineTest {
 protected:
  void SetUp() override {
    LqMachineTest::SetUp();
    forget();
    work = static_cast<UBYTE*>(LqMemoryAlloc(kW * kH));
    ASSERT_NE(work, nullptr);
    _lqDisplay.WScreen = work;
    _lqDisplay.GraphicsScreenWidth = kW;
    _lqDisplay.GraphicsScreenHeight = kH;
    biosCalls().clear();
  }
  void TearDown() override {
    forget();
    pc::mouse::setPresent(true);
    LqMachineTest::TearDown();
  }
  static void forget() {
    LqScreenResetState();
    LqMouseResetState();
    LqKeyboardResetState();
    LqPaletteResetState();
    _lqDisplay = TqDisplayStruct{};
  }

  void fillPattern() {
    for (size_t i = 0; i < size_t(kW) * kH; ++i) work[i] = patternPixel(i);
  }
  // Video memory from its start, as the adapter holds it.
  static const UBYTE* video() { return pc::vga::videoMemory(); }

  // A sprite set built by the sprite writer and relocated in machine memory; sprite i of images.
  TqSprite* loadSprites(const std::vector<tools::SpriteImage>& images, uint8_t transparent) {
    tools::SpriteSetFiles files;
    tools::SpriteEncoding enc;
    enc.transparent = transparent;
    EXPECT_TRUE(tools::buildSpriteSet(images, enc, files));
    auto* tab = static_cast<TqSprite*>(LqMemoryAlloc(ULONG(files.tab.size())));
    auto* dat = static_cast<SBYTE*>(LqMemoryAlloc(ULONG(files.dat.size())));
    EXPECT_TRUE(tab && dat);
    std::memcpy(tab, files.tab.data(), files.tab.size());
    std::memcpy(dat, files.dat.data(), files.dat.size());
    LqSpriteSetup(tab, tab + files.tab.size() / sizeof(TqSprite), dat);
    return tab;
  }

  UBYTE* work = nullptr;
};

}  // namespace display_test

// Test helpers for anim banks: a machine to hold banks, pictures, and banks built with the writer
// and converted in machine memory.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "LIBRARY7/lq_machine_fixture.h"
#include "newmylib/animbank.h"
#include "platform/memory.h"
#include "tools/lib/animbank_writer.h"

class AnbTest : public LqMachineTest {
 protected:
  // A w x h picture in one colour.
  static tools::SpriteImage solid(int w, int h, uint8_t c) {
    return tools::SpriteImage{w, h, std::vector<uint8_t>(size_t(w) * h, c)};
  }
  // A w x h picture whose pixel (x, y) is base + x + 16 * y (never 0, the transparent colour).
  static tools::SpriteImage ramp(int w, int h, uint8_t base = 1) {
    tools::SpriteImage p{w, h, std::vector<uint8_t>(size_t(w) * h)};
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) p.pixels[size_t(y) * w + x] = uint8_t(base + x + 16 * y);
    return p;
  }
  // Copies bytes into machine memory and returns where they are.
  static UBYTE* place(const std::vector<uint8_t>& bytes) {
    const uint32_t at = pc::xmsAlloc(uint32_t(bytes.size() + 16));
    UBYTE* p = pc::memPtr(at, uint32_t(bytes.size()));
    std::memcpy(p, bytes.data(), bytes.size());
    return p;
  }
  static std::vector<uint8_t> bytesOf(const tools::AnbDescription& d) {
    std::vector<uint8_t> out;
    std::string error;
    EXPECT_TRUE(tools::buildAnimBank(d, out, &error)) << error;
    return out;
  }
  // Builds, places and converts a bank; its animation table.
  static MyAnimBank* loadBank(const tools::AnbDescription& d) {
    const std::vector<uint8_t> bytes = bytesOf(d);
    auto* bank = reinterpret_cast<MyAnimBank*>(place(bytes));
    EXPECT_NE(InitMyAnimBankChecked(bank, ULONG(bytes.size()), "test.anb"), nullptr);
    return bank;
  }
  static MyFrame* frameOf(MyAnimBank* bank, int i) { return bank->myFrames.get() + i; }
  static MySprite* animOf(MyAnimBank* bank, int i) { return bank->mySprites.get() + i; }
  static TqSprite* spriteOf(MyAnimBank* bank, int i) { return bank->sprites.get() + i; }
  // A bank of frames with the given delays, one animation over all of them.
  static tools::AnbDescription strip(const std::vector<uint8_t>& delays, uint8_t animFlags) {
    tools::AnbDescription d;
    d.sprites.push_back(solid(2, 2, 9));
    d.elements.push_back({0, 0, 0, 0, 0});
    for (uint8_t delay : delays) {
      tools::AnbFrame f;
      f.numElements = 1;
      f.delay = delay;
      d.frames.push_back(f);
    }
    d.animations.push_back({0, uint16_t(delays.size() - 1), animFlags});
    return d;
  }
};

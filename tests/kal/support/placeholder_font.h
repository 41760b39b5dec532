// The generator's placeholder glyphs installed as the game's font 0 for a test that reads what
// text draws.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "kal/display/font.h"
#include "kal/smemory.h"
#include "tools/lib/sprite_writer.h"
#include "tools/lib/startup_data.h"

// The placeholder glyphs of the data generator as game font 0, from Install until it goes; font 0
// as it was comes back after and the glyph data is freed.
class PlaceholderFont0 {
 public:
  PlaceholderFont0() = default;
  PlaceholderFont0(const PlaceholderFont0&) = delete;
  PlaceholderFont0& operator=(const PlaceholderFont0&) = delete;
  void Install() {
    tools::SpriteSetFiles files;
    ASSERT_TRUE(tools::buildSpriteSet(tools::fontImages(8), {}, files));
    tab_.resize(files.tab.size() / sizeof(TqSprite));
    std::memcpy(tab_.data(), files.tab.data(), files.tab.size());
    dat_ = static_cast<SBYTE*>(LqMemoryAlloc(ULONG(files.dat.size())));
    ASSERT_NE(dat_, nullptr);
    std::memcpy(dat_, files.dat.data(), files.dat.size());
    set_ = TqSpriteData{tab_.data(), tab_.data() + tab_.size(), dat_};
    saved_ = font_info[0];
    installed_ = true;
    FontInitialize(&font_info[0], &set_, nullptr, nullptr);
  }
  ~PlaceholderFont0() {
    if (installed_) font_info[0] = saved_;
    if (dat_) LqMemoryFree(dat_);
  }

 private:
  std::vector<TqSprite> tab_;
  SBYTE* dat_ = nullptr;
  TqSpriteData set_{};
  FontInfo saved_{};
  bool installed_ = false;
};

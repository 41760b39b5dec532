// A small font in machine memory for exact text tests: the glyph of character c is a solid box of
// colour c, 4 rows high; the space is 3 wide, 'a' 5, 'b' 6, every other character from '!' to
// 'z' 2. Glyph k is character k + 31, as the text module expects.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "LIBRARY7/GENERAL/lqsprite.h"
#include "LIBRARY7/GENERAL/lqtext.h"
#include "platform/memory.h"

constexpr int kTestLine = 4;

inline int testGlyphWidth(int c) { return c == ' ' ? 3 : c == 'a' ? 5 : c == 'b' ? 6 : 2; }

// Builds the font into glyphs and makes it the text module's font.
inline void makeTestFont(std::vector<TqSprite>& glyphs) {
  std::vector<SBYTE> data;
  glyphs.assign('z' + 1 - 31, TqSprite{});
  for (int c = 32; c <= 'z'; ++c) {
    TqSprite& g = glyphs[size_t(c - 31)];
    const int w = testGlyphWidth(c);
    g.Data.addr = ULONG(data.size());
    g.SWidth = UBYTE(w);
    g.SHeight = kTestLine;
    for (int r = 0; r < kTestLine; ++r) {
      if (c > 32) {
        data.push_back(SBYTE(w));
        for (int i = 0; i < w; ++i) data.push_back(SBYTE(c));
      }
      data.push_back(0);
    }
  }
  const uint32_t at = pc::xmsAlloc(uint32_t(data.size()));
  ASSERT_NE(at, 0u);
  SBYTE* block = reinterpret_cast<SBYTE*>(pc::memPtr(at, uint32_t(data.size())));
  std::memcpy(block, data.data(), data.size());
  ASSERT_EQ(LqSpriteSetupChecked(glyphs.data(), glyphs.data() + glyphs.size(), block, ULONG(data.size()), "font"), 1);
  LqTextSetFont(glyphs.data(), glyphs.data() + glyphs.size());
}

// A known ghost table for the drawing tests: ghost[a][b] = 3a + 7b + 1 (mod 256). Each operand
// order gives its own colour, so a blend drawn the wrong way round shows in the pixels.
#pragma once
#include <cstring>

#include "LIBRARY7/GENERAL/lqcolour.h"

namespace drawtest {

class KnownGhostTable {
 public:
  // Keeps the table as the test found it and fills in the known one.
  void Install() {
    std::memcpy(saved_, _ghost_table, sizeof saved_);
    for (int a = 0; a < 256; ++a)
      for (int b = 0; b < 256; ++b) _ghost_table[a][b] = UBYTE(a * 3 + b * 7 + 1);
  }
  // Puts back the table Install found.
  void Restore() const { std::memcpy(_ghost_table, saved_, sizeof saved_); }

 private:
  UBYTE saved_[256][256];
};

}  // namespace drawtest

// A host work screen for drawing tests: a graphics window inside a guard band of a known colour,
// and an asymmetric ghost table, so that every pixel written (or written outside) can be seen.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "LIBRARY7/GENERAL/lqdisplay.h"

class TestScreen {
 public:
  static constexpr UBYTE kGuard = 0xEE;
  static constexpr UBYTE kBackground = 0x11;

  // A screen of sw x sh pixels with the graphics window at (wx, wy), ww x wh.
  TestScreen(int sw, int sh, int wx, int wy, int ww, int wh)
      : sw_(sw), sh_(sh), wx_(wx), wy_(wy), ww_(ww), wh_(wh), pixels_(size_t(sw) * sh, kGuard), ghost_(65536) {
    for (int y = 0; y < wh; ++y)
      for (int x = 0; x < ww; ++x) pixels_[size_t(wy + y) * sw + wx + x] = kBackground;
    // ghost[a][b] differs from ghost[b][a] unless a and b differ by a multiple of 64.
    for (int a = 0; a < 256; ++a)
      for (int b = 0; b < 256; ++b) ghost_[size_t(a) * 256 + b] = UBYTE(a * 3 + b * 7 + 1);
    saved_ = _lqDisplay;
    _lqDisplay = TqDisplayStruct{};
    _lqDisplay.WScreen = pixels_.data();
    _lqDisplay.GraphicsScreenWidth = sw;
    _lqDisplay.GraphicsScreenHeight = sh;
    _lqDisplay.GraphicsWindowX = wx;
    _lqDisplay.GraphicsWindowY = wy;
    _lqDisplay.GraphicsWindowWidth = ww;
    _lqDisplay.GraphicsWindowHeight = wh;
    _lqDisplay.GraphicsWindowPtr = pixels_.data() + size_t(wy) * sw + wx;
    _lqDisplay.GlassMap = ghost_.data();
  }
  ~TestScreen() { _lqDisplay = saved_; }

  // Pixel (x, y) of the window.
  UBYTE& at(int x, int y) { return pixels_[size_t(wy_ + y) * sw_ + wx_ + x]; }
  UBYTE ghost(int a, int b) const { return ghost_[size_t(a) * 256 + b]; }
  // Fills the window with one colour.
  void fill(UBYTE c) {
    for (int y = 0; y < wh_; ++y)
      for (int x = 0; x < ww_; ++x) at(x, y) = c;
  }
  // Number of window pixels that are not the background colour.
  int changed() {
    int n = 0;
    for (int y = 0; y < wh_; ++y)
      for (int x = 0; x < ww_; ++x) n += at(x, y) != kBackground;
    return n;
  }
  // True when no pixel outside the window has been written.
  bool guardIntact() const {
    for (int y = 0; y < sh_; ++y)
      for (int x = 0; x < sw_; ++x) {
        const bool inside = x >= wx_ && x < wx_ + ww_ && y >= wy_ && y < wy_ + wh_;
        if (!inside && pixels_[size_t(y) * sw_ + x] != kGuard) return false;
      }
    return true;
  }
  int width() const { return ww_; }
  int height() const { return wh_; }

 private:
  int sw_, sh_, wx_, wy_, ww_, wh_;
  std::vector<UBYTE> pixels_;
  std::vector<UBYTE> ghost_;
  TqDisplayStruct saved_;
};

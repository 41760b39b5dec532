// Where the window of a whole-scaled picture goes on the desktop: inside the usable area (the
// screen less its panels), at the largest whole scale up to the wanted one that lets it fit.
#pragma once

namespace pc {

struct ScreenArea {
  int x = 0, y = 0, w = 0, h = 0;
};

struct WindowPlace {
  int scale = 1;   // whole scale of the picture, 1 at least
  int x = 0, y = 0;  // top-left corner of the window's picture area
  int w = 0, h = 0;  // the picture area: picture size times scale
};

// The picture of w x h pixels at the wanted scale, made smaller a whole step at a time until the
// window (picture area plus frame: left, top, right and bottom border widths) fits the usable
// area, and centred in it; a window that does not fit even at scale 1 keeps its top-left corner
// (title bar) inside the area. An empty area leaves the wanted scale and the area's corner.
WindowPlace placeWindow(int w, int h, int wantedScale, const ScreenArea& usable, const int frame[4]);

// Whether a window whose picture area is w x h at (x, y), with that frame around it, lies wholly
// inside the usable area (true when the area is unknown: empty).
bool windowInside(int x, int y, int w, int h, const ScreenArea& usable, const int frame[4]);

}  // namespace pc

// The window's place on the desktop: the largest whole scale that fits, centred in the usable area.
#include "platform/host/window_place.h"

#include <algorithm>

namespace pc {

WindowPlace placeWindow(int w, int h, int wantedScale, const ScreenArea& usable, const int frame[4]) {
  const int left = std::max(0, frame[0]), top = std::max(0, frame[1]), right = std::max(0, frame[2]),
            bottom = std::max(0, frame[3]);
  WindowPlace p;
  p.scale = std::max(1, wantedScale);
  if (usable.w > 0 && usable.h > 0 && w > 0 && h > 0) {
    const int roomW = usable.w - left - right, roomH = usable.h - top - bottom;
    while (p.scale > 1 && (w * p.scale > roomW || h * p.scale > roomH)) --p.scale;
  }
  p.w = w * p.scale;
  p.h = h * p.scale;
  const int outerW = p.w + left + right, outerH = p.h + top + bottom;
  // Centred; when larger than the area, the frame's top-left corner sits at the area's.
  p.x = usable.x + std::max(0, (usable.w - outerW) / 2) + left;
  p.y = usable.y + std::max(0, (usable.h - outerH) / 2) + top;
  return p;
}

bool windowInside(int x, int y, int w, int h, const ScreenArea& usable, const int frame[4]) {
  if (usable.w <= 0 || usable.h <= 0) return true;
  const int left = x - std::max(0, frame[0]), top = y - std::max(0, frame[1]);
  const int right = x + w + std::max(0, frame[2]), bottom = y + h + std::max(0, frame[3]);
  return left >= usable.x && top >= usable.y && right <= usable.x + usable.w && bottom <= usable.y + usable.h;
}

}  // namespace pc

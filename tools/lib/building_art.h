// The pictures of the finished buildings on the map: each type drawn as what it is (a mine's
// headframe and ore cart, a power station's hall, chimneys and pylon, a solar collector's tilted
// panel grid, a farm's field rows and barn, a wind generator's turning blades, ...), growing
// with its stage and moving through its work frames.
#pragma once
#include "tools/lib/canvas.h"

namespace tools {

// The built building of `type` at `stage` (0-2), work frame `frame` of `frames`, standing on a
// foundation of `size` tiles: the picture's bottom corner is the foundation's near corner, as
// the framework and the wreck are drawn.
SpriteImage builtBuildingPicture(int type, int size, int stage, int frame, int frames);

}  // namespace tools

// The flat radar map (one pixel per tile) and the isometric radar cut from it.
#include "kal/display/radar.h"

#include <algorithm>
#include <cstring>

#include "LIBRARY7/GENERAL/lqcolour.h"
#include "LIBRARY7/GENERAL/lqdisplay.h"
#include "kal/state/kalgame.h"
#include "kal/kalassert.h"
#include "kal/world/gridtile.h"
#include "newmylib/pixbuf.h"

const UBYTE teColor[8] = {60, 52, 100, 120, 109, 113, 126, 101};

UBYTE RadarTileColour(const GridTile& g, BBOOL useExplored) {
  // Without explored the level is Shade >> 8; with it, Shade * explored >> 14, so explored scales
  // the level. For example, Shade 8192 gives 32 alone, 32 with explored 64, and 16 with explored
  // 32.
  SLONG s = useExplored ? (SLONG(g.Shade) * SLONG(g.explored)) >> 14 : SLONG(g.Shade) >> 8;
  // A tile from a save may hold any shade or explored level; the fade table has 64 rows.
  s = std::clamp<SLONG>(s, 0, kFadeLevels - 1);
  // The row is the clamped fade level; the column is one of the eight base colours, picked by the
  // tile's orientation.
  return _fade_table[s][teColor[g.Orientation & 7]];
}

namespace {

// Gives the row-major offset ty * MAP_TILES + tx of a tile in kal.grid, which is also its byte in
// the flat map's buffer, since that buffer is MAP_TILES wide.
SLONG tileIndex(const GridTile* g) { return SLONG(g - &kal.grid[0][0]); }
// A tile pointer from elsewhere than kal.grid has no pixel: it is left out rather than written
// past the buffer.
bool onGrid(const GridTile* g) { return g >= &kal.grid[0][0] && g < &kal.grid[0][0] + MAP_TILES * MAP_TILES; }

// floor(d / 2) for a signed d.
SLONG halfDown(SLONG d) { return d >> 1; }

}  // namespace

// ---- FlatMap ---------------------------------------------------------------------------------

PixBuffer* FlatMap::Init(const Planet&, UBYTE fill, SWORD x, SWORD y, UBYTE mMode, BBOOL explored) {
  // The mode and flag must be set before ReDraw runs below. A failed buffer allocation returns
  // nullptr and draws nothing.
  useExplored = explored;
  mapMode = mMode;
  pixBuffer = InitPixBuffer(x, y, MAP_TILES, MAP_TILES, fill);
  if (pixBuffer) ReDraw(1);
  return pixBuffer;
}

void FlatMap::ReDraw(UBYTE allDraw) {
  // Only mode 0 paints the buffer; any other mode leaves it at the fill colour.
  if (pixBuffer && mapMode == 0) MakeTopographyMap(allDraw);
}

void FlatMap::MakeTopographyMap(UBYTE) {
  if (!pixBuffer) return;
  UBYTE* p = pixBuffer->pBuf;
  // The pixels are written in the same row order as the tiles, one byte per tile; the argument is
  // ignored.
  for (SLONG ty = 0; ty < MAP_TILES; ++ty)
    for (SLONG tx = 0; tx < MAP_TILES; ++tx) *p++ = RadarTileColour(kal.grid[ty][tx], useExplored);
}

void FlatMap::UpdateGridTile(GridTile* g) {
  if (mapMode != 0 || !pixBuffer || !onGrid(g)) return;
  pixBuffer->pBuf[tileIndex(g)] = RadarTileColour(*g, useExplored);
}

GridTile* FlatMap::XYOn(SWORD mx, SWORD my, XY& hex) {
  if (!pixBuffer) return nullptr;
  // A pixel inside the buffer becomes an 8.8 map position with the tile number in its high byte;
  // for example, a click 5 pixels right of the buffer gives x = 0x500.
  const SLONG dx = mx - pixBuffer->x, dy = my - pixBuffer->y;
  if (dx < 0 || dy < 0 || dx >= pixBuffer->w || dy >= pixBuffer->h) return nullptr;
  hex = XY(SWORD(dx << 8), SWORD(dy << 8));
  return hex.GridtileAt();
}

// Source coordinates are masked with MAP_MASK, so the copied region may run past the map's edge.
void FlatMap::CopyRegionFrom(SLONG x, SLONG y, SLONG w, SLONG h, SLONG tgtX, SLONG tgtY) {
  if (!pixBuffer || !(w < pixBuffer->w && h < pixBuffer->h))
    KalAssertFail("(w < pixBuffer->w) && (h < pixBuffer->h)", "flatmap", 120);
  // The target is cut to the work screen: a region placed past its edge would write outside it.
  const SLONG sw = _lqDisplay.GraphicsScreenWidth, sh = _lqDisplay.GraphicsScreenHeight;
  for (SLONG r = 0; r < h; ++r) {
    const SLONG ty = tgtY + r;
    if (ty < 0 || ty >= sh) continue;
    for (SLONG c = 0; c < w; ++c) {
      const SLONG tx = tgtX + c;
      if (tx < 0 || tx >= sw) continue;
      _lqDisplay.WScreen[ty * sw + tx] = pixBuffer->pBuf[((y + r) & MAP_MASK) * MAP_TILES + ((x + c) & MAP_MASK)];
    }
  }
}

void FlatMap::Draw(UBYTE flags) {
  if (pixBuffer) DrawPixBuffer(pixBuffer, flags);
}

void FlatMap::FreeMe() {
  if (pixBuffer) FreePixBuffer(pixBuffer);
  pixBuffer = nullptr;
}

// ---- IsoMapBuffer ----------------------------------------------------------------------------

PixBuffer* IsoMapBuffer::Init(FlatMap& map, UBYTE tx, UBYTE ty, UBYTE fill, SWORD x, SWORD y) {
  pixBuffer = InitPixBuffer(x, y, WIDTH, HEIGHT, fill);
  if (!pixBuffer) return nullptr;
  flatMap = &map;
  // These offsets put the given tile at dx = 38, dy = 48 of the window, which projects to pixel
  // (33, 37).
  topX = UBYTE(tx - 38);
  topY = UBYTE(ty - 48);
  // Update moves fadeLevel by 8 each call, between 8 and 56.
  fadeLevel = 32;
  fadeDelta = 8;
  ReDraw();
  return pixBuffer;
}

void IsoMapBuffer::SetNewXlatedTop(UBYTE x, UBYTE y) {
  topX = UBYTE((x - 38) & MAP_MASK);
  topY = UBYTE((y - 48) & MAP_MASK);
}

bool IsoMapBuffer::TilePixel(SLONG tx, SLONG ty, SLONG& px, SLONG& py) const {
  // Offsets from the window's top corner are masked, so the window may straddle the map's edge.
  // Tiles outside the WINDOW square are not drawn.
  const SLONG dx = (tx - topX) & MAP_MASK, dy = (ty - topY) & MAP_MASK;
  if (dx >= WINDOW || dy >= WINDOW) return false;
  const SLONG d = dx - dy;
  // This is the isometric projection. Column = diagonal + 43, row = dy + floor(diagonal / 2) - 6.
  // For example, dx 10, dy 4 gives pixel (49, 1), while dx 0, dy 10 gives row -1 and is rejected.
  px = d + 43;
  py = dy + halfDown(d) - 6;
  return px >= 0 && px < WIDTH && py >= 0 && py < HEIGHT;
}

void IsoMapBuffer::ReDraw() {
  if (!pixBuffer || !flatMap || !flatMap->pixBuffer) return;
  const UBYTE* flat = flatMap->pixBuffer->pBuf;
  for (SLONG dy = 0; dy < WINDOW; ++dy) {
    for (SLONG dx = 0; dx < WINDOW; ++dx) {
      // The same projection as TilePixel. It reaches the same pixels whatever the top corner, so
      // the rest keep the fill colour from Init.
      const SLONG d = dx - dy, px = d + 43, py = dy + halfDown(d) - 6;
      if (px < 0 || px >= WIDTH || py < 0 || py >= HEIGHT) continue;
      pixBuffer->pBuf[py * WIDTH + px] = flat[((topY + dy) & MAP_MASK) * MAP_TILES + ((topX + dx) & MAP_MASK)];
    }
  }
}

void IsoMapBuffer::UpdateXY(XY point) {
  if (!pixBuffer || !flatMap || !flatMap->pixBuffer) return;
  const SLONG tx = (point.x >> 8) & MAP_MASK, ty = (point.y >> 8) & MAP_MASK;
  SLONG px, py;
  if (TilePixel(tx, ty, px, py)) pixBuffer->pBuf[py * WIDTH + px] = flatMap->pixBuffer->pBuf[ty * MAP_TILES + tx];
}

void IsoMapBuffer::ProjectPixelOnWScreen(XY point, UBYTE color) {
  XY at;
  if (!GetXYFromMap(point, at)) return;
  // A radar placed partly off the screen plots nothing outside it.
  if (at.x < 0 || at.y < 0 || at.x >= _lqDisplay.GraphicsScreenWidth || at.y >= _lqDisplay.GraphicsScreenHeight) return;
  _lqDisplay.WScreen[at.y * 640 + at.x] = color;
}

UBYTE IsoMapBuffer::GetXYFromMap(XY point, XY& xlatedXY) {
  if (!pixBuffer) return 0;
  SLONG px, py;
  if (!TilePixel((point.x >> 8) & MAP_MASK, (point.y >> 8) & MAP_MASK, px, py)) return 0;
  // The pixel within the buffer is offset by the buffer's screen position.
  xlatedXY = XY(SWORD(pixBuffer->x + px), SWORD(pixBuffer->y + py));
  return 1;
}

GridTile* IsoMapBuffer::XYOn(SWORD mx, SWORD my, XY& hex) {
  if (!pixBuffer) return nullptr;
  const SLONG px = mx - pixBuffer->x, py = my - pixBuffer->y;
  if (px < 0 || py < 0 || px >= WIDTH || py >= HEIGHT) return nullptr;
  const SLONG a = px - 43, b = py + 6;
  // This inverts the projection: the diagonal is a and dy = b - floor(a / 2). For example, pixel
  // (49, 1) gives a 6, b 7, dy 4, dx 10.
  const SLONG dy = b - halfDown(a), dx = a + dy;
  hex = XY(SWORD((topX + dx) << 8), SWORD((topY + dy) << 8));
  return hex.GridtileAt();
}

void IsoMapBuffer::Update() {
  // The level bounces: 32, 40, 48, 56, 48 … 8, 16, and so on.
  if (fadeLevel <= 8)
    fadeDelta = 8;
  else if (fadeLevel >= 56)
    fadeDelta = -8;
  fadeLevel = SBYTE(fadeLevel + fadeDelta);
}

void IsoMapBuffer::Draw(UBYTE flags) {
  if (pixBuffer) DrawPixBuffer(pixBuffer, flags);
}

// Clearing the pointer makes later draws, updates and frees do nothing.
void IsoMapBuffer::FreeMe() {
  if (pixBuffer) FreePixBuffer(pixBuffer);
  pixBuffer = nullptr;
}

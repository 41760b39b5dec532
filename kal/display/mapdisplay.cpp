// The map view: geometry and scrolling over the wrap-around background, terrain redraw
// requests, the composition of one frame and the radar maps it keeps current.
#include "kal/display/mapdisplay.h"
#include "kal/state/screenhooks.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "LIBRARY7/DOS/lqkeyboard.h"
#include "LIBRARY7/DOS/lqmouse.h"
#include "LIBRARY7/DOS/lqscreen.h"
#include "LIBRARY7/GENERAL/lqdisplay.h"
#include "LIBRARY7/GENERAL/lqdraw.h"
#include "kal/core/control.h"
#include "kal/state/kalgame.h"
#include "kal/core/packet.h"
#include "kal/core/recorder.h"
#include "kal/state/savegame.h"
#include "kal/display/engine.h"
#include "kal/display/refresh.h"
#include "kal/world/gridtile.h"
#include "newmylib/drawers.h"
#include "newmylib/gadgets.h"
#include "render/trig.h"
#include "SOUNDLIB/sound.h"
#include "kal/sound/soundmanager.h"
#include "kal/display/drawhelp.h"

MapDisplay mapDisplay;
void (*mainPanelPicture)(ULONG* dest) = nullptr;
MyGadget* inGameGadgets = nullptr;

const UWORD terrain2sound[8] = {1, 1, 3, 2, 2, 3, 4, 4};

namespace {

constexpr SLONG kSW = 640;
constexpr SLONG kSH = 480;

constexpr UBYTE KEY_UP_ARROW = 0xC8, KEY_DOWN_ARROW = 0xD0, KEY_LEFT_ARROW = 0xCB, KEY_RIGHT_ARROW = 0xCD;
constexpr UBYTE KEY_R_CODE = 0x13, KEY_Y_CODE = 0x15;

// Tile step of the view and pixel step of the background for each scroll direction.
const XY DXY[8] = {XY(0, -1), XY(1, -1), XY(1, 0), XY(1, 1), XY(0, 1), XY(-1, 1), XY(-1, 0), XY(-1, -1)};
const XY scrollDXY[8] = {XY(32, -16), XY(64, 0), XY(32, 16), XY(0, 32),
                         XY(-32, 16), XY(-64, 0), XY(-32, -16), XY(0, -32)};

// The landing pad of a launcher lies this far from the building.
const XY landingPadDevFromBuilding(-128, 640);

GridTile& tileAt(SLONG tx, SLONG ty) { return kal.grid[ty & MAP_MASK][tx & MAP_MASK]; }

void markTile(SLONG tx, SLONG ty, UBYTE marks, bool reshade) {
  GridTile& g = tileAt(tx, ty);
  g.flags = UBYTE(g.flags | marks);
  if (reshade && g.things.Valid()) g.ReshadeNormalThings();
}

// The halves of the four tiles around a corner whose height changed are marked for redrawing,
// and the things on them take their shade again.
void markTopoPoint(SLONG tx, SLONG ty) {
  GridTile* here = kal.grid[ty & MAP_MASK];
  GridTile* above = kal.grid[(ty - 1) & MAP_MASK];
  const SLONG x = tx & MAP_MASK, west = (tx - 1) & MAP_MASK;
  GridTile* const tiles[4] = {&here[x], &here[west], &above[west], &above[x]};
  static constexpr UBYTE kMarks[4] = {GTF_VIEW1 | GTF_VIEW2, GTF_VIEW2, GTF_VIEW1 | GTF_VIEW2, GTF_VIEW1};
  for (SLONG n = 0; n < 4; ++n) tiles[n]->flags = UBYTE(tiles[n]->flags | kMarks[n]);
  for (GridTile* g : tiles)
    if (g->things.Valid()) g->ReshadeNormalThings();
}

void widen(SLONG& lo, SLONG& hi, SLONG v) {
  lo = std::min(lo, v);
  hi = std::max(hi, v);
}

// The lowest (or, kHighest, the highest) height of the corners (x0 .. x0 + w - 1, y .. y + h - 1),
// x0 on the map, wrapping round the map.
template <bool kHighest>
SLONG extremeAlt(SLONG x0, SLONG y, SLONG w, SLONG h) {
  auto pick = [](SLONG a, SLONG b) { return kHighest ? std::max(a, b) : std::min(a, b); };
  SLONG e = kal.grid[y & MAP_MASK][x0].Alt;
  if (x0 + w <= MAP_TILES) {
#if defined(__SSE2__)
    // A tile's 16 bytes are eight 16-bit lanes, its height the second: whole tiles are taken lane
    // by lane with the signed 16-bit minimum or maximum, and the second lane kept.
    static_assert(sizeof(GridTile) == 16 && offsetof(GridTile, Alt) == 2);
    auto load = [](const GridTile* g) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(g)); };
    auto pickLanes = [](__m128i a, __m128i b) { return kHighest ? _mm_max_epi16(a, b) : _mm_min_epi16(a, b); };
    __m128i lanes = load(&kal.grid[y & MAP_MASK][x0]);
    for (SLONG r = 0; r < h; ++r) {
      const GridTile* g = kal.grid[(y + r) & MAP_MASK] + x0;
      const GridTile* const end = g + w;
      for (; end - g >= 4; g += 4)
        lanes = pickLanes(lanes, pickLanes(pickLanes(load(g), load(g + 1)), pickLanes(load(g + 2), load(g + 3))));
      if (end - g >= 2) {
        lanes = pickLanes(lanes, pickLanes(load(g), load(g + 1)));
        g += 2;
      }
      if (g != end) lanes = pickLanes(lanes, load(g));
    }
    return SWORD(_mm_extract_epi16(lanes, 1));
#else
    for (SLONG r = 0; r < h; ++r) {
      const GridTile* row = kal.grid[(y + r) & MAP_MASK] + x0;
      for (SLONG c = 0; c < w; ++c) e = pick(e, row[c].Alt);
    }
#endif
  } else {
    for (SLONG r = 0; r < h; ++r) {
      const GridTile* row = kal.grid[(y + r) & MAP_MASK];
      for (SLONG c = 0; c < w; ++c) e = pick(e, row[(x0 + c) & MAP_MASK].Alt);
    }
  }
  return e;
}

}  // namespace

// A corner's screen column comes from its offsets alone, whatever its height: over a block of
// corners whose offsets do not wrap round, the columns are bounded by those at the block's ends.
// Its screen row comes from its offsets lifted by its own height (a corner lies on no triangle's
// slope), so over a block the rows are bounded by those at its ends lifted by its lowest and
// highest corner: a block wholly beside, above or below the map area is known to be off screen
// without projecting each corner. A block across the far side of the world from the view is
// taken as the two on either side.
bool MapDisplay::SplitOffScreen(SLONG x, SLONG y, SLONG ox, SLONG oy, SLONG w, SLONG h, SLONG altLo, SLONG altHi,
                                bool present) const {
  if (ox + w > 64) {
    const SLONG k = 64 - ox;
    return OffScreen(x, y, k, h, altLo, altHi, present) && OffScreen(x + k, y, w - k, h, altLo, altHi, present);
  }
  const SLONG k = 64 - oy;
  return OffScreen(x, y, w, k, altLo, altHi, present) && OffScreen(x, y + k, w, h - k, altLo, altHi, present);
}

bool MapDisplay::HeightsOffScreen(SLONG x, SLONG y, SLONG ox, SLONG oy, SLONG w, SLONG h, SLONG altLo, SLONG altHi,
                                  bool present) const {
  // The corners' offsets in map units run from (dx0, dy0) to (dx1, dy1).
  const SLONG dx0 = ox * 256, dy0 = oy * 256;
  const SLONG dx1 = dx0 + 256 * (w - 1), dy1 = dy0 + 256 * (h - 1);
  SLONG downLo = ((dx0 + dy0) * Engine.YStep) >> 8, downHi = downLo;
  widen(downLo, downHi, ((dx1 + dy1) * Engine.YStep) >> 8);
  // A corner is lifted by (Alt * AltScaler) >> 6, which only ever rises or only ever falls with
  // its height: the block is above the map area when every corner is lifted past downHi, below it
  // when none is lifted above downLo - kSH (never both at once).
  const SLONG scaler = Engine.AltScaler;
  auto lift = [scaler](SLONG alt) { return (alt * scaler) >> 6; };
  auto above = [downHi](SLONG l) { return downHi - l < 0; };
  auto below = [downLo](SLONG l) { return downLo - l >= kSH; };
  // A block far enough above or below is off screen at any height a corner can have.
  const SLONG liftOfLowest = lift(std::numeric_limits<SWORD>::min());
  const SLONG liftOfHighest = lift(std::numeric_limits<SWORD>::max());
  if (above(std::min(liftOfLowest, liftOfHighest)) || below(std::max(liftOfLowest, liftOfHighest))) return true;
  // Which of the two can hold: the heights between altLo and altHi say, else the first corner.
  const SLONG x0 = x & MAP_MASK;
  bool isAbove;
  if (altLo <= altHi) {
    const SLONG l0 = lift(altLo), l1 = lift(altHi);
    if (above(std::min(l0, l1)))
      isAbove = true;
    else if (below(std::max(l0, l1)))
      isAbove = false;
    else
      return false;
    if (!present) return true;
  } else {
    const SLONG first = lift(kal.grid[y & MAP_MASK][x0].Alt);
    if (above(first))
      isAbove = true;
    else if (below(first))
      isAbove = false;
    else
      return false;
  }
  // Every corner is on that side when the one lifted least (above) or most (below) is: that is
  // the lowest or the highest corner, as the scaler's sign says.
  const bool seekHighest = isAbove == (scaler < 0);
  const SLONG l = lift(seekHighest ? extremeAlt<true>(x0, y, w, h) : extremeAlt<false>(x0, y, w, h));
  return isAbove ? above(l) : below(l);
}

// The lowest and highest height of corner (tx, ty) and the eight around it, read in one pass.
void MapDisplay::HeightsAround(SLONG tx, SLONG ty, SLONG& lo, SLONG& hi) {
  const SLONG w = (tx - 1) & MAP_MASK, x = tx & MAP_MASK, e = (tx + 1) & MAP_MASK;
  lo = std::numeric_limits<SLONG>::max();
  hi = std::numeric_limits<SLONG>::min();
  for (SLONG r = -1; r <= 1; ++r) {
    const GridTile* row = kal.grid[(ty + r) & MAP_MASK];
    for (const SLONG a : {SLONG(row[w].Alt), SLONG(row[x].Alt), SLONG(row[e].Alt)}) {
      lo = std::min(lo, a);
      hi = std::max(hi, a);
    }
  }
}

void WireMapDisplay() {
  mapViewHooks.pointChange = [](XY p) { mapDisplay.RegisterPointChange(p); };
  mapViewHooks.topoPointChange = [](XY p) { mapDisplay.RegisterTopoPointChange(p); };
  mapViewHooks.blockChange = [](XY p) { mapDisplay.RegisterBlockChange(p); };
  mapViewHooks.showsArea = [](SLONG x, SLONG y, SLONG w, SLONG h, SLONG altLo, SLONG altHi) {
    return mapDisplay.ShowsArea(x, y, w, h, altLo, altHi);
  };
  mapViewHooks.topoAreaChange = [](SLONG x, SLONG y, SLONG h, const ULONG* rows) {
    mapDisplay.RegisterTopoAreaChange(x, y, h, rows);
  };
  mapViewHooks.blockAreaChange = [](SLONG x, SLONG y, SLONG h, const ULONG* rows, SLONG altLo, SLONG altHi) {
    mapDisplay.RegisterBlockAreaChange(x, y, h, rows, altLo, altHi);
  };
  gameStateHooks.viewForget = [](Thing* t) { mapDisplay.ForgetThing(t); };
  viewWindow = &mapDisplay.win;
  putThingInBucketHook = [](Thing* t) { mapDisplay.PutThingInBucket(t); };
  plantHooks.eraseImage = [](Plant& p) { mapDisplay.EraseStaticImage(&p); };
}

BBOOL IsOverlayKeyHeld(UBYTE scanCode) { return _lqKeyOn[scanCode] != 0; }
BBOOL IsOverlayShiftHeld() { return _lqKeyOn[0x2A] != 0 || _lqKeyOn[0x36] != 0; }

// ---- life cycle and mode ---------------------------------------------------------------------

void MapDisplay::Init() {
  // A loaded game brings its own origin: it is put back on the map.
  win = XY(SWORD(win.x & MAP_MASK), SWORD(win.y & MAP_MASK));
  Engine.BaseX = win.x;
  Engine.BaseY = win.y;
  if (!flatMap.Valid()) {
    if (flatMap.Init(kal.planet, 254, 0, 0, 0, 1)) {
      if (!isoMap.Init(flatMap, UBYTE(win.x), UBYTE(win.y), 254, 50, 19)) flatMap.FreeMe();
    }
  }
}

void MapDisplay::Free() {
  if (flatMap.Valid()) {
    flatMap.FreeMe();
    isoMap.FreeMe();
  }
}

namespace {
// The in-game screen's gadgets in the view's mode: the panel's link disabled in the full-screen
// view, and the map area from the view's left edge to the right of the screen.
void setMapAreaGadgets(UWORD left) {
  if (!inGameGadgets) return;
  if (left == 0)
    inGameGadgets[0].flags |= MYG_DISABLED;
  else
    inGameGadgets[0].flags &= ~ULONG(MYG_DISABLED);
  inGameGadgets[1].x = SWORD(left);
  inGameGadgets[1].w = SWORD(kSW - left);
}
}  // namespace

void MapDisplay::SetFullScreen() {
  leftEdge = 0;
  scroll = XY(0, 0);
  other = XY(kSW, kSH);
  setMapAreaGadgets(leftEdge);
  if (InGameScreenShown()) ForceRedraw();
}

void MapDisplay::ToggleFullScreen() {
  if (IsFullScreen())
    ClearFullScreen();
  else
    SetFullScreen();
  ForceRedraw();
}

void MapDisplay::ClearFullScreen() {
  leftEdge = 128;
  scroll = XY(128, 0);
  other = XY(kSW - 128, kSH);
  setMapAreaGadgets(leftEdge);
  if (InGameScreenShown()) {
    // The panel comes back: its picture into the background, and into the work screen when the
    // screen can be locked now.
    if (mainPanelPicture) {
      if (b_screen) mainPanelPicture(reinterpret_cast<ULONG*>(b_screen));
      if (_lqDisplay.WScreen && screenLock.NestLock() == 1) {
        mainPanelPicture(reinterpret_cast<ULONG*>(_lqDisplay.WScreen));
        screenLock.NestUnlock();
      }
    }
    SetPanelRefreshZones();
    ForceRedraw();
  }
}

void MapDisplay::SetPanelRefreshZones() {
  for (SLONG r = 0; r < kSH / kRefreshCellSize; ++r) {
    for (SLONG c = 0; c < 4; ++c) refresh_HR[r][c] = 2;
    for (SLONG c = 4; c < 6; ++c) refresh_HR[r][c] = 3;
  }
}

void MapDisplay::ForceRedraw() {
  for (UBYTE& c : refreshColumns) c = RC_WHOLE;
  scroll = XY(SWORD(leftEdge), 0);
  other = XY(SWORD(kSW - leftEdge), kSH);
  scrollCount = 1;
  exploredTerrainInView = 0;
  if (flatMap.Valid()) {
    flatMap.ReDraw(0);
    isoMap.ReDraw();
  }
  SelectAmbientSound();
}

// ---- position --------------------------------------------------------------------------------

void MapDisplay::CenterOn(XY xy) {
  const SLONG a = (xy.AltAt() >> 6) / 32;
  // The map wraps after 128 tiles: the origin is kept on the map, whatever the position and
  // its height, so that every user of it finds a tile there.
  win = XY(SWORD(((xy.x >> 8) - (a + 12)) & MAP_MASK), SWORD(((xy.y >> 8) - (a + 2)) & MAP_MASK));
  Engine.BaseX = win.x;
  Engine.BaseY = win.y;
  isoMap.SetNewXlatedTop(UBYTE(win.x), UBYTE(win.y));
  center = GetDisplayCenter();
  ForceRedraw();
}

XY MapDisplay::GetDisplayCenter() {
  SWORD mx = 0, my = 0;
  find_mapxy(&mx, &my, leftEdge + ((kSW - leftEdge) >> 1), kSH >> 1);
  return XY(mx, my);
}

UBYTE MapDisplay::IsOnScreen(SWORD x, SWORD y) const {
  return (x >= 0 && x < kSW - SLONG(leftEdge) && y >= 0 && y < kSH) ? 1 : 0;
}

// ---- scrolling -------------------------------------------------------------------------------

UBYTE MapDisplay::ScrollHandler() {
  ClearModified();
  SLONG sx = 0, sy = 0;
  SLONG px = controller ? controller->PointerX : -1, py = controller ? controller->PointerY : -1;
  // A pointer that left the window stays on the picture's edge but points at nothing: the view
  // stays put until it comes back. A recording plays back the edges it recorded.
  if (!LqMousePointerHere() && !(runFlags.RecorderActive && recorder.IsPlayingBack())) px = py = -1;
  if (!(scrollHeld && scrollHeld())) {
    if (_lqKeyOn[KEY_UP_ARROW] || py == 0) sx -= 1, sy -= 1;
    if (_lqKeyOn[KEY_DOWN_ARROW] || py == kSH - 1) sx += 1, sy += 1;
    if (_lqKeyOn[KEY_RIGHT_ARROW] || px == kSW - 1) sx += 1, sy -= 1;
    if (_lqKeyOn[KEY_LEFT_ARROW] || px == 0) sx -= 1, sy += 1;
  }
  sx = std::clamp<SLONG>(sx, -1, 1);
  sy = std::clamp<SLONG>(sy, -1, 1);
  if (sx == 0 && sy == 0) {
    if (scrollCount > 0) --scrollCount;
    return 0;
  }
  SLONG d = 0;
  while (DXY[d].x != sx || DXY[d].y != sy) ++d;

  SLONG wx = win.x + sx, wy = win.y + sy;
  if (wx > MAP_MASK) wx -= MAP_TILES; else if (wx < 0) wx += MAP_TILES;
  if (wy > MAP_MASK) wy -= MAP_TILES; else if (wy < 0) wy += MAP_TILES;
  win = XY(SWORD(wx), SWORD(wy));
  Engine.BaseX = win.x;
  Engine.BaseY = win.y;

  const SLONG span = kSW - leftEdge;
  SLONG cx = scroll.x + scrollDXY[d].x, cy = scroll.y + scrollDXY[d].y;
  if (cx >= kSW) cx -= span; else if (cx < leftEdge) cx += span;
  if (cy >= kSH) cy -= kSH; else if (cy < 0) cy += kSH;
  scroll = XY(SWORD(cx), SWORD(cy));
  other = XY(SWORD(kSW - cx), SWORD(kSH - cy));

  switch (d) {
    case 0: DrawTopRow(16); DrawRightColumn(1); break;
    case 1: DrawRightColumn(2); break;
    case 2: DrawRightColumn(1); DrawBottomRow(16); break;
    case 3: DrawBottomRow(32); break;
    case 4: DrawLeftColumn(1); DrawBottomRow(16); break;
    case 5: DrawLeftColumn(2); break;
    case 6: DrawLeftColumn(1); DrawTopRow(16); break;
    default: DrawTopRow(32); break;
  }
  SetScrolled();
  isoMap.SetNewXlatedTop(UBYTE(win.x), UBYTE(win.y));
  return 1;
}

void MapDisplay::SetWindow(bool right, SLONG row, SLONG height) {
  UBYTE* screen = right ? b_screen + row * kSW + scroll.x - kSW : b_screen + row * kSW + scroll.x - leftEdge;
  const SLONG width = right ? kSW : other.x + leftEdge;
  setup_vecs(screen, nullptr, kSW, width, height);
}

// Projection rows top .. bottom-1 of column c into the background window at buffer row `row`.
void MapDisplay::DrawColumnPiece(SLONG c, bool right, SLONG row, SLONG height, SLONG top, SLONG bottom) {
  if (height <= 0 || bottom <= top) return;
  SetWindow(right, row, height);
  draw_column(c, top, bottom);
}

namespace {

// Whether column c's strip lies right of the vertical seam of the background.
bool rightOfSeam(const MapDisplay& m, SLONG c) { return m.scroll.x + 32 * (c - m.leftEdge / 32) >= kSW; }

}  // namespace

void MapDisplay::DrawTopRow(SWORD ht) {
  const SLONG m = std::min<SLONG>(ht, other.y);
  for (SLONG c = FirstColumn(); c < MAP_COLUMNS; ++c) {
    const bool right = rightOfSeam(*this, c);
    DrawColumnPiece(c, right, scroll.y, m, 0, m);
    if (ht > m) DrawColumnPiece(c, right, 0, ht - m, m, ht);
  }
}

void MapDisplay::DrawBottomRow(SWORD ht) {
  for (SLONG c = FirstColumn(); c < MAP_COLUMNS; ++c) {
    const bool right = rightOfSeam(*this, c);
    if (scroll.y == 0) {
      DrawColumnPiece(c, right, kSH - ht, ht, kSH - ht, kSH);
      continue;
    }
    const SLONG below = std::min<SLONG>(scroll.y, ht), above = ht - below;
    if (above > 0) DrawColumnPiece(c, right, kSH - above, above, kSH - ht, kSH - below);
    DrawColumnPiece(c, right, scroll.y - below, below, kSH - below, kSH);
  }
}

void MapDisplay::DrawLeftColumn(UBYTE columns) {
  for (SLONG c = FirstColumn(); c < FirstColumn() + columns && c < MAP_COLUMNS; ++c) {
    const bool right = rightOfSeam(*this, c);
    DrawColumnPiece(c, right, scroll.y, other.y, 0, other.y);
    refreshColumns[c] = RC_NODRAW;
    if (scroll.y != 0) DrawColumnPiece(c, right, 0, scroll.y, other.y, kSH);
  }
}

void MapDisplay::DrawRightColumn(UBYTE columns) {
  for (SLONG c = MAP_COLUMNS - 1; c > MAP_COLUMNS - 1 - columns && c >= FirstColumn(); --c) {
    const bool right = rightOfSeam(*this, c);
    DrawColumnPiece(c, right, scroll.y, other.y, 0, other.y);
    refreshColumns[c] = RC_NODRAW;
    if (scroll.y != 0) DrawColumnPiece(c, right, 0, scroll.y, other.y, kSH);
  }
}

// ---- terrain changes -------------------------------------------------------------------------

UBYTE MapDisplay::RegisterPoint(XY xy, SBYTE registerMode) {
  SetModified();
  if (flatMap.Valid()) {
    flatMap.UpdateGridTile(xy.GridtileAt());
    isoMap.UpdateXY(xy);
  }
  // Most changed points lie off to either side of the view: their column says so without the
  // heights of the ground being read.
  const SWORD across = SWORD(mapxy_to_projection_x(xy.x, xy.y) - SLONG(leftEdge));
  if (across < 0 || across >= kSW - SLONG(leftEdge)) return 0;
  SLONG sx, sy;
  mapxy_to_screenxy(&sx, &sy, xy.x, xy.y);
  if (!IsOnScreen(SWORD(sx), SWORD(sy))) return 0;
  sx += leftEdge;
  if (registerMode <= 0) SetRefreshColumn(UBYTE(std::max<SLONG>(sx / 32 - 1, 0)), RC_FLAGS);
  if (registerMode >= 0) SetRefreshColumn(UBYTE(std::min<SLONG>(sx / 32, MAP_COLUMNS - 1)), RC_FLAGS);
  return 1;
}

namespace {

// Whether a corner and the corners around it are all off screen: of the points a change at a
// corner registers, none is then on screen. Points between corners are not looked at this way.
bool nearbyCornersOffScreen(const MapDisplay& m, XY xy) {
  if ((xy.x & 255) != 0 || (xy.y & 255) != 0) return false;
  return m.CornersAroundOffScreen(xy.x >> 8, xy.y >> 8);
}

// RegisterPoint of tile corner (tx, ty) (each taken round the map), whose offsets from the view's
// origin tile are (ox, oy) whole tiles, less what RegisterPoint does whether or not the corner is
// on screen (the view marked modified, the radars told): a corner lies on no triangle's slope, so
// its row is its offsets' row lifted by its own height alone, the same numbers as the projection
// of the point works out.
inline UBYTE registerCorner(MapDisplay& m, SLONG ox, SLONG oy, SLONG tx, SLONG ty, SBYTE registerMode) {
  const SLONG dx = ox * 256, dy = oy * 256;
  const SLONG left = m.leftEdge;
  SLONG sx = (((dx - dy) * Engine.XStep) >> 8) - left;
  if (SWORD(sx) < 0 || SWORD(sx) >= kSW - left) return 0;
  const SLONG lift = (kal.grid[ty & MAP_MASK][tx & MAP_MASK].Alt * Engine.AltScaler) >> 6;
  const SLONG sy = (((dx + dy) * Engine.YStep) >> 8) - lift;
  if (SWORD(sy) < 0 || SWORD(sy) >= kSH) return 0;
  sx += left;
  if (registerMode <= 0) m.SetRefreshColumn(UBYTE(std::max<SLONG>(sx / 32 - 1, 0)), RC_FLAGS);
  if (registerMode >= 0) m.SetRefreshColumn(UBYTE(std::min<SLONG>(sx / 32, MAP_COLUMNS - 1)), RC_FLAGS);
  return 1;
}

// RegisterBlockChange's RegisterPoint calls for tile (tx, ty), in its order, each corner projected
// as a corner; its four corners' offsets are worked out once.
void registerTileCorners(MapDisplay& m, SLONG tx, SLONG ty) {
  const SLONG ox0 = view_tile_offset(tx, Engine.BaseX), ox1 = view_tile_offset(tx + 1, Engine.BaseX);
  const SLONG oy0 = view_tile_offset(ty, Engine.BaseY), oy1 = view_tile_offset(ty + 1, Engine.BaseY);
  if (!registerCorner(m, ox0, oy0, tx, ty, 0) && !registerCorner(m, ox1, oy1, tx + 1, ty + 1, 0)) {
    registerCorner(m, ox1, oy0, tx + 1, ty, -1);
    registerCorner(m, ox0, oy1, tx, ty + 1, 1);
  }
}

void registerNeighbours(MapDisplay& m, XY xy) {
  if (!m.RegisterPoint(xy + XY(0, -256), -1)) m.RegisterPoint(xy + XY(256, 0), -1);
  if (!m.RegisterPoint(xy + XY(0, 256), 1)) m.RegisterPoint(xy + XY(-256, 0), 1);
}

}  // namespace

void MapDisplay::RegisterTopoPointChange(XY xy) {
  // Off screen with no radar to keep, what the points would do comes down to this.
  if (!flatMap.Valid() && nearbyCornersOffScreen(*this, xy))
    SetModified();
  else if (!RegisterPoint(xy, 0))
    registerNeighbours(*this, xy);
  markTopoPoint((xy.x >> 8) & MAP_MASK, (xy.y >> 8) & MAP_MASK);
}

void MapDisplay::RegisterPointChange(XY xy) {
  if (!flatMap.Valid() && nearbyCornersOffScreen(*this, xy)) {
    SetModified();
  } else {
    if (!RegisterPoint(xy, 0) && !RegisterPoint(xy + XY(-256, -256), 0) && !RegisterPoint(xy + XY(256, 256), 0))
      registerNeighbours(*this, xy);
    RegisterPoint(xy + XY(256, -256), -1);
    RegisterPoint(xy + XY(-256, 256), 1);
  }
  const SLONG tx = (xy.x >> 8) & MAP_MASK, ty = (xy.y >> 8) & MAP_MASK;
  markTile(tx, ty, GTF_VIEW1 | GTF_VIEW2, true);
  markTile(tx - 1, ty, GTF_VIEW1 | GTF_VIEW2, true);
  markTile(tx - 1, ty - 1, GTF_VIEW1 | GTF_VIEW2, true);
  markTile(tx, ty - 1, GTF_VIEW1 | GTF_VIEW2, true);
}

void MapDisplay::RegisterBlockChange(XY xy) {
  if (!RegisterPoint(xy, 0) && !RegisterPoint(xy + XY(256, 256), 0)) {
    RegisterPoint(xy + XY(256, 0), -1);
    RegisterPoint(xy + XY(0, 256), 1);
  }
  markTile((xy.x >> 8) & MAP_MASK, (xy.y >> 8) & MAP_MASK, GTF_VIEW1 | GTF_VIEW2, false);
}

void MapDisplay::RegisterBlockAreaChange(SLONG x, SLONG y, SLONG h, const ULONG* rows, SLONG altLo, SLONG altHi) {
  ULONG any = 0;
  for (SLONG i = 0; i < h; ++i) any |= rows[i];
  if (any == 0) return;
  // Each told tile registers its four corners, and the upkeep has marked it for redrawing. Off
  // screen no corner is stored: the view is modified and the radars take the corners' tiles again.
  SetModified();
  const bool radar = flatMap.Valid();
  // Where the caller knows the range of the corners' heights, none is read.
  const SLONG w = 32 - __builtin_clz(any) + 1;
  const bool areaOff =
      altLo <= altHi ? CornersOffScreen(x, y, w, h + 1, altLo, altHi) : CornersOffScreen(x, y, w, h + 1);
  if (areaOff && !radar) return;
  for (SLONG i = 0; i < h; ++i) {
    const ULONG tiles = rows[i];
    if (tiles == 0) continue;
    const SLONG ty = (y + i) & MAP_MASK;
    const bool rowOff = areaOff || CornersOffScreen(x, ty, 32 - __builtin_clz(tiles) + 1, 2);
    if (!radar) {
      if (rowOff) continue;
      // Without radars a tile off screen registers nothing of its own: each tile's corners are
      // projected as RegisterBlockChange's RegisterPoint calls would, without asking first whether
      // the tile is off screen (its mark is on already).
      for (ULONG t = tiles; t != 0; t &= t - 1) registerTileCorners(*this, x + __builtin_ctz(t), ty);
      continue;
    }
    for (ULONG t = tiles; t != 0; t &= t - 1) {
      const SLONG tx = (x + __builtin_ctz(t)) & MAP_MASK;
      const XY at(SWORD(tx << 8), SWORD(ty << 8));
      if (!rowOff && !CornersOffScreen(tx, ty, 2, 2)) {
        RegisterBlockChange(at);
      } else {
        const SWORD x1 = SWORD(((tx + 1) & MAP_MASK) << 8), y1 = SWORD(((ty + 1) & MAP_MASK) << 8);
        for (const XY p : {at, XY(x1, y1), XY(x1, at.y), XY(at.x, y1)}) {
          flatMap.UpdateGridTile(p.GridtileAt());
          isoMap.UpdateXY(p);
        }
      }
    }
  }
}

void MapDisplay::RegisterTopoAreaChange(SLONG x, SLONG y, SLONG h, const ULONG* rows) {
  // As RegisterTopoPointChange of each corner, off screen: the corner and its four neighbours are
  // registered without being stored, and the tiles around it are marked and reshaded.
  SetModified();
  if (flatMap.Valid()) {
    for (SLONG i = 0; i < h; ++i) {
      const SLONG ty = (y + i) & MAP_MASK;
      for (ULONG t = rows[i]; t != 0; t &= t - 1) {
        const SLONG tx = (x + __builtin_ctz(t)) & MAP_MASK;
        const SWORD cx = SWORD(tx << 8), cy = SWORD(ty << 8);
        for (const XY p : {XY(cx, cy), XY(cx, SWORD(cy - 256)), XY(SWORD(cx + 256), cy), XY(cx, SWORD(cy + 256)),
                           XY(SWORD(cx - 256), cy)}) {
          flatMap.UpdateGridTile(p.GridtileAt());
          isoMap.UpdateXY(p);
        }
        markTopoPoint(tx, ty);
      }
    }
    return;
  }
  // Without a radar only the marks and the things' shades are left, and a thing's shade comes
  // from the ground's alone: each tile around the changed corners is marked with all its corners'
  // marks at once and reshaded once. Bit b of a row of tiles is column x + b - 1; a corner marks
  // both halves of the tile it is the north-west corner of and of the one north-west of it, the
  // second half of the tile west of it and the first of the tile north of it. Marking reads no
  // shade and reshading reads no mark, so a row's tiles are visited by the marks they take, each
  // group with its marks as a constant: those taking both, then the first alone, then the second.
  const SLONG first = (x - 1) & MAP_MASK;  // the column of bit 0
  uint64_t here = 0;
  for (SLONG r = -1; r < h; ++r) {
    const uint64_t below = r + 1 < h ? rows[r + 1] : 0;
    const uint64_t view1 = (here << 1) | below | (below << 1);
    const uint64_t view2 = (here << 1) | here | below;
    here = below;
    const uint64_t all = view1 | view2;
    if (all == 0) continue;
    GridTile* const row = kal.grid[(y + r) & MAP_MASK];
    auto markAll = [view1, view2](auto tileOf) {
      auto mark = [tileOf](uint64_t bits, UBYTE marks) {
        for (; bits != 0; bits &= bits - 1) {
          GridTile& g = tileOf(size_t(__builtin_ctzll(bits)));
          g.flags = UBYTE(g.flags | marks);
          if (g.things.Valid()) g.ReshadeNormalThings();
        }
      };
      mark(view1 & view2, GTF_VIEW1 | GTF_VIEW2);
      mark(view1 & ~view2, GTF_VIEW1);
      mark(view2 & ~view1, GTF_VIEW2);
    };
    // Where the row's tiles do not wrap round the map, bit b's tile is b tiles on from bit 0's.
    if (first + 63 - __builtin_clzll(all) < MAP_TILES) {
      GridTile* const at = row + first;
      markAll([at](size_t b) -> GridTile& { return at[b]; });
    } else {
      markAll([row, first](size_t b) -> GridTile& { return row[(first + SLONG(b)) & MAP_MASK]; });
    }
  }
}

void MapDisplay::RegisterFoundationGrid(XY loc, UBYTE size) {
  RegisterBlockChange(loc);
  static const XY two[3] = {XY(0, -256), XY(-256, -256), XY(-256, 0)};
  static const XY three[8] = {XY(0, -256), XY(256, -256), XY(256, 0),  XY(256, 256),
                              XY(0, 256),  XY(-256, 256), XY(-256, 0), XY(-256, -256)};
  if (size == 2)
    for (const XY& d : two) RegisterBlockChange(loc + d);
  else if (size == 3)
    for (const XY& d : three) RegisterBlockChange(loc + d);
}

void MapDisplay::RefreshFoundationGrids() {
  for (SLONG p = 0; p < NO_PLAYERS; ++p) {
    for (SLONG i = 0; i < MAX_BUILDINGS; ++i) {
      Building& b = kal.buildings[p][i];
      if (!b.Valid()) continue;
      RegisterFoundationGrid(b.loc, b.FoundationSize());
      if (b.type == BCID_LAUNCHER) RegisterFoundationGrid(b.loc + landingPadDevFromBuilding, 3);
    }
  }
}

void MapDisplay::SetDrawFoundations() {
  flags |= MDF_DRAW_FOUNDATIONS;
  RefreshFoundationGrids();
}

void MapDisplay::ClearDrawFoundations() {
  flags &= UBYTE(~MDF_DRAW_FOUNDATIONS);
  RefreshFoundationGrids();
}

void MapDisplay::SetRefreshColumn(UBYTE x, MapRefreshColumn mode) {
  if (x < MAP_COLUMNS && refreshColumns[x] < mode) refreshColumns[x] = mode;
}

void MapDisplay::DrawRefreshColumns() {
  for (SLONG c = FirstColumn(); c < MAP_COLUMNS; ++c) {
    if (refreshColumns[c] == RC_NODRAW) continue;
    DrawSingleColumn(UBYTE(c), MapRefreshColumn(refreshColumns[c]));
    refreshColumns[c] = RC_NODRAW;
  }
  setup_vecs(_lqDisplay.WScreen, nullptr, kSW, kSW, kSH);
}

void MapDisplay::DrawSingleColumn(UBYTE x, MapRefreshColumn how) {
  SLONG low = 9999, high = -9999;
  const bool right = rightOfSeam(*this, x);
  auto draw = [&](SLONG top, SLONG bottom) {
    if (how == RC_FLAGS)
      draw_delta_column(x, top, bottom, low, high);
    else
      draw_column(x, top, bottom);
  };
  if (scroll.y != 0) {
    SetWindow(right, 0, scroll.y);
    draw(other.y, kSH);
  }
  SetWindow(right, scroll.y, other.y);
  flags |= MDF_CLEAR_REDRAW;
  draw(0, other.y);
  flags &= UBYTE(~MDF_CLEAR_REDRAW);

  if (how == RC_WHOLE) {
    for (SLONG r = 0; r < kRefreshRows; ++r) refresh_HR[r][x] = std::max<UBYTE>(refresh_HR[r][x], 2);
  } else if (high != -9999) {
    const SLONG r0 = std::max<SLONG>(low / 32, 0), r1 = std::min<SLONG>(high / 32, kRefreshRows - 1);
    for (SLONG r = r0; r <= r1; ++r) refresh_HR[r][x] = std::max<UBYTE>(refresh_HR[r][x], 2);
  }
}

// ---- frame -----------------------------------------------------------------------------------

void MapDisplay::Draw() {
  if (IsGlassBuildings())
    glassBuildingCounter = 3;
  else if (glassBuildingCounter > 0)
    --glassBuildingCounter;

  DrawRefreshColumns();

  if (IsScrolling()) {
    FragCopyBScreenToWScreen();
    center = GetDisplayCenter();
    SelectAmbientSound();
    if (leftEdge == 0)
      std::memset(refresh_HR, 0, sizeof refresh_HR);
    else
      for (SLONG r = 0; r < kRefreshRows; ++r)
        for (SLONG c = 4; c < kRefreshColumns; ++c) refresh_HR[r][c] = 0;
    RefreshFromBScreen();
  } else {
    RefreshFromBScreen();
    StaticSetZones();
  }

  SWORD mx = cursor.x, my = cursor.y;
  if (controller) find_mapxy(&mx, &my, controller->PointerX, controller->PointerY);
  cursor = XY(mx, my);
  ptrG = cursor.GridtileAt();

  DrawMapSprites();
  kal.ezHandler.Draw();

  if (_lqKeyOn[KEY_R_CODE] && _lqDisplay.WScreen) {
    if ((_lqInkeyFlags & Lq_KEY_FLAG_SHIFT) && b_screen) std::memcpy(_lqDisplay.WScreen, b_screen, size_t(kSW) * kSH);
    LqDrawHVLine(scroll.x, 0, scroll.x, kSH, 1);
    LqDrawHVLine(leftEdge, scroll.y, kSW, scroll.y, 1);
  }
}

void MapDisplay::RefreshFromBScreen() { RefreshFromBScreenMap(scroll, leftEdge); }

void MapDisplay::FragCopyBScreenToWScreen() { FragCopyBScreenToWScreenMap(scroll, leftEdge); }

void MapDisplay::SelectAmbientSound() {
  SLONG counts[8] = {};
  bool any = false;
  for (SLONG i = 0; i < 9; ++i) {
    for (SLONG j = 0; j < 9; ++j) {
      SWORD mx = 0, my = 0;
      find_mapxy(&mx, &my, i * 79, 8 + j * 58);
      const GridTile* g = XY(mx, my).GridtileAt();
      if (g->explored == 0) continue;
      ++counts[g->Orientation & 7];
      any = true;
    }
  }
  if (!any) {
    snd.SilenceAmbientSample();
    exploredTerrainInView = 0;
    return;
  }
  SLONG sums[5] = {};
  for (SLONG t = 0; t < 8; ++t) sums[terrain2sound[t]] += counts[t];
  // Equal sums go to the earlier sample: waves, lush, desert, barren.
  UWORD best = 1;
  for (UWORD s = 2; s <= 4; ++s)
    if (sums[s] > sums[best]) best = s;
  snd.ChangeAmbientSample(best);
  exploredTerrainInView = 1;
}

void MapDisplay::RefreshRadar() {
  if (!_lqKeyOn[KEY_Y_CODE]) return;
  const UWORD saved = _lqDisplay.DrawFlags;
  _lqDisplay.DrawFlags = 0;
  LqDrawBox(559, 0, 80, 60, 5);
  SetRefreshZones(559, 0, 80, 60, 1);
  for (SLONG r = 0; r < kRefreshRows; ++r)
    for (SLONG c = 0; c < kRefreshColumns; ++c)
      if (refresh_HR[r][c]) LqDrawBox(559 + 4 * c, 4 * r, 4, 4, UBYTE(28 - refresh_HR[r][c]));
  _lqDisplay.DrawFlags = saved;
}

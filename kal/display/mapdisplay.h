// The map view `mapDisplay`: the scrolling isometric landscape kept as a wrap-around copy in
// b_screen, the terrain redraw requests, one frame's composition, the per-row draw buckets of
// things with the pick under the pointer, and the glass-tile, line and circle overlays.
#pragma once
#include "LIBRARY7/GENERAL/lqtypes.h"
#include "kal/state/screenhooks.h"
#include "kal/core/xy.h"
#include "kal/display/engine.h"
#include "kal/display/radar.h"

class Thing;
class StaticThing;
struct GridTile;
struct MyGadget;
struct MySprite;
struct MyMinSprite;
struct MyFrame;

// Pending terrain redraw of one 32-pixel screen column; a request only ever rises.
enum MapRefreshColumn : UBYTE { RC_NODRAW = 0, RC_FLAGS = 1, RC_WHOLE = 2 };

// View flags.
enum : UBYTE {
  MDF_CAN_SELECT = 0x01,
  MDF_GLASS_BUILDINGS = 0x02,
  MDF_CLEAR_REDRAW = 0x04,  // the column drawers clear the redraw marks of the halves they draw
  MDF_RIGHT_CLICK = 0x10,
  MDF_MODIFIED = 0x20,
  MDF_DRAW_FOUNDATIONS = 0x40,
};

// One thing filed for this frame's drawing pass.
struct MapBucketThing {
  SWORD next;  // index of the next record of the same bucket, -1 at the end
  SWORD x;     // map-area x of the ground point
  SWORD yDev;  // rows beyond the screen edge for buckets 0 and 479, else 0
  Thing* thing;
};

constexpr SLONG MAP_BUCKET_THINGS = 256;
constexpr SLONG MAP_BUCKET_ROWS = 480;
constexpr SLONG MAP_COLUMNS = 20;

class MapDisplay {
 public:
  XY win;     // view origin in whole tiles (always 0..127: the map wraps)
  XY oldWin;
  XY scroll;  // background column and row holding the map area's top-left pixel
  XY cursor;  // map position under the pointer
  XY center;  // map position under the middle of the map area
  GridTile* ptrG;
  Thing* thing;  // the pick of the previous frame
  UBYTE flags;
  UWORD leftEdge;
  UWORD selectFilter;
  FlatMap flatMap;
  IsoMapBuffer isoMap;
  XY other;  // 640 - scroll.x, 480 - scroll.y
  Thing* selectedThing;
  MapBucketThing bucketThings[MAP_BUCKET_THINGS];
  MapBucketThing* buckets[MAP_BUCKET_ROWS];
  SWORD numBucketThings;
  UBYTE refreshColumns[MAP_COLUMNS];
  XY selectedXY;
  UBYTE scrollCount;
  SBYTE glassBuildingCounter;
  BBOOL exploredTerrainInView;
  BBOOL needToDrawSprites;

  // ---- life cycle and mode ----
  void Init();
  void Free();
  void ResetForPullOut() { flags = 0; }
  void SetFullScreen();
  void ClearFullScreen();
  // Tab and the developer screens' switch: the other of the two, redrawn whole.
  void ToggleFullScreen();
  UBYTE IsFullScreen() const { return leftEdge == 0; }
  void SetPanelRefreshZones();
  void ForceRedraw();

  // ---- position ----
  void CenterOn(XY xy);
  XY GetDisplayCenter();
  UBYTE IsOnScreen(SWORD x, SWORD y) const;

  // ---- scrolling ----
  // Scrolls one step by the arrow keys or the screen edge the pointer touches; true when the view
  // moved. Nothing scrolls while `scrollHeld` (set by the screen that owns the view) says so.
  UBYTE ScrollHandler();
  BBOOL (*scrollHeld)() = nullptr;
  void SetScrolled() { scrollCount = 2; }
  UBYTE IsScrolling() const { return scrollCount >= 2; }
  void DrawTopRow(SWORD ht);
  void DrawBottomRow(SWORD ht);
  void DrawLeftColumn(UBYTE columns);
  void DrawRightColumn(UBYTE columns);

  // ---- terrain changes ----
  UBYTE RegisterPoint(XY xy, SBYTE registerMode);
  void RegisterTopoPointChange(XY xy);
  void RegisterPointChange(XY xy);
  void RegisterBlockChange(XY xy);
  // RegisterBlockChange of each tile ((x + j) & 127, (y + i) & 127) whose bit j of rows[i] is
  // set (i < h), in one pass. The tiles' corners have heights between altLo and altHi, unless
  // altLo > altHi (not known).
  void RegisterBlockAreaChange(SLONG x, SLONG y, SLONG h, const ULONG* rows, SLONG altLo = 1, SLONG altHi = 0);
  // RegisterTopoPointChange of each corner ((x + j) & 127, (y + i) & 127) whose bit j of rows[i]
  // is set (i < h), for an area ShowsArea says the view does not show at any height the corners
  // take while they change.
  void RegisterTopoAreaChange(SLONG x, SLONG y, SLONG h, const ULONG* rows);
  // Whether any of the corners (x .. x + w - 1, y .. y + h - 1), wrapping round the map, might be
  // on screen at its present height or at any height between altLo and altHi: 0 only when none
  // can be.
  BBOOL ShowsArea(SLONG x, SLONG y, SLONG w, SLONG h, SLONG altLo, SLONG altHi) const {
    return OffScreen(x, y, w, h, altLo, altHi, true) ? 0 : 1;
  }
  // True when none of the tile corners (x .. x + w - 1, y .. y + h - 1) (wrapping round the map)
  // is on screen; false when some may be.
  bool CornersOffScreen(SLONG x, SLONG y, SLONG w, SLONG h) const { return OffScreen(x, y, w, h, 1, 0, true); }
  // The same for corners whose heights the caller knows to lie between altLo and altHi: no height
  // is read.
  bool CornersOffScreen(SLONG x, SLONG y, SLONG w, SLONG h, SLONG altLo, SLONG altHi) const {
    return OffScreen(x, y, w, h, altLo, altHi, false);
  }
  // CornersOffScreen(tx - 1, ty - 1, 3, 3): corner (tx, ty) and the eight around it, with the
  // nine heights read at once.
  bool CornersAroundOffScreen(SLONG tx, SLONG ty) const {
    const SLONG ox = view_tile_offset(tx - 1, Engine.BaseX), oy = view_tile_offset(ty - 1, Engine.BaseY);
    if (ox + 3 > 64 || oy + 3 > 64) return SplitOffScreen(tx - 1, ty - 1, ox, oy, 3, 3, 1, 0, true);
    if (BesideView(ox, oy, 3, 3)) return true;
    // The nine corners lie between their lowest and highest heights: off screen at every height
    // between, they are off screen at their own.
    SLONG lo, hi;
    HeightsAround(tx, ty, lo, hi);
    return HeightsOffScreen(tx - 1, ty - 1, ox, oy, 3, 3, lo, hi, false);
  }
  void RegisterFoundationGrid(XY loc, UBYTE size);
  void RefreshFoundationGrids();
  void SetRefreshColumn(UBYTE x, MapRefreshColumn mode);
  void DrawRefreshColumns();
  void DrawSingleColumn(UBYTE x, MapRefreshColumn how);

  // ---- frame ----
  void Draw();
  // Restore pass of the view's screen: the panel's cells straight from b_screen, the map area's
  // from the wrap-around background.
  void RefreshFromBScreen();
  // The whole map area from the wrap-around background into the work screen.
  void FragCopyBScreenToWScreen();
  void SelectAmbientSound();
  void RefreshRadar();

  // ---- things and overlays ----
  // Whether the screen up draws the world's things (and so files them).
  static bool FilesThings() { return screenHooks.thingsFiled && screenHooks.thingsFiled(); }
  // Files the thing for drawing when a screen with a map view is up; inline, as every thing of
  // every step asks.
  MapBucketThing* PutThingInBucket(Thing* thing) {
    if (!FilesThings()) return nullptr;
    if (numBucketThings >= MAP_BUCKET_THINGS) return nullptr;
    return FileInBucket(thing);
  }
  void StaticSetZones();
  void DrawMapSprites();
  void DrawGlassTile(XY xy, UBYTE color, BBOOL oneThird);
  void ProjectLine(XY origin, XY target, ULONG spacing, MySprite* mSpr, MyMinSprite* mMs = nullptr);
  void ProjectCircle(XY origin, ULONG range, UBYTE sectorSizeP2, MySprite* mSpr, BBOOL counterClockwise = 0,
                     MyMinSprite* mMs = nullptr);
  // A freed thing is no longer the pick of either frame.
  void ForgetThing(Thing* t);
  // A statically drawn thing leaving the map: while the view is up and its ground point is on
  // screen, the cells under the image it showed last are marked for redrawing, so that what lay
  // behind it comes back.
  void EraseStaticImage(StaticThing* t);

  // ---- flags ----
  BBOOL IsExploredTerrainInView() const { return exploredTerrainInView; }
  UBYTE CanSelectThing() const { return (flags & MDF_CAN_SELECT) ? 1 : 0; }
  void SetCanSelectThing() { flags |= MDF_CAN_SELECT; }
  void ClearCanSelectThing() { flags &= UBYTE(~MDF_CAN_SELECT); }
  UBYTE IsGlassBuildings() const { return (flags & MDF_GLASS_BUILDINGS) ? 1 : 0; }
  void ToggleGlassBuildings() { flags ^= MDF_GLASS_BUILDINGS; }
  UBYTE IsModified() const { return (flags & MDF_MODIFIED) ? 1 : 0; }
  void SetModified() { flags |= MDF_MODIFIED; }
  void ClearModified() { flags &= UBYTE(~MDF_MODIFIED); }
  UBYTE IsRegisteredRightClick() const { return (flags & MDF_RIGHT_CLICK) ? 1 : 0; }
  void SetRegisteredRightClick() { flags |= MDF_RIGHT_CLICK; }
  void ClearRegisteredRightClick() { flags &= UBYTE(~MDF_RIGHT_CLICK); }
  UBYTE IsDrawFoundations() const { return (flags & MDF_DRAW_FOUNDATIONS) ? 1 : 0; }
  void SetDrawFoundations();
  void ClearDrawFoundations();

 private:
  SLONG FirstColumn() const { return leftEdge / 32; }
  // True when none of the corners (x .. x + w - 1, y .. y + h - 1) is on screen at any height
  // between altLo and altHi (none when altLo > altHi) nor, with `present`, at its own. Inline up
  // to the test of the block's columns, which answers most questions without a height.
  bool OffScreen(SLONG x, SLONG y, SLONG w, SLONG h, SLONG altLo, SLONG altHi, bool present) const {
    if (w <= 0 || h <= 0) return true;
    const SLONG ox = view_tile_offset(x, Engine.BaseX), oy = view_tile_offset(y, Engine.BaseY);
    if (ox + w > 64 || oy + h > 64) return SplitOffScreen(x, y, ox, oy, w, h, altLo, altHi, present);
    return BesideView(ox, oy, w, h) || HeightsOffScreen(x, y, ox, oy, w, h, altLo, altHi, present);
  }
  // Whether the corners whose offsets from the view's origin tile, in whole tiles, run from (ox, oy)
  // to (ox + w - 1, oy + h - 1) without wrapping project wholly to columns left of the map area or
  // right of the screen, where no height can bring them: a corner's column comes from its offsets
  // alone, so the block's columns are bounded by those at its ends (the screen is 640 wide).
  bool BesideView(SLONG ox, SLONG oy, SLONG w, SLONG h) const {
    const SLONG c0 = ((ox - oy - h + 1) * 256 * Engine.XStep) >> 8, c1 = ((ox + w - 1 - oy) * 256 * Engine.XStep) >> 8;
    return (c0 > c1 ? c0 : c1) < SLONG(leftEdge) || (c0 < c1 ? c0 : c1) >= 640;
  }
  // OffScreen of a block whose offsets wrap round past 63 tiles: the two sides apart.
  bool SplitOffScreen(SLONG x, SLONG y, SLONG ox, SLONG oy, SLONG w, SLONG h, SLONG altLo, SLONG altHi,
                      bool present) const;
  // OffScreen of a block with offsets (ox, oy) that does not wrap, in the view's columns: by the
  // rows its corners' heights can take.
  bool HeightsOffScreen(SLONG x, SLONG y, SLONG ox, SLONG oy, SLONG w, SLONG h, SLONG altLo, SLONG altHi,
                        bool present) const;
  // The lowest and highest height of corner (tx, ty) and the eight around it.
  static void HeightsAround(SLONG tx, SLONG ty, SLONG& lo, SLONG& hi);
  // Points the rasteriser at the left or right piece of the wrap-around background.
  void SetWindow(bool right, SLONG row, SLONG height);
  void DrawColumnPiece(SLONG c, bool right, SLONG row, SLONG height, SLONG top, SLONG bottom);
  void FileThing(MapBucketThing* r, SLONG sy);
  // The part of PutThingInBucket past its quick refusals.
  MapBucketThing* FileInBucket(Thing* t);
  void MarkAndNoDraw(Thing* t, SWORD sx, SWORD sy);
  void ProjectMark(XY p, MySprite* mSpr, MyMinSprite* mMs);
};

extern MapDisplay mapDisplay;

// The map view is told of terrain changes through the world's hooks, keeps its window in the
// save, forgets a freed thing and files the things of a frozen turn.
void WireMapDisplay();

// 1 when any element of the frame placed at screen (x, y) (mirrored as DrawFlags says) covers a
// refresh cell that is marked; reads only.
UBYTE ActiveRefreshZoneHit(SLONG x, SLONG y, MyFrame* frame);

// The in-game screen's main panel picture: copies its 128 columns into the first columns of a
// screen-sized buffer (screen height rows of screen width). Null while the screen has no picture.
extern void (*mainPanelPicture)(ULONG* dest);

// The in-game screen's gadget list, set at start-up (null: no such screen). Its first entry links
// in the side panel's gadgets, its second is the map area's click region; the view's mode sets
// both: with the panel shown the map area lies right of it (bare panel is no gadget's), in the
// full-screen view it is the whole screen and the panel's gadgets are out of the chain.
extern MyGadget* inGameGadgets;

// The developer overlays' keys: whether the key of a scan code, or a Shift key, is held now.
// Only drawing asks; the game state never depends on them.
BBOOL IsOverlayKeyHeld(UBYTE scanCode);
BBOOL IsOverlayShiftHeld();

// The ambient sample numbers the view chooses by terrain type.
extern const UWORD terrain2sound[8];

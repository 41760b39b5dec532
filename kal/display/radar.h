// The two radar maps of the planet: the flat 128x128 map with one pixel per tile, and the
// isometric 88x89 radar cut from it that follows the map view.
#pragma once
#include "LIBRARY7/GENERAL/lqtypes.h"
#include "kal/core/xy.h"

struct PixBuffer;
struct Planet;
struct GridTile;

// Terrain colours by terrain type (the low three bits of a tile's Orientation).
extern const UBYTE teColor[8];

// The colour a radar shows for a tile: its terrain colour through the fade row of its shade (and
// of its explored level when useExplored is set).
UBYTE RadarTileColour(const GridTile& g, BBOOL useExplored);

class FlatMap {
 public:
  PixBuffer* pixBuffer = nullptr;
  BBOOL useExplored = 0;
  UBYTE mapMode = 0;  // 0: topography; else the owner draws the map

  PixBuffer* Init(const Planet& planet, UBYTE fill, SWORD x, SWORD y, UBYTE mMode, BBOOL explored = 0);
  void ReDraw(UBYTE allDraw = 0);
  void MakeTopographyMap(UBYTE allDraw);
  void UpdateGridTile(GridTile* g);
  GridTile* XYOn(SWORD mx, SWORD my, XY& hex);
  void CopyRegionFrom(SLONG x, SLONG y, SLONG w, SLONG h, SLONG tgtX, SLONG tgtY);
  void Draw(UBYTE flags = 0);
  void FreeMe();
  UBYTE Valid() const { return pixBuffer != nullptr; }
};

class IsoMapBuffer {
 public:
  SBYTE fadeLevel = 0;
  PixBuffer* pixBuffer = nullptr;
  FlatMap* flatMap = nullptr;
  UBYTE topX = 0;
  UBYTE topY = 0;
  SBYTE fadeDelta = 0;

  static constexpr SLONG WIDTH = 88;
  static constexpr SLONG HEIGHT = 89;
  static constexpr SLONG WINDOW = 100;

  PixBuffer* Init(FlatMap& map, UBYTE tx, UBYTE ty, UBYTE fill, SWORD x, SWORD y);
  void SetNewXlatedTop(UBYTE x, UBYTE y);
  void ReDraw();
  void UpdateXY(XY point);
  void ProjectPixelOnWScreen(XY point, UBYTE color);
  UBYTE GetXYFromMap(XY point, XY& xlatedXY);
  GridTile* XYOn(SWORD mx, SWORD my, XY& hex);
  void Update();
  void Draw(UBYTE flags = 2);
  void FreeMe();

  // Radar pixel of tile (tx, ty): true when the tile lies in the window and the pixel is shown.
  bool TilePixel(SLONG tx, SLONG ty, SLONG& px, SLONG& py) const;
};

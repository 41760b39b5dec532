// One corner of the 128x128 wrapping map and the tile whose top-left corner it is (`GridTile`,
// 16 bytes, saved raw), with the tile's thing list and the terrain maintenance operations.
#pragma once
#include <cstddef>
#include "LIBRARY7/GENERAL/lqtypes.h"
#include "kal/core/xy.h"

class Thing;
class MovingThing;
class Creature;
class Plant;
class Building;
class PlSpec;

constexpr SLONG MAP_TILES = 128;
constexpr SLONG MAP_MASK = 127;
constexpr SLONG MAP_POINTS = MAP_TILES * MAP_TILES;
// Every thing slot of the game could stand on one tile; a list longer than that has a loop.
constexpr SLONG MAX_THINGS_ON_TILE = 300 + 512 + 20 + 256 + 200 + 32 + 32 + 8;

// Terrain types, bits 0-2 of Orientation.
enum TerrainType : UBYTE {
  TERRAIN_WATER = 0,
  TERRAIN_SHALLOW = 1,
  TERRAIN_HOT_FLAT = 2,
  TERRAIN_TEMPERATE_FLAT = 3,
  TERRAIN_TRANSITION = 4,
  TERRAIN_HOT_STEEP = 5,
  TERRAIN_COLD = 6,
  TERRAIN_ROCK = 7,
};

enum : UBYTE {
  ORIENT_TYPE_MASK = 0x07,
  ORIENT_BLOCK_MASK = 0x78,
  ORIENT_FIXED = 0x80,
};

enum : UBYTE {
  GTF_FOUNDATION = 0x01,
  GTF_SHORE = 0x02,
  GTF_VIEW1 = 0x04,
  GTF_VIEW2 = 0x08,
  GTF_LOCKED = 0x10,
};

constexpr SWORD BLOCK_REPICK = 151;
constexpr UBYTE EXPLORED_FULL = 63;

#pragma pack(push, 1)
struct GridTile {
  SWORD Shade;
  SWORD Alt;
  SWORD Block;
  UBYTE Orientation;
  ThingIDX things;
  SWORD tempDiff;
  UBYTE flags;
  UBYTE explored;
  UBYTE radiation;
  UBYTE minerals;

  // ---- where ----
  static GridTile* GetRealGrid(SWORD x, SWORD y);
  static GridTile* GetRealGrid(XY xy) { return GetRealGrid(xy.x, xy.y); }
  // Tile index ty*128+tx of this record; -1 for the spare record.
  SLONG Index() const;
  XY GetXY() const;
  BBOOL IsOffMap() const;
  // The record named by sLoc (-1: this one).
  GridTile* At(SLONG sLoc);
  // Neighbour (dx, dy) tiles away, wrapping.
  GridTile* Neighbour(SLONG sLoc, SLONG dx, SLONG dy);

  // ---- flags and terrain ----
  BBOOL IsFoundation() const { return (flags & GTF_FOUNDATION) != 0; }
  void SetFoundation();
  void ClearFoundation() { flags = UBYTE(flags & ~GTF_FOUNDATION); }
  BBOOL IsCrater() const { return Block >= 32 && Block <= 34; }
  BBOOL IsShore() const { return (flags & GTF_SHORE) != 0; }
  BBOOL IsLocked() const { return (flags & GTF_LOCKED) != 0; }
  UBYTE Type() const { return UBYTE(Orientation & ORIENT_TYPE_MASK); }
  UBYTE GetTerrain(XY loc);

  // ---- thing list ----
  void Add(Thing* aThing);
  void Remove(Thing* aThing);
  BBOOL IsThingHere(Thing& thisThing);
  // `if (IsThingHere(t)) Remove(t)`, answering whether the thing was here; a sound list is
  // walked once for both.
  BBOOL RemoveIfHere(Thing* aThing);
  // Walks the list and reports whether it is well formed (no loop, every handle names a live
  // thing, back links agree); `count` receives its length.
  BBOOL IsListSound(SLONG& count);
  enum class ListWalk : UBYTE { kBroken, kSound, kSoundAndHolds };
  // The same walk, also telling whether `sought` is in the list.
  ListWalk WalkList(SLONG& count, const Thing* sought);
  // Prints the list for a diagnostic (at most 127 things).
  void DumpList();
  // Takes a thing out of a list that a walk has just found sound and holding it.
  void Unlink(Thing* aThing);
  // WalkList of the tile whose Index() is `index`.
  ListWalk WalkList(SLONG& count, const Thing* sought, SLONG index);
  // ClutterRating of a tile that has a list.
  SLONG RateListedClutter(Thing* testingThing);

  // ---- queries ----
  // How much the tile's standing plants hinder the tester. Inline: a tile with nothing on it
  // rates 0 whoever asks, and the walks ask about many such tiles.
  SLONG ClutterRating(Thing* testingThing) { return things.Valid() ? RateListedClutter(testingThing) : 0; }
  Thing* GetHuntTarget(Creature* c);
  Creature* GetMate(Creature* c);
  Creature* GetEnemyCreature(UBYTE plyr);
  Creature* GetMyCreature(UBYTE plyr);
  Creature* GetBestBones();
  Creature* GetFirstCreatureOnTile(ULONG& creatureCount);
  ULONG CountAllCreatures();
  ULONG CountAllPlants(BBOOL countFallen);
  Plant* GetAnyPlant(UBYTE avoidFlags);
  Plant* GetLivePlant(UBYTE avoidFlags);
  Plant* GetDeadPlant();
  Plant* GetFallenPlant(BOOL onBuildingOK);
  Building* GetBuilding();
  PlSpec* GetPlSpec(UBYTE player, PlSpec* avoidPls);
  PlSpec* GetEnemyPlSpec(UBYTE player, SBYTE avoidMode);
  BBOOL IsFireHere();
  void ClearAtDropOff(BBOOL doCreatures);
  void ReshadeNormalThings();
  void NormalizeThingAlts();

  // ---- terrain maintenance ----
  SWORD AverageTile(SLONG sLoc = -1);
  SWORD ComputeTileDelta(SLONG sLoc = -1);
  void ComputeMinMax(SWORD& min, SWORD& max, SLONG sLoc = -1);
  void ComputeTempDev();
  void GrowTile();
  void LightShade(SLONG sLoc = -1);
  void InsureOrientation(SLONG sLoc = -1);
  // GrowTile and InsureOrientation of w x h tiles from tile (tx, ty), row by row, wrapping.
  static void GrowRect(SLONG tx, SLONG ty, SLONG w, SLONG h);
  static void InsureOrientationRect(SLONG tx, SLONG ty, SLONG w, SLONG h);
  void InsureNoOverlaps(SLONG sLoc = -1);
  SWORD EffectAlt(SWORD tgtAlt, SLONG sLoc = -1);
  static SWORD EffectAlt(XY xy, SWORD tgtAlt);
  // EffectAlt of the corner of tile (tx, ty), wrapping; `tellView` 0 leaves telling the map view
  // of the new height to the caller.
  static void EffectAltAt(SLONG tx, SLONG ty, SWORD tgtAlt, BBOOL tellView = 1);
  static BBOOL Flatten(XY xy, SWORD tgtAlt, SWORD maxDev);
  void MakeAllRock(SLONG sLoc = -1);
  void FlattenShores(SLONG sLoc = -1);
  static void UpdateArea(XY topLeft, XY bottomRight);
  static void FixErrorsAndShores(XY topLeft, XY bottomRight, BBOOL flattenShores);
  // The upkeep of a running terrain morph over its w x h corners from topLeft to bottomRight:
  // GrowRect, InsureOrientationRect with a margin of one, then UpdateArea and FixErrorsAndShores
  // from one tile before to one tile after them (`last` flattens the shores). With a memo the rows
  // whose inputs are as the memo's last upkeep of the same corners found them take that upkeep's
  // results instead of working them out again.
  static void MorphUpkeep(XY topLeft, XY bottomRight, SLONG w, SLONG h, BBOOL last, struct UpkeepMemo* memo);
  static void LockRegion(XY topLeft, UBYTE w, UBYTE h);
  static void UnlockRegion(XY topLeft, UBYTE w, UBYTE h);
};

// One entry of the block choice table, keyed by the four corner types of a tile.
struct VMod {
  UBYTE Block;
  UBYTE Orient;
};
#pragma pack(pop)

static_assert(sizeof(GridTile) == 16);
static_assert(offsetof(GridTile, Orientation) == 6);
static_assert(offsetof(GridTile, things) == 7);
static_assert(offsetof(GridTile, tempDiff) == 10);
static_assert(offsetof(GridTile, flags) == 12);
static_assert(offsetof(GridTile, explored) == 13);
static_assert(offsetof(GridTile, minerals) == 15);

// What the last upkeep of one morph's corners read and gave, for MorphUpkeep. Growth, block picks
// and lighting each depend only on what they read: a corner or tile whose inputs are as they were
// takes the results it had then, and every one worked out again is written back here. The terrain rules
// between (keeping neighbouring corners' types consistent) always run in full, as their changes
// travel through the area in the order they are made. An empty or mismatched memo only makes the
// next upkeep work out every row.
struct UpkeepMemo {
  static constexpr SLONG kSide = 9;
  // The walks read a row 16 corners at a time (the area's rows are at most 14 wide): the rows of
  // heights and orientation bytes are kept that wide, so that a row is compared and copied in words.
  static constexpr SLONG kWide = 16;
  BBOOL valid = 0, lightValid = 0;
  SLONG tx = 0, ty = 0, w = 0, h = 0;
  SWORD sea = 0, meanTemp = 0;
  XY centre;
  alignas(8) SWORD alt[kSide + 6][kWide];  // heights: rows ty - 3 .., columns tx - 3 ..
  // Growth of corners rows ty .., columns tx ..
  SWORD grownTemp[kSide][kSide];
  UBYTE grownType[kSide][kSide], locked[kSide][kSide];
  // Block picks of tiles rows ty - 2 .., columns tx - 2 ..: the corners' orientation bytes before
  // the picks (one more row and column), and each tile's block and flags before (as one key: the
  // block's 16 bits, the flags above them) and after with its orientation after, and (bit j of
  // picked[i]) whether it was picked (not a fixed tile passed over), (bit j of changed[i]) whether
  // the pick left its block or flags other than it found them.
  alignas(8) UBYTE pickOrient[kSide + 4][kWide];
  struct Pick {
    ULONG in;
    SWORD blockOut;
    UBYTE flagsOut, orientOut;
  };
  Pick picks[kSide + 3][kSide + 3];
  ULONG picked[kSide + 3] = {};
  ULONG changed[kSide + 3] = {};
  ULONG waiting[kSide + 3] = {};  // bit j of row i: tile j's block after the pick is "pick again"
  UBYTE pickMarks = 0;  // the redraw marks the picks put on with the blocks when they were kept
  // Lighting of corners rows ty - 2 .., columns tx - 2 ..: bit k of water[i] whether corner k of
  // row i was water, and its shade.
  ULONG water[kSide + 4] = {};
  SWORD shade[kSide + 4][kSide + 4];
};

// The spare record outside the grid, filled by planet generation.
extern GridTile defaultGridTile;
// Block choice table: NW << 9 | NE << 6 | SE << 3 | SW.
extern VMod v_how[4096];
// The map view is told of every terrain change through these (null: nobody listens): a corner's
// light or height, a corner's height set on purpose, a tile's block graphic.
struct MapViewHooks {
  void (*pointChange)(XY corner) = nullptr;
  void (*topoPointChange)(XY point) = nullptr;
  void (*blockChange)(XY corner) = nullptr;
  // The terrain morphs tell a view that sets these of a whole area's changes at once, after they
  // are all made, where it can take them so; tile by tile through the hooks above where not.
  // Whether the view might show any of the corners (x .. x + w - 1, y .. y + h - 1), wrapping
  // round the map, at its present height or at any height between altLo and altHi: those it does
  // not show it hears of together.
  BBOOL (*showsArea)(SLONG x, SLONG y, SLONG w, SLONG h, SLONG altLo, SLONG altHi) = nullptr;
  // Heights changed at the corners ((x + j) & MAP_MASK, (y + i) & MAP_MASK) whose bit j of
  // rows[i] is set (i < h), in an area the view does not show; as topoPointChange of each.
  void (*topoAreaChange)(SLONG x, SLONG y, SLONG h, const ULONG* rows) = nullptr;
  // New blocks on the tiles ((x + j) & MAP_MASK, (y + i) & MAP_MASK) whose bit j of rows[i] is set
  // (i < h), told once all of them have theirs; as blockChange of each, in any area. The tiles
  // carry the view's redraw marks (GTF_VIEW1 | GTF_VIEW2) already: the upkeep puts them on with
  // the blocks, and its kept picks keep them, so that the view need not visit each tile. The
  // heights of the told tiles' corners all lie between altLo and altHi (altLo > altHi: not known,
  // the view reads them).
  void (*blockAreaChange)(SLONG x, SLONG y, SLONG h, const ULONG* rows, SLONG altLo, SLONG altHi) = nullptr;
};
extern MapViewHooks mapViewHooks;
// Code of the call site that last moved a thing between tiles (diagnostics).
extern SLONG globalDebug;

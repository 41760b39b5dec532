// The small value types of the world: map positions (XY) on the wrapping 128 x 128 tile map,
// polar and component vectors, 3-D points and normals, and ThingIDX handles of world objects.
#pragma once
#include <type_traits>

#include "LIBRARY7/GENERAL/lqmaths.h"
#include "LIBRARY7/GENERAL/lqtypes.h"

struct GridTile;
class Thing;
class MovingThing;
class Creature;
class Plant;
class PlSpec;
class Building;
class Effect;
class Event;
class Ethereal;
struct Vector;

// Signed shortest difference from src to tgt on an axis that wraps every `range` units (headings
// use 2048): d = tgt - src, or -sign(d) * (range - |d|) when that is smaller in magnitude (a tie
// keeps d).
inline SLONG FindShortDistance(SLONG src, SLONG tgt, SLONG range) {
  const SLONG d = tgt - src;
  const SLONG ad = d < 0 ? -d : d;
  const SLONG sign = d < 0 ? -1 : d > 0 ? 1 : 0;
  // The other way round: range - |d| against the direction of d. When src and tgt lie more than
  // a whole range apart, range - |d| is negative and the result keeps the direction of d.
  const SLONG other = -(sign * (range - ad));
  const SLONG aOther = other < 0 ? -other : other;
  return aOther < ad ? other : d;
}

// 65536 x sin(angle) and -65536 x cos(angle) from the sine table, for angles in 2048ths of a turn
// (0 toward negative y, clockwise); any angle is taken modulo a turn.
// The sine-table indices of an angle a: sin(a) is S[i(a) + 512] and -cos(a) is S[i(a)], with
// i(a) = a - 512 from 512 on, else a + 1536. Inline, as every moving thing turns angles into
// components on every step.
inline SLONG AngleSin(SLONG a) {
  a &= 2047;
  const SLONG i = a >= 512 ? a - 512 : a + 1536;
  return _lqSinTable[i + 512];
}
inline SLONG AngleNegCos(SLONG a) {
  a &= 2047;
  const SLONG i = a >= 512 ? a - 512 : a + 1536;
  return _lqSinTable[i];
}

// The ground under a map point: its height and the shade a thing standing there takes.
struct GroundPoint {
  SLONG alt;
  UBYTE shade;
};

struct __attribute__((packed)) Point {
  SLONG X, Y, Z;
  void Set(SLONG x, SLONG y, SLONG z) { X = x, Y = y, Z = z; }
};
static_assert(sizeof(Point) == 12);

// A surface normal scaled to length 256.
struct __attribute__((packed)) Normal {
  SLONG NX, NY, NZ;
};
static_assert(sizeof(Normal) == 12);

// A map position: 256 units to a tile, 128 tiles a side, so positions wrap at 32768 units. Every
// operation works each component in 16 bits.
struct __attribute__((packed)) XY {
  SWORD x, y;

  XY() = default;  // trivial, as records and unions need; XY{} is zero
  constexpr XY(SLONG ax, SLONG ay) : x(SWORD(ax)), y(SWORD(ay)) {}

  void Set(SLONG ax, SLONG ay) { x = SWORD(ax), y = SWORD(ay); }
  void Clear() { x = 0, y = 0; }
  void Add(SLONG dx, SLONG dy) { x = SWORD(x + dx), y = SWORD(y + dy); }

  XY operator+(XY o) const { return XY(x + o.x, y + o.y); }
  XY operator-(XY o) const { return XY(x - o.x, y - o.y); }
  XY& operator+=(XY o) { return *this = *this + o; }
  XY& operator-=(XY o) { return *this = *this - o; }
  XY operator+(int v) const { return XY(x + v, y + v); }
  XY operator-(int v) const { return XY(x - v, y - v); }
  XY operator*(int v) const { return XY(x * v, y * v); }
  XY operator/(int v) const { return XY(x / v, y / v); }
  XY& operator/=(int v) { return *this = *this / v; }
  // Shift counts are taken modulo 32, as the processor's shift instructions take them.
  XY operator<<(int n) const { return XY(x << (n & 31), y << (n & 31)); }
  XY& operator<<=(int n) { return *this = *this << n; }
  XY operator>>(int n) const { return XY(x >> (n & 31), y >> (n & 31)); }
  XY& operator>>=(int n) { return *this = *this >> n; }
  XY operator&(int v) const { return XY(x & (v & 0xFFFF), y & (v & 0xFFFF)); }
  XY& operator&=(int v) { return *this = *this & v; }
  bool operator==(XY o) const { return x == o.x && y == o.y; }
  bool operator!=(XY o) const { return !(*this == o); }

  XY BaseTile() const { return XY(x & 0xFF00, y & 0xFF00); }        // the tile's corner
  XY CenterFrom() const { return XY((x & 0xFF00) + 127, (y & 0xFF00) + 127); }

  // The short way around the map from a to b: (2b - 2a) kept to 16 bits, halved arithmetically;
  // -16384 .. 16383. The doubled form is the same value before halving.
  static SWORD WrapDoubled(SWORD a, SWORD b) { return SWORD(2 * b - 2 * a); }
  static SWORD WrapDiff(SWORD a, SWORD b) { return SWORD(WrapDoubled(a, b) >> 1); }

  // Ranges and directions are inline: scans and movement take them for every thing each step.
  ULONG SquareRangeTo(XY xy) const {
    const SLONG dx = WrapDiff(x, xy.x), dy = WrapDiff(y, xy.y);
    return ULONG(dx * dx + dy * dy);
  }
  ULONG RangeTo(XY xy) const { return LqSqrL(SquareRangeTo(xy)); }
  ULONG SquareTrueRangeTo(XY xy, SLONG altSrc, SLONG altDest) const {
    const ULONG dz = ULONG((altDest - altSrc) >> 3);
    return SquareRangeTo(xy) + dz * dz;
  }
  ULONG TrueRangeTo(XY xy, SLONG altSrc, SLONG altDest) const {
    return LqSqrL(SquareTrueRangeTo(xy, altSrc, altDest));
  }
  // The same between the ground heights of both points: defined with the height query, inline.
  inline ULONG SquareTrueRangeTo(XY xy) const;
  inline ULONG TrueRangeTo(XY xy) const;

  // 0 .. 2047 (2048 just left of straight up)
  SLONG DirTo(XY xy) const { return LqArcTan(WrapDoubled(x, xy.x), WrapDoubled(y, xy.y)); }
  void AngleVectorTo(XY xy, Vector& vec, SLONG altSrc, SLONG altDest) const;
  inline void AngleVectorTo(XY xy, Vector& vec) const;  // between the ground heights, with AltAt

  // Points at a distance and direction, always on the map (0 .. 32767).
  XY AngleRangeFromXY(SWORD angle, UWORD range) const;
  // The point `range` short of tgt on the line from this (angle -1: DirTo(tgt)).
  XY RangeTargetXYTo(XY tgt, UWORD range, SWORD angle = -1) const;
  XY TargetXYAround(UWORD range) const;       // two synchronised draws
  XY ExactTargetXYAround(UWORD range) const;  // one synchronised draw

  // Tile map queries (with the tile map).
  // The tile under the point, its height and shade: defined with the game state, inline, as
  // every moving thing asks them on every step.
  inline GridTile* GridtileAt() const;
  GridTile* NearestGridtileAt() const;
  UBYTE TerrainAt() const;
  inline SLONG AltAt() const;
  SLONG ShadeAt() const;
  inline void EverythingAt(SLONG& alt, UBYTE& shade) const;
  // The same as a value, for a caller that keeps it in registers.
  inline GroundPoint GroundAt() const;
  BBOOL IsPassable(UBYTE impassableBits, MovingThing* testingThing) const;
  BBOOL IsPassable(UBYTE impassableBits, Building* b, MovingThing* testingThing) const;
  // The same for a walk that asks point after point: `rated` and `clutter` keep the last tile's
  // clutter for the mover, which does not change while the walk looks. Inline, with the game
  // state: only a foundation tile, where a building may stand, takes the out-of-line test.
  inline BBOOL IsPassable(UBYTE impassableBits, Building* b, MovingThing* testingThing, const GridTile*& rated,
                          SLONG& clutter) const;
  // That test past the terrain: a building on a foundation tile, then the tile's clutter.
  BBOOL IsTilePassable(Building* b, MovingThing* testingThing, const GridTile*& rated, SLONG& clutter) const;

  // Map geometry (with the tile map and the buildings).
  Normal NormalAt() const;
  Building* BuildingAt(UBYTE flags) const;
  Building* ExactBuildingAt(UBYTE flags) const;
  BBOOL IsClearToMoveTo(XY tgt, UBYTE impassableBits, XY& obstructedXY, MovingThing* testingThing,
                        Building* tgtBuilding) const;
  BBOOL IsClearToMoveToIgnoringBuildings(XY tgt, UBYTE impassableBits, XY& obstructedXY,
                                         MovingThing* testingThing) const;
  XY FindFirstUnobstructedXY(XY tgt, UBYTE impassableBits, MovingThing* testingThing, Building* tgtB) const;
  UBYTE IsFoundationSiteWrong(UBYTE size, UBYTE bType) const;
  UBYTE IsFoundationSiteWrong(UBYTE size) const { return IsFoundationSiteWrong(size, 100); }
  XY FoundationSiteAt(UBYTE size) const;
  XY FoundationUpperLeft(UBYTE size) const;
  void LockUnlockFoundation(UBYTE size, BBOOL lock) const;
  void MarkFoundation(UBYTE size, BBOOL set) const;
  void SetFoundation(UBYTE size) const { MarkFoundation(size, 1); }
  void ClearFoundation(UBYTE size) const { MarkFoundation(size, 0); }
  BBOOL FlattenFoundation(UBYTE size, ULONG tgtAlt, ULONG delta) const;
  void SetLzPad(Building* pad, BBOOL burn, BBOOL resetToNoFlash) const;
  BBOOL IsClearLineOfSightTo(XY tgt, SLONG srcAlt, SLONG tgtAlt) const;
  void DiscoverMap(SLONG range) const;
  void UndiscoverMap(SLONG range) const;
};
static_assert(sizeof(XY) == 4);

struct ComponentVector;

// A direction and length: angle in 2048ths of a turn (0 toward negative y, 512 toward positive
// x), angleZ from straight up (0) through horizontal (512) to straight down (1024).
struct __attribute__((packed)) Vector {
  SWORD angle, angleZ, length;

  Vector() = default;
  constexpr Vector(SLONG a, SLONG az, SLONG len) : angle(SWORD(a)), angleZ(SWORD(az)), length(SWORD(len)) {}
  void Set(SLONG a, SLONG az, SLONG len) { angle = SWORD(a), angleZ = SWORD(az), length = SWORD(len); }
  Vector operator>>(int n) const { return Vector(angle, angleZ, length >> (n & 31)); }
  // Fills out and returns the horizontal length.
  SWORD ComputeComponentVector(ComponentVector& out) const;
};
static_assert(sizeof(Vector) == 6);

// The same as components; dz positive upward.
struct __attribute__((packed)) ComponentVector {
  SWORD dx, dy, dz;

  ComponentVector() = default;
  constexpr ComponentVector(SLONG x, SLONG y, SLONG z) : dx(SWORD(x)), dy(SWORD(y)), dz(SWORD(z)) {}
  void Set(SLONG x, SLONG y, SLONG z) { dx = SWORD(x), dy = SWORD(y), dz = SWORD(z); }
  void Clear() { dx = dy = dz = 0; }
  ComponentVector operator+(ComponentVector o) const { return ComponentVector(dx + o.dx, dy + o.dy, dz + o.dz); }
  ComponentVector& operator+=(ComponentVector o) { return *this = *this + o; }
  // Fills out (angle only when the horizontal length is not 0) and returns the horizontal length.
  SWORD ComputeVector(Vector& out) const;
  // The direction alone (angle and angleZ, as ComputeVector gives them), for a caller that sets
  // the length itself next: out.length is left as it was.
  void ComputeDirection(Vector& out) const;
  SLONG Length() const;  // floor square root of dx² + dy² + dz²
};
static_assert(sizeof(ComponentVector) == 6);

// The conversions between polar and component vectors, inline: every moving thing makes them on
// every step.
namespace xy_detail {
// 64-bit product shifted right by 16 and kept to 32 bits.
inline SLONG MulShift16(int64_t a, int64_t b) { return SLONG((a * b) >> 16); }

// The polar form of components, the length too when kLength (else out.length is left as it was).
// With no horizontal part the heading is kept; with one, its length is at least 1 and the heading
// is taken; with a vertical part too the whole length is at least 1 and the pitch is taken.
// Always inline: its callers are few, and a thing standing on the ground takes only the first
// case's handful of instructions.
template <bool kLength>
[[gnu::always_inline]] inline SWORD ToPolar(const ComponentVector& v, Vector& out) {
  const SLONG dx = v.dx, dy = v.dy, dz = v.dz;
  if (dx == 0 && dy == 0) {
    // Straight up or down, or at rest (things standing on the ground and falling ones): no
    // roots, the length is the vertical part's size.
    if (kLength) out.length = SWORD(dz < 0 ? -dz : dz);
    out.angleZ = dz != 0 ? SWORD(LqArcTan(0, -dz)) : SWORD(512);
    return 0;
  }
  out.angle = SWORD(LqArcTan(dx, dy));
  // Level movement, the common case, needs no second root: the length is the horizontal one and
  // the pitch level; without the length, no root at all.
  if (dz == 0) {
    const SLONG h = kLength ? SLONG(LqSqrL(ULONG(dx * dx) + ULONG(dy * dy))) : 0;
    if (kLength) out.length = SWORD(h);
    out.angleZ = SWORD(512);
    return SWORD(h);
  }
  const SLONG h = SLONG(LqSqrL(ULONG(dx * dx) + ULONG(dy * dy)));
  if (kLength) out.length = SWORD(LqSqrL(ULONG(dz * dz) + ULONG(h) * ULONG(h)));
  out.angleZ = SWORD(LqArcTan(h, -dz));
  return SWORD(h);
}
}  // namespace xy_detail

inline SWORD Vector::ComputeComponentVector(ComponentVector& out) const {
  // Things at rest are the common case: no length, no components.
  if (length == 0) {
    out.Clear();
    return 0;
  }
  const SLONG h = xy_detail::MulShift16(length, AngleSin(angleZ));
  out.dx = SWORD(xy_detail::MulShift16(h, AngleSin(angle)));
  out.dy = SWORD(xy_detail::MulShift16(h, AngleNegCos(angle)));
  out.dz = SWORD(xy_detail::MulShift16(length, -AngleNegCos(angleZ)));
  return SWORD(h);
}

[[gnu::always_inline]] inline SWORD ComponentVector::ComputeVector(Vector& out) const {
  return xy_detail::ToPolar<true>(*this, out);
}
[[gnu::always_inline]] inline void ComponentVector::ComputeDirection(Vector& out) const {
  xy_detail::ToPolar<false>(*this, out);
}

inline constexpr XY zeroXY(0, 0);
inline constexpr Vector zeroVector(0, 0, 0);
inline constexpr ComponentVector zeroComponentVector(0, 0, 0);

enum ThingType : UBYTE {
  TT_INVALID = 0,
  TT_CREATURE = 1,
  TT_PLANT = 2,
  TT_PLS = 3,
  TT_BUILDING = 4,
  TT_EFFECT = 5,
  TT_EVENT = 6,
  TT_DRONE = 7,
  TT_ETHEREAL = 8,
  TT_PROBE = 9,
};

// A handle of a world object: its index in its class's array of `kal` and its type. Resolving a
// handle needs the game state and lives with the thing tree.
struct __attribute__((packed)) ThingIDX {
  SWORD idx;
  ThingType ttype;

  SWORD operator=(Thing* t);
  // Defined with Thing (kal/world/thing.h), inline: the target clean-up compares every handle of
  // every thing.
  inline bool operator==(Thing* t) const;
  BBOOL Valid() const { return ttype != TT_INVALID; }
  void Invalidate() { ttype = TT_INVALID; }
  // The object, or null for a negative index, an index past its array or a type without an
  // array. Defined with Thing, inline.
  inline Thing* operator&() const;
  Creature* IsCreature() const;
  Plant* IsPlant() const;
  PlSpec* IsPls() const;
  Building* IsBuilding() const;
  Effect* IsEffect() const;
  Event* IsEvent() const;
  Ethereal* IsEthereal() const;
};
static_assert(sizeof(ThingIDX) == 3);

// Which things the handles kept by creatures and effects may name: a bit for each type and index.
// Every write of such a handle sets the bit of what it names; only the free of a thing clears its
// bit, and only after walking those handles. A free whose bit is clear has nothing to forget
// there, and does not walk the five hundred records. The record is not part of the game state:
// it only ever holds more names than there are, never fewer.
class HeldNames {
 public:
  void Note(const ThingIDX& h) {
    if (h.ttype < kTypes && UWORD(h.idx) < kIndices) bits_[h.ttype][UWORD(h.idx) >> 5] |= 1u << (h.idx & 31);
  }
  // False only when no kept handle names the thing.
  bool MayName(UBYTE type, SWORD idx) const {
    if (type >= kTypes || UWORD(idx) >= kIndices) return true;
    return (bits_[type][UWORD(idx) >> 5] >> (idx & 31)) & 1u;
  }
  void Forget(UBYTE type, SWORD idx) {
    if (type < kTypes && UWORD(idx) < kIndices) bits_[type][UWORD(idx) >> 5] &= ~(1u << (idx & 31));
  }

 private:
  static constexpr UWORD kTypes = 16, kIndices = 1024;
  ULONG bits_[kTypes][kIndices / 32] = {};
};
extern HeldNames heldNames;

// A handle kept by a creature or an effect (where a freed thing's handles are looked for): the
// same three bytes as a ThingIDX, whose every assignment is noted in `heldNames`.
struct __attribute__((packed)) HeldIDX : ThingIDX {
  HeldIDX() = default;
  HeldIDX(const HeldIDX&) = default;
  HeldIDX& operator=(const HeldIDX& o) { return *this = static_cast<const ThingIDX&>(o); }
  HeldIDX& operator=(const ThingIDX& o) {
    idx = o.idx;
    ttype = o.ttype;
    heldNames.Note(*this);
    return *this;
  }
  SWORD operator=(Thing* t) {
    const SWORD r = ThingIDX::operator=(t);
    heldNames.Note(*this);
    return r;
  }
};
static_assert(sizeof(HeldIDX) == 3);

// The value types sit in saved records and in unions, so they stay trivial.
static_assert(std::is_trivial_v<XY> && std::is_trivial_v<Vector> && std::is_trivial_v<ComponentVector> &&
              std::is_trivial_v<Point> && std::is_trivial_v<Normal> && std::is_trivial_v<ThingIDX>);

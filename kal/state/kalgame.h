// The single game-state object `kal` (class `KalGame`): players, planet, terrain morpher,
// Ethereal zones, the tile map and the fixed arrays of every kind of world object.
#pragma once
#include <cstddef>
#include <vector>
#include "LIBRARY7/GENERAL/lqtypes.h"
#include "kal/core/xy.h"
#include "kal/sim/player.h"
#include "kal/world/planet.h"
#include "kal/world/topomorph.h"
#include "kal/world/ezone.h"
#include "kal/state/eventhelp.h"
#include "kal/world/gridtile.h"
#include "kal/sim/creature.h"
#include "kal/sim/plant.h"
#include "kal/sim/plspec.h"
#include "kal/sim/building.h"
#include "kal/sim/effect.h"
#include "kal/sim/event.h"
#include "kal/sim/drone.h"
#include "kal/sim/ethereal.h"

// The save-format value: the size of the original game state, whatever sizeof says here.
constexpr ULONG KALGAME_CHECKSUM = 380790;

// What the game state tells the screens, the sound manager and the computer players (null: none).
struct GameStateHooks {
  void (*thingLeaving)(Thing* t) = nullptr;  // a pad showing t closes
  void (*gameReset)() = nullptr;             // the computer players' per-creature records
  void (*releaseAllocs)() = nullptr;         // the dead specialists' bodies go back to their loader
  void (*viewForget)(Thing* t) = nullptr;    // the map view drops t as its pick
  // The in-game screen's pads forget t as the target of an order still to be given.
  void (*interfaceForget)(Thing* t) = nullptr;
};
extern GameStateHooks gameStateHooks;

#pragma pack(push, 1)
// Everything from `checksum` to the end of `grid`: the raw first part of the save stream.
struct KalGameRaw {
  ULONG checksum;
  CBYTE saveName[16];
  Player players[NO_PLAYERS];
  Planet planet;
  TopoMorpher topoMorpher;
  EtherealZoneHandler ezHandler;
  EventHelp evHelp;
  SWORD numCreatures;
  SWORD numPlants;
  SWORD numEffects;
  SWORD numEvents;
  UBYTE numDrones;
  UBYTE numEthereals;
  SWORD plantToUpdate;
  UWORD etherealVisit;
  GridTile grid[MAP_TILES][MAP_TILES];
};
#pragma pack(pop)

static_assert(offsetof(KalGameRaw, saveName) == 4);
static_assert(offsetof(KalGameRaw, players) == 20);
static_assert(offsetof(KalGameRaw, planet) == 7096);
static_assert(offsetof(KalGameRaw, topoMorpher) == 7735);
static_assert(offsetof(KalGameRaw, ezHandler) == 12136);
static_assert(offsetof(KalGameRaw, evHelp) == 13354);
static_assert(offsetof(KalGameRaw, numCreatures) == 13504);
static_assert(offsetof(KalGameRaw, numDrones) == 13512);
static_assert(offsetof(KalGameRaw, plantToUpdate) == 13514);
static_assert(offsetof(KalGameRaw, etherealVisit) == 13516);
static_assert(offsetof(KalGameRaw, grid) == 13518);
static_assert(sizeof(KalGameRaw) == 275662);

class KalGame : public KalGameRaw {
 public:
  Creature creatures[MAX_CREATURES];
  Plant plants[MAX_PLANTS];
  PlSpec team[NO_PLAYERS][MAX_TEAM];
  Building buildings[NO_PLAYERS][MAX_BUILDINGS];
  Effect effects[MAX_EFFECTS];
  Event events[MAX_EVENTS];
  Drone drones[MAX_DRONES];
  Ethereal ethereals[MAX_ETHEREALS];
  // One past the highest slot of each player's buildings, of each player's team, of the drones and
  // of the Ethereals that has ever held a live record (set where a record becomes live, never
  // lowered): the slots beyond are all free, and the walks that only look at live records stop
  // there. Not part of the game's state.
  SWORD buildingSlotsUsed[NO_PLAYERS] = {};
  SWORD teamSlotsUsed[NO_PLAYERS] = {};
  SWORD droneSlotsUsed = 0;
  SWORD etherealSlotsUsed = 0;
  // Every effect record below this one is live: a new effect's free slot is looked for from here.
  // Lowered wherever an effect record becomes free. Not part of the game's state.
  SWORD effectsLiveBelow = 0;
  // Each effect record's priority in a full pool, that of its type, written with the type (see
  // EffectTypeField). Not part of the game's state.
  UBYTE effectPriorities[MAX_EFFECTS];

  static constexpr ULONG checksumValue = KALGAME_CHECKSUM;

  KalGame();
  KalGame(const KalGame&) = delete;
  KalGame& operator=(const KalGame&) = delete;

  // Saves to a file (or, with no name, sends to player `slot`); 0 on any failure, and then an
  // existing file of that name is left as it was.
  UBYTE Write(const char* fName, UBYTE slot);
  // The stream as a file holds it (sets checksum first).
  void WriteImage(std::vector<UBYTE>& out);
  // Loads a save from a file (or receives one from player `slot`); the running game is replaced
  // only when the whole stream is sound. 0 on failure, with the reason in LastError().
  UBYTE Read(const char* fName, UBYTE slot, SBYTE overlayPlayerNum = -1, Player* overlayPlayer = nullptr);
  // Loads a stream already in memory, with the same checks.
  UBYTE ReadFromMemory(const UBYTE* data, ULONG size, SBYTE overlayPlayerNum = -1,
                       Player* overlayPlayer = nullptr, BBOOL fromNetwork = 0);
  // The save name into intoBuffer (16 bytes), always terminated: a name that fills all 16
  // bytes loses its last character. 0 when the file cannot be opened or is too short.
  UBYTE ReadName(const char* fName, char* intoBuffer);
  static const char* LastError();

  void ResetGameAndControl();
  void FreeAllAllocs();
  void RemoveTargetReferencesTo(Thing* t);
  // The slot, among `count` records `stride` bytes apart from `first`, that `at` lies at the same
  // place in; -1 when it lies in none (a record outside the game state's arrays).
  static SLONG SlotAt(const void* at, const void* first, size_t stride, size_t count);
  // Notes that a record has become live: a building's, specialist's, drone's or Ethereal's slot
  // counts toward its slots used, whatever type it was given (records outside the game state's
  // arrays are passed over).
  void NoteLive(const Thing* t);
  // Notes that a record has become free: an effect slot below `effectsLiveBelow` lowers it.
  void NoteFreed(const Thing* t);
  // Invalidates every handle of a live record that names the thing.
  void ForgetHandlesTo(Thing& thing);
  void RegisterMapChangeWithThings();
  void ClearExplorationMapAndReshadeThings();
  void CheckForVictory();
  // This machine's own player has lost the level: its ending screen; in a network game this
  // machine leaves the session and its player is out of the game here.
  static void LocalPlayerLost();
  // Another machine's player is out of the game (lost, or gone to its win screen): every machine
  // marks it so on the same turn and, in a network game, stops waiting for that machine's turns.
  void PlayerLeft(UBYTE j);
  // Whether a person other than this machine's own player is still in the game, at a machine of
  // its own (computer players have none).
  BBOOL OtherPersonPlays() const;
  // Whether this machine's own player has reached the level's goal: the won notice, the Enter
  // key's win order and the win screen. It is read from the players' shared marks, so that nothing
  // of this machine's own goes into the saved or compared state.
  static BBOOL WonHere();
  void CompareAllGames();
  void Compare(KalGame& other);
};

extern KalGame kal;

// Whether the game is shared with other machines: a network game whose session holds more than
// this machine; over a serial link, which counts no machines, once the game runs, one in which the
// other machine's person still plays. A custom game alone in its session plays as on one machine,
// with the level's computer rivals; so does a game whose other machines' players have all left it.
bool PlayedWithOthers();

// ---- the ground under a point, asked by every moving thing on every step ----------------------

namespace ground {

// Interpolation over the tile's two triangles: a, b, c, d are the NW, NE, SE, SW corner values.
inline SLONG Interpolate(SLONG fx, SLONG fy, SLONG a, SLONG b, SLONG c, SLONG d) {
  if (fx < fy) return 2 * a + ((fy * (d - a) + fx * (c - d)) >> 7);
  return 2 * a + ((fx * (b - a) + fy * (c - b)) >> 7);
}
inline SLONG CornerShade(const GridTile& g) { return (SLONG(g.Shade) * g.explored) >> 6; }
inline SLONG ShadeFrom(SLONG v) {
  const SLONG s = (v - 7680) >> 8;
  if (s >= 48) return 64;
  const SLONG r = s + 16;
  return r < 0 ? 0 : r;
}

// The terrain at a point of water: shallows when any of the eight tiles around it is not water.
UBYTE WaterTerrainAt(XY loc);

}  // namespace ground

inline GridTile* XY::GridtileAt() const { return &kal.grid[(y >> 8) & MAP_MASK][(x >> 8) & MAP_MASK]; }

// The type of the tile whose corner is nearest the point, water beside land counting as shallows.
inline UBYTE XY::TerrainAt() const {
  const UBYTE t = kal.grid[((y + 128) >> 8) & MAP_MASK][((x + 128) >> 8) & MAP_MASK].Type();
  return t != TERRAIN_WATER ? t : ground::WaterTerrainAt(*this);
}

inline BBOOL XY::IsPassable(UBYTE impassableBits, Building* b, MovingThing* testingThing, const GridTile*& rated,
                            SLONG& clutter) const {
  if (impassableBits & (1u << TerrainAt())) return 0;
  // Only a foundation tile has a building at any point of it.
  GridTile* g = GridtileAt();
  if (g->IsFoundation()) return IsTilePassable(b, testingThing, rated, clutter);
  if (g != rated) {
    clutter = g->ClutterRating(testingThing);
    rated = g;
  }
  return clutter < 10;
}

inline SLONG XY::AltAt() const {
  const SLONG tx = (x >> 8) & MAP_MASK, ty = (y >> 8) & MAP_MASK, tx1 = (tx + 1) & MAP_MASK;
  const GridTile* row0 = kal.grid[ty];
  const GridTile* row1 = kal.grid[(ty + 1) & MAP_MASK];
  return ground::Interpolate(x & 255, y & 255, row0[tx].Alt, row0[tx1].Alt, row1[tx1].Alt, row1[tx].Alt);
}

inline ULONG XY::SquareTrueRangeTo(XY xy) const { return SquareTrueRangeTo(xy, AltAt(), xy.AltAt()); }
inline ULONG XY::TrueRangeTo(XY xy) const { return TrueRangeTo(xy, AltAt(), xy.AltAt()); }
inline void XY::AngleVectorTo(XY xy, Vector& vec) const { AngleVectorTo(xy, vec, AltAt(), xy.AltAt()); }
inline GridTile* Thing::Tile() const { return loc.GridtileAt(); }

// Each triangle of the tile takes three corners: the NW and SE ones and the one on its side, NE
// above the diagonal, SW below it. Interpolate's two cases are one formula over that corner, with
// the offsets along and across the diagonal swapped below it: only three corners are read, and
// the height and the shade share the choice.
[[gnu::always_inline]] inline GroundPoint XY::GroundAt() const {
  const SLONG tx = (x >> 8) & MAP_MASK, ty = (y >> 8) & MAP_MASK, tx1 = (tx + 1) & MAP_MASK;
  const GridTile* row0 = kal.grid[ty];
  const GridTile* row1 = kal.grid[(ty + 1) & MAP_MASK];
  const SLONG fx = x & 255, fy = y & 255;
  const bool below = fx < fy;
  const GridTile &a = row0[tx], &c = row1[tx1], &side = below ? row1[tx] : row0[tx1];
  const SLONG along = below ? fy : fx, across = below ? fx : fy;
  const SLONG aAlt = a.Alt, sAlt = side.Alt, cAlt = c.Alt;
  const SLONG h = 2 * aAlt + ((along * (sAlt - aAlt) + across * (cAlt - sAlt)) >> 7);
  using ground::CornerShade;
  const SLONG aSh = CornerShade(a), sSh = CornerShade(side), cSh = CornerShade(c);
  const SLONG v = 2 * aSh + ((along * (sSh - aSh) + across * (cSh - sSh)) >> 7);
  return GroundPoint{h, UBYTE(ground::ShadeFrom(v))};
}

inline void XY::EverythingAt(SLONG& alt, UBYTE& shade) const {
  const GroundPoint g = GroundAt();
  alt = g.alt;
  shade = g.shade;
}

// A flat world for the Ethereal zone tests: zones placed by hand, the effects the zones ask for
// recorded, the narrations read from the sound manager's queue of speech lines, zone markers made as real effects so that they can be found and freed.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>
#include "kal/core/config.h"
#include "kal/core/control.h"
#include "kal/world/ezone.h"
#include "kal/state/kalgame.h"
#include "kal/core/random.h"
#include "tests/kal/world/fixtures.h"
#include "kal/screens/ifcbase.h"
#include "kal/sound/soundmanager.h"

namespace ezfix {


// One effect the zones asked for, with the generator's seed at that moment.
struct Made {
  UBYTE type;
  XY loc;
  SLONG alt;
  Vector v;
  SWORD time;
  UBYTE owner;
  SBYTE fullDelay;
  UWORD seed;
};

inline std::vector<Made> made;

inline Effect* RecordEffect(UBYTE type, XY loc, SLONG alt, const Vector& v, SWORD time, UBYTE owner, SBYTE fullDelay,
                            Thing* creator) {
  made.push_back(Made{type, loc, alt, v, time, owner, fullDelay, control.Seed});
  if (type != EF_ZONEMARKER) return nullptr;
  Effect* e = fixtures::PlaceEffect(loc, type);
  if (e) e->pixCount = time;
  return e;
}

// The narrations the zones asked the sound manager for, oldest first: the lines waiting for the
// speech buffer (nothing plays them in these tests).
inline std::vector<std::string> Narrations() {
  std::vector<std::string> out;
  for (UBYTE i = 0; i < snd.bufferQueue.size; ++i) out.push_back(snd.bufferQueue.names[(snd.bufferQueue.first + i) & 3]);
  return out;
}

// The generator steps seed := seed * 0xE62D (16 bits); this undoes one step.
inline UWORD SeedBefore(UWORD seed) {
  ULONG inverse = 0xE62D;  // Newton's step doubles the correct low bits each time
  for (int i = 0; i < 4; ++i) inverse = (inverse * (2u - 0xE62Du * inverse)) & 0xFFFF;
  return UWORD(ULONG(seed) * inverse);
}

// The value a draw of range n gave when it left the generator at `seed`.
inline SLONG DrawnWith(UWORD seed, SLONG n) { return SLONG((seed >> 8) & 0x7FFF) % n; }

class ZoneTest : public ::testing::Test {
 protected:
  static constexpr SWORD GROUND = 1024;  // corner Alt; the ground height is twice it
  static constexpr SWORD LIGHT = 4000;   // corner Shade before any zone light

  void SetUp() override {
    fixtures::ResetWorld(1);
    fixtures::FlatLand(GROUND);
    for (auto& row : kal.grid)
      for (GridTile& g : row) {
        g.Shade = LIGHT;
        g.explored = 0;
      }
    std::memset(static_cast<void*>(&kal.ezHandler), 0, sizeof kal.ezHandler);
    std::memset(static_cast<void*>(&kal.evHelp), 0, sizeof kal.evHelp);
    kal.etherealVisit = 0;
    savedScratch_ = scratch;
    scratch = scratchBuffer_;
    std::memcpy(savedInstallDir_, config.installDir, sizeof savedInstallDir_);
    std::memset(config.installDir, 0, sizeof config.installDir);
    currentIFC = nullptr;
    IFCBase::plugIn = IFCBase::pullOut = nullptr;
    made.clear();
    snd.Reset();
    keptHooks_ = ezHooks;
    ezHooks.createEffect = RecordEffect;
  }

  void TearDown() override {
    ezHooks = keptHooks_;
    snd.Reset();
    scratch = savedScratch_;
    std::memcpy(config.installDir, savedInstallDir_, sizeof savedInstallDir_);
    IFCBase::plugIn = IFCBase::pullOut = nullptr;
    currentIFC = nullptr;
  }

  // An active zone in the next slot, watched by one probe, leading nowhere.
  EtherealZone& AddZone(UBYTE type, XY at, SLONG range, SLONG points) {
    EtherealZoneHandler& h = kal.ezHandler;
    EtherealZone& z = h.eZones[h.numZones];
    h.numZones = UBYTE(h.numZones + 1);
    z.loc = at;
    z.type = type;
    z.linkTo = -1;
    z.range = range;
    z.totalPoints = points;
    z.pointsRemaining = points;
    z.etherealsWatching = 1;
    return z;
  }

  // One zone step on turn t.
  void StepOn(ULONG t) {
    control.Turn = t;
    kal.ezHandler.Update();
  }

  Creature* CreatureOf(UBYTE player, UBYTE species, XY at) {
    Creature* c = fixtures::PlaceCreature(at, player);
    c->species = species;
    return c;
  }

  Plant* PlantOf(UBYTE player, UBYTE species, XY at) {
    Plant* p = fixtures::PlacePlant(at);
    p->player = player;
    p->species = species;
    return p;
  }

  // A built, powered observatory, counted by its base.
  Building* Observatory(UBYTE player, XY at) {
    Building* b = fixtures::PlaceBuilding(player, BCID_OBSERVATORY, at);
    b->flags = UWORD(b->flags | BF_POWERED);
    kal.players[player].theBase.builtStuff[BCID_OBSERVATORY] += 1;
    return b;
  }

  std::vector<Made> Sparkles() const {
    std::vector<Made> out;
    for (const Made& m : made)
      if (m.type == EF_SPARKLE) out.push_back(m);
    return out;
  }
  std::vector<Made> Markers() const {
    std::vector<Made> out;
    for (const Made& m : made)
      if (m.type == EF_ZONEMARKER) out.push_back(m);
    return out;
  }

  // Live zone-marker effects in the pool, as zone numbers in slot order.
  static std::vector<SLONG> MarkersStanding() {
    std::vector<SLONG> out;
    for (const Effect& e : kal.effects)
      if (e.Valid() && e.type == EF_ZONEMARKER) out.push_back(e.pixCount);
    return out;
  }

  // Draws made by the zone code itself since the last MarkDraws (other modules draw for the
  // sparkles they make; those are theirs to count).
  void MarkDraws() {
    RndResetRing();
    drawMark_ = control.RndCount;
  }
  ULONG ZoneDraws() {
    const ULONG n = control.RndCount - drawMark_;
    EXPECT_LE(n, ULONG(RND_RING_SIZE)) << "too many draws for the ring to tell apart";
    ULONG mine = 0;
    for (ULONG i = 0; i < n && i < RND_RING_SIZE; ++i) {
      const std::string f = debugFile[i] ? debugFile[i] : "";
      const std::string own = "kal/world/ezone.cpp";
      if (f.size() >= own.size() && f.compare(f.size() - own.size(), own.size(), own) == 0) ++mine;
    }
    return mine;
  }

  UBYTE scratchBuffer_[SCRATCH_SIZE] = {};
  UBYTE* savedScratch_ = nullptr;
  EtherealZoneHooks keptHooks_{};
  CBYTE savedInstallDir_[128] = {};
  ULONG drawMark_ = 0;
};

}  // namespace ezfix

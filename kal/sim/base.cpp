// A player's base `TheBase`: its building slots, centre, goop accounting and the questions the
// specialists, creatures, screens and computer players ask of it.
#include <cstdio>

#include "kal/core/config.h"
#include "kal/core/control.h"
#include "kal/state/kalgame.h"
#include "kal/sim/base.h"
#include "SOUNDLIB/sound.h"
#include "kal/sound/soundmanager.h"

namespace {

// player & 3 selects one of the four rows of building slots.
Building* Slots(UBYTE player) { return kal.buildings[player & 3]; }

SLONG CountValid(UBYTE player) {
  SLONG n = 0;
  for (SLONG i = 0; i < MAX_BUILDINGS; ++i) n += Slots(player)[i].Valid() ? 1 : 0;
  return n;
}

// A building needs work when it is damaged, or when an upgrade is under way and IsUpgradeOK holds.
BBOOL NeedsWork(Building& b) { return b.IsDamaged() || (b.IsBeingUpgraded() && b.IsUpgradeOK()); }

}  // namespace

// Takes the first free slot and returns null when the count or the slots are full. The tile link,
// the count and the centre are updated before the count is checked against the valid slots.
Building* TheBase::AddNewBuilding(UBYTE type, XY xy) {
  KALASSERT(type < MAX_BUILDINGTYPES, "type < MAX_BUILDINGTYPES");
  if (numBuildings >= MAX_BUILDINGS) return nullptr;
  Building* b = nullptr;
  for (SLONG i = 0; i < MAX_BUILDINGS; ++i)
    if (!Slots(player)[i].Valid()) {
      b = &Slots(player)[i];
      break;
    }
  if (b == nullptr) return nullptr;
  b->Init(player, type, xy);
  xy.GridtileAt()->Add(b);
  numBuildings = SBYTE(numBuildings + 1);
  ComputeCenter();
  const SLONG count = CountValid(player);
  if (count != numBuildings) {
    std::printf("ERROR AddNewBuilding() player=%d\n", int(player));
    std::fflush(stdout);
  }
  KALASSERT(count == numBuildings, "count == numBuildings");
  return b;
}

void TheBase::RemoveBuilding(UBYTE idx) {
  // idx is a global index of player times MAX_BUILDINGS plus slot. For example, player 2 with idx
  // 2 * MAX_BUILDINGS + 5 frees slot 5.
  const SLONG slot = SLONG(idx) - SLONG(player) * MAX_BUILDINGS;
  KALASSERT(slot >= 0 && slot < MAX_BUILDINGS, "idx < MAX_BUILDINGS");
  Slots(player)[slot].Invalidate();
  numBuildings = SBYTE(numBuildings - 1);
  KALASSERT(CountValid(player) == numBuildings, "count == numBuildings");
  ComputeCenter();
}

void TheBase::ComputeCenter() {
  SLONG n = 0, sx = 0, sy = 0;
  for (SLONG i = 0; i < MAX_BUILDINGS; ++i) {
    const Building& b = Slots(player)[i];
    if (!b.Valid()) continue;
    // Positions are truncated to tile numbers, so the centre lands on a tile corner. For example,
    // tiles 10 and 13 average to 11, giving x 2816.
    sx += UWORD(b.loc.x) / 256;
    sy += UWORD(b.loc.y) / 256;
    ++n;
  }
  // With no buildings the old centre stays.
  if (n == 0) return;
  center = XY((sx / n) * 256, (sy / n) * 256);
}

void TheBase::StartFoundation(BuilderIFC& b, XY loc) {
  // A type outside the table takes the turret's size.
  const UBYTE type = UBYTE(b.object) < MAX_BUILDINGTYPES ? UBYTE(b.object) : UBYTE(BCID_TURRET);
  const UBYTE size = foundationSizes[type];
  loc.SetFoundation(size);
  b.saveOriginalTgt = size == 2 ? loc.BaseTile() : loc.CenterFrom();
  b.phase = 0;
  if (size == 1) {
    b.foundationAlt = loc.GridtileAt()->AverageTile();
    return;
  }
  const XY ul = loc.FoundationUpperLeft(size);
  const SLONG tx = ul.x >> 8, ty = ul.y >> 8;
  auto alt = [&](SLONG i, SLONG j) -> SLONG { return kal.grid[(ty + j) & MAP_MASK][(tx + i) & MAP_MASK].Alt; };
  SLONG sum = 0;
  if (size == 2) {
    // For size 2 the altitude is the mean of the 8 border entries of a 3 by 3 block from the
    // upper-left; the shift by 3 divides by 8.
    static const SBYTE rim[8][2] = {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}};
    for (const auto& r : rim) sum += alt(r[0], r[1]);
    b.foundationAlt = SWORD(sum >> 3);
  } else {
    // For larger sizes the border of a 4 by 4 block has 12 entries, so the sum is divided by 12.
    for (SLONG j = 0; j <= 3; ++j)
      for (SLONG i = 0; i <= 3; ++i)
        if (i == 0 || j == 0 || i == 3 || j == 3) sum += alt(i, j);
    b.foundationAlt = SWORD(sum / 12);
  }
}

BBOOL TheBase::IsBuildable(UBYTE t) {
  if (t >= MAX_BUILDINGTYPES) return 0;
  if (kal.players[player & 3].techLevel < buildingTech[t][0]) return 0;
  const UBYTE need = buildingNeeds[t];
  // An entry of 255 means no prerequisite. Otherwise the prerequisite must be built, or this type
  // must have been built before.
  if (need == 255) return 1;
  if (need < MAX_BUILDINGTYPES && builtStuff[need] > 0) return 1;
  return (buildingTypesBuilt & (1u << t)) != 0;
}

BBOOL TheBase::IsUpgradable(UBYTE t, UBYTE stage) {
  // stage indexes buildingTech, so it must be 0 to 2. The three types named next are never
  // upgradable, and any upgrade needs a sawmill.
  if (stage > 2 || t >= MAX_BUILDINGTYPES) return 0;
  if (t == BCID_OPERATIONS || t == BCID_MINE || t == BCID_GOOPVAT) return 0;
  if (builtStuff[BCID_SAWMILL] == 0) return 0;
  return kal.players[player & 3].techLevel >= buildingTech[t][stage];
}

BBOOL TheBase::IsAnyBuildingNeedingWork(BBOOL build) {
  if (!build) return 0;
  for (SLONG i = 0; i < MAX_BUILDINGS; ++i) {
    Building& b = Slots(player)[i];
    if (b.Valid() && NeedsWork(b)) return 1;
  }
  return 0;
}

Building* TheBase::NearestBuildingNeedingWork(XY xy, BBOOL build) {
  if (!build) return nullptr;
  Building* best = nullptr;
  ULONG bestRange = 0;
  for (SLONG i = 0; i < MAX_BUILDINGS; ++i) {
    Building& b = Slots(player)[i];
    if (!b.Valid() || !NeedsWork(b)) continue;
    const ULONG r = xy.SquareTrueRangeTo(b.loc);
    // The nearest building is chosen by squared distance; on ties the lower slot stays.
    if (best == nullptr || r < bestRange) best = &b, bestRange = r;
  }
  return best;
}

Building* TheBase::NearestBuilding(XY xy, ULONG type, UWORD flags) {
  Building* best = nullptr;
  ULONG bestRange = 0;
  for (SLONG i = 0; i < MAX_BUILDINGS; ++i) {
    Building& b = Slots(player)[i];
    // type is a bit mask of building types. flags is a set of conditions that must all hold: 0x04
    // powered, 0x08 a sawmill holding wood, 0x10 built, 0x20 functional. For example, 0x14 asks
    // for powered and built. Any other bit in flags makes nothing match.
    if (!b.Valid() || b.type >= 32 || (type & (1u << b.type)) == 0) continue;
    UWORD cond = 0;
    if ((flags & 0x04) && b.IsPowered()) cond |= 0x04;
    if ((flags & 0x08) && b.type == BCID_SAWMILL && b.Wood() > 0) cond |= 0x08;
    if ((flags & 0x10) && b.IsBuilt()) cond |= 0x10;
    if ((flags & 0x20) && b.IsFunctional()) cond |= 0x20;
    if (cond != flags) continue;
    const ULONG r = xy.SquareTrueRangeTo(b.loc);
    if (best == nullptr || r < bestRange) best = &b, bestRange = r;
  }
  return best;
}

Building* TheBase::NearestAnyBuilding(XY xy, ULONG type, UWORD flags, SBYTE excludePlayer) {
  Building* best = nullptr;
  ULONG bestRange = 0;
  for (SLONG p = 0; p < control.NoPlayers && p < NO_PLAYERS; ++p) {
    if (p == excludePlayer) continue;
    for (SLONG i = 0; i < MAX_BUILDINGS; ++i) {
      Building& b = kal.buildings[p][i];
      if (!b.Valid() || b.type >= 32 || (type & (1u << b.type)) == 0) continue;
      // Only the power bit of flags is checked across players; the other bits are ignored.
      const UWORD cond = ((flags & 0x04) && b.IsPowered()) ? 0x04 : 0;
      if (cond != (flags & 0x04)) continue;
      const ULONG r = xy.SquareTrueRangeTo(b.loc);
      if (best == nullptr || r < bestRange) best = &b, bestRange = r;
    }
  }
  return best;
}

BBOOL TheBase::InPowerStationRange(XY xy) {
  for (SLONG i = 0; i < MAX_BUILDINGS; ++i) {
    Building& b = Slots(player)[i];
    if (!b.Valid() || b.type != BCID_POWERSTATION || !b.IsBuilt()) continue;
    const ULONG r = b.PowerStationRange();
    if (b.loc.SquareRangeTo(xy) <= r * r) return 1;
  }
  return 0;
}

Building* TheBase::JumpToNextPowerStation(Building* b) {
  SLONG slot = SLONG(b - Slots(player));
  KALASSERT(slot >= 0 && slot < MAX_BUILDINGS, "b < &kal.buildings[player][MAX_BUILDINGS]");
  for (SLONG n = 0; n < MAX_BUILDINGS; ++n) {
    // The search starts at the slot after b and wraps around. After MAX_BUILDINGS steps it reaches
    // b itself, so a lone power station returns itself.
    slot = (slot + 1) % MAX_BUILDINGS;
    Building& c = Slots(player)[slot];
    if (c.Valid() && c.type == BCID_POWERSTATION) return &c;
  }
  return nullptr;
}

void TheBase::ComputeGoopCapacity() {
  ULONG cap = 0;
  UBYTE best = 0;
  SLONG seen = 0;
  // The loop stops once numBuildings valid slots have been seen. The best stage among functional
  // gene labs goes to the player's grid.
  for (SLONG i = 0; i < MAX_BUILDINGS && seen < numBuildings; ++i) {
    Building& b = Slots(player)[i];
    if (!b.Valid()) continue;
    ++seen;
    cap += ULONG(b.MaxGoopStorage());
    if (b.type == BCID_GENELAB && b.IsFunctional() && b.stage > best) best = b.stage;
  }
  goopCapacity = cap;
  kal.players[player & 3].grid.bestGenelabStage = best;
}

void TheBase::StoreGoopInBuildings() {
  SLONG left = goop;
  SLONG seen = 0;
  // Goop fills storage buildings in slot order. For example, 900 goop with a farm holding 500 and
  // a vat holding 300 stores 500 and 300, and 100 is left over.
  for (SLONG i = 0; i < MAX_BUILDINGS && seen < numBuildings; ++i) {
    Building& b = Slots(player)[i];
    if (!b.Valid()) continue;
    ++seen;
    if (!IsAGoopStorage(b.type)) continue;
    const SLONG room = b.MaxGoopStorage();
    if (room > 0 && left > 0) {
      const SLONG put = room < left ? room : left;
      b.StoredGoop() = put;
      left -= put;
    } else if (!b.IsBeingWrecked()) {
      // An empty storage building is set to 0, unless it is being wrecked.
      b.StoredGoop() = 0;
    }
  }
  if (left > 0) {
    // Goop beyond all storage is lost. The speech plays for the local player while the status
    // equals 1000.
    goop -= left;
    if (status[STATUS_LOW_STORAGE] == 0) status[STATUS_LOW_STORAGE] = 1000;
    if (status[STATUS_LOW_STORAGE] == 1000 && player == localPlayer)
      snd.Sound(player, config.InstalledFile("speech\\narr063.wav"), BSM_QUEUED);
  }
}

BBOOL TheBase::AddGoop(ULONG n) {
  // Signed: a base whose goop has gone negative gains n rather than being set to capacity.
  if (int64_t(goop) + int64_t(n) < int64_t(goopCapacity)) {
    // For example, with goop 900 and capacity 1000, adding 50 gives 950 and returns 0, while
    // adding 100 reaches the capacity, sets 1000 and returns 1.
    goop = SLONG(goop + SLONG(n));
    return 0;
  }
  goop = SLONG(goopCapacity);
  return 1;
}

void TheBase::UseGoop(SLONG n) {
  // Starting goop is spent first. For example, with 100 starting goop, a cost of 250 empties it
  // and takes 150 from goop.
  if (startingGoop >= n) {
    startingGoop -= n;
  } else {
    const SLONG rest = n - (startingGoop > 0 ? startingGoop : 0);
    if (startingGoop > 0) startingGoop = 0;
    goop -= rest;
  }
  // Computer players never stay at 1000 goop or below.
  if (kal.players[player & 3].computer && Goop() <= 1000) goop = 1000;
}

// ---- shared helpers of the building, effect, drone and Ethereal modules -------------------------

TileThings::TileThings(GridTile* g) {
  if (g == nullptr) return;
  ThingIDX h = g->things;
  // At most MAX things are copied; the walk stops at the first thing that is not valid.
  while (h.Valid() && n < MAX) {
    Thing* x = &h;
    if (x == nullptr || !x->Valid()) break;
    t[n++] = x;
    h = x->next;
  }
}


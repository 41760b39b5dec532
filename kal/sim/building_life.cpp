// A building's life: founding, building and upgrading, damage and destruction, demolition orders,
// switching off, and freeing its slot.
#include <cstdio>
#include "kal/state/screenhooks.h"

#include "kal/core/config.h"
#include "kal/core/control.h"
#include "kal/state/kalgame.h"
#include "kal/core/random.h"
#include "kal/sim/base.h"
#include "kal/world/planet.h"
#include "SOUNDLIB/sound.h"
#include "kal/sound/soundmanager.h"

TheBase& Building::OwnerBase() { return kal.players[player & 3].theBase; }

SLONG Building::MaxGoopStorage() const {
  if (IsBusted() || IsWrecking()) return 0;
  switch (type) {
    case BCID_FARM: return 400 * (stage + 1);
    case BCID_MINE: return 600;
    case BCID_GOOPVAT: return 500 * (stage + 1);
    default: return 0;
  }
}

void Building::InitArray() {
  for (SLONG p = 0; p < NO_PLAYERS; ++p)
    for (SLONG i = 0; i < MAX_BUILDINGS; ++i) {
      Building& b = kal.buildings[p][i];
      b.Invalidate();
      b.idx = SWORD(p * MAX_BUILDINGS + i);
    }
}

void Building::Init(UBYTE plyr, UBYTE t, XY xy) {
  const SWORD index = SWORD((plyr & 3) * MAX_BUILDINGS + (this - kal.buildings[plyr & 3]));
  Thing::Init(TT_BUILDING, xy, plyr, index);
  build = 0;
  stage = 0;
  buildToStage = 0;
  mode = 0;
  type = t;
  flags = 0;
  geneComplete = 0;
  // A reused slot starts from nothing of its last building.
  damageWobble = 0;
  reload = 0;
  angle = 0;
  power = 0;
  addPower = 0;
  creatureMade = -1;
  mMs.delta = 0;
  tflags |= TF_VIEW1;
  thingTgt.Invalidate();
  if (t == BCID_SHIELD) mode = 4;
  Resync();
}

BBOOL Building::Build(UWORD buildPts, BBOOL full) {
  const SWORD max = buildingBMax[type][buildToStage];
  if (full) {
    build = max;
    stage = buildToStage;
    flags = UWORD(flags & ~(BF_BUSTED | BF_DISABLED));
    tflags |= TF_VIEW1;
  } else {
    build = SWORD(build + buildPts);
    if (stage == buildToStage && build > max / 3) {
      flags = UWORD(flags & ~(BF_BUSTED | BF_DISABLED));
      OwnerBase().ComputeGoopCapacity();
      tflags |= TF_VIEW1;
    }
  }
  if (build >= max) {
    FinishBuilding();
    return 1;
  }
  return 0;
}

void Building::FinishBuilding() {
  const BBOOL wasBuilt = IsBuilt();
  const BBOOL counted = CompletedOnce();
  if (type != BCID_GOOPVAT && type != BCID_SOLAR && type != BCID_WIND && !wasBuilt)
    Sound(S_POWERON, 2, 0, 127, ULONG(115 - 15 * foundationSizes[type]));
  stage = buildToStage;
  build = buildingBMax[type][stage];
  flags = UWORD((flags | BF_BUILT) & ~BF_BUSTED);
  mMs.current = 0;
  tflags |= TF_VIEW1;
  TheBase& base = OwnerBase();
  // The count is of standing completed buildings: a building is counted once, when it first
  // completes a stage (a foundation's first stage, or a level's busted building once repaired).
  if (!counted) {
    base.builtStuff[type] = UBYTE(base.builtStuff[type] + 1);
    base.buildingTypesBuilt |= UWORD(1u << type);
  }
  power = 200;
  if (IsUpgradeOK()) {
    if (PlSpec* p = thingTgt.IsPls()) {
      p->Speech(17, 1);
      p->AbortSpecial(1);
    }
  }
  base.ComputeGoopCapacity();
  // A first sawmill brings up the help on upgrading buildings, whoever owns it: every machine
  // finishes the building on the same turn and logs it alike, and the log is saved with the game.
  if (type == BCID_SAWMILL && stage == 0 && control.Flags.Has(GF_GAME_START) && !editorMode)
    kal.evHelp.Log(EVH_UPGRADE);
  if (type == BCID_OBSERVATORY) mMs.fullDelay = 3;
  if (type == BCID_MINE) flags = UWORD(flags & ~BF_MINED_OUT);
  // The build menu on the local player's screen offers what the new building makes buildable.
  if (player == localPlayer && screenHooks.buildingFinished) screenHooks.buildingFinished();
  Creature::VoidPlTarget(this, 1);
}

void Building::UserUpgrade() {
  // Started once, and only towards a stage the tables hold and the base may reach: an architect
  // who arrives after another began the upgrade, or after the last sawmill fell, starts none.
  if (IsBeingUpgraded() || !OwnerBase().IsUpgradable(type, UBYTE(stage + 1))) return;
  flags = UWORD(flags & ~BF_BUILT);
  tflags |= TF_VIEW1;
  buildToStage = UBYTE(buildToStage + 1);
}

BBOOL Building::Covers(XY at) const {
  const UBYTE size = FoundationSize();
  const XY first = loc.FoundationSiteAt(size).FoundationUpperLeft(size);
  const SLONG dx = ((at.x >> 8) - (first.x >> 8)) & MAP_MASK, dy = ((at.y >> 8) - (first.y >> 8)) & MAP_MASK;
  return dx < size && dy < size;
}

BBOOL Building::IsUpgradable() {
  if (IsBeingUpgraded() && !IsUpgradeOK()) return 1;
  if (!IsBuilt()) return 0;
  return OwnerBase().IsUpgradable(type, UBYTE(stage + 1));
}

void Building::StartWreck(PlSpec* p) {
  if (p != nullptr)
    thingTgt = p;
  else
    thingTgt.Invalidate();
  flags |= BF_WRECKING;
  WreckScale() = 256;
}

void Building::DisableBuilding() {
  OwnerBase().ComputeGoopCapacity();
  if (type == BCID_GENELAB) geneComplete = 0;
  if (type == BCID_SHIELD) {
    if (control.Flags.Has(GF_GAME_START)) {
      Event::Create(EV_SHIELDARCDOWN, loc, player, this);
      Event::Create(EV_SHIELDARCDOWN, loc, player, this);
    }
    mode = 4;
  }
}

void Building::StopAnyContinuousSound() {
  if (type == BCID_TURRET || type == BCID_SOLAR || type == BCID_OBSERVATORY) StopSound(S_MOTOR);
  if (type == BCID_SAWMILL || type == BCID_MINE) StopSound(S_MOTORON);
}

Creature* Building::GeneLabMadeCreature(UBYTE& failed) {
  KALASSERT(type == BCID_GENELAB, "type == BCID_GENELAB");
  if (creatureMade == GENELAB_FAILED) {
    failed = 1;
    creatureMade = -1;
    return nullptr;
  }
  failed = 0;
  if (creatureMade < 0 || creatureMade >= MAX_CREATURES) return nullptr;
  const SWORD made = creatureMade;
  creatureMade = -1;
  return &kal.creatures[made];
}

namespace {

// A piece of debris thrown off a building: three draws for its flight, one for its kind.
void ThrowDebris(XY at, SLONG alt, UBYTE owner) {
  const SLONG len = 5120 + 64 * rnd(80);
  const SLONG az = rnd(320) - 160;
  const SLONG ang = rnd(2045);
  const UBYTE kind = UBYTE(EF_DEBRIS_1 + rnd(5));
  Effect::Create(kind, at, alt, Vector(ang, az, len), 80, owner, 0, nullptr);
}

}  // namespace

BBOOL Building::Damage(SLONG hits, Thing* attacker) {
  TheBase& base = OwnerBase();
  if (base.status[STATUS_UNDER_ATTACK] == 0) base.status[STATUS_UNDER_ATTACK] = 1000;
  base.status[STATUS_ALARM] = 100;
  if (hits < build) {
    build = SWORD(build - hits);
    if (build < buildingBMax[type][stage] / 3) {
      SetBusted();
      tflags |= TF_VIEW1;
      DisableBuilding();
    }
    if (rnd(30) < hits) ThrowDebris(loc, baseAlt, player);
    damageWobble = 11;
    return 0;
  }
  StopAnyContinuousSound();
  if (type == BCID_GENELAB || type == BCID_TURRET || type == BCID_POWERSTATION || type == BCID_NUCLEAR)
    Event::Create(EV_BIG_BANG, loc, WILD_PLAYER, nullptr);
  const XY at = loc;
  const SLONG alt = baseAlt;
  Effect::Create(EF_SMOKE, at, alt, Vector(0, 0, 0), 200, player, 0, nullptr);
  char name[32];
  std::snprintf(name, sizeof name, "speech\\narr%03d.wav", int(buildingDestroyedIndices[type] + stage));
  snd.Sound(player, config.InstalledFile(name), BSM_QUEUED);
  const UBYTE size = foundationSizes[type];
  const UBYTE owner = player;
  Free();
  // The storage it held is gone with it.
  kal.players[owner & 3].theBase.ComputeGoopCapacity();
  if (size > 1) kal.topoMorpher.Crater(at, UBYTE(size - 2));
  for (SLONG i = 0; i < 3 * size; ++i) ThrowDebris(at, alt, owner);
  Effect::Create(EF_EXPLOSION_6, at, alt, Vector(0, 0, 0), 0, WILD_PLAYER, 0, nullptr);
  return 1;
}

void Building::Free() {
  TheBase& base = OwnerBase();
  const UBYTE t = type < MAX_BUILDINGTYPES ? type : UBYTE(BCID_TURRET);
  loc.ClearFoundation(foundationSizes[t]);
  // Only a building that completed its first stage was ever counted.
  if (CompletedOnce() && base.builtStuff[t] > 0) base.builtStuff[t] = UBYTE(base.builtStuff[t] - 1);
  if (t == BCID_FARM) (loc + XY(-256, 0)).GridtileAt()->ClearAtDropOff(1);
  if (t == BCID_SAWMILL) (loc + XY(-256, 0)).GridtileAt()->ClearAtDropOff(0);
  // While a vat is demolished its goop field holds the shrinking scale, which is no goop.
  if (t == BCID_GOOPVAT && !IsWrecking()) base.goop -= StoredGoop();
  GridTile* g = Tile();
  if (g->IsThingHere(*this)) g->Remove(this);
  kal.RemoveTargetReferencesTo(this);
  base.RemoveBuilding(UBYTE(idx));
}

// ---- level buildings ---------------------------------------------------------------------------

// Planet generation places the level's buildings through the base and building operations.
void HookLevelBuildings() {
  planetHooks.freeBuilding = [](Building* b) {
    const UBYTE owner = b->player;
    b->Free();
    kal.players[owner & 3].theBase.ComputeGoopCapacity();
  };
  planetHooks.startFoundation = [](TheBase& base, UBYTE type, XY site) -> SWORD {
    BuilderIFC b{};
    b.object = SBYTE(type);
    base.StartFoundation(b, site);
    return b.foundationAlt;
  };
  planetHooks.addNewBuilding = [](TheBase& base, UBYTE type, XY xy) { return base.AddNewBuilding(type, xy); };
  planetHooks.finishBuilding = [](Building* b) { b->FinishBuilding(); };
  planetHooks.disableBuilding = [](Building* b) { b->DisableBuilding(); };
}

// Every building's turn: the pass over the players' bases, the common part (wrecking, power drain,
// sprite rows), the power network of distributors, generators and sparks, and each type's work.
#include <cstdio>

#include "kal/display/mapdisplay.h"
#include "kal/core/config.h"
#include "kal/core/control.h"
#include "kal/state/kalgame.h"
#include "kal/core/random.h"
#include "kal/sim/base.h"
#include "kal/sim/building_scans.h"
#include "kal/world/geometry.h"
#include "SOUNDLIB/sound.h"
#include "kal/sound/soundmanager.h"

// The fewest frames each type's working animation must hold for the work phases its turn counts
// on (a bank may hold more; the building steps over the frames its own bank has).
const UBYTE buildingAnimFrames[MAX_BUILDINGTYPES] = {8, 16, 10, 8, 8, 8, 8, 8, 8, 8, 8, 18, 8, 13};

namespace {

void AnimOff(Building& b) { b.mMs.delta = 0; }

// The power distributor's or generator's share sent as a spark to a receiver.
void SendSpark(Building& from, Building& to, SLONG share) {
  const Vector v(from.loc.DirTo(to.loc), 512, 2048);
  Effect* e = Effect::Create(EF_SPARK, from.loc, from.baseAlt + 512, v, 0, from.player, 0, nullptr);
  if (e == nullptr) return;
  e->power = UBYTE(share < 255 ? share : 255);
  e->thing = &to;
}

// Marks the receivers that pass `take`, then sends each in slot order its share of `total`.
template <typename F>
SLONG ShareOut(Building& from, SLONG total, BBOOL skipZero, F take) {
  Building* row = kal.buildings[from.player & 3];
  SLONG m = 0;
  for (SLONG i = 0; i < MAX_BUILDINGS; ++i)
    if (row[i].Valid() && take(row[i])) {
      row[i].flags |= BF_POWER_SHARE;
      ++m;
    }
  if (m == 0) return 0;
  for (SLONG i = 0; i < MAX_BUILDINGS; ++i) {
    Building& r = row[i];
    if (!r.Valid() || (r.flags & BF_POWER_SHARE) == 0) continue;
    r.flags = UWORD(r.flags & ~BF_POWER_SHARE);
    const SLONG s = total / m;
    if (skipZero && s == 0) continue;
    SendSpark(from, r, s);
  }
  return m;
}

void PowerDistributor(Building& b) {
  b.AnimByFrame();
  b.flags |= BF_POWERED;
  if (b.IsDisabled()) return;
  const SLONG a = b.stage == 0 ? 2 : 4 * b.stage;
  b.power = SWORD(b.power + a);
  b.OwnerBase().powerGenerated = UWORD(b.OwnerBase().powerGenerated + a);
  if (b.power > 2000) b.power = 2000;
  if ((control.Turn & 63) != ULONG(16 * b.stage) && b.power != 2000) return;
  if (rnd(7) == 0) {
    b.StartAnim();
    b.Sound(S_SPARK);
  }
  const ULONG range = b.PowerStationRange();
  const SLONG m = ShareOut(b, b.power, 1, [&](Building& r) {
    return r.IsBuilt() && !r.IsDisabled() && !IsAPowerGenerator(r.type) && b.loc.SquareRangeTo(r.loc) <= range * range;
  });
  b.Wood() = m;
  if (m > 0) b.power = 0;
}

// The radiation a fusion plant lets out: a random eight-step walk from the plant.
void LeakRadiation(Building& b, SLONG limit, BBOOL badnessAtPlant) {
  XY p = b.loc;
  for (SLONG i = 0; i < 8; ++i) p += hdxy[rnd(9)];
  GridTile* g = p.GridtileAt();
  if (g->radiation >= limit) return;
  Effect::Create(EF_RADIATION, p, p.AltAt(), Vector(0, 0, 0), 0, b.player, 0, nullptr);
  // The bad points are recorded at the plant when it leaks while working, else where the leak
  // came out.
  if (badnessAtPlant)
    kal.players[b.player & 3].AddBad(4, &b);
  else
    kal.players[b.player & 3].AddBad(4, p);
  g->radiation = UBYTE(g->radiation + 1);
}

void Generator(Building& b) {
  b.flags |= BF_POWERED;
  if (b.IsDisabled()) return;
  SLONG a = 0;
  if (b.type == BCID_SOLAR) {
    b.AnimByFrame();
    if (b.mMs.delta == 0) b.StopSound(S_MOTOR);
    b.mMs.fullDelay = 3;
    a = b.stage + kal.planet.solarEnergy;
  } else if (b.type == BCID_WIND) {
    SLONG h = b.baseAlt >> 12;
    if (h < 4) h = 4;
    a = UBYTE(b.stage + 1 + h);
    b.AnimByFrame();
    b.mMs.fullDelay = SBYTE(8 - (a < 8 ? a : 8));
  } else {
    if (rnd(100) > 40 * (b.stage + 1)) {
      b.reload = 0;
      LeakRadiation(b, 200, 1);
    }
    a = 8 * (b.stage + 1);
  }
  b.power = SWORD(b.power + a);
  b.OwnerBase().powerGenerated = UWORD(b.OwnerBase().powerGenerated + a);
  if (b.type == BCID_SOLAR && b.power >= 200 && rnd(50) == 0 && b.mMs.delta == 0) {
    b.StartAnim();
    b.Sound(S_MOTOR, 2, 255, 90, ULONG(400 - 40 * b.stage));
  }
  if (b.power < 200) return;
  b.power = 0;
  ShareOut(b, 200, 0, [&](Building& d) {
    const ULONG r = d.PowerStationRange();
    return d.type == BCID_POWERSTATION && d.IsBuilt() && r * r >= d.loc.SquareRangeTo(b.loc);
  });
}

}  // namespace

// ---- the pass ------------------------------------------------------------------------------------

void Building::UpdateAll() {
  for (SLONG p = 0; p < control.NoPlayers && p < NO_PLAYERS; ++p) {
    ::Player& pl = kal.players[p];
    TheBase& base = pl.theBase;
    base.powerGenerated = 0;
    base.powerReceived = 0;
    base.etherealDetectionTime = 400;
    SLONG sum = 0, count = 0, hi = -1000, lo = 1000;
    // Counted from the start of the pass, and never past the last slot, whatever frees itself.
    const SLONG toSee = base.numBuildings;
    SLONG seen = 0;
    for (SLONG i = 0; i < MAX_BUILDINGS && seen < toSee; ++i) {
      Building& b = kal.buildings[p][i];
      if (!b.Valid()) continue;
      ++seen;
      if (b.IsNew()) continue;
      b.Update();
      if (!b.Valid()) continue;  // freed during its own turn: its power is gone with it
      if (!IsAPowerGenerator(b.type) && !b.IsDisabled() && b.IsBuilt()) {
        sum += b.power;
        ++count;
        if (b.power > hi) hi = b.power;
        if (b.power < lo) lo = b.power;
      }
    }
    if (count > 0)
      base.powerGraph.Update(SWORD(sum / count), SWORD(hi), SWORD(lo));
    else
      base.powerGraph.Update(0, 0, 0);
    base.StoreGoopInBuildings();
    const BBOOL local = p == localPlayer;
    if (base.status[STATUS_LOW_POWER] == 1000) {
      base.status[STATUS_LOW_POWER] = 800;
      if (local) {
        snd.Sound(UBYTE(p),
                  config.InstalledFile(base.builtStuff[BCID_POWERSTATION] == 0 ? "speech\\narr087.wav"
                                                                               : "speech\\narr064.wav"),
                  BSM_QUEUED);
        // The first time one of this player's buildings runs out of power, the power help says
        // what the P over it means and how to bring power to it. With other machines in the game
        // the help log, saved with the game, would come out different on each machine.
        if (control.Flags.Has(GF_GAME_START) && !editorMode && !PlayedWithOthers())
          kal.evHelp.Log(EVH_POWERGRAPH);
      }
    }
    if (base.status[STATUS_UNDER_ATTACK] == 1000) {
      base.status[STATUS_UNDER_ATTACK] = 500;
      if (local) snd.Sound(UBYTE(p), config.InstalledFile("speech\\narr065.wav"), BSM_QUEUED);
    }
    if (base.status[STATUS_ALARM] != 0 && local) snd.Sound(UBYTE(p), S_ALARM);
    if (base.status[STATUS_ETHEREAL_APPROACH] == 1000 && kal.planet.etherealVisit > 0)
      base.status[STATUS_ETHEREAL_APPROACH] = UWORD(kal.planet.etherealVisit / 4);
    for (SLONG k = 0; k < 8; ++k)
      if (base.status[k] != 0) base.status[k] = UWORD(base.status[k] - 1);
    pl.theShip.Update();
  }
}

void PowerGraph::Update(SWORD average, SWORD high, SWORD low) {
  index = UBYTE((index + 1) % 50);
  history[index] = average;
  hi[index] = high;
  lo[index] = low;
}

// ---- one building ---------------------------------------------------------------------------------

void Building::EndWreck() {
  PlSpec* p = thingTgt.IsPls();
  // The specialist may have been killed, abducted or lifted off while the building shrank: then
  // nothing is recovered, but the building goes all the same.
  if (p != nullptr && p->Valid() && p->player == player && p->crewIDX >= 0 && p->crewIDX < MAX_CREW) {
    const SLONG ability = kal.players[player & 3].theShip.crew[p->crewIDX].ability;
    const SLONG g = (buildingGoopCost[type] / 2) * ability / 100;
    Effect* pod = Effect::Create(EF_POD, loc, baseAlt, Vector(0, 0, 0), 5000, 9, SBYTE(g / 16), nullptr);
    if (pod != nullptr) p->LinkPod(pod);
  }
  StopAnyContinuousSound();
  const UBYTE owner = player;
  Free();
  kal.players[owner & 3].theBase.ComputeGoopCapacity();
}

UBYTE Building::Update() {
  const UBYTE oldRow = sprIndex;
  const BBOOL wasPowered = IsPowered();
  TheBase& base = OwnerBase();
  if (IsWrecking()) {
    tflags |= TF_VIEW1;
    WreckScale() -= 8;
    if (WreckScale() <= 0)
      EndWreck();
    else
      mapDisplay.PutThingInBucket(this);  // drawn shrinking until it is gone
    return 0;
  }
  if (IsBuilt() && !IsBusted()) {
    power = SWORD(power - (buildingPower[type] + addPower));
    if (power <= 0 && !IsAPowerGenerator(type)) {
      power = 0;
      if (!IsDisabled()) {
        flags = UWORD(flags & ~BF_POWERED);
        if (base.status[STATUS_LOW_POWER] == 0) base.status[STATUS_LOW_POWER] = 1000;
      }
    }
    TypeBehaviour(wasPowered);
    if (!Valid()) return 0;  // an overloaded shield can destroy itself
    if (type != BCID_POWERSTATION && type != BCID_SOLAR && type != BCID_WIND && type != BCID_NUCLEAR && power > 200)
      power = 200;
    if (addPower > 0) --addPower;
  }
  if (IsDisabled() || IsBusted() || !IsBuilt()) {
    if (power > 0) --power;
    // A busted fusion plant leaks, also while it is rebuilt towards its next stage; the leak
    // grows with the build points it lacks.
    if (IsBusted() && type == BCID_NUCLEAR) LeakRadiation(*this, buildingBMax[type][stage] - build, 0);
    StopAnyContinuousSound();
    if (type == BCID_SHIELD) {
      if (power > 0)
        mMs.fullDelay = SBYTE((200 - power) >> 6);
      else
        AnimOff(*this);
    }
  }
  if (sprIndex != oldRow || mMs.delta != 0 || IsPowered() != wasPowered || damageWobble > 0) tflags |= TF_VIEW1;
  if (damageWobble > 0) --damageWobble;
  if (!IsBuilt() && build <= 0) return 0;
  if (IsBuilt() && IsBusted()) {
    sprIndex = B_SPR_BUSTED;
    mMs.current = stage;
    AnimOff(*this);
  } else if (IsBuilt()) {
    sprIndex = UBYTE(B_SPR_BUILT + stage);
  } else {
    sprIndex = B_SPR_FRAMEWORK;
    mMs.current = buildToStage;
    AnimOff(*this);
  }
  mapDisplay.PutThingInBucket(this);
  StepOnRow(RowOf(*this), mMs, IsBuilt() && !IsBusted() ? buildingAnimFrames[type] : 3);
  return 0;
}

void Building::TypeBehaviour(BBOOL wasPowered) {
  switch (type) {
    case BCID_GENELAB: GeneLab(); break;
    case BCID_TURRET: Turret(); break;
    case BCID_SAWMILL: Sawmill(); break;
    case BCID_POWERSTATION: PowerDistributor(*this); break;
    case BCID_FARM: Farm(); break;
    case BCID_LAUNCHER: LandingPad(); break;
    case BCID_OBSERVATORY: Observatory(); break;
    case BCID_SOLAR:
    case BCID_WIND:
    case BCID_NUCLEAR: Generator(*this); break;
    case BCID_OPERATIONS:
      if (power == 0 || IsDisabled()) {
        AnimOff(*this);
        flags = UWORD(flags & ~BF_POWERED);
      } else {
        AnimByFrame();
        mMs.fullDelay = 4;
      }
      break;
    case BCID_MINE: Mine(); break;
    case BCID_SHIELD: Shield(wasPowered); break;
    case BCID_GOOPVAT: GoopVat(); break;
    default: break;
  }
}

// The work of each consuming building type on a built, unbusted building's turn: gene lab,
// turret, sawmill, farm, landing pad, observatory, mine, shield and goop vat.
#include "kal/core/control.h"
#include "kal/state/kalgame.h"
#include "kal/core/random.h"
#include "kal/sim/base.h"
#include "kal/sim/building_scans.h"

namespace {

// Runs one turn of each consuming building type's work. Each method reads the building's power and
// flags and reports load back through addPower. The animation frame mMs.current often doubles as
// the state machine: StartAnim begins a cycle at frame 1, set frames do the work, and frame 0
// means idle. Fields such as reload, geneComplete and mode hold different meanings by type. Drone
// launches are spread out by LaunchTurn, and targets come from the scans. Unpower clears only the
// powered flag.
void Unpower(Building& b) { b.flags = UWORD(b.flags & ~BF_POWERED); }
// This is the tile one step (256 units) west, where the farm and the sawmill take their plants and
// bones.
GridTile* WestTile(const Building& b) { return (b.loc + XY(-256, 0)).GridtileAt(); }
// Every 256th turn for each building, spread by its index.
BBOOL LaunchTurn(const Building& b) { return ((b.idx + SLONG(control.Turn)) & 255) == 0; }

}  // namespace

void Building::GeneLab() {
  TheBase& base = OwnerBase();
  ::Player& pl = kal.players[player & 3];
  // Each step of the count uses 1 << stage goop (4 at stage 2), and an unpowered lab steps only
  // every sixth turn. When the count reaches 0, the quality q is aGrid >> 11, capped at 100 below
  // stage 2 and kept to 0..255. The creature succeeds unless rnd(100) exceeds 2q: with q = 30, any
  // roll up to 60 succeeds.
  if (geneComplete > 0) {
    addPower = 3;
    const SLONG cost = 1 << stage;
    if ((IsPowered() || control.Turn % 6 == 0) && base.Goop() >= cost) {
      base.UseGoop(cost);
      --geneComplete;
      if (geneComplete == 0) {
        mMs.current = 1;
        // A species index out of range falls back to species 0.
        const UBYTE sp = UBYTE(SpeciMake() < MAX_CSPECIES ? SpeciMake() : 0);
        SLONG q = pl.grid.aGrid[sp] >> 11;
        if (stage < 2 && q > 100) q = 100;
        if (q < 0) q = 0;
        if (q > 255) q = 255;
        // Every finish adds 32 * stage + 32 to the species grid; a success adds a further 64 *
        // stage.
        pl.grid.AddToAGrid(sp, 32 * stage + 32);
        const SLONG r = rnd(100);
        if (r > 2 * q) {
          // The failure marker is held until GeneLabMadeCreature reads it. A failed Create leaves
          // the same marker.
          creatureMade = GENELAB_FAILED;
          Sound(S_HITSPLAT);
          const SLONG pitch = 50 + rnd(100);
          const SLONG groan = rnd(3);
          Sound(SampleID(S_GROAN1 + groan), 2, 1, 127, ULONG(pitch));
          const SLONG n = 3 + rnd(6);
          for (SLONG i = 0; i < n; ++i) {
            const SLONG len = 8192 + 64 * rnd(128);
            const SLONG az = 2 * rnd(150);
            const SLONG ang = 8 * rnd(256);
            Effect::Create(EF_BLOOD, loc, baseAlt + 3840, Vector(ang, az, len), 0, player, 0, nullptr);
          }
        } else {
          Sound(S_POPGUN);
          Creature* c = Creature::Create(player, sp, loc, UBYTE(q), nullptr);
          if (c != nullptr) {
            const SLONG len = 3840 + 64 * rnd(100);
            const SLONG az = 2 * rnd(50);
            const SLONG ang = 8 * rnd(256);
            c->ChangeMove(Vector(ang, az, len));
            // The new creature starts 3840 above the base and is thrown outward, and its index is
            // kept for GeneLabMadeCreature.
            c->altitude += 3840;
            creatureMade = c->idx;
          } else {
            creatureMade = GENELAB_FAILED;
          }
          pl.grid.AddToAGrid(sp, 64 * stage);
        }
      }
    }
  }
  // This keeps the cycle started by setting frame 1 running until it returns to frame 0.
  AnimByFrame();
}

void Building::Turret() {
  // With no power, or while disabled, the turret neither turns, reloads nor fires.
  if (power <= 0 || IsDisabled()) {
    Unpower(*this);
    return;
  }
  Thing* t = &thingTgt;
  if (t != nullptr && !t->Valid()) t = nullptr;
  const ULONG range = TurretRange();
  // The turret rescans every 64 turns, staggered by index, or at once when it has no valid target
  // or the target is out of range; the range check uses squares.
  if (((idx + SLONG(control.Turn)) & 63) == 0 || t == nullptr || SquareRangeTo(t) >= range * range) {
    TurretScan scan(*this);
    scan.Do();
    t = scan.best;
    if (t != nullptr)
      thingTgt = t;
    else
      thingTgt.Invalidate();
  }
  BBOOL fired = 0;
  if (t != nullptr) {
    const SLONG dir = loc.DirTo(t->loc);
    // The turret turns at most power / 2 per turn, then snaps to the bearing. At power 200 a gap
    // of 300 closes by 100, then by 100, and snaps on the third turn.
    const SLONG d = FindShortDistance(angle, dir, 2048);
    const SLONG half = power / 2;
    if (d > half) {
      angle = SWORD(angle + half);
      Sound(S_MOTOR, 2, 255);
    } else if (d < -half) {
      angle = SWORD(angle - half);
      Sound(S_MOTOR, 2, 255);
    } else {
      StopSound(S_MOTOR);
      angle = SWORD(dir);
    }
    angle = SWORD(angle & 2047);
    tflags |= TF_VIEW1;
    // A shot leaves only when the turret is aimed and reloaded. The reload is 64, 48 or 32 turns
    // by stage, and the shot speed is 6400 + 2560 * stage.
    if (reload == 0 && angle == dir) {
      const SLONG muzzle = turretHeight[stage] * 64 + baseAlt;
      Vector v;
      loc.AngleVectorTo(t->loc, v, muzzle, t->Altitude());
      v.length = SWORD(6400 + 2560 * stage);
      reload = UBYTE(64 - 16 * stage);
      UBYTE shot = EF_STASISSHOT2;
      if (stage == 0) {
        addPower = UBYTE(addPower + 3);
      } else if (stage == 1) {
        shot = EF_TURRET_SHOT_2;
        addPower = UBYTE(addPower + 4);
        kal.players[player & 3].AddBad(32, this);
      } else {
        shot = EF_TURRET_SHOT_3;
        addPower = UBYTE(addPower + 5);
        kal.players[player & 3].AddBad(64, this);
      }
      Effect::Create(shot, loc, muzzle, v, 128, player, 0, this);
      mode = 0;
      fired = 1;
    }
  }
  // The reload counts down only on turns without a shot.
  if (!fired && reload > 0) --reload;
  // The sprite frame is one of 16 facings, each 128 units wide; adding 64 rounds to the nearest,
  // so an angle of 2000 wraps to frame 0.
  mMs.current = UBYTE(((angle + 64) >> 7) & 15);
  mMs.delta = 0;
}

void Building::Sawmill() {
  // At frame 9 the motor hum gives way to the saw sound.
  if (mMs.current == 9) {
    StopSound(S_MOTORON);
    Sound(S_SAWMILL);
  }
  // While a cycle runs, its frame delay is 5 - stage. Back at frame 0, the wood cut during the
  // cycle, held in reload, moves into the store.
  if (mMs.current != 0) {
    mMs.fullDelay = SBYTE(5 - stage);
  } else {
    Wood() += reload;
    reload = 0;
  }
  const BBOOL working = power != 0 && !IsDisabled();
  if (!working) {
    Unpower(*this);
    mMs.delta = 0;
  } else {
    AnimByFrame();  // a cut stopped half-way by a power cut or the switch goes on where it stood
  }
  // An idle, working mill that is not full (11 wood at stage 0) starts a cut if a plant lies on
  // the west tile. Otherwise, from stage 1, it sends a drone on its launch turn to the nearest
  // plant the scan finds.
  if (working && mMs.current == 0 && Wood() < MaxSawmillWood()) {
    if (WestTile(*this)->GetAnyPlant(0) != nullptr) {
      addPower = UBYTE(addPower + 8);
      StartAnim();
      Sound(S_MOTORON, 2, 255);
    } else if (stage >= 1 && LaunchTurn(*this)) {
      SawmillScan scan(*this);
      scan.Do();
      if (scan.best != nullptr && Drone::Create(this, scan.best, stage == 1 ? DRT_CHOP : DRT_CHOPDRAG) != nullptr)
        addPower = UBYTE(addPower + 16);
    }
  }
  // Every turn a working sawmill stands on frame 5 the cut takes the plant on the west tile, if
  // any; a second tree dropped there during the same cut adds its wood to the first's rather than
  // replacing it.
  if (working && mMs.current == 5) {
    GridTile* w = WestTile(*this);
    if (Plant* p = w->GetAnyPlant(0)) {
      // A plant yields a quarter of its wood, at least 1, so 10 wood gives 2. The result is capped
      // at 255.
      const SLONG got = reload + (p->wood / 4 > 1 ? p->wood / 4 : 1);
      reload = UBYTE(got < 255 ? got : 255);
      w->Remove(p);
      p->Free();
      addPower = UBYTE(addPower + 8);
    }
  }
  if (Wood() > MaxSawmillWood()) Wood() = MaxSawmillWood();
}

void Building::Farm() {
  // Without power, or while disabled, the farm's frame freezes where it stands.
  if (power == 0 || IsDisabled()) {
    mMs.delta = 0;
    return;
  }
  // A cycle stopped half-way by a power cut or the switch goes on where it stood.
  AnimByFrame();
  // Mid-cycle, the frame delay is 3 - stage.
  if (mMs.current != 0) {
    mMs.fullDelay = SBYTE(3 - stage);
    addPower = 2;
    return;
  }
  ::Player& pl = kal.players[player & 3];
  // At frame 0 the goop from the finished cycle goes to the base.
  if (reload > 0) {
    pl.theBase.AddGoop(reload);
    addPower = 4;
    reload = 0;
    pl.AddGood(20, this);
  }
  GridTile* w = WestTile(*this);
  if (Plant* p = w->GetAnyPlant(0)) {
    // A plant is checked before bones, and one item is taken per cycle. A plant is worth 4 * wood
    // + stage + 2, so 5 wood at stage 1 gives 23.
    reload = UBYTE(4 * p->wood + stage + 2);
    StartAnim();
    addPower = 4;
    w->Remove(p);
    p->Free();
    return;
  }
  if (Creature* c = w->GetBestBones()) {
    // Bones are worth (stage + 2) * 2 * energy + 50, with energy read as a byte, so energy 20 at
    // stage 0 gives 130.
    reload = UBYTE((stage + 2) * 2 * UBYTE(c->energy) + 50);
    StartAnim();
    addPower = 4;
    w->Remove(c);
    pl.grid.AddToAGrid(c->species, 32 * stage + 32);
    c->Free();
    return;
  }
  if (stage >= 1 && LaunchTurn(*this)) {
    FarmScan scan(*this);
    scan.Do();
    // A creature from the scan gets a farm drone, and a plant gets a drag drone.
    if (scan.best != nullptr &&
        Drone::Create(this, scan.best, scan.best->ttype == TT_CREATURE ? DRT_FARM : DRT_CHOPDRAG) != nullptr)
      addPower = UBYTE(addPower + 16);
  }
}

void Building::LandingPad() {
  TheShip& ship = kal.players[player & 3].theShip;
  // Mode 2 waits for the ship's countdown to reach zero before calling the rocket down.
  if (mode == 2 && ship.RocketReadyInTMinus() == 0) {
    mode = 0;
    // A rocket that cannot be made is called again next turn.
    if (!ship.CallRocketDown(this)) mode = 2;
  }
  // An unpowered pad is held on frame 0.
  if (IsPowered()) {
    AnimByFrame();
  } else {
    mMs.delta = 0;
    mMs.current = 0;
  }
}

void Building::Observatory() {
  // The motor sound stops once the dish's animation has come to rest.
  AnimByFrame();
  if (mMs.delta == 0) StopSound(S_MOTOR);
  if (power == 0 || IsDisabled()) {
    Unpower(*this);
    reload = 0;
    addPower = 0;
    return;
  }
  TheBase& base = OwnerBase();
  // The detection time is raised to at least 1000 * (stage + 1). The approach alarm is set only
  // when a visit is pending within that time and no alarm is already running.
  const SLONG seen = 1000 * (stage + 1);
  if (base.etherealDetectionTime < seen) base.etherealDetectionTime = seen;
  if (kal.etherealVisit != 0 && kal.etherealVisit < base.etherealDetectionTime &&
      base.status[STATUS_ETHEREAL_APPROACH] == 0)
    base.status[STATUS_ETHEREAL_APPROACH] = 1000;
  const UBYTE old = reload;
  reload = UBYTE(reload + 1);
  // The counter wraps at 256, and once it is at least 250 - 50 * stage every turn scores. That
  // gives 6 turns of each 256 at stage 0 and 106 at stage 2.
  if (old >= 250 - 50 * stage) {
    kal.players[player & 3].AddGood(stage + 1, nullptr);
    // On scoring turns an idle dish may start to turn, with a chance set by rnd(stage + 3).
    if (mMs.delta == 0 && rnd(stage + 3) == 0) {
      StartAnim();
      Sound(S_MOTOR, 2, 255, 127, ULONG(130 - 20 * stage));
    }
  }
}

void Building::Mine() {
  AnimByFrame();
  if (mMs.delta != 0) tflags |= TF_VIEW1;
  // Reaching frame 0 with the motor still sounding plays the wind-down sound.
  if (mMs.current == 0 && IsSoundPlaying(S_MOTORON)) {
    StopSound(S_MOTORON);
    Sound(S_MOTOROFF, 2, 0, 80);
  }
  // Frame 17 ends a drilling cycle.
  if (mMs.current == 17) {
    mMs.current = 0;
    mMs.delta = 0;
    tflags |= TF_VIEW1;
  }
  if (power == 0 || IsDisabled()) {
    Unpower(*this);
    return;
  }
  TheBase& base = OwnerBase();
  const UBYTE old = reload;
  reload = UBYTE(reload + 1);
  // A cycle starts once every 241 turns, and only while the base has goop capacity to spare.
  if (old >= 240) {
    reload = 0;
    if (base.goop < SLONG(base.goopCapacity)) {
      StartAnim();
      mMs.fullDelay = SBYTE(5 - stage);
      Sound(S_MOTORON, 2, 255);
    }
  }
  const UBYTE f = mMs.current;
  // Frames 7 to 10 are the drilling. They throw spray on alternate turns and damage a creature on
  // the south tile, an enemy first and otherwise one of the owner's own, by 8 * stage, which is
  // nothing at stage 0.
  if (f >= 7 && f <= 10) {
    const XY south = loc + XY(0, 256);
    if (TToggle()) {
      const SLONG len = 64 * rnd(30);
      const SLONG az = rnd(160) - 80;
      const SLONG ang = rnd(2045);
      Effect::Create(EF_TURBO, south, south.AltAt(), Vector(ang, az, len), 0, player, 0, nullptr);
    }
    GridTile* g = south.GridtileAt();
    Creature* c = g->GetEnemyCreature(player);
    if (c == nullptr) c = g->GetMyCreature(player);
    if (c != nullptr && !c->IsDead()) c->Damage(8 * stage, nullptr);
    addPower = 3;
    if (base.goop < SLONG(base.goopCapacity)) Drill();
  }
  if (f == 7) {
    StopSound(S_MOTORON);
    Sound(S_DRILL);
  }
  if (f == 10) Sound(S_MOTORON, 2, 255);
}

void Building::Drill() {
  TheBase& base = OwnerBase();
  const SLONG tx = loc.x >> 8, ty = loc.y >> 8;
  GridTile* best = nullptr;
  for (SLONG dy = -3; dy <= 3; ++dy)
    for (SLONG dx = -3; dx <= 3; ++dx) {
      // The search covers the 7 by 7 tiles around the mine, wrapping at the map edge. The strict
      // comparison keeps the first tile found among equals.
      GridTile* g = &kal.grid[(ty + dy) & MAP_MASK][(tx + dx) & MAP_MASK];
      if (best == nullptr ? g->minerals > 0 : g->minerals > best->minerals) best = g;
    }
  if (best == nullptr) {
    // With no minerals left in reach, the mine is marked mined out and disabled, which also runs
    // DisableBuilding.
    flags |= BF_MINED_OUT;
    SetDisabled();
    Sound(S_POWEROFF);
    return;
  }
  // Each drill takes up to 2 * stage + 2 minerals and gives twice that in goop. At stage 1, a tile
  // holding 3 gives all 3: the tile turns to rock and the base gains 6 goop.
  const SLONG t = best->minerals < 2 * stage + 2 ? best->minerals : 2 * stage + 2;
  if (t == best->minerals) {
    best->MakeAllRock();
    kal.players[player & 3].AddBad(8, best->GetXY());
  }
  base.AddGoop(ULONG(2 * t));
  best->minerals = UBYTE(best->minerals - t);
  if (mapViewHooks.blockChange) mapViewHooks.blockChange(best->GetXY());  // the view redraws the tile
}

void Building::Shield(BBOOL wasPowered) {
  if (power > 0) {
    mMs.delta = 1;
    // A weaker supply slows the animation: power 200 gives a delay of 0, 100 gives 1, and 10 gives
    // 2.
    mMs.fullDelay = SBYTE((200 - power) >> 6);
    ShieldScan scan(*this);
    scan.Do();
    if (!Valid()) return;
    // Load above 12 * stage + 24 damages the shield by load / 16. At stage 0 a load of 30 costs 1
    // hit. If the shield is destroyed, the turn ends.
    if (addPower > 12 * stage + 24 && Damage(addPower / 16, nullptr)) return;
    if (power > 189 && rnd(100) == 0) {
      Event::Create(rnd(10) > 4 ? EV_SHIELDARCDOWN : EV_SHIELDARCUP, loc, player, this);
      Sound(S_SHIELDARC);
    }
    // The rim effect moves 150 units around the dome each turn.
    angle = SWORD((angle + 150) & 2047);
    const XY rim = loc.AngleRangeFromXY(angle, UWORD(ShieldRange()));
    Effect::Create(EF_RADIATION, rim, rim.AltAt(), Vector(0, 0, 0), 0, player, 0, nullptr);
    return;
  }
  // The two arc-down events fire only on the turn that power is lost.
  if (wasPowered) {
    Event::Create(EV_SHIELDARCDOWN, loc, player, this);
    Event::Create(EV_SHIELDARCDOWN, loc, player, this);
  }
  Unpower(*this);
  mMs.delta = 0;
}

void Building::GoopVat() {
  const SLONG mask = stage > 0 ? 63 : 31;
  // An unpowered or disabled vat leaks 1 goop every 32 turns at stage 0, or every 64 later,
  // staggered by index. The leak comes from both the vat and the base total.
  if (StoredGoop() > 0 && (!IsPowered() || IsDisabled()) && ((idx + SLONG(control.Turn)) & mask) == 0) {
    --StoredGoop();
    --OwnerBase().goop;
  }
  const SLONG max = MaxGoopStorage();
  // The fill frame runs from 0 to 12 as stored * 13 / max, so 250 of 500 shows frame 6. A vat with
  // no capacity shows frame 0.
  SLONG f = max ? StoredGoop() * 13 / max : 0;
  if (f > 12) f = 12;
  if (f < 0) f = 0;
  mMs.current = UBYTE(f);
  mMs.delta = 0;
}

// The scans of the turret, sawmill, farm and shield.
#include "kal/sim/building_scans.h"

#include "kal/state/kalgame.h"
#include "kal/sim/base.h"

// Scans that buildings use to search the tiles around them. BuildingScan keeps the single nearest
// thing that its subclass passes to Consider. The turret, sawmill and farm scans differ only in
// their range and in what they take from each tile g. ShieldScan keeps no best thing. It looks for
// moving things whose projected next move crosses the dome's radius, lets friendly and ethereal
// ones through, and stops or bounces the rest. Each crossing adds to the building's addPower,
// which the shield's turn then weighs as load.
BuildingScan::BuildingScan(Building& bld, ULONG range) : RangeScanner(bld.loc, range), b(bld) {}

void BuildingScan::Consider(Thing* t, ULONG range) {
  // Null is ignored, and the strict comparison means an equal range keeps the thing found first.
  // The turret compares squared ranges, while the sawmill and farm compare squared true ranges.
  if (t == nullptr || range >= bestRange) return;
  bestRange = range;
  best = t;
  foundAThing = 1;
}

TurretScan::TurretScan(Building& bld) : BuildingScan(bld, bld.TurretRange()) {}

void TurretScan::PerGrid() {
  Creature* c = g->GetEnemyCreature(b.player);
  // Creatures in stasis are never chosen as targets.
  if (c != nullptr && c->IsStasisForHowLong() == 0) Consider(c, b.SquareRangeTo(c));
}

// Stage 1 searches 1024; any other stage searches 2048.
SawmillScan::SawmillScan(Building& bld) : BuildingScan(bld, bld.stage == 1 ? 1024 : 2048) {}

void SawmillScan::PerGrid() {
  Plant* p = g->GetAnyPlant(0x05);
  if (p != nullptr) Consider(p, b.SquareTrueRangeTo(p));
}

FarmScan::FarmScan(Building& bld) : BuildingScan(bld, bld.stage == 1 ? 1024 : 1536) {}

void FarmScan::PerGrid() {
  // Bones on a tile take priority over its plants, and only a stage 2 farm considers plants at
  // all.
  if (Creature* c = g->GetBestBones()) {
    Consider(c, b.SquareTrueRangeTo(c));
    return;
  }
  if (b.stage != 2) return;
  if (Plant* p = g->GetAnyPlant(0x05)) Consider(p, b.SquareTrueRangeTo(p));
}

// ---- shield ----------------------------------------------------------------------------------------

ShieldScan::ShieldScan(Building& bld)
    : RangeScanner(bld.loc, bld.ShieldRange() + 384), b(bld), shieldSquare(bld.ShieldRange() * bld.ShieldRange()) {}

namespace {

// An arc of light where a thing passed through the dome.
void Arc(Building& b, XY at, SLONG alt, UBYTE owner) {
  Effect::Create(EF_SHIELDHITARC, at, alt, Vector(0, 0, 0), 0, owner, 64, &b);
}

}  // namespace

void ShieldScan::Pass(Thing* t) {
  // A friendly crossing raises the load by only 1.
  Arc(b, t->loc, t->Altitude(), 1);
  t->Sound(S_LASERDOWN, 2, 0, 127, 75);
  b.addPower = UBYTE(b.addPower + 1);
}

void ShieldScan::BounceThingOffShield(MovingThing* t, BBOOL inside) {
  Vector v;
  if (inside)
    t->loc.AngleVectorTo(b.loc, v, t->Altitude(), b.baseAlt);
  else
    b.loc.AngleVectorTo(t->loc, v, b.baseAlt, t->Altitude());
  // The throw is twice the thing's own move length, with a floor of 4096, so a length of 1000
  // becomes 2000 and is then raised to 4096. The throw is added to the current velocity rather
  // than replacing it.
  SLONG len = 2 * t->vec.length;
  if (len < 4096) len = 4096;
  v.length = SWORD(len);
  ComponentVector c;
  v.ComputeComponentVector(c);
  t->ChangeMove(t->vel + c);
  // The load falls with stage: 6 at stage 0, 2 at stage 2.
  b.addPower = UBYTE(b.addPower + 6 - 2 * b.stage);
  Effect::Create(EF_SHIELDHITARC, t->loc, t->Altitude(), Vector(0, 0, 0), 0, 0, 64, &b);
  t->Sound(S_LASERSHIELD, 2, 0, 127, 75);
}

void ShieldScan::PerGrid() {
  TileThings list(g);
  for (SLONG k = 0; k < list.n; ++k) {
    Thing* t = list.t[k];
    if (!t->Valid() || !b.Valid()) continue;
    // Only effects, creatures, PLS and ethereals are handled, and they are treated as moving
    // things for the next-move projection.
    if (t->ttype != TT_EFFECT && t->ttype != TT_CREATURE && t->ttype != TT_PLS && t->ttype != TT_ETHEREAL) continue;
    MovingThing* m = static_cast<MovingThing*>(t);
    SLONG nextAlt;
    const XY next = m->ProjectNextMove(nextAlt);
    const BBOOL inside = b.SquareTrueRangeTo(t) < shieldSquare;
    const BBOOL insideNext = next.SquareTrueRangeTo(b.loc, nextAlt, b.baseAlt) < shieldSquare;
    // Only a crossing acts, meaning inside now and outside after the next move, or the reverse;
    // anything staying on one side is left alone.
    if (inside == insideNext) continue;
    switch (t->ttype) {
      case TT_EFFECT: {
        Effect* e = static_cast<Effect*>(t);
        const UBYTE et = e->type;
        if (et == EF_SMUGGLER) {
          Pass(t);
          break;
        }
        // Movable effects, and lasers and dragged wood or trees, meet the dome; turbo, blood and
        // ethereal effects never do.
        const BBOOL crosses = (e->IsMovable() || et == EF_LASER || et == EF_DRAGWOODDISK || et == EF_DRAGTREE) &&
                              et != EF_TURBO && et != EF_BLOOD && et != EF_ETHEREAL;
        if (!crosses) break;
        if (et == EF_LASER || et == EF_METEOR) {
          // The position and altitude are copied before Free so that the arc can still be placed
          // where the shot died.
          const XY at = e->loc;
          const SLONG alt = e->altitude;
          Effect::Create(EF_EXPLOSION_6, at, alt, Vector(0, 0, 0), 0, e->player, 0, nullptr);
          // The dome rings as for a deflection, where the shot met it; the request outlives it.
          e->Sound(S_LASERSHIELD, 2, 0, 127, 75);
          e->Free();
          Arc(b, at, alt, 0);
          b.addPower = UBYTE(b.addPower + 6 - 2 * b.stage);
          break;
        }
        BounceThingOffShield(m, inside);
        break;
      }
      case TT_CREATURE: {
        Creature* c = static_cast<Creature*>(t);
        // Own creatures pass. Enemy creatures that are not being dragged are thrown back and take
        // 3 * stage + 3 damage (9 at stage 2). Dragged enemy creatures are neither passed nor
        // stopped.
        if (c->player == b.player) {
          Pass(t);
        } else if ((c->flags & CRF_BEING_DRAGGED) == 0) {
          BounceThingOffShield(m, inside);
          c->Damage(3 * b.stage + 3, &b);
        }
        break;
      }
      case TT_PLS:
        if (t->player == b.player) {
          Pass(t);
        } else {
          BounceThingOffShield(m, inside);
          t->Damage(3 * b.stage + 3, &b);
        }
        break;
      // Ethereals always pass, whoever owns them.
      case TT_ETHEREAL: Pass(t); break;
      default: break;
    }
  }
}

// Creature jobs for their base, dragging and carrying, and the player's orders to creatures:
// collecting timber and carcasses, building with wood, what an order on a thing means, taking a
// job, the move order and the air carrier's pick-up.
#include <cstdio>
#include "kal/state/screenhooks.h"

#include "LIBRARY7/GENERAL/lqmaths.h"
#include "kal/core/control.h"
#include "kal/state/kalgame.h"
#include "kal/core/random.h"
#include "kal/sim/creature.h"
#include "kal/sim/species.h"
#include "kal/world/gridtile.h"

namespace {

constexpr ULONG SAWMILL_BIT = 1u << BCID_SAWMILL;
constexpr ULONG FARM_BIT = 1u << BCID_FARM;
constexpr ULONG FAR_AWAY = 0xFFFFFFFFu;

BBOOL canChopTrees(const Gene& g) { return g.IsBasicInGene(CRB_MULE) || g.IsBasicInGene(CRB_CRAB); }

// A building needing a builder's material: unfinished, damaged, or upgradable.
BBOOL needsWork(Building& b) { return !b.IsBuilt() || b.IsDamaged() || b.IsUpgradable(); }

// Adds the thing's score to its direction sector, and keeps the best thing of each sector: the
// scan heads for the sector that holds most, and takes the best thing there.
void Offer(WeightedTgtRangeScanner& s, Thing* t, SLONG w) {
  const UBYTE sector = WeightedRangeScanner::SectorOf(s.xy.DirTo(t->loc));
  s.dirWeights[sector] += w;
  if (!s.bestThings[sector] || w > s.bestPerSector[sector]) {
    s.bestThings[sector] = t;
    s.bestPerSector[sector] = w;
  }
  s.foundAThing = 1;
}

// A felled tree or carcass another creature is already dragging has left its tile: it is no
// longer there to be picked up, though it keeps the place it was taken from.
BBOOL beingDragged(Thing& t) {
  if (t.ttype == TT_PLANT) return (static_cast<Plant&>(t).flags & PF_DRAGGED) != 0;
  if (t.ttype == TT_CREATURE) return (static_cast<Creature&>(t).flags & CRF_BEING_DRAGGED) != 0;
  return 0;
}

SLONG closeness(const RangeScanner& s) { return SLONG(s.maxRange) - SLONG(LqSqrL(s.squareRange)); }

template <typename F>
void eachThing(GridTile* g, F f) {
  for (Thing* t = &g->things; t; t = &t->next) f(t);
}

class CollectorScan : public WeightedTgtRangeScanner {
 public:
  CollectorScan(Creature& cr, BBOOL plants, BBOOL bones)
      : WeightedTgtRangeScanner(cr.loc, ULONG(cr.Species().smarts + 512), cr.IsMemoryValid() ? &cr.memory : nullptr, 300),
        c(cr),
        lookForPlants(plants),
        lookForBones(bones) {
    if (lookForPlants) plantBonus = UBYTE(rnd(255));
    if (lookForBones) bonesBonus = UBYTE(rnd(255));
  }
  void PerGrid() override {
    eachThing(g, [this](Thing* t) {
      if (lookForBones && t->ttype == TT_CREATURE && t->IsDead() &&
          !(static_cast<Creature*>(t)->flags & (CRF_BEING_DRAGGED | CRF_FLEEING)))
        Offer(*this, t, closeness(*this) + bonesBonus);
      if (lookForPlants && t->ttype == TT_PLANT && t->IsDead() &&
          !(static_cast<Plant*>(t)->flags & (PF_MARKED | PF_DRAGGED))) {
        Building* b = g->GetBuilding();
        if (!b || b->IsBuilt()) Offer(*this, t, closeness(*this) + plantBonus);
      }
    });
  }
  Creature& c;
  BBOOL lookForPlants, lookForBones;
  UBYTE plantBonus = 0, bonesBonus = 0;
};

class ChopperScan : public WeightedTgtRangeScanner {
 public:
  explicit ChopperScan(Creature& cr) : WeightedTgtRangeScanner(cr.loc, ULONG(cr.Species().smarts + 512)) {}
  void PerGrid() override {
    eachThing(g, [this](Thing* t) {
      if (t->ttype == TT_PLANT && !t->IsDead() && !(static_cast<Plant*>(t)->flags & PF_MARKED))
        Offer(*this, t, closeness(*this));
    });
  }
};

class BuilderTreeScan : public RangeScanner {
 public:
  BuilderTreeScan(Creature& cr, BBOOL draw) : RangeScanner(cr.loc, ULONG(cr.Species().smarts + 256), draw) {}
  void PerGrid() override {
    eachThing(g, [this](Thing* t) {
      if (t->ttype != TT_PLANT || !t->IsDead() || !static_cast<Plant*>(t)->IsFallen()) return;
      if (static_cast<Plant*>(t)->flags & PF_DRAGGED) return;
      if (!tgtPlant || squareRange < bestRange) {
        tgtPlant = static_cast<Plant*>(t);
        bestRange = squareRange;
      }
    });
  }
  Plant* tgtPlant = nullptr;
  ULONG bestRange = 0;
};

}  // namespace

// ---- taking a job --------------------------------------------------------------------------------

Plant* Creature::TrunkToFetch(BBOOL draw, ULONG* squareRange) {
  BuilderTreeScan scan(*this, draw);
  scan.Do();
  if (squareRange && scan.tgtPlant) *squareRange = scan.bestRange;
  return scan.tgtPlant;
}

BBOOL Creature::SetWorkingOn(Thing* workTgt) {
  if (!workTgt || !workTgt->Valid()) return 0;
  const ::Gene& ge = Gene();
  const BBOOL ordered = IsPlayerActive();
  UBYTE newMode = CRM_NOTHING;
  switch (workTgt->ttype) {
    case TT_CREATURE:
      if (!ge.IsBasicInGene(CRB_MULE) || !workTgt->IsDead()) return 0;
      StopWhateverYouWereDoing();
      utility = workTgt;
      SetupMove(MaxMoveSpeed());
      SetMoveToTgtWithDir(workTgt->loc);
      if (ordered) plTarget = workTgt;
      newMode = CRM_WORK;
      break;
    case TT_PLANT: {
      Plant* p = static_cast<Plant*>(workTgt);
      if (ge.IsBasicInGene(CRB_MULE)) {
        StopWhateverYouWereDoing();
        if (p->IsDead()) {
          utility = workTgt;
          if (ordered) plTarget = workTgt;
          SetupMove(MaxMoveSpeed());
          SetMoveToTgtWithDir(p->loc);
        } else {
          p->flags |= PF_MARKED;
          target = workTgt;
          if (ordered) plTarget = workTgt;
          SetupMove(MaxMoveSpeed());
          SetMoveToTgt(p->loc);
          flags |= CRF_WORKING;
        }
        newMode = CRM_WORK;
        break;
      }
      if (ge.dominant == CRB_DINO && IsSpecial()) {
        // A fire-breathing dino takes the order; it burns rather than works, so no job mode.
        if (ordered) plTarget = workTgt;
        return 1;
      }
      return 0;
    }
    case TT_BUILDING: {
      Building* b = static_cast<Building*>(workTgt);
      if (!ge.IsBasicInGene(CRB_CRAB) || (b->IsBuilt() && !b->IsDamaged())) return 0;
      if (IsDraggingStuff()) {
        if (ordered) plTarget = workTgt;
        target = workTgt;
        SetMoveToBuilding(b);
        SetupMove(MaxMoveSpeed());
        flags |= CRF_BUILDING_JOB;
        newMode = CRM_BUILD;
        break;
      }
      Building* sawmill = Base().NearestBuilding(loc, SAWMILL_BIT, 0x18);
      ULONG treeRange = FAR_AWAY;
      Plant* tree = TrunkToFetch(1, &treeRange);
      if (!sawmill && !tree) return 0;
      StopWhateverYouWereDoing();
      if (ordered) plTarget = workTgt;
      flags |= CRF_BUILDING_JOB;
      newMode = CRM_BUILD;
      const ULONG millRange = sawmill ? loc.SquareRangeTo(sawmill->loc) : FAR_AWAY;
      if (treeRange < millRange) {
        utility = tree;
        SetMoveToTgt(tree->loc);
      } else {
        utility = sawmill;
        SetMoveToBuilding(sawmill);
      }
      SetupMove(MaxMoveSpeed());
      break;
    }
    default: return 0;
  }
  mode = newMode;
  return 1;
}

// ---- dragging ------------------------------------------------------------------------------------

Thing* Creature::SetDraggingStuff(Thing& t, GridTile* g) {
  Thing* dragged = nullptr;
  switch (t.ttype) {
    case TT_CREATURE: {
      Creature& c = static_cast<Creature&>(t);
      if (!c.IsDead()) {
        c.StopWhateverYouWereDoing();
        c.StopMoving();
        c.state = CR_RESTING;
        c.pixCount = 32767;
      }
      c.flags |= CRF_BEING_DRAGGED;
      dragged = &c;
      break;
    }
    case TT_PLANT: {
      Plant& p = static_cast<Plant&>(t);
      // The drag effect is nobody's (the effect defaults): nothing asks whose a trunk on its way is.
      Effect* e = Effect::Create(EF_DRAGTREE, loc, altitude, vec);
      if (!e) return nullptr;
      if (!p.IsDead()) p.ChopDown();
      e->thing = &p;
      p.flags |= PF_DRAGGED;
      // The plant leaves its own tile, which need not be the dragger's.
      if (GridTile* home = p.Tile(); home->IsThingHere(p))
        home->Remove(&p);
      else if (g && g->IsThingHere(p))
        g->Remove(&p);
      dragged = e;
      break;
    }
    case TT_PLS: {
      PlSpec& s = static_cast<PlSpec&>(t);
      if (s.ifc.go) s.AbortSpecial(1);
      s.mode = PLSM_CARRIED;
      dragged = &s;
      break;
    }
    default: std::printf("DRAGGING INVALID THING!!!!\n"); return nullptr;
  }
  utility = dragged;
  flags |= CRF_DRAGGING;
  if (CanFly()) dragged->tflags |= TF_NO_GRAVITY;
  return dragged;
}

Effect* Creature::SetDragWoodDisk(Building& sawmill) {
  // The disk is made with the sawmill's stage as its time: that becomes its state (the wood it
  // builds in) and the frame it is drawn with, one disk picture per stage.
  Effect* e = Effect::Create(EF_DRAGWOODDISK, loc, altitude, vec, SWORD(sawmill.stage), player, 0, this);
  if (!e) return nullptr;
  flags |= CRF_DRAGGING;
  utility = e;
  return e;
}

Building* Creature::ChooseNewDragToBuilding(TheBase&, Building* sawmill, Building* farm) {
  Thing* u = &utility;
  if (!u) return nullptr;
  if (u->ttype == TT_PLANT || u->ttype == TT_EFFECT) {
    if (sawmill && farm) {
      SLONG fill = sawmill->Wood() - sawmill->MaxSawmillWood() / 2;
      SLONG f = fill * 128;
      SLONG fill2 = f * f;
      if (fill < 0) fill2 = -fill2;
      const SLONG dMill = SLONG(loc.SquareRangeTo(sawmill->loc));
      const SLONG dFarm = SLONG(loc.SquareRangeTo(farm->loc));
      return fill2 + dMill + 1048576 < dFarm + 4194304 ? sawmill : farm;
    }
    return sawmill ? sawmill : farm;
  }
  if (u->ttype == TT_CREATURE) return farm;
  return nullptr;
}

// ---- building ------------------------------------------------------------------------------------

BBOOL Creature::ZeroJOB_BUILD(GridTile* g) {
  if (!(flags & CRF_BUILDING_JOB)) {
    Building* b = nullptr;
    if (IsPlayerActive()) {
      Building* t = plTarget.IsBuilding();
      if (t && t->Valid() && (t->IsUpgradable() || t->IsDamaged())) b = t;
    } else {
      b = Base().NearestBuildingNeedingWork(loc, 1);
    }
    return b ? SetWorkingOn(b) : 0;
  }
  if (!IsDoneMovingToTgt() && !IsStuck()) return 1;
  flags = UWORD(flags & ~CRF_BUILDING_JOB);
  if (IsDraggingStuff()) {
    Building* b = target.IsBuilding();
    if (b && b->Valid() && needsWork(*b)) {
      StartBuilding(*b);
      return 1;
    }
  } else {
    Thing* u = &utility;
    if (u && u->Valid() && u->ttype == TT_PLANT) {
      Plant* p = static_cast<Plant*>(u);
      if (p->IsFallen() && p->Tile() == g && !beingDragged(*p)) {
        SetDraggingStuff(*p, g);
        SetResting(rnd(10) + 10, g);
        return 1;
      }
      return 0;
    }
    if (u && u->Valid() && u->ttype == TT_BUILDING) {
      Building* mill = static_cast<Building*>(u);
      // The wood leaves the sawmill only once the disk is made.
      if (mill->type == BCID_SAWMILL && mill->Wood() > 0 && SetDragWoodDisk(*mill)) {
        mill->Wood() -= 1;
        return 1;
      }
      return 0;
    }
  }
  DropWhateverYouWereDragging();
  return 0;
}

void Creature::StartBuilding(Building& b) {
  state = CR_BUILDING;
  pixCount = SWORD(rnd(20) + 40);
  desiredAngle = SWORD(loc.DirTo(b.loc) & 2047);
}

void Creature::ZeroCR_BUILDING(GridTile* g) {
  Building* b = g ? g->GetBuilding() : nullptr;
  // A building two or three tiles a side is listed on one of its tiles only, and a builder
  // brought to it can stop on another: it stands on the building all the same. (Taken for the
  // tile's own building, the material was never built in, and the builder carried it back and
  // forth for good.)
  if (Building* t = target.IsBuilding(); !b && t && t->Valid() && t->Covers(loc)) b = t;
  if (b && IsDraggingStuff()) {
    Effect* eff = utility.IsEffect();
    if (eff && eff->Valid()) {
      if (eff->type == EF_DRAGWOODDISK) {
        b->Build(UWORD(20 * eff->state + 20), 0);
        eff->Free();
      } else if (eff->type == EF_DRAGTREE) {
        // The trunk goes into the building: it is not put back on a tile before its slot is freed.
        if (Plant* p = eff->StripDragTree(nullptr)) {
          b->Build(UWORD(8 * p->wood), 0);
          p->Free();
        }
      }
    }
    ClearDraggingStuff();
  }
  SetResting(rnd(20) + 10, g);
  std::printf("%d(%s)%d DONE BUILDING\n", int(idx), GetName(), int(control.Turn));
}

// ---- collecting ----------------------------------------------------------------------------------

BBOOL Creature::ZeroJOB_WORK(GridTile* g) {
  TheBase& base = Base();
  if (IsDraggingStuff()) {
    if (target.IsBuilding()) {
      StopMoving();
      DropWhateverYouWereDragging();
      const UWORD range = UWORD(rnd(256) + 128);
      const SWORD angle = SWORD(rnd(512) + 1024);
      const XY aside = loc.AngleRangeFromXY(angle, range);
      if (SetMoveToTgtTest(aside))
        SetupMove(MaxMoveSpeed());
      else
        SetResting(rnd(5) + 1, g);
      return 0;
    }
    Building* mill = base.NearestBuilding(loc, SAWMILL_BIT, 0x10);
    if (mill && mill->Wood() >= mill->MaxSawmillWood()) mill = nullptr;
    Building* farm = base.NearestBuilding(loc, FARM_BIT, 0x10);
    Building* to = ChooseNewDragToBuilding(base, mill, farm);
    if (!to) {
      StopMoving();
      DropWhateverYouWereDragging();
      SetResting(rnd(5) + 1, g);
      return 0;
    }
    target = to;
    SetupMove(MaxMoveSpeed());
    if (to->IsDamaged()) {
      SetMoveToBuilding(to);
    } else {
      // The first draw gives the y offset, the second the (negative) x offset.
      const SWORD dy = SWORD(rnd(126) + 128);
      const SWORD dx = SWORD(-rnd(126) - 128);
      SetMoveToTgt(to->loc + XY(dx, dy));
    }
    return 1;
  }
  if (flags & CRF_WORKING) {
    if (!IsDoneMovingToTgt() && !IsStuck()) return 1;
    flags = UWORD(flags & ~CRF_WORKING);
    Plant* p = target.IsPlant();
    if (!p || !p->Valid() || p->IsDead()) return 0;
    state = CR_CHOPPING;
    pixCount = 32767;
    Sound(S_AXECHOP);
    return 1;
  }
  Building* mill = base.NearestBuilding(loc, SAWMILL_BIT, 0x30);
  if (mill && mill->Wood() >= mill->MaxSawmillWood()) mill = nullptr;
  Building* farm = base.NearestBuilding(loc, FARM_BIT, 0x30);
  if (farm && base.goop >= SLONG(base.goopCapacity)) farm = nullptr;
  if (!mill && !farm) {
    SetResting(rnd(20) + 10, g);
    return 0;
  }
  Thing* u = &utility;
  if (u && u->Valid() && (IsDoneMovingToTgt() || IsStuck())) {
    if (Building* to = ChooseNewDragToBuilding(base, mill, farm)) {
      if (u->Tile() == g && !beingDragged(*u) &&
          ((u->ttype == TT_CREATURE && u->IsDead()) || (u->ttype == TT_PLANT && u->IsDead()))) {
        if (u->ttype == TT_PLANT) SetMemory(loc);
        if (SetDraggingStuff(*u, g)) {
          target = to;
          SetupMove(MaxMoveSpeed());
          if (u->ttype == TT_PLANT && to->IsDamaged()) {
            SetMoveToBuilding(to);
          } else {
            const SWORD oy = SWORD(rnd(128) + 64);
            const SWORD ox = SWORD(rnd(128) - 192);
            SetMoveToInsideBuilding(to, XY(ox, oy));
          }
          return 1;
        }
      }
    }
    utility.Invalidate();
  } else if (u && !u->Valid()) {
    utility.Invalidate();
  }
  Thing* find = farm ? g->GetBestBones() : nullptr;
  if (!find) find = g->GetFallenPlant(0);
  if (!find) {
    CollectorScan scan(*this, 1, farm != nullptr);
    scan.Do();
    find = scan.tgtThing;
  }
  if (find) {
    SetWorkingOn(find);
    return 1;
  }
  ChopperScan chop(*this);
  chop.Do();
  if (chop.tgtThing) {
    SetWorkingOn(chop.tgtThing);
    return 1;
  }
  SetResting(rnd(20) + 10, g);
  return 0;
}

void Creature::ZeroCR_CHOPPING(GridTile* g) {
  Plant* p = target.IsPlant();
  if (p && p->Valid() && p->Tile() == g) {
    p->ChopDown();
    target.Invalidate();
  }
  SetResting(rnd(20) + 4, g);
}

// ---- carrying by air -----------------------------------------------------------------------------

void Creature::StartPickupThing(MovingThing* t) {
  StopWhateverYouWereDoing();
  state = CR_PICKUP;
  SetupMove(MaxMoveSpeed());
  SetMoveToThing(t);
  target = t;
}

void Creature::ZeroCR_PICKUP(GridTile* g) {
  if (!IsDraggingStuff()) {
    if (!IsDoneMovingToTgt() && !IsStuck()) return;
    Thing* t = &target;
    // The thing to carry may have gone while the carrier flew to it.
    if (!t || !t->Valid() || (t->ttype != TT_CREATURE && t->ttype != TT_PLS)) {
      StopWhateverYouWereDoing();
      SetResting(rnd(10) + 5, g);
      return;
    }
    SetDraggingStuff(*t, g);
    SetMoveToAlt(altitude + 2112);
    SetupMove(MaxMoveSpeed());
    return;
  }
  if (!IsDoneMovingToTgt() && !IsStuck()) return;
  // A carrier shares the being-eaten bit as its mark of an ordered put-down point.
  if (flags & CRF_BEING_EATEN) {
    flags = UWORD(flags & ~CRF_BEING_EATEN);
    StopWhateverYouWereDoing();
    SetResting(rnd(10) + 5, g);
  } else {
    StopMoving();
  }
}

// ---- orders --------------------------------------------------------------------------------------

void Creature::SetPlayerMoveTo(XY playerTgt) {
  const BBOOL carrier = state == CR_PICKUP && IsDraggingStuff();
  if (carrier) {
    flags |= CRF_BEING_EATEN;  // put the load down there
  } else {
    StopWhateverYouWereDoing();
    state = CR_MOVING;
  }
  SetTurf(playerTgt);
  SetMemory(playerTgt);
  if (player < NO_PLAYERS) SetPlayerActive(CRU_PATROL);
  mode = CRM_NOTHING;
  if (carrier) {
    SetupMove(MaxMoveSpeed());
    SetMoveToTgt(playerTgt);
  }
  // The creature pad showing the local player's creature shows the order.
  if (player == localPlayer && screenHooks.creatureOrderShown) screenHooks.creatureOrderShown(this, 1);
}

UBYTE Creature::ActionOn(Thing* t, BBOOL force, BBOOL ignoreExplore) {
  if (IsDead() || t == this) return CRU_NOTHING;
  if (t && !ignoreExplore && t->loc.GridtileAt()->explored == 0) return CRU_NOTHING;
  const ::Gene& ge = Gene();
  if (species == CRS_DINO) {
    if (!t) return CRU_NOTHING;
    if (t->ttype == TT_PLANT) return IsSpecial() && !t->IsDead() ? CRU_BURN : CRU_NOTHING;
    if (t->ttype == TT_CREATURE || t->ttype == TT_PLS || t->ttype == TT_BUILDING)
      return IsEnemy(t) || force ? CRU_ATTACK : CRU_NOTHING;
    return CRU_NOTHING;
  }
  if (!t) return CRU_NOTHING;
  if (t->ttype == TT_BUILDING && !IsEnemy(t) && ge.IsBasicInGene(CRB_CRAB)) {
    Building* b = static_cast<Building*>(t);
    if (b->IsDamaged() || (b->IsBeingUpgraded() && b->IsUpgradable())) return CRU_BUILD;
  }
  if (t->ttype == TT_PLANT && canChopTrees(ge)) {
    if (!t->IsDead()) return CRU_CHOP;
    return ge.IsBasicInGene(CRB_MULE) ? CRU_COLLECT : CRU_NOTHING;
  }
  if (species == CRS_BIRDDOMULE && !t->IsDead() && !IsEnemy(t)) {
    if (t->ttype == TT_CREATURE) {
      Creature* c = static_cast<Creature*>(t);
      if (!c->CanFly() || c->IsFrozen()) return CRU_PICKUP;
    } else if (t->ttype == TT_PLS) {
      PlSpec* s = static_cast<PlSpec*>(t);
      if (!s->ifc.go && s->mode != PLSM_CARRIED) return CRU_PICKUP;
    }
  }
  if (t->ttype == TT_CREATURE && t->IsDead() && ge.IsBasicInGene(CRB_MULE) && Base().builtStuff[BCID_FARM])
    return CRU_COLLECT;
  if (IsEnemy(t) || force) return CRU_ATTACK;
  return CRU_NOTHING;
}

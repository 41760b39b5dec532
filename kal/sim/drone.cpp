// Drones: launched by sawmills and farms at trees and carcasses out of reach, they chop or drag
// their load home and then blow themselves up. The save record, field by field.
#include "kal/sim/drone.h"

#include <cstdio>

#include "kal/display/assets.h"
#include "kal/state/kalgame.h"
#include "kal/display/mapdisplay.h"
#include "kal/sim/base.h"
#include "kal/sim/simsound.h"
#include "kal/world/thingrecord.h"

// Writes the shared thing, moving and smart parts first, then the drone's own fields in
// DroneRecord's order; FromRecord reads them back in the same order, so a field added to one must
// be added to the other.
void Drone::ToRecord(DroneRecord& r) const {
  WriteThingPart(r.thing);
  WriteMovingPart(r.moving);
  WriteSmartPart(r.smart);
  r.type = type;
  r.mode = mode;
  r.originBuilding = originBuilding;
  r.target = target;
  r.loggedTgtXY = loggedTgtXY;
}

void Drone::FromRecord(const DroneRecord& r) {
  ReadThingPart(r.thing);
  ReadMovingPart(r.moving);
  ReadSmartPart(r.smart);
  type = r.type;
  mode = r.mode;
  originBuilding = r.originBuilding;
  target = r.target;
  loggedTgtXY = r.loggedTgtXY;
}

// Reading, writing and comparing all use the DroneRecord layout through the shared thing-record
// templates.
void Drone::Read(const UBYTE*& mem) { ReadThingRecord<Drone, DroneRecord>(*this, mem); }

void Drone::Write(UBYTE*& mem) { WriteThingRecord<Drone, DroneRecord>(*this, mem); }

BBOOL Drone::operator==(Drone* o) { return SameThingRecord<Drone, DroneRecord>(*this, o); }


// Each slot is invalidated and stamped with its own index, the same index Create passes to Init as
// the slot's offset in kal.drones.
void Drone::InitArray() {
  for (SLONG i = 0; i < MAX_DRONES; ++i) {
    kal.drones[i].Invalidate();
    kal.drones[i].idx = SWORD(i);
  }
}

Drone* Drone::Create(Building* origin, Thing* droneTgt, UBYTE dType) {
  KALASSERT(origin != nullptr && droneTgt != nullptr, "origin && droneTgt");
  // With all 32 slots in use, 32 > 31 refuses a new drone before any scan. This relies on
  // numDrones matching the number of valid slots, which the later assert also assumes.
  if (kal.numDrones > MAX_DRONES - 1) return nullptr;
  Drone* d = nullptr;
  for (Drone& f : kal.drones)
    if (!f.Valid()) {
      d = &f;
      break;
    }
  KALASSERT(d != nullptr, "drone < &kal.drones[MAX_DRONES]");
  // A new moving thing's start; the rest of a reused record (the gathered speed, headings and
  // marks of the last drone's flight) stays as it was, as it does on every machine (saves and
  // the records sent to a joining machine carry every record whole).
  d->Init(TT_DRONE, origin->loc, origin->player, SWORD(d - kal.drones), origin->baseAlt, Vector(0, 0, 0));
  // Init sets the moving-thing start; these fields are reset by hand because the reused slot still
  // holds the last drone's values.
  d->type = dType;
  d->mode = DRM_ACQUIRE;
  d->sprIndex = DRONE_SPR_FLY;
  d->originBuilding = origin;
  d->target = droneTgt;
  d->loggedTgtXY = droneTgt->loc;
  // The tag keeps other workers off the target: creatures' collector and chopper scans pass over a
  // marked plant. UntagTarget clears the tag when the drone blows up.
  if (droneTgt->ttype == TT_CREATURE) static_cast<Creature*>(droneTgt)->flags |= CRF_BEING_EATEN;
  if (droneTgt->ttype == TT_PLANT) static_cast<Plant*>(droneTgt)->flags |= PF_MARKED;
  d->loc.GridtileAt()->Add(d);
  d->Resync();
  d->setSpeed = d->MaxMoveSpeed();
  d->SetMoveToTgt(d->loggedTgtXY);
  kal.numDrones = UBYTE(kal.numDrones + 1);
  return d;
}

// Undoes Create: leaves the tile if still listed there, clears other things' references so none
// keeps this slot, and lowers the count.
void Drone::Free() {
  GridTile* g = Tile();
  if (g->IsThingHere(*this)) g->Remove(this);
  kal.RemoveTargetReferencesTo(this);
  Invalidate();
  kal.numDrones = UBYTE(kal.numDrones - 1);
}

void Drone::UpdateAll() {
  for (Drone& d : kal.drones)
    if (d.Valid()) d.Update();
}

// Only the tag matching the target's current kind is cleared. Once a trunk is being dragged, the
// target is the drag effect and the plant's mark is already gone, so neither branch applies.
void Drone::UntagTarget() {
  if (Creature* c = target.IsCreature()) {
    if (c->Valid()) c->flags = UWORD(c->flags & ~CRF_BEING_EATEN);
  } else if (Plant* p = target.IsPlant()) {
    if (p->Valid()) p->flags = UBYTE(p->flags & ~PF_MARKED);
  }
}

// Every end of a job comes here: untag, release any load, then restart the sprite row at frame 0
// on the explosion row, stopped and silent.
void Drone::GoBoom() {
  UntagTarget();
  DropWhateverYouWereDragging();
  mode = DRM_BOOM;
  setSpeed = 0;
  mMs.current = 0;
  sprIndex = DRONE_SPR_BOOM;
  StopSound(S_DRONE);
}

// Any hit, whatever its size or source, starts the explosion once; later hits change nothing.
BBOOL Drone::Damage(SLONG damage, Thing* attacker) {
  if (mode != DRM_BOOM) GoBoom();
  return 1;
}

void Drone::DropWhateverYouWereDragging() {
  // Only a returning drone carries anything; in other modes the target is left as it is.
  if (mode != DRM_RETURN) return;
  if (Creature* c = target.IsCreature()) {
    if (c->Valid()) c->flags = UWORD(c->flags & ~CRF_BEING_DRAGGED);
    return;
  }
  Effect* e = target.IsEffect();
  if (e == nullptr || !e->Valid()) return;
  if (e->type == EF_DRAGWOODDISK) {
    e->Free();
  } else if (e->type == EF_DRAGTREE) {
    // A drone that is not under way puts the trunk back on its own tile; one still flying turns
    // the effect into a free drag-tree.
    if (!IsMovingToTgt())
      e->StripDragTree(Tile());
    else
      e->type = EF_FREEDRAGTREE;
  }
}

// A creature stays the target and is only flagged. A plant is felled if standing, handed to a new
// drag-tree effect that becomes the target, and taken off its tile, with its mark swapped for the
// dragged flag.
void Drone::SetDraggingTarget() {
  if (target.ttype == TT_CREATURE) {
    if (Creature* c = target.IsCreature()) c->flags |= CRF_BEING_DRAGGED;
    mode = DRM_RETURN;
  } else if (target.ttype == TT_PLANT) {
    Plant* p = target.IsPlant();
    Effect* e = Effect::Create(EF_DRAGTREE, loc, altitude, vec, 0, 0, 0, nullptr);
    // A failed effect or a vanished plant ends in the explosion, and the DRM_BOOM check below then
    // skips the trip home.
    if (e == nullptr || p == nullptr) {
      if (e != nullptr) e->Free();
      GoBoom();
    } else {
      if (!p->IsFallen()) p->ChopDown();
      e->thing = p;
      target = e;
      p->flags = UBYTE((p->flags & ~PF_MARKED) | PF_DRAGGED);
      GridTile* g = p->Tile();
      if (g->IsThingHere(*p)) g->Remove(p);
      mode = DRM_RETURN;
    }
  } else {
    std::printf("DRONE DRAGGING INVALID THING!!!!");
    std::fflush(stdout);
    KALASSERT(0, "FALSE");
  }
  if (mode == DRM_BOOM) return;
  Building* home = originBuilding.IsBuilding();
  if (home == nullptr || !home->Valid()) {
    GoBoom();
    return;
  }
  setSpeed = MaxMoveSpeed();
  SetMoveToInsideBuilding(home, XY(-128, 128));
  sprIndex = DRONE_SPR_FLY;
}

// Physics runs first, then the home check, so a stuck drone, or one whose home is gone, unpowered,
// busted or disabled, blows up before its mode runs.
UBYTE Drone::Update() {
  Physics();
  if (mode != DRM_BOOM) {
    Building* home = originBuilding.IsBuilding();
    if (IsStuck() || home == nullptr || !home->Valid() || !home->IsPowered() || home->IsBusted() ||
        home->IsDisabled()) {
      GoBoom();
      return 0;
    }
  }
  if (IsMovingToTgt() && mode != DRM_BOOM) {
    // Pitch follows speed: at the full 576 it is 576*100/576+100 = 200; at rest it is 100.
    const SLONG pitch = momentumSpeed * 100 / 576 + 100;
    Sound(S_DRONE, 2, 255, 127, ULONG(pitch));
    RetuneSound(this, S_DRONE, pitch);
  } else {
    StopSound(S_DRONE);
  }
  Thing* t = &target;
  if (t != nullptr && !t->Valid()) t = nullptr;
  switch (mode) {
    case DRM_ACQUIRE: {
      const BBOOL dragged = t != nullptr && ((t->ttype == TT_CREATURE && (static_cast<Creature*>(t)->flags & CRF_BEING_DRAGGED)) ||
                                             (t->ttype == TT_PLANT && (static_cast<Plant*>(t)->flags & PF_DRAGGED)));
      if (t == nullptr || dragged) {
        GoBoom();
        break;
      }
      // The path to a moving target is only redone when its position has changed.
      if (t->loc != loggedTgtXY) {
        loggedTgtXY = t->loc;
        SetMoveToTgt(loggedTgtXY);
      }
      if (IsDoneMovingToTgt()) {
        // Farm drones and fallen trunks are taken at once; a standing tree first gets one chop row
        // of 6 frames.
        if (type == DRT_FARM || (t->ttype == TT_PLANT && static_cast<Plant*>(t)->IsFallen())) {
          SetDraggingTarget();
        } else {
          mode = DRM_ACTIVE;
          sprIndex = DRONE_SPR_CHOP;
          mMs.current = 0;
          mMs.fullDelay = 1;
        }
      }
      break;
    }
    case DRM_ACTIVE:
      // A target burnt, eaten or freed while it was being chopped ends the job.
      if (t == nullptr) {
        GoBoom();
        break;
      }
      // A chop-and-drag drone then takes the trunk home; a plain chop drone fells the tree and
      // blows up, leaving it lying.
      if (AtRowEnd(RowOf(*this), mMs, DRONE_CHOP_FRAMES)) {
        if (type == DRT_CHOPDRAG) {
          SetDraggingTarget();
        } else {
          if (t->ttype == TT_PLANT && !static_cast<Plant*>(t)->IsFallen()) static_cast<Plant*>(t)->ChopDown();
          GoBoom();
        }
      }
      break;
    case DRM_RETURN:
      // Binding keeps the load moving with the drone each update; arriving or losing the load ends
      // the trip in the explosion.
      if (t != nullptr && t->IsMovingThing()) static_cast<MovingThing*>(t)->BindItWith(*this);
      if (t == nullptr || IsDoneMovingToTgt()) GoBoom();
      break;
    case DRM_BOOM:
      if (AtRowEnd(RowOf(*this), mMs, DRONE_BOOM_FRAMES)) {
        // The flash belongs to nobody, whoever launched the drone.
        Effect::Create(EF_TELEPORT, loc, baseAlt, Vector(0, 0, 0), 0, 0, 0, nullptr);
        // The drone's slot is freed here, so it returns before the frame step and map bucket
        // below.
        Free();
        return 0;
      }
      break;
    default: break;
  }
  const UBYTE frames = sprIndex == DRONE_SPR_CHOP ? DRONE_CHOP_FRAMES : sprIndex == DRONE_SPR_BOOM ? DRONE_BOOM_FRAMES
                                                                                                   : DRONE_FLY_FRAMES;
  StepOnRow(RowOf(*this), mMs, frames);
  mapDisplay.PutThingInBucket(this);
  return 0;
}

// A drone shows rows 25-27 of the planet-side set.
void Drone::Resync() {
  // With no bank loaded, the drone has no sprite.
  const auto* bank = reinterpret_cast<const MyAnimBank*>(plgbl_anb);
  spr = bank ? bank->mySprites.get() : nullptr;
}

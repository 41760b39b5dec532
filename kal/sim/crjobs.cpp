// Creature jobs for their base, dragging and carrying, and the player's orders to creatures:
// what an order on a thing means, taking a job, the move order and the air carrier's pick-up.
#include <cstdio>

#include "kal/core/control.h"
#include "kal/core/kalgame.h"
#include "kal/core/random.h"
#include "kal/sim/creature.h"
#include "kal/sim/species.h"
#include "kal/world/gridtile.h"

BBOOL Creature::SetWorkingOn(Thing*) { return 0; }

void Creature::StartPickupThing(MovingThing* t) {
  StopWhateverYouWereDoing();
  state = CR_PICKUP;
  SetupMove(MaxMoveSpeed());
  SetMoveToThing(t);
  target = t;
}

UBYTE Creature::ActionOn(Thing*, BBOOL, BBOOL) { return CRU_NOTHING; }

// Minimal bodies for operations of the simulation modules still being built, so that the tree
// builds and runs meanwhile. Each goes when its real module arrives.
#include "kal/core/kalgame.h"
#include "kal/sim/creature.h"

// Stand-in: picks up or puts down the load of a carrier creature at the ordered point.
void Creature::ZeroCR_PICKUP(GridTile* g) { SetResting(10, g); }
// Stand-in: a chopping blow on the creature's target tree; ends the job.
void Creature::ZeroCR_CHOPPING(GridTile* g) { SetResting(10, g); }
// Stand-in: a building blow on the creature's target building; ends the job.
void Creature::ZeroCR_BUILDING(GridTile* g) { SetResting(10, g); }
// Stand-in: looks for wood work about the creature and starts it; 1 when a job started.
BBOOL Creature::ZeroJOB_WORK(GridTile*) { return 0; }
// Stand-in: looks for a building site needing work about the creature; 1 when a job started.
BBOOL Creature::ZeroJOB_BUILD(GridTile*) { return 0; }
// Stand-in: the player's move order: walks the creature to xy.
void Creature::SetPlayerMoveTo(XY xy) {
  SetMoveToTgt(xy);
  SetupMove(MaxMoveSpeed());
}

// Stand-in: the specialist remembers the goop pod its demolition left.
void PlSpec::LinkPod(Effect* pod) {}


// Stand-in: the specialist is seized by a saucer and stops where it is.
void PlSpec::GetAbducted() { StopMoving(); }

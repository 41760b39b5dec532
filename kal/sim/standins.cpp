// Minimal bodies for operations of the simulation modules still being built, so that the tree
// builds and runs meanwhile. Each goes when its real module arrives.
#include "kal/core/kalgame.h"
#include "kal/sim/creature.h"





// The default planet and the start test of the computer players.
#include "kal/planet.h"

#include "kal/control.h"
#include "kal/services.h"

Planet planet;

BBOOL Planet::AllComputersStarted() const {
  if (!control.Flags.Has(GF_CONQUEST)) return 1;
  for (SLONG i = 1; i < control.NoPlayers && i < 4; ++i)
    if (!(computers[i].oneTimeSteps & 0x02)) return 0;
  return 1;
}

// The once-only event help: the log of types shown, and the request for a type's help.
#include "kal/state/eventhelp.h"

#include "kal/state/screenhooks.h"

BBOOL eventHelpForceDisplay = 0;

void EventHelp::Log(UBYTE evh, BBOOL force) {
  if (evh < 1 || evh >= MAX_EVH) return;
  if (eventLog[evh] && !IsForceDisplay() && !force) return;
  eventLog[evh] = 1;
  if (screenHooks.showEventHelp) screenHooks.showEventHelp(evh);
}

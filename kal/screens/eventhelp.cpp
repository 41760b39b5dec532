// The event help's requester.
#include "kal/screens/eventhelp.h"

#include "kal/core/control.h"
#include "kal/screens/requester.h"

BBOOL eventHelpForceDisplay = 0;

void EventHelp::Log(UBYTE evh, BBOOL force) {
  if (evh < 1 || evh >= MAX_EVH) return;
  // A type already shown is skipped unless forced by the argument or by IsForceDisplay.
  if (shown[evh] && !IsForceDisplay() && !force) return;
  shown[evh] = 1;
  // Each type has two text entries, title then body, from 285 on: type 3 uses strings[289] and
  // strings[290].
  const SLONG at = 285 + 2 * (evh - 1);
  request.Create(strings[at], strings[at + 1], "req", evh - 1, IFRQ_NORMAL);
}

// Which of the 150 event help texts the local player has already been shown.
#pragma once
#include "LIBRARY7/GENERAL/lqtypes.h"

constexpr SLONG MAX_EVENTHELP = 150;

enum : UBYTE { EVH_YOUAREBAD = 70, EVH_HYBRID = 83 };

#pragma pack(push, 1)
struct EventHelp {
  BBOOL shown[MAX_EVENTHELP];

  // Marks the type as shown; the help requester itself belongs to the screens.
  void Log(UBYTE type, BBOOL force = 0) {
    if (type < MAX_EVENTHELP && (force || !shown[type])) shown[type] = 1;
  }
};
#pragma pack(pop)
static_assert(sizeof(EventHelp) == 150);

// Which of the 150 event help texts the local player has already been shown.
#pragma once
#include "LIBRARY7/GENERAL/lqtypes.h"

constexpr SLONG MAX_EVENTHELP = 150;

#pragma pack(push, 1)
struct EventHelp {
  BBOOL shown[MAX_EVENTHELP];
};
#pragma pack(pop)
static_assert(sizeof(EventHelp) == 150);

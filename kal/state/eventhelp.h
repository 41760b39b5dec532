// The once-only event help: which of the help texts the local player has already been shown,
// kept in the game state so that a loaded game remembers them.
#pragma once
#include "LIBRARY7/GENERAL/lqtypes.h"

constexpr SLONG MAX_EVENTHELP = 150;  // the log's size in the game state
constexpr SLONG MAX_EVH = 84;         // event-help types 1 to 83 have a text and a picture

enum : UBYTE {
  EVH_NULL = 0,
  EVH_LANDING_PAD = 8,
  EVH_GENE_POD = 31,
  EVH_ARCHITECT = 34,
  EVH_DINO = 38,
  EVH_HYBRID_RESTRICTION = 43,
  EVH_PLANTS = 44,
  EVH_DRAG = 60,
  EVH_HELP = 61,
  EVH_SPECPANEL = 64,
  EVH_BUILDINGPANEL = 65,
  EVH_CREATUREPANEL = 66,
  EVH_ESCOPE = 56,
  EVH_MONOLITH = 57,
  EVH_SPECIALISTMONO = 58,
  EVH_CREATUREMONO = 59,
  EVH_POWERGRAPH = 62,
  EVH_GOOPMETER = 63,
  EVH_YOUAREBAD = 70,
  EVH_ACTIVATE = 71,
  EVH_UPGRADE = 72,
  EVH_BADOMETER = 73,
  EVH_SCOREORAMA = 74,
  EVH_SELECTTEAM = 75,
  EVH_HYBRID = 83,
};

#pragma pack(push, 1)
struct EventHelp {
  BBOOL shown[MAX_EVENTHELP];

  // Opens the help requester for type evh unless it was shown before (the in-game help button
  // or force shows it again). A type outside 1..MAX_EVH - 1 has no help and is ignored.
  void Log(UBYTE evh, BBOOL force = 0);
};
#pragma pack(pop)
static_assert(sizeof(EventHelp) == 150);

// While set (the in-game help button), every event help shows again.
extern BBOOL eventHelpForceDisplay;
inline BBOOL IsForceDisplay() { return eventHelpForceDisplay; }

// What the game core calls of the screens, the computer opponent, sound and network, with
// minimal stand-ins for the computer opponent; sound and the network are the libraries'.
// The real modules replace these definitions as they are built.
#pragma once
#include "LIBRARY7/GENERAL/lqtypes.h"
#include "SOUNDLIB/sound.h"
#include "kal/sound/soundmanager.h"

struct Packet;

// ---- Screens -------------------------------------------------------------------------------

// The screens are the player interface's own (kal/screens).
#include "kal/screens/helpers.h"
#include "kal/screens/ifcbase.h"
#include "kal/screens/options.h"
#include "kal/screens/planetside.h"
#include "kal/screens/title.h"
#include "kal/screens/winlose.h"

// ---- Computer opponent ---------------------------------------------------------------------

#pragma pack(push, 1)
struct Computer {
  ULONG checksum = 1726;  // the record's own size, checked when a save is read
  UBYTE body[1706] = {};
  UBYTE oneTimeSteps = 0;  // bit 1: haveDoneInitialActions
  UBYTE rest[15] = {};
  void Update() {}
};
#pragma pack(pop)
static_assert(sizeof(Computer) == 1726);
extern Computer computers[4];

// ---- Sound ---------------------------------------------------------------------------------
// The sound library (SOUNDLIB/sound.h) and the game's sound manager `snd`
// (kal/sound/soundmanager.h), included above.

// ---- Network -------------------------------------------------------------------------------

// The network library's front end (LqNetworkExchange, sessions, transfers) and the exchange hook
// that lets a test fill the other machines' slots.
#include "NETWORK2/DOS/lqnetwork.h"

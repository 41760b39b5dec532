// What the game core calls of the screens, the computer opponent, sound and network: one place
// that brings in each module's interface.
#pragma once
#include "LIBRARY7/GENERAL/lqtypes.h"
#include "SOUNDLIB/sound.h"
#include "kal/sound/soundmanager.h"

struct Packet;

// ---- Screens -------------------------------------------------------------------------------

// The screens are the player interface's own (kal/screens).
#include "kal/ceditor/compdev.h"
#include "kal/ceditor/compeditor.h"
#include "kal/screens/custom.h"
#include "kal/screens/genplanet.h"
#include "kal/screens/joining.h"
#include "kal/screens/editor.h"
#include "kal/screens/helpers.h"
#include "kal/screens/ifcbase.h"
#include "kal/screens/options.h"
#include "kal/screens/planetside.h"
#include "kal/screens/title.h"
#include "kal/screens/winlose.h"

// ---- Computer opponent ---------------------------------------------------------------------

#include "kal/computer/computer.h"  // the records travel raw in the save stream

// ---- Sound ---------------------------------------------------------------------------------
// The sound library (SOUNDLIB/sound.h) and the game's sound manager `snd`
// (kal/sound/soundmanager.h), included above.

// ---- Network -------------------------------------------------------------------------------

// The network library's front end (LqNetworkExchange, sessions, transfers) and the exchange hook
// that lets a test fill the other machines' slots.
#include "NETWORK2/DOS/lqnetwork.h"

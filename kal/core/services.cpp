// Stand-ins for the computer opponent until that module exists. Sound and the network are the
// libraries' own.
#include "kal/core/services.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "LIBRARY7/DOS/lqpalette.h"
#include "LIBRARY7/DOS/lqscreen.h"
#include "LIBRARY7/GENERAL/lqdisplay.h"
#include "kal/core/packet.h"
#include "newmylib/drawers.h"

// ---- Computer opponent ---------------------------------------------------------------------

Computer computers[4];


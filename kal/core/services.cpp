// Stand-ins for the computer opponent until it exists. The screens, sound and the network are
// their own modules'.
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


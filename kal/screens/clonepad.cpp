// The launcher pad of the in-game screen: choosing the landing team from the ship's crew and
// sending it down, with or without a launcher building.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "LIBRARY7/GENERAL/lqdisplay.h"
#include "LIBRARY7/GENERAL/lqdraw.h"
#include "kal/core/control.h"
#include "kal/core/kalgame.h"
#include "kal/core/packet.h"
#include "kal/display/font.h"
#include "kal/screens/planetside.h"
#include "newmylib/gadgets.h"

namespace {

// The crew stack and position under the pointer: the four stacks stand two by two, class =
// row + 2 x column; false off the stacks.
bool findCrewType(SWORD x, SWORD y, SBYTE& cls, SBYTE& pos) {
  const SLONG column = (2 * x - 36) / 90;
  const SLONG e = column == 0 ? x - 28 : x - 73;
  if (e < 0 || e > 23 || y < 185 || y > 256) return false;
  pos = SBYTE(std::min<SLONG>(e / 6, 3));
  cls = SBYTE((2 * y - 370) / 72 + 2 * column);
  return cls >= 0 && cls < MAX_CLASSES;
}

SBYTE findTeamNum(SWORD x) {
  const ULONG n = ULONG(5 * x - 90) / 90;
  return n > 4 ? SBYTE(-1) : SBYTE(n);
}

bool onTeam(const Specialist& s) { return (s.flags & 0x1) != 0; }
bool planetside(const Specialist& s) { return (s.flags & 0x2) != 0; }

}  // namespace

SBYTE IFCPlanetside::FindBestSpecialist(UBYTE spClass, UBYTE pos) {
  if (localPlayer >= NO_PLAYERS || pos > 3) return -1;
  const TheShip& ship = kal.players[localPlayer].theShip;
  SBYTE best[4] = {-1, -1, -1, -1};
  for (SLONG i = 0; i < MAX_CREW; ++i) {
    const Specialist& s = ship.crew[i];
    if (!s.Valid() || s.specClass != spClass || s.currentStrength <= 0 || onTeam(s) || planetside(s)) continue;
    for (SLONG k = 0; k < 4; ++k) {
      if (best[k] >= 0 && ship.crew[best[k]].ability >= s.ability) continue;
      for (SLONG m = 3; m > k; --m) best[m] = best[m - 1];
      best[k] = SBYTE(i);
      break;
    }
  }
  return best[pos];
}

UBYTE IFCPlanetside::CloneUpdate(SWORD id) {
  if (localPlayer >= NO_PLAYERS) return 0;
  Player& me = kal.players[localPlayer];
  Building* launcher = static_cast<Building*>(activeThing);
  const bool left = (MyGActivate & MYGA_LEFT) != 0;
  switch (id) {
    case PLGD_CADD: {
      SBYTE cls, pos;
      if (!left || !findCrewType(MyGX, MyGY, cls, pos)) return 1;
      const SBYTE crew = FindBestSpecialist(UBYTE(cls), UBYTE(pos));
      if (me.teamNum <= 4 && crew >= 0) SetPacket(PA_ADD_TEAM_MEMBER, crew);
      return 1;
    }
    case PLGD_CREMOVE: {
      const SBYTE slot = findTeamNum(MyGX);
      if (!left || slot < 0) return 1;
      PlSpec* pls = me.GetTeam(UBYTE(slot));
      if (!pls || (pls->flags & 0x400) || pls->crewIDX < 0 || pls->crewIDX >= MAX_CREW) return 1;
      const Specialist& s = me.theShip.crew[pls->crewIDX];
      if (onTeam(s) && !planetside(s)) SetPacket(PA_REMOVE_TEAM_MEMBER, pls->crewIDX);
      return 1;
    }
    case PLGD_CLAUNCH: {
      if (!left) return 1;
      if (launcher && (!launcher->Valid() || !(launcher->flags & BF_POWERED))) return 1;
      if (me.theShip.rocket.Valid()) return 1;
      bool waiting = false;
      for (SLONG n = 0; n < MAX_TEAM && n < me.teamNum; ++n) {
        PlSpec* pls = me.GetTeam(UBYTE(n));
        if (pls && pls->crewIDX >= 0 && pls->crewIDX < MAX_CREW && !planetside(me.theShip.crew[pls->crewIDX]))
          waiting = true;
      }
      if (!waiting) return 1;
      SetPacket(PA_LANDING, 1, launcher ? launcher->idx : SWORD(-1));
      if (!launcher && !runFlags.Network) control.Flags.Set(GF_GAME_START);
      std::printf("I want to launch now please.\n");
      std::fflush(stdout);
      if (!launcher) {
        std::printf("No launcher active. Landing on dropsite.\n");
        std::fflush(stdout);
      }
      for (SLONG i = 0; i < MAX_CREW; ++i) {
        const Specialist& s = me.theShip.crew[i];
        CBYTE name[sizeof s.name + 1] = {};
        std::memcpy(name, s.name, sizeof s.name);  // a full name has no terminator
        std::printf("Spec %d: %s, a:%d, s:%d\n", int(i), name, int(s.ability), int(s.strength));
        std::fflush(stdout);
      }
      return 1;
    }
    case PLGD_ONOFF:
      if (launcher) SetPacket(PA_ACTIVATE_BUILDING, launcher->idx);
      return 1;
    default:
      return 0;
  }
}

// The crew stacks, the landing team and the launch button.
void IFCPlanetside::DrawClonePad() {
  if (localPlayer >= NO_PLAYERS) return;
  Player& me = kal.players[localPlayer];
  const UWORD kept = _lqDisplay.DrawFlags;
  _lqDisplay.DrawFlags = 0;
  LqDrawBox(18, 185, 91, 73, 0);
  LqDrawBox(18, 277, 91, 53, 0);
  for (UBYTE cls = 0; cls < MAX_CLASSES; ++cls) {
    const SLONG i = cls / 2, k = cls % 2;
    for (SLONG c = 4; c >= 1; --c) {
      if (FindBestSpecialist(cls, UBYTE(c - 1)) < 0) continue;
      LqDrawBox(45 * i + 26 + 6 * c, 36 * k + 200 - 2 * c, 10, 20, UBYTE(localPlayer * 16 + 199 + cls));
    }
  }
  for (SLONG n = 0; n < MAX_TEAM && n < me.teamNum; ++n)
    if (me.GetTeam(UBYTE(n))) LqDrawBox(18 * n + 22, 290, 12, 24, UBYTE(localPlayer * 16 + 203));
  LqDrawBox(26, 344, 30, 30, me.theShip.rocket.Valid() ? colour_lookup[2] : colour_lookup[3]);
  if (font_info[1].SpaceSprite) DrawFont(&font_info[1], 30, 355, "GO");
  _lqDisplay.DrawFlags = kept;
  SetRefreshZones(18, 185, 91, 190, 3);
}

// The computer player's landing team: the best crew member of each wanted class, then the landing.
#include "kal/computer/computer.h"
#include "kal/computer/scripted.h"
#include "kal/core/control.h"
#include "kal/state/kalgame.h"

namespace {
const char* className(UBYTE c) {
  const CBYTE* s = c < 4 ? strings[128 + c] : nullptr;
  return s ? s : "";
}
}  // namespace

BBOOL Computer::AddBestSpec(UBYTE spClass) {
  Player& me = Me();
  // Members whose order still waits to be sent (a scripted player's brain) count as chosen.
  SLONG waiting = 0;
  if (computerOrderSink)
    for (const Packet& q : *computerOrderSink) waiting += q.Action == PA_ADD_TEAM_MEMBER ? 1 : 0;
  if (me.teamNum + waiting >= MAX_TEAM) return 0;
  SLONG best = -1, bestValue = 0;
  for (SLONG k = 0; k < MAX_CREW; ++k) {
    const Specialist& s = me.theShip.crew[k];
    if (!s.Valid() || s.specClass != spClass || s.currentStrength <= 0 || s.IsOnTeam()) continue;
    if (ComputerOrderQueued(PA_ADD_TEAM_MEMBER, SWORD(k))) continue;
    const SLONG value = SLONG(s.ability) + s.strength;
    if (best < 0 || value > bestValue) best = k, bestValue = value;
  }
  if (best < 0) return 0;
  PA_AddTeamMember(SWORD(best));
  if (spClass < 4) specTypesInTeam[spClass] = UBYTE(specTypesInTeam[spClass] + 1);
  return 1;
}

void Computer::MakeTeam(SLONG buildIdx) {
  // The landing goes out only while the rocket is ready: with the rocket out (still down for a
  // member lifting off, or on its way up) it is refused, and the members added would stay on the
  // ship for good, the team full as wanted.
  if (Me().theShip.RocketReadyInTMinus() != 0) return;
  BBOOL added = 0;
  for (int pass = 0; pass < 5; ++pass)
    for (UBYTE c = 0; c < 4; ++c)
      if (specTypesInTeam[c] < personality.wantedSpecTypes[c] && AddBestSpec(c)) added = 1;
  for (UBYTE c = 0; c < 4; ++c)
    compSay("%s, in team: %d, wanted: %d\n", className(c), int(specTypesInTeam[c]),
            int(personality.wantedSpecTypes[c]));
  if (!added) return;
  PA_Landing(buildIdx);
  compSay("***********************************\n");
  compSay("Landing player %d turn %d building %d:\n", int(idx), int(control.Turn), int(buildIdx));
  for (UBYTE c = 0; c < 4; ++c) compSay("%s, %d\n", className(c), int(specTypesInTeam[c]));
  compSay("***********************************\n");
}

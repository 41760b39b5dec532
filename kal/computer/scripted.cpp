// A scripted player's brain: the computer opponent's decisions for a person's slot, taken on the
// shared game state without changing it, their orders sent as the player's packets one a turn.
#include "kal/computer/scripted.h"

#include <cstring>
#include <memory>

#include "kal/core/control.h"
#include "kal/state/kalgame.h"
#include "kal/core/random.h"

Personality ScriptedPersonality(UBYTE player) {
  Personality p{};
  if (ReadPersonalityFile(UBYTE(1 + player % 3), p, "a scripted player")) {
    p.changingBase = 0;
    return p;
  }
  std::strncpy(p.name, "Scripted", sizeof p.name - 1);
  p.pwrWanted = 20;
  p.idealNoBases = 2;
  p.upgrade = 50;
  p.aggressive = 50;
  p.distanceFromEnemyBases = 20;
  p.distanceBetweenBases = 12;
  p.timeInBase = 2000;
  p.baseChangeThreshold = 200;
  p.minResolve = 30;
  p.criticalNumTrees = 10;
  for (SBYTE& c : p.preferredCreatures) c = 40;
  p.minGoopForCreatures = 300;
  p.maxAgeForBaseScan = 2000;
  p.creatureRatios[0] = 30, p.creatureRatios[1] = 20, p.creatureRatios[2] = 50;
  p.creaturePerception = 8;
  p.newBaseScoreRange = 6;
  p.newBaseLookPoints = 8;
  p.wantedSpecTypes[0] = 2, p.wantedSpecTypes[1] = 1, p.wantedSpecTypes[2] = 1, p.wantedSpecTypes[3] = 1;
  p.creaturesPerGuardPoint = 6;
  p.delayBetweenCreatures = 200;
  p.maxCreatures = 40;
  p.goForScore = 50;
  p.delayBetweenBuildings = 4;
  return p;
}

void ScriptedBrain::Watch_(void* at, size_t size) {
  Watch w;
  w.at = at;
  w.size = size;
  watches_.push_back(w);
}

void ScriptedBrain::Start(UBYTE player, const Personality& p) {
  player_ = UBYTE(player & 3);
  record_.Reset(player_);
  record_.personality = p;
  for (CreatureInfo& c : info_) c = CreatureInfo();
  queue_.clear();
  // What the decisions write directly: a member's reported damage, its construction's outcome
  // and type, and a gene lab's delivered creature and next job.
  watches_.clear();
  for (PlSpec& s : kal.team[player_]) {
    Watch_(&s.error, sizeof s.error);
    Watch_(std::addressof(s.damagedBy), sizeof s.damagedBy);  // a handle's & names its thing
    Watch_(&s.ifc.builder.object, sizeof s.ifc.builder.object);
  }
  for (Building& b : kal.buildings[player_]) {
    Watch_(std::addressof(b.creatureMade), sizeof b.creatureMade);
    Watch_(std::addressof(b.mode), sizeof b.mode);
  }
  started_ = true;
}

void ScriptedBrain::Frame(Packet& out) {
  // A player out of the game (wiped out, or gone) decides nothing more.
  if (!started_ || !kal.players[player_].Valid()) return;
  Decide();
  if (out.Action != PA_NULL || queue_.empty()) return;
  const Packet q = queue_.front();
  queue_.pop_front();
  out.SetPacket(q.Action, q.X, q.Y, q.Z, q.A, q.B);
  OrderSent(q);
}

void ScriptedBrain::OrderSent(const Packet& order) {
  SLONG member = -1;
  if (order.Action == PA_IFC_GO || order.Action == PA_IFC_MOVE_GO || order.Action == PA_IFC_ABORT_SPECIAL)
    member = order.X;
  else if (order.Action == PA_MOVE_TO)
    member = order.Z;
  const SLONG slot = member - SLONG(player_) * MAX_TEAM;
  if (slot < 0 || slot >= MAX_TEAM) return;
  // A member's watches, as Start adds them: its error, its reported damage, its construction.
  // A new build order sets the construction's type to what it was when the brain last cleared
  // it, and the brain would go on seeing its own cleared value over a job at work.
  watches_[size_t(slot) * 3].has = false;
  watches_[size_t(slot) * 3 + 2].has = false;
}

// The computer turn step without what commands creatures directly (guard points, creature
// upkeep, attack waves) or changes the player's research: those act on the shared state outside
// packets. The set-up, the landing team, creature production, the buildings' bookkeeping, the
// specialists' duties and the base changes remain.
void ScriptedBrain::Steps(Computer& c) {
  ++c.computerTurn;
  if (!(c.oneTimeSteps & Computer::SET_UP)) {
    for (UBYTE p = 0; p < COMP_GUARD_POINTS; ++p) {
      c.gPoints[p].player = SBYTE(player_);
      c.gPoints[p].pointNo = p;
      c.gPoints[p].Invalidate();
    }
    for (Building& b : kal.buildings[player_])
      if (b.Valid()) c.SlapDownBuilding(&b);
    c.oneTimeSteps |= Computer::SET_UP | Computer::INITIAL_CREATURE_ACTIONS;
  }
  if (control.Turn % 10 != 0 || !queue_.empty()) return;
  if (!(c.oneTimeSteps & Computer::INITIAL_ACTIONS)) {
    c.UpdateSpecTypes();
    c.MakeTeam(-1);
    UBYTE wanted = 0;
    for (UBYTE w : c.personality.wantedSpecTypes) wanted = UBYTE(wanted + w);
    c.wantedNoSpecs = wanted;
    c.oneTimeSteps |= Computer::INITIAL_ACTIONS;
    return;
  }
  c.CreateCreatures();
  c.CheckBuildings();
  c.UpdateSpecialists();
  c.compDebug.location = 1;
  c.ConsiderBaseChange();
  c.compDebug.location = 2;
}

void ScriptedBrain::Decide() {
  // The shared state the decisions may touch outside their packets, kept to be put back.
  const UWORD seed = control.Seed;
  const ULONG draws = control.RndCount;
  const char* ringFile[RND_RING_SIZE];
  ULONG ringLine[RND_RING_SIZE], ringTurn[RND_RING_SIZE];
  std::memcpy(ringFile, debugFile, sizeof ringFile);
  std::memcpy(ringLine, debugLine, sizeof ringLine);
  std::memcpy(ringTurn, debugTurn, sizeof ringTurn);
  const UBYTE ringIndex = debugIndex;
  static Computer shared;
  shared = computers[player_];
  static CreatureInfo sharedInfo[300];
  std::memcpy(sharedInfo, creatureInfo, sizeof sharedInfo);

  computers[player_] = record_;
  std::memcpy(creatureInfo, info_, sizeof info_);
  for (Watch& w : watches_) {
    std::memcpy(w.real, w.at, w.size);
    if (w.has && std::memcmp(w.real, w.seen, w.size) == 0) std::memcpy(w.at, w.wrote, w.size);
    std::memcpy(w.shown, w.at, w.size);
  }
  std::vector<Packet> sink(queue_.begin(), queue_.end());
  computerOrderSink = &sink;
  Steps(computers[player_]);
  computerOrderSink = nullptr;
  for (Watch& w : watches_) {
    if (std::memcmp(w.at, w.shown, w.size) != 0) {
      w.has = true;
      std::memcpy(w.seen, w.real, w.size);
      std::memcpy(w.wrote, w.at, w.size);
    }
    std::memcpy(w.at, w.real, w.size);
  }
  queue_.assign(sink.begin(), sink.end());

  std::memcpy(info_, creatureInfo, sizeof info_);
  std::memcpy(creatureInfo, sharedInfo, sizeof sharedInfo);
  record_ = computers[player_];
  computers[player_] = shared;
  control.Seed = seed;
  control.RndCount = draws;
  std::memcpy(debugFile, ringFile, sizeof ringFile);
  std::memcpy(debugLine, ringLine, sizeof ringLine);
  std::memcpy(debugTurn, ringTurn, sizeof ringTurn);
  debugIndex = ringIndex;
}

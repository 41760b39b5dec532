// The computer player's turn step, its one-time set-up, its triggers and war state, and the
// placing of its attack and defence points.
#include "kal/computer/computer.h"
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include "kal/core/control.h"
#include "kal/state/kalgame.h"

Computer computers[4];
CreatureInfo creatureInfo[300];

const SWORD buildScores[COMP_BUILDING_TYPES][3] = {
    {75, 125, 200}, {30, 70, 120},  {40, 100, 125}, {150, 250, 350}, {60, 100, 150},
    {20, 40, 60},   {20, 35, 50},   {60, 100, 125}, {25, 40, 55},    {75, 110, 150},
    {75, 150, 225}, {90, 140, 170}, {70, 100, 150}, {20, 40, 60},
};


Computer::Computer() {
  const Computer* first = computers;
  if (this >= first && this < first + 4) idx = UBYTE(this - first);
  for (Trigger& t : personality.triggers) t = Trigger();
}

void Computer::Reset(UBYTE place) {
  *this = Computer();
  idx = place;
}

namespace {
void ResetCreatureInfo() {
  for (CreatureInfo& c : creatureInfo) c = CreatureInfo();
}
}  // namespace

// The save stream carries the records and the per-creature records raw after the game state, and
// the world asks whether a player has started.
void RegisterComputerRecords() {
  computerRecords.records = computers;
  computerRecords.reset = [](UBYTE place) { computers[place].Reset(place); };
  computerRecords.recordIsSound = [](UBYTE place, const void* record, char* why, ULONG whySize) -> BBOOL {
    Computer rec;
    std::memcpy(static_cast<void*>(&rec), record, sizeof rec);
    return rec.RecordIsSound(place, why, whySize);
  };
  computerRecords.started = [](UBYTE place) -> BBOOL { return (computers[place].oneTimeSteps & 0x02) ? 1 : 0; };
  static_assert(sizeof creatureInfo == MAX_CREATURES * COMPUTER_CREATURE_RECORD_SIZE);
  computerRecords.creatureRecords = creatureInfo;
  computerRecords.resetCreatures = ResetCreatureInfo;
  computerRecords.creatureRecordIsSound = [](const void* record, char* why, ULONG whySize) -> BBOOL {
    CreatureInfo info;
    std::memcpy(&info, record, sizeof info);
    return info.RecordIsSound(why, whySize);
  };
}

// Every game starts its computer players afresh: their records (bases, guard points, waves, the
// personality) and the per-creature records, so nothing of an earlier game in this process reaches
// the next one; a load then brings the saved records. A creature that dies leaves its guard point.
void InstallComputerHooks() {
  RegisterComputerRecords();
  gameStateHooks.gameReset = [] {
    for (UBYTE i = 0; i < 4; ++i) computers[i].Reset(i);
    ResetCreatureInfo();
  };
  creatureHooks.registerDeath = [](Creature& c) {
    const SWORD n = SWORD(&c - kal.creatures);
    if (n < 0 || n >= MAX_CREATURES || c.player >= NO_PLAYERS) return;
    const SBYTE gp = creatureInfo[n].guardPoint;
    if (gp >= 0 && gp < COMP_GUARD_POINTS && computers[c.player].gPoints[gp].Valid())
      computers[c.player].gPoints[gp].RemoveCreature(n);
    creatureInfo[n].Invalidate();
  };
  creatureHooks.registerBirth = [](Creature* mother, Creature* mate, Creature* child) {
    if (mother && mate && child && mother->player < NO_PLAYERS)
      computers[mother->player].RegisterBirth(mother, mate, child);
  };
  effectHooks.registerMonolith = [](Effect& ef) { Computer::RegisterMonolith(ef); };
}


Player& Computer::Me() const { return kal.players[idx & 3]; }

// ---- the turn step ----------------------------------------------------------------------------

ULONG Computer::StartTurn() const {
  // The level keeps start turns for players 1 to 3; a computer in slot 0 starts at once.
  if (idx == 0 || idx > 3) return 0;
  return ULONG(kal.planet.computerStartOnTurn[idx - 1]) * 100;
}

void Computer::Update() {
  // A player wiped out, or gone from the game, is out of it: its record stays as it was left, and
  // it sends no more waves or orders and moves no creature of its own.
  if (!Me().computer || !Me().Valid()) return;
  ++computerTurn;
  if (!(oneTimeSteps & SET_UP)) DoSetupComputerPlayer();
  if (!(oneTimeSteps & INITIAL_CREATURE_ACTIONS)) DoInitialCreatureActions();
  UpdateAllGuardPoints();
  if (control.Turn % 10 != 0) return;
  UpdateCreatures();
  if (computerTurn < StartTurn()) return;
  if (!(oneTimeSteps & INITIAL_ACTIONS)) DoInitialActions();
  CreateCreatures();
  UpdateAllTriggers();
  UpdateAttackPointLocations();
  LaunchWave(0);
  CheckBuildings();
  UpdateSpecialists();
  CheckEZones();
  compDebug.location = 1;
  ConsiderBaseChange();
  compDebug.location = 2;
}

void Computer::DoSetupComputerPlayer() {
  for (UBYTE p = 0; p < COMP_GUARD_POINTS; ++p) {
    gPoints[p].player = SBYTE(idx);
    gPoints[p].pointNo = p;
    gPoints[p].Invalidate();
  }
  for (Building& b : kal.buildings[idx & 3])
    if (b.Valid()) SlapDownBuilding(&b);
  const ResearchGrid& human = kal.players[0].grid;
  ResearchGrid& own = Me().grid;
  for (SLONG s = 0; s < 25; ++s) {
    const SLONG p = (human.aGrid[s] >> 11) + personality.creaturePercentage;
    own.aGrid[s] = (p >= 120 ? 120 : p <= 0 ? 0 : p) << 11;
    own.discovered[s] = human.discovered[s];
    own.monoTouches[s] = human.monoTouches[s];
  }
  for (SLONG s = 0; s < 12; ++s) own.pGrid[s] = human.pGrid[s];
  oneTimeSteps |= SET_UP;
}

void Computer::SlapDownBuilding(Building* b) {
  const UBYTE slot = UBYTE(b->idx & 63);
  if (b->type == BCID_POWERSTATION) {
    if (mainPowerstation[1] == COMP_NO_SLOT)
      mainPowerstation[1] = slot;
    else if (backupPowerstation[1] == COMP_NO_SLOT)
      backupPowerstation[1] = slot;
  }
  buildingInBase[slot] = 1;
}

void Computer::DoInitialCreatureActions() {
  compSay("Setting up creature stuff. Turn: %d\n", int(control.Turn));
  for (SLONG c = 0; c < MAX_CREATURES; ++c) {
    Creature& cr = kal.creatures[c];
    if (!cr.Valid() || cr.player != idx || cr.IsDead()) continue;
    creatureInfo[c].SetJob(C_JOB_FIGHT);
    creatureInfo[c].SetBaseNo(1);
  }
  PlaceAttackPoint(idx);
  oneTimeSteps |= INITIAL_CREATURE_ACTIONS;
}

void Computer::DoInitialActions() {
  MakeTeam(-1);
  wantedNoSpecs = UBYTE(personality.wantedSpecTypes[0] + personality.wantedSpecTypes[1] +
                        personality.wantedSpecTypes[2] + personality.wantedSpecTypes[3]);
  for (const Stuff& s : kal.planet.stuff) {
    if (s.type != STUFF_COMP_GPOINT || (s.b6 & 7) != idx) continue;
    // An item naming a point past the sixteen, or a type past the seven, is no guard point of
    // ours: it is passed over rather than written beyond the table.
    const UBYTE number = UBYTE(s.b5 & 0x1F), type = UBYTE(s.b6 >> 3);
    if (number >= COMP_GUARD_POINTS || type >= MAX_GPOINT_TYPES) continue;
    XY at = s.loc;
    gPoints[number].SetupPoint(at, UBYTE(s.b6 & 7), type, -1);
  }
  PlaceAttackPoint(idx);
  oneTimeSteps |= INITIAL_ACTIONS;
}

// ---- triggers and war -------------------------------------------------------------------------

BBOOL Trigger::Update(UBYTE playerNo) const {
  if (doneThis) return 0;
  // The time trigger counts the computer player's own turns and reads no other player.
  if (type == TRIGGER_TIME) return computers[playerNo & 3].computerTurn < ULONG(speciesOrTurn) * 1000;
  // Any other player number is "All players" in the editor: the rules that read that player's
  // records are false for it, rather than read past the four players.
  if (otherPlayer >= NO_PLAYERS) return 0;
  const Player& other = kal.players[otherPlayer];
  switch (type) {
    case TRIGGER_BUILDINGS: {
      if (speciesOrTurn == COMP_BUILDING_TYPES) return other.theBase.numBuildings >= amount;
      UBYTE count = 0;
      for (const Building& b : kal.buildings[otherPlayer])
        if (b.Valid() && b.type == speciesOrTurn) ++count;
      return count >= amount;
    }
    case TRIGGER_CREATURES: {
      if (speciesOrTurn == COMP_ANY_SPECIES) return other.theBase.numCreatures >= SLONG(amount);
      SLONG count = 0;
      for (Creature& c : kal.creatures)
        if (c.Valid() && !c.IsDead() && c.player == otherPlayer && c.species == speciesOrTurn) ++count;
      return count >= amount;
    }
    case TRIGGER_POINTS:
      return other.ePoints > SLONG(amount);
    default:
      return 0;
  }
}

void Computer::UpdateAllTriggers() {
  for (const Trigger& t : personality.triggers)
    if (t.Valid() && t.Update(idx) && !IsAtWarWith(0)) AttackHumanPlayer();
}

void Computer::AttackHumanPlayer() {
  PlaceAttackPoint(0);
  SetAtWarWith(0);
}

void Computer::SetAtWarWith(UBYTE player) {
  if (player < control.NoPlayers) atWarWith = UBYTE(atWarWith | (1 << player));
}

void Computer::ClearAtWarWith(UBYTE player) {
  if (player < control.NoPlayers) atWarWith = UBYTE(atWarWith & ~(1 << player));
}

BBOOL Computer::IsAtWarWith(UBYTE player, UBYTE defend) const {
  if (defend == 1 && player != idx) return 1;
  return player < control.NoPlayers && ((atWarWith >> player) & 1);
}

BBOOL Computer::IsEnemy(const Thing* t) const { return t->player != idx; }

BBOOL Computer::ReadyToBuildNewBuilding() const {
  return lastBuildingBuilt == 0 || computerTurn - lastBuildingBuilt > ULONG(personality.delayBetweenBuildings) * 50;
}

SLONG Computer::TimeUntilAttack() const {
  const SLONG t = SLONG(personality.delayBetweenAttacks) * 50 - SLONG(computerTurn - lastAttackLaunched);
  return t > 0 ? t : 0;
}

void Computer::PlaceAttackPoint(UBYTE player) {
  player &= 3;
  compSay("This should place an attack point (player %d). Turn %d (%d).\n", int(player), int(control.Turn),
      int(computerTurn));
  const Player& target = kal.players[player];
  Building* first = nullptr;
  Building* best = nullptr;
  ULONG bestRange = 0;
  for (Building& b : kal.buildings[player]) {
    if (!b.Valid() || b.type != BCID_POWERSTATION) continue;
    if (!first) first = &b;
    const ULONG r = b.loc.SquareRangeTo(target.theBase.center);
    if (!best || r < bestRange) best = &b, bestRange = r;
  }
  XY at = best ? best->loc : first ? first->loc : target.dropSite;
  GuardPoint& gp = gPoints[player];
  if (gp.Valid()) {
    compSay("Moving a valid guardpoint. Turn %d.\n", int(control.Turn));
    gp.MovePoint(at);
    return;
  }
  compSay("Placing a new guardpoint. Turn %d.\n", int(control.Turn));
  GPointFlags flags;
  if (player == idx) flags.bits |= GPointFlags::TRIGGER_ON_ENEMIES;
  gp.SetupPoint(at, 1, player == idx ? GPOINT_DEFEND : GPOINT_ATTACK, -1, &flags);
}

void Computer::UpdateAttackPointLocations() {
  for (UBYTE p = 0; p < control.NoPlayers && p < NO_PLAYERS; ++p) {
    const UBYTE n = UBYTE(kal.players[p].theBase.numBuildings);
    if (n == playersNumBuildings[p]) continue;
    playersNumBuildings[p] = n;
    if (gPoints[p].Valid()) PlaceAttackPoint(p);
  }
}

// ---- Ethereals --------------------------------------------------------------------------------

void Computer::EtherealsArriving() {
  etherealsOnPlanet = 1;
  for (Building& b : kal.buildings[idx & 3])
    if (b.Valid() && b.type == BCID_TURRET) PA_DisactivateBuilding(&b);
}

void Computer::EtherealsGone() {
  etherealsOnPlanet = 0;
  for (Building& b : kal.buildings[idx & 3])
    if (b.Valid() && b.type == BCID_TURRET) PA_ActivateBuilding(&b);
}

void compSay(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  std::vprintf(fmt, args);
  va_end(args);
  std::fflush(stdout);
}

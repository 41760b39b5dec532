// A long headless game of three computer players (the default personalities) against one another
// and a scripted human player: SOLTARIX_SOAK_TURNS turns (100,000 by default) of the whole turn
// (computer steps, orders, simulation), with counts of what the computers built, bred and fought
// reported as counters. Also the time of a turn with four computer players at work, and every
// placeholder level with computer rivals played until each rival has put up its first building,
// and the checked-saves soak of one level game (every seat a computer player's, the game written
// and put through the load check every 100 turns).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "bench/bench_world.h"
#include "kal/computer/compscans.h"
#include "kal/computer/computer.h"
#include "kal/computer/scripted.h"
#include "kal/core/control.h"
#include "kal/app/frame.h"
#include "kal/state/kalgame.h"
#include "kal/core/packet.h"
#include "kal/sim/handlers.h"
#include "kal/smemory.h"
#include "kal/core/random.h"
#include "kal/screens/custom.h"
#include "kal/screens/genplanet.h"
#include "platform/pc.h"
#include "tests/kal/support/level_rivals.h"
#include "tests/kal/support/saves_soak.h"
#include "tools/lib/levels_data.h"
#include "tools/lib/personality_data.h"
#include "kal/app/turn.h"

namespace {

XY Centre(SLONG tx, SLONG ty) { return XY(SWORD(tx * 256 + 128), SWORD(ty * 256 + 128)); }

// Four players on flat land 30 tiles apart, each with a landed team of five, six creatures and
// goop to spend; players 1 to 3 (and player 0 with allComputers) are computer players.
void setUpGame(BBOOL allComputers) {
  ClearToFlatWorld();
  for (CreatureInfo& c : creatureInfo) c = CreatureInfo();
  control.Seed = 977;
  control.Turn = 0;
  control.NoPlayers = 4;
  control.Flags.Set(GF_GAME_START);
  kal.planet.solarEnergy = 3;
  for (UBYTE p = 0; p < NO_PLAYERS; ++p) {
    Player& pl = kal.players[p];
    std::memset(static_cast<void*>(&pl), 0, sizeof pl);
    pl.idx = p;
    pl.theBase.player = p;
    pl.MakeValid();
    const XY home = Centre(16 + 30 * p, 20 + 25 * (p & 1));
    pl.InitAt(home);
    pl.theShip.rocket.Invalidate();
    pl.techLevel = 6;
    pl.computer = BBOOL(p != 0 || allComputers);
    computers[p].Reset(p);
    computers[p].personality = tools::defaultPersonality(p == 0 ? 1 : p);
    for (UBYTE k = 0; k < 8; ++k) {
      Specialist s{};
      std::snprintf(s.name, sizeof s.name, "P%dM%d", int(p), int(k));
      s.race = p;
      s.specClass = UBYTE(k % 4);
      s.ability = SBYTE(40 + 5 * k);
      s.resolve = 60;
      s.strength = s.currentStrength = 60;
      s.currentResolve = 60;
      pl.theShip.AddASpecialist(s);
    }
    for (UBYTE k = 0; k < 4; ++k) {
      pl.AddTeamMember(k);
      PlSpec* m = pl.GetTeam(k);
      m->loc = Centre(16 + 30 * p + k, 24 + 25 * (p & 1));
      m->altitude = m->baseAlt = m->loc.AltAt();
      m->flags |= PLSF_ON_PLANET;
      m->loc.GridtileAt()->Add(m);
      pl.theShip.crew[k].SetPlanetside();
    }
    pl.theBase.startingGoop = 4000;
    for (int c = 0; c < 6; ++c) Creature::Create(p, UBYTE(c % 5), Centre(14 + 30 * p + c, 28 + 25 * (p & 1)), 60);
    for (UBYTE s = 0; s < 5; ++s) {
      pl.grid.RegisterCreature(s);
      pl.grid.aGrid[s] = 20 << 11;
    }
  }
  for (int i = 0; i < 240; ++i)
    Plant::Create(WILD_PLAYER, UBYTE(i % 12), Centre(8 + (i * 7) % 110, 10 + (i * 13) % 100));
  for (int i = 0; i < 20; ++i) Creature::Create(WILD_PLAYER, UBYTE(i % 5), Centre(10 + 5 * i, 90), 60);
}

// The human player walks its team about now and then.
void humanTurn(ULONG turn) {
  if (turn % 97 != 0) return;
  Packet o{};
  const XY to = Centre(16 + SLONG(turn / 97 % 12), 24 + SLONG(turn / 97 % 7));
  o.SetPacket(PA_MOVE_TO, to.x, to.y, SWORD(turn / 97 % 4));
  ExecutePlayerPacket(0, o);
}

// With SOLTARIX_SOAK_LINKS set, every tile's list of things is checked after each part of every
// turn (slow): the first broken link stops the run naming the turn, the part and the thing.
void checkLinks(ULONG t, const char* where) {
  if (!std::getenv("SOLTARIX_SOAK_LINKS")) return;
  for (auto& row : kal.grid)
    for (GridTile& g : row) {
      SLONG count;
      if (!g.IsListSound(count)) {
        std::printf("LINK t=%u after %s tile %ld unsound\n", t, where, long(g.Index()));
        g.DumpList();
        std::exit(1);
      }
      int n = 0;
      for (Thing* x = &g.things; x; x = &x->next)
        if (!x->Valid() || ++n > 500) {
          std::printf("LINK t=%u after %s tile %ld holds thing type %d idx %d valid %d\n", t, where, long(g.Index()),
                      int(x->ttype), int(x->idx), int(x->Valid()));
          std::exit(1);
        }
    }
  for (Creature& c : kal.creatures)
    if (c.Valid() && !(c.tflags & TF_OUT_OF_WORLD) && !c.loc.GridtileAt()->IsThingHere(c)) {
      std::printf("LINK t=%u after %s creature %d state %d player %d flags %x mode %d\n", t, where, int(c.idx),
                  int(c.state), int(c.player), unsigned(c.flags), int(c.mode));
      std::exit(1);
    }
  for (Plant& c : kal.plants)
    if (c.Valid() && !(c.flags & PF_DRAGGED) && !(c.tflags & TF_OUT_OF_WORLD) && !c.loc.GridtileAt()->IsThingHere(c)) {
      std::printf("LINK t=%u after %s plant %d flags %x\n", t, where, int(c.idx), unsigned(c.flags));
      std::exit(1);
    }
  for (Effect& c : kal.effects)
    if (c.Valid() && c.type != EF_SHIELDFLICKER && !c.loc.GridtileAt()->IsThingHere(c) &&
        !(c.loc + XY(64, 64)).GridtileAt()->IsThingHere(c)) {
      std::printf("LINK t=%u after %s effect %d type %d state %d\n", t, where, int(c.idx), int(c.type), int(c.state));
      std::exit(1);
    }
}

void turn(ULONG t) {
  humanTurn(t);
  checkLinks(t, "human");
  computer_players_update();
  checkLinks(t, "computers");
  simulation_step();
  checkLinks(t, "simulation");
  control.Turn += 1;
}

struct Boot {
  Boot() {
    const std::filesystem::path root = std::filesystem::temp_directory_path() / "soltarix-computer-bench";
    std::filesystem::create_directories(root);
    pc::bootHeadless(root.string());
    LqMemorySetup();
  }
  ~Boot() {
    ClearToFlatWorld();
    LqMemoryReset();
    pc::shutdown();
  }
};

void BM_ComputerSoak(benchmark::State& state) {
  const char* env = std::getenv("SOLTARIX_SOAK_TURNS");
  const ULONG turns = env && std::atol(env) > 0 ? ULONG(std::atol(env)) : 100000;
  Boot boot;
  double fights = 0, maxCreatures[4] = {}, made[4] = {};
  for (auto _ : state) {
    setUpGame(0);
    ULONG lastMade[4] = {};
    for (ULONG t = 0; t < turns; ++t) {
      turn(t);
      if (t % 100 != 0) continue;
      for (UBYTE p = 1; p < 4; ++p) {
        if (computers[p].lastCreatureMade != lastMade[p]) made[p] += 1, lastMade[p] = computers[p].lastCreatureMade;
        const double n = double(kal.players[p].theBase.numCreatures);
        if (n > maxCreatures[p]) maxCreatures[p] = n;
      }
      for (Creature& c : kal.creatures) fights += c.Valid() && !c.IsDead() && c.IsScrapping() ? 1 : 0;
    }
  }
  for (UBYTE p = 1; p < 4; ++p) {
    const std::string n = std::to_string(p);
    state.counters["p" + n + "_buildings"] = double(kal.players[p].theBase.numBuildings);
    state.counters["p" + n + "_bases"] = double(computers[p].numberOfBases);
    state.counters["p" + n + "_creatures"] = double(kal.players[p].theBase.numCreatures);
    state.counters["p" + n + "_maxCreatures"] = maxCreatures[p];
    state.counters["p" + n + "_labDeliveriesSeen"] = made[p];
    state.counters["p" + n + "_atWar"] = double(computers[p].IsAtWarWith(0));
    state.counters["p" + n + "_attacks"] = double(computers[p].lastAttackLaunched > 0);
  }
  state.counters["p0_buildings"] = double(kal.players[0].theBase.numBuildings);
  state.counters["fightingCreatureSamples"] = fights;
  state.counters["turns"] = double(turns);
}
BENCHMARK(BM_ComputerSoak)->Iterations(1)->Unit(benchmark::kMillisecond);

// One whole turn with four computer players running their bases, after 3000 turns of play.
void BM_TurnWithFourComputerPlayers(benchmark::State& state) {
  Boot boot;
  setUpGame(1);
  ULONG t = 0;
  for (; t < 3000; ++t) turn(t);
  for (auto _ : state) turn(t++);
  state.counters["creatures"] = kal.numCreatures;
  SLONG buildings = 0;
  for (const Player& p : kal.players) buildings += p.theBase.numBuildings;
  state.counters["buildings"] = double(buildings);
}
BENCHMARK(BM_TurnWithFourComputerPlayers)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

// The set-up of the games started from the placeholder levels: the campaign and custom levels
// written into the bench's folder, crew names in the text table (they are made from its race
// names) and the computer players' hooks. False (the benchmark skipped) when the levels cannot be
// written.
bool SetUpLevelGames(benchmark::State& state) {
  const std::string root = (std::filesystem::temp_directory_path() / "soltarix-computer-bench").string();
  if (!tools::writeCampaignLevels(root) || !tools::writeCustomLevels(root)) {
    state.SkipWithError("the placeholder levels could not be written");
    return false;
  }
  static std::string names[128];
  for (int i = 0; i < 128; ++i) {
    names[i] = std::string(1, "HSBZ"[i / 32]) + std::to_string(i % 32);
    strings[i] = names[i].data();
  }
  InstallComputerHooks();
  return true;
}

// Every campaign planet and every custom level with computer rivals, started as the planet
// generation screen starts it for one player on the level's tech level, played until each rival
// has a building (at most 10,000 turns). Counters: the turn of the latest first building over all
// levels, and the number of rivals that never built (0 when every rival builds).
void BM_EveryLevelsRivalsBuild(benchmark::State& state) {
  Boot boot;
  if (!SetUpLevelGames(state)) return;
  double never = 0, latest = 0;
  for (auto _ : state) {
    never = latest = 0;
    for (int k = 0; k < tools::kPlaceholderCampaignLevels + 10; ++k) {
      const bool campaign = k < tools::kPlaceholderCampaignLevels;
      const int n = campaign ? k + 1 : k - tools::kPlaceholderCampaignLevels + 11;
      levelrivals::StartAlone(campaign, n);
      const std::vector<long> first = levelrivals::PlayUntilRivalsBuild(10000);
      for (UBYTE p = 1; p < control.NoPlayers && p < NO_PLAYERS; ++p) {
        if (!kal.players[p].computer) continue;
        if (first[p - 1] < 0) {
          never += 1;
          std::printf("%s level %d: rival %d never built\n", campaign ? "campaign" : "custom", n, int(p));
        } else if (double(first[p - 1]) > latest) {
          latest = double(first[p - 1]);
        }
      }
    }
  }
  runFlags = RunTimeGameFlags{};
  state.counters["rivalsThatNeverBuilt"] = never;
  state.counters["latestFirstBuildingTurn"] = latest;
}
BENCHMARK(BM_EveryLevelsRivalsBuild)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

// What the first architect of computer player p would decide now, without changing the game: the
// step the build priorities stopped at (5 emergency, 6 emergency acted, 7 basic built, 8 nothing
// decided), the power need and output of the current base, and the orders it would give.
void probeArchitect(UBYTE p) {
  if (!kal.players[p].computer) return;
  PlSpec* arch = nullptr;
  for (PlSpec& s : kal.team[p])
    if (!arch && s.Valid() && !s.IsDead() && s.SpecClass() == CLASS_ARCHITECT) arch = &s;
  if (!arch) {
    std::printf("    player %d has no architect\n", int(p));
    return;
  }
  const Computer keep = computers[p];
  const UWORD seed = control.Seed;
  const ULONG draws = control.RndCount;
  std::vector<Packet> orders;
  computerOrderSink = &orders;
  BuildPriority bp(&computers[p]);
  const UBYTE result = bp.BuildHighestPri(arch);
  computerOrderSink = nullptr;
  const UBYTE step = computers[p].compDebug.location;
  const UWORD need = computers[p].PowerNeeded(computers[p].CurrentBase());
  const UWORD out = computers[p].PowerOutput(computers[p].CurrentBase());
  computers[p] = keep;
  control.Seed = seed;
  control.RndCount = draws;
  std::printf("    player %d architect %s busy %d: result %d step %d power need %d output %d, orders:", int(p),
              arch->spec ? arch->spec->name : "?", int(arch->IsBusyDoingSomething()), int(result), int(step), int(need),
              int(out));
  for (const Packet& o : orders) std::printf(" (%d %d %d %d %d %d)", int(o.Action), int(o.X), int(o.Y), int(o.Z), int(o.A), int(o.B));
  std::printf("\n");
}

namespace {

// What the soak counts for each player over the whole run.
struct SoakTally {
  ULONG waves = 0, filledWaves = 0, lastWave = 0;
  ULONG upgradesStarted = 0, upgradesFinished = 0;  // paid for (the next stage begun), and completed
  ULONG lostBuildings[NO_PLAYERS + 1] = {};  // by whose creatures last went for them; [4]: nobody's
  ULONG lostCreatures[NO_PLAYERS + 2] = {};  // [4]: wild creatures, [5]: nobody's (age, hunger, ...)
};

// Who last sent a creature at each building (flat index) and each creature slot: the owner of the
// attacker, or -1.
struct LastAttacker {
  SBYTE building[NO_PLAYERS * MAX_BUILDINGS];
  SBYTE creature[MAX_CREATURES];
  LastAttacker() { Clear(); }
  void Clear() {
    std::memset(building, -1, sizeof building);
    std::memset(creature, -1, sizeof creature);
  }
  void Note() {
    for (Creature& c : kal.creatures) {
      if (!c.Valid() || c.IsDead() || !c.target.Valid()) continue;
      const SWORD i = c.target.idx;
      if (c.target.ttype == TT_BUILDING && i >= 0 && i < NO_PLAYERS * MAX_BUILDINGS && i / MAX_BUILDINGS != c.player)
        building[i] = SBYTE(c.player);
      else if (c.target.ttype == TT_CREATURE && i >= 0 && i < MAX_CREATURES && kal.creatures[i].player != c.player)
        creature[i] = SBYTE(c.player);
    }
  }
};

// A specialist on the planet in a job mode (lift-off or his class's job) with no job running: his
// per-turn step sets him waiting only once no order at all runs, and the computer player orders
// only a specialist who waits.
BBOOL SpecialistFrozen(const PlSpec& s) {
  const BBOOL jobMode = s.mode == PLSM_LIFTOFF || (s.mode >= PLSM_ARCHITECT && s.mode <= PLSM_SHEPHERD);
  return jobMode && !(s.ifcGo & PLSN_SPECIAL) && !s.ifc.go;
}

// What fills the effect pool over a game, from a look at every slot after each turn: the effects
// made by type (a slot newly live, or live with another type; one freed and made again with the
// same type within a turn is not seen), the live ones by type on average, the turns the pool
// stood full, and the oldest live effect of each type. The pool's own trace ("Kicked out") names
// the effects given up for new ones.
struct EffectPoolTally {
  UBYTE type[MAX_EFFECTS] = {};
  BBOOL live[MAX_EFFECTS] = {};
  ULONG born[MAX_EFFECTS] = {};
  ULONG made[MAX_EFFECT_TYPES] = {};
  ULONG liveTurns[MAX_EFFECT_TYPES] = {};
  ULONG turns = 0, fullTurns = 0;
  void Note(ULONG turn) {
    ++turns;
    fullTurns += kal.numEffects >= MAX_EFFECTS ? 1 : 0;
    for (SLONG i = 0; i < MAX_EFFECTS; ++i) {
      const Effect& e = kal.effects[i];
      if (!e.Valid() || e.type >= MAX_EFFECT_TYPES) {
        live[i] = 0;
        continue;
      }
      if (!live[i] || type[i] != e.type) made[e.type] += 1, born[i] = turn;
      live[i] = 1;
      type[i] = e.type;
      liveTurns[e.type] += 1;
    }
  }
  void Print(ULONG turn) const {
    SLONG now[MAX_EFFECT_TYPES] = {};
    ULONG oldest[MAX_EFFECT_TYPES] = {};
    for (SLONG i = 0; i < MAX_EFFECTS; ++i)
      if (live[i]) {
        now[type[i]] += 1;
        if (turn - born[i] > oldest[type[i]]) oldest[type[i]] = turn - born[i];
      }
    // A dragged load (a wood disk or a trunk on its way) that no creature drags any more.
    SLONG loose = 0;
    ULONG looseOldest = 0;
    for (SLONG i = 0; i < MAX_EFFECTS; ++i) {
      const Effect& e = kal.effects[i];
      if (!live[i] || (e.type != EF_DRAGWOODDISK && e.type != EF_DRAGTREE)) continue;
      BBOOL dragged = 0;
      for (Creature& c : kal.creatures)
        dragged |= c.Valid() && c.IsDraggingStuff() && c.utility.IsEffect() == &e;
      if (dragged) continue;
      loose += 1;
      if (turn - born[i] > looseOldest) looseOldest = turn - born[i];
    }
    std::printf("effects turn %6u live %d full %u/%u loose loads %d (oldest %u); type made/average live/live now/oldest:",
                unsigned(turn), int(kal.numEffects), unsigned(fullTurns), unsigned(turns), int(loose),
                unsigned(looseOldest));
    for (UBYTE t = 0; t < MAX_EFFECT_TYPES; ++t)
      if (made[t] || now[t])
        std::printf(" %d:%u/%.1f/%d/%u", int(t), unsigned(made[t]), turns ? double(liveTurns[t]) / turns : 0.0,
                    int(now[t]), unsigned(oldest[t]));
    std::printf("\n");
  }
};

// Reads SOLTARIX_SOAK_LEVEL: "N" is campaign level N, "cN" custom level N.
bool SoakLevel(bool& campaign, int& level) {
  const char* l = std::getenv("SOLTARIX_SOAK_LEVEL");
  campaign = true;
  level = 17;
  if (!l || !*l) return true;
  if (*l == 'c') campaign = false, ++l;
  level = std::atoi(l);
  return campaign ? level >= 1 && level <= tools::kPlaceholderCampaignLevels
                  : level >= 0 && level < tools::kPlaceholderCustomLevels;
}

}  // namespace

// The computer rivals over a long game: a placeholder level started as the planet generation
// screen starts it, stepped turn by turn (the computer players, then the simulation) for
// SOLTARIX_SOAK_TURNS turns (20,000 by default).
//   SOLTARIX_SOAK_LEVEL   campaign level N (17 by default), or cN for custom level N
//   SOLTARIX_SOAK_PERSON  how player 0 plays: "computer" (the default, a rival like the others),
//                         "passive" (a person who gives no orders), or a number T: a computer
//                         player for T turns, then a person who gives no orders and keeps what
//                         stands by then (a passive person with buildings to attack), or
//                         "scripted" (a person played as SOLTARIX_NETPLAY plays it: the computer
//                         opponent's decisions sent as its packets, one a turn)
//   SOLTARIX_SOAK_PROBE=1 also prints what each first architect would decide
//   SOLTARIX_SOAK_TECH    the person's tech level, each rival's on it plus its personality's
//                         (the level's by default)
//   SOLTARIX_SOAK_EFFECTS=n every n turns a line on the effect pool: the effects made by type so
//                         far, their average and present numbers and the oldest of each type
// Every 1,000 turns a line per player: finished buildings (and their kinds), upgraded buildings,
// upgrades finished / paid for so far / half-built for 5,000 turns or more, bases, goop, living
// creatures, team and idle specialists, the architects on one job for 5,000 turns or more
// (stuck), the farmers on one job for 5,000 turns or more (stuckFarmers) and the specialists in a job mode with no job running for 1,000 turns or more (frozen),
// the waves launched (and how many took creatures along),
// the creatures at its attack point on player 0, and what it lost so far and to whom (the owner
// of the creatures that last went for it; "-" nobody's); then a line for each upgrade half-built
// for 5,000 turns or more ("old upgrade": its build points, those gained in the last 5,000 turns,
// its architect, its wood at hand, carried and felled, whether a felled trunk lies within a
// builder's fetch reach, the trunks lying by its sawmills, the builders, the workers' forest and
// the trees its base knows of), and one for each architect or farmer on one job that long ("long
// job": his job, place and walk). Run it alone, in an optimised build:
//   SOLTARIX_SOAK_LEVEL=14 SOLTARIX_SOAK_TURNS=30000 build-rel/bench/soltarix_bench
//     --benchmark_filter=RivalsOverALongGame
void BM_RivalsOverALongGame(benchmark::State& state) {
  Boot boot;
  if (!SetUpLevelGames(state)) return;
  // The computer opponent's messages name building types and specialist classes from the text table.
  static const char* const kinds[] = {"GENELAB", "TURRET", "SAWMILL", "POWERSTATION", "FARM", "LAUNCHER", "SOLAR",
                                      "OBSERVATORY", "WIND", "NUCLEAR", "OPERATIONS", "MINE", "SHIELD", "GOOPVAT", "NONE"};
  static const char* const classes[] = {"ARCHITECT", "FARMER", "SCIENTIST", "SHEPHERD"};
  for (int i = 0; i < 15; ++i) strings[139 + i] = const_cast<char*>(kinds[i]);
  for (int i = 0; i < 4; ++i) strings[128 + i] = const_cast<char*>(classes[i]);
  const char* t = std::getenv("SOLTARIX_SOAK_TURNS");
  const char* who = std::getenv("SOLTARIX_SOAK_PERSON");
  const ULONG turns = t && std::atol(t) > 0 ? ULONG(std::atol(t)) : 20000;
  bool campaign = true;
  int level = 17;
  if (!SoakLevel(campaign, level)) {
    state.SkipWithError("SOLTARIX_SOAK_LEVEL names no placeholder level");
    return;
  }
  const bool passive = who && std::strcmp(who, "passive") == 0;
  const bool scripted = who && std::strcmp(who, "scripted") == 0;
  const ULONG computerUntil = who && std::atol(who) > 0 ? ULONG(std::atol(who)) : 0;
  const bool probe = std::getenv("SOLTARIX_SOAK_PROBE") != nullptr;
  const char* effectsText = std::getenv("SOLTARIX_SOAK_EFFECTS");
  const ULONG effectsEvery = effectsText && std::atol(effectsText) > 0 ? ULONG(std::atol(effectsText)) : 0;
  const char* techText = std::getenv("SOLTARIX_SOAK_TECH");
  const long tech = techText ? std::atol(techText) : -1;
  if (techText && (tech < MIN_TECH_LEVEL || tech > MAX_TECH_LEVEL)) {
    state.SkipWithError("SOLTARIX_SOAK_TECH names no tech level");
    return;
  }
  // SOLTARIX_SOAK_TRACE=p:from:every: from turn `from`, every `every` turns, a line per builder
  // and worker creature of player p (where it is, its mode and state, what it works on and
  // carries), per architect and farmer (his job, whether an order waits, where his walk goes) and
  // its upgrades under way.
  int traceP = 0;
  ULONG traceFrom = 0, traceEvery = 100;
  if (const char* tr = std::getenv("SOLTARIX_SOAK_TRACE")) {
    unsigned long f = 0, e = 100;
    if (std::sscanf(tr, "%d:%lu:%lu", &traceP, &f, &e) >= 2) traceFrom = ULONG(f), traceEvery = e ? ULONG(e) : 100;
  }
  const auto traceBuilders = [&](ULONG turn) {
    const UBYTE p = UBYTE(traceP & 3);
    for (SLONG s = 0; s < MAX_BUILDINGS; ++s) {
      Building& b = kal.buildings[p][s];
      if (b.Valid() && (b.IsBeingUpgraded() || b.IsDamaged() || b.type == BCID_SAWMILL))
        std::printf("trace %6u building %d type %d at (%d,%d) build %d/%d upgrade %d ok %d wood %d\n", unsigned(turn),
                    int(s), int(b.type), int(b.loc.x), int(b.loc.y), int(b.build),
                    int(buildingBMax[b.type][b.buildToStage < 3 ? b.buildToStage : 2]), int(b.IsBeingUpgraded()),
                    int(b.IsUpgradeOK()), b.type == BCID_SAWMILL ? int(b.Wood()) : 0);
    }
    // The architects and farmers: the job each is on (mode, submode, its target), whether an
    // order waits, and where the walk goes.
    for (UBYTE m = 0; m < MAX_TEAM; ++m) {
      PlSpec& a = kal.team[p][m];
      if (!a.Valid() || a.IsDead() || (a.SpecClass() != CLASS_ARCHITECT && a.SpecClass() != CLASS_FARMER)) continue;
      const Building* tb = a.ifc.thingTgt.IsBuilding();
      std::printf("trace %6u %s %d at (%d,%d) mode %d submode %d go %d ifcGo %d target %d:%d%s phase %d tgt (%d,%d) "
                  "playerTgt (%d,%d) mflags %04x flags %04x seeds %d avoid (%d,%d) routeTries %d speed %d\n",
                  unsigned(turn), a.SpecClass() == CLASS_ARCHITECT ? "architect" : "farmer", int(m), int(a.loc.x),
                  int(a.loc.y), int(a.mode), int(a.ifc.submode), int(a.ifc.go), int(a.ifcGo),
                  int(a.ifc.thingTgt.ttype), int(a.ifc.thingTgt.idx),
                  tb ? (tb->IsBeingUpgraded() ? (tb->IsUpgradeOK() ? " (upgrade, consent)" : " (upgrade)") : " (building)")
                     : "",
                  int(a.ifc.builder.phase), int(a.tgt.x), int(a.tgt.y), int(a.playerTgt.x), int(a.playerTgt.y),
                  unsigned(a.mflags), unsigned(a.flags), int(a.seeds), int(a.avoid.x), int(a.avoid.y),
                  int(a.routeTries), int(a.vec.length));
    }
    for (SWORD n = 0; n < MAX_CREATURES; ++n) {
      Creature& cr = kal.creatures[n];
      if (!cr.Valid() || cr.IsDead() || cr.player != p) continue;
      const BBOOL crab = Computer::IsBuilderCreature(cr), mule = Computer::IsWorkerCreature(cr);
      if (!crab && !mule) continue;
      const Building* tb = cr.target.IsBuilding();
      const Thing* u = &cr.utility;
      const SBYTE gp = creatureInfo[n].guardPoint;
      const int gpType = gp >= 0 && gp < COMP_GUARD_POINTS ? int(computers[p].gPoints[gp].type) : -1;
      std::printf("trace %6u %s %d at (%d,%d) mode %d state %d flags %04x cua %d gp %d (type %d) job %d target %d:%d%s "
                  "utility %d drag %d turf (%d,%d) memory (%d,%d) mflags %04x setSpeed %d momentum %d avoid (%d,%d) "
                  "moveTgt %d:%d tgt (%d,%d) alt %d routeTries %d\n",
                  unsigned(turn), crab ? "builder" : "worker", int(n), int(cr.loc.x), int(cr.loc.y), int(cr.mode),
                  int(cr.state), unsigned(cr.flags), int(cr.cua), int(gp), gpType,
                  int(creatureInfo[n].Job()), int(cr.target.ttype), int(cr.target.idx),
                  tb ? (tb->IsBeingUpgraded() ? " (upgrade)" : " (building)") : "", u ? int(u->ttype) : -1,
                  int(cr.IsDraggingStuff()), int(cr.turf.x), int(cr.turf.y), int(cr.memory.x), int(cr.memory.y),
                  unsigned(cr.mflags), int(cr.setSpeed), int(cr.momentumSpeed), int(cr.avoid.x), int(cr.avoid.y),
                  int(cr.moveTgt.ttype), int(cr.moveTgt.idx), int(cr.tgt.x), int(cr.tgt.y), int(cr.loc.AltAt()), int(cr.routeTries));
    }
  };
  double finished = 0;
  for (auto _ : state) {
    levelrivals::StartAlone(campaign, level);
    // Another game of the same level: the synchronised draws start from another seed.
    if (const char* seed = std::getenv("SOLTARIX_SOAK_SEED")) control.Seed = UWORD(control.Seed ^ std::atol(seed));
    // Another tech level: the person's, and each rival's on it plus its personality's.
    if (tech >= 0) {
      kal.players[0].techLevel = SBYTE(tech);
      for (UBYTE p = 1; p < NO_PLAYERS; ++p)
        if (kal.players[p].computer)
          kal.players[p].techLevel = ComputerTechLevel(SBYTE(tech), computers[p].personality.techLevel);
    }
    if (!passive && !scripted) savessoak::MakePlayerZeroAComputer();
    // Scripted play: player 0 stays a person whose orders the computer opponent's decisions
    // choose, sent one a turn as its packets and checked as a person's are.
    ScriptedBrain brain;
    if (scripted) brain.Start(0, ScriptedPersonality(0));
    std::printf("%s level %d, %d players, player 0 %s\n", campaign ? "campaign" : "custom", level,
                int(control.NoPlayers),
                passive         ? "a person giving no orders"
                : scripted      ? "a person played by the computer opponent's decisions (scripted play)"
                : computerUntil ? "a computer player, then a person giving no orders"
                                : "a computer player");
    SoakTally tally[NO_PLAYERS];
    LastAttacker last;
    // Each specialist's job as it stands (mode, submode, target, building type, a farmer's seeds)
    // and the turn it began: an architect on one job for 5,000 turns counts as stuck.
    SLONG jobKey[NO_PLAYERS][MAX_TEAM] = {};
    ULONG jobSince[NO_PLAYERS][MAX_TEAM] = {};
    // The turn since which each specialist has stood in a job or walking mode with no order
    // running (0: it has one, or is in another mode): one so for 1,000 turns counts as frozen, for
    // nothing he does can end it and the computer player gives no order to a busy specialist.
    ULONG frozenSince[NO_PLAYERS][MAX_TEAM] = {};
    BBOOL wasBuilding[NO_PLAYERS][MAX_BUILDINGS] = {};
    // Each building's stage and the stage it is being built to as last seen, and the turn its
    // upgrade under way was paid for (0: none): an upgrade half-built for 5,000 turns is old.
    UBYTE lastStage[NO_PLAYERS][MAX_BUILDINGS] = {}, lastBuildTo[NO_PLAYERS][MAX_BUILDINGS] = {};
    ULONG upgradeSince[NO_PLAYERS][MAX_BUILDINGS] = {};
    ULONG builderTime[NO_PLAYERS][5] = {};
    SWORD buildHistory[NO_PLAYERS][MAX_BUILDINGS][8] = {};
    BBOOL wasLiving[MAX_CREATURES] = {};
    UBYTE owner[MAX_CREATURES] = {};
    static EffectPoolTally effects;
    effects = EffectPoolTally{};
    for (ULONG turn = 1; turn <= turns; ++turn) {
      if (computerUntil && turn == computerUntil + 1) {
        kal.players[0].computer = 0;
        std::printf("turn %6u player 0 gives no more orders\n", unsigned(turn));
      }
      for (UBYTE p = 0; p < NO_PLAYERS; ++p)
        for (SLONG s = 0; s < MAX_BUILDINGS; ++s) wasBuilding[p][s] = kal.buildings[p][s].Valid();
      for (SWORD c = 0; c < MAX_CREATURES; ++c) {
        Creature& cr = kal.creatures[c];
        wasLiving[c] = cr.Valid() && !cr.IsDead();
        owner[c] = cr.player;
      }
      last.Note();
      if (scripted) {
        Packet order{};
        brain.Frame(order);
        if (order.Action != PA_NULL) ExecutePlayerPacket(0, order);
      }
      computer_players_update();
      simulation_step();
      control.Turn += 1;
      for (UBYTE p = 0; p < control.NoPlayers && p < NO_PLAYERS; ++p) {
        SoakTally& k = tally[p];
        if (computers[p].lastAttackLaunched != k.lastWave) {
          k.lastWave = computers[p].lastAttackLaunched;
          k.waves += 1;
          k.filledWaves += computers[p].gPoints[0].creaturesHere > 0 ? 1 : 0;
        }
        for (SLONG s = 0; s < MAX_BUILDINGS; ++s) {
          const Building& b = kal.buildings[p][s];
          if (b.Valid()) {
            if (wasBuilding[p][s] && b.buildToStage > lastBuildTo[p][s]) k.upgradesStarted += 1;
            if (wasBuilding[p][s] && b.stage > lastStage[p][s]) {
              k.upgradesFinished += 1;
              std::printf("turn %6u player %d upgrade of a %s to stage %d finished after %u turns\n", unsigned(turn),
                          int(p), b.type < 14 ? kinds[b.type] : "?", int(b.stage),
                          unsigned(upgradeSince[p][s] ? turn - upgradeSince[p][s] : 0));
            }
            if (!b.IsBeingUpgraded())
              upgradeSince[p][s] = 0;
            else if (upgradeSince[p][s] == 0 || !wasBuilding[p][s])
              upgradeSince[p][s] = turn;
            lastStage[p][s] = b.stage;
            lastBuildTo[p][s] = b.buildToStage;
          } else {
            upgradeSince[p][s] = 0;
          }
          if (!wasBuilding[p][s] || b.Valid()) continue;
          const SBYTE by = last.building[p * MAX_BUILDINGS + s];
          k.lostBuildings[by >= 0 && by < NO_PLAYERS ? by : NO_PLAYERS] += 1;
          last.building[p * MAX_BUILDINGS + s] = -1;
        }
      }
      for (SWORD c = 0; c < MAX_CREATURES; ++c) {
        Creature& cr = kal.creatures[c];
        if (!wasLiving[c] || (cr.Valid() && !cr.IsDead())) continue;
        if (owner[c] < NO_PLAYERS) {
          const SBYTE by = last.creature[c];
          tally[owner[c]].lostCreatures[by >= 0 && by <= WILD_PLAYER ? by : NO_PLAYERS + 1] += 1;
        }
        last.creature[c] = -1;
      }
      for (UBYTE p = 0; p < NO_PLAYERS; ++p)
        for (UBYTE m = 0; m < MAX_TEAM; ++m) {
          PlSpec& s = kal.team[p][m];
          // A farmer's pack is part of his job: a harvest that gains seeds, or a planting that
          // pays them, goes on (a pack of 40 seeds planted one at a time takes some 6,000 turns).
          const SLONG pack = s.Valid() && s.SpecClass() == CLASS_FARMER ? SLONG(s.seeds) << 8 : 0;
          const SLONG key = !s.Valid() || s.IsDead() || !s.IsBusyDoingSomething()
                                ? -1
                                : (SLONG(s.mode) << 24) ^ (SLONG(s.ifc.submode & 0xFF) << 16) ^
                                      (SLONG(s.ifc.thingTgt.ttype) << 12) ^ SLONG(s.ifc.thingTgt.idx) ^
                                      (SLONG(s.ifc.builder.object & 0xFF) << 20) ^ pack;
          if (key != jobKey[p][m]) jobKey[p][m] = key, jobSince[p][m] = turn;
          const BBOOL frozen = s.Valid() && !s.IsDead() && (s.flags & PLSF_ON_PLANET) && SpecialistFrozen(s);
          if (!frozen)
            frozenSince[p][m] = 0;
          else if (frozenSince[p][m] == 0)
            frozenSince[p][m] = turn;
        }
      if (effectsEvery) effects.Note(turn);
      if (effectsEvery && turn % effectsEvery == 0) effects.Print(turn);
      if (traceFrom && turn >= traceFrom && turn % traceEvery == 0) traceBuilders(turn);
      // Where the builders' turns go while an upgrade is under way: no job, on the way to wood,
      // carrying it to the upgrade or to another building, under a player order.
      if (probe)
        for (UBYTE p = 0; p < control.NoPlayers && p < NO_PLAYERS; ++p) {
          BBOOL upgrading = 0;
          for (Building& b : kal.buildings[p]) upgrading |= b.Valid() && b.IsBeingUpgraded();
          if (!upgrading) continue;
          for (Creature& cr : kal.creatures) {
            if (!cr.Valid() || cr.IsDead() || cr.player != p || !Computer::IsBuilderCreature(cr)) continue;
            const Building* tb = cr.target.IsBuilding();
            const int k = cr.IsPlayerActive()        ? 4
                          : cr.mode != CRM_BUILD     ? 0
                          : !cr.IsDraggingStuff()    ? 1
                          : tb && tb->IsBeingUpgraded() ? 2
                                                     : 3;
            builderTime[p][k] += 1;
          }
        }
      if (turn % 1000 != 0) continue;
      for (UBYTE p = 0; p < control.NoPlayers && p < NO_PLAYERS; ++p) {
        SLONG built = 0, creatures = 0, team = 0, idle = 0, upgraded = 0, stuck = 0, oldUpgrades = 0, frozen = 0;
        SLONG stuckFarmers = 0;
        for (SLONG s = 0; s < MAX_BUILDINGS; ++s) {
          const Building& b = kal.buildings[p][s];
          built += b.Valid() && b.IsBuilt() ? 1 : 0;
          upgraded += b.Valid() && b.stage > 0 ? 1 : 0;
          oldUpgrades += b.Valid() && upgradeSince[p][s] != 0 && turn - upgradeSince[p][s] >= 5000 ? 1 : 0;
        }
        for (Creature& c : kal.creatures) creatures += c.Valid() && !c.IsDead() && c.player == p ? 1 : 0;
        for (UBYTE m = 0; m < MAX_TEAM; ++m) {
          PlSpec& s = kal.team[p][m];
          if (!s.Valid() || s.IsDead()) continue;
          team += 1;
          idle += s.IsBusyDoingSomething() ? 0 : 1;
          const BBOOL longJob = jobKey[p][m] >= 0 && turn - jobSince[p][m] >= 5000;
          stuck += longJob && s.SpecClass() == CLASS_ARCHITECT ? 1 : 0;
          // A farmer on one job, his pack unchanged, for 5,000 turns makes no headway in it.
          stuckFarmers += longJob && s.SpecClass() == CLASS_FARMER ? 1 : 0;
          frozen += frozenSince[p][m] != 0 && turn - frozenSince[p][m] >= 1000 ? 1 : 0;
        }
        // The finished buildings by kind (a letter per type: Genelab, Turret, Sawmill, Power,
        // Farm, Launcher, sOlar, observAtory, Wind, Nuclear, opeRations, Mine, sHield, goopVat).
        char letters[65] = {};
        SLONG n = 0;
        for (Building& b : kal.buildings[p])
          if (b.Valid() && b.IsBuilt() && b.type < COMP_BUILDING_TYPES) letters[n++] = "GTSPFLOAWNRMHV"[b.type];
        const Computer& c = computers[p];
        const SoakTally& k = tally[p];
        const SWORD atPoint = p != 0 && c.gPoints[0].Valid() ? c.gPoints[0].creaturesHere : SWORD(0);
        std::printf("turn %6u player %d %s buildings %2d upgraded %d upgrades %u/%u/%d bases %d/%d goop %5d/%5d "
                    "creatures %3d specialists %d idle %d stuck %d stuckFarmers %d frozen %d waves %u filled %u atAttackPoint %d "
                    "war %d",
                    unsigned(turn), int(p), kal.players[p].computer ? "C" : "P", int(built), int(upgraded),
                    unsigned(k.upgradesFinished), unsigned(k.upgradesStarted), int(oldUpgrades),
                    int(c.numberOfBases), int(c.personality.idealNoBases), int(kal.players[p].theBase.Goop()),
                    int(kal.players[p].theBase.goopCapacity), int(creatures), int(team), int(idle), int(stuck), int(stuckFarmers), int(frozen),
                    unsigned(k.waves), unsigned(k.filledWaves), int(atPoint), int(c.IsAtWarWith(0)));
        std::printf(" lostBuildings");
        for (UBYTE by = 0; by <= NO_PLAYERS; ++by)
          if (k.lostBuildings[by]) std::printf(" %c:%u", by < NO_PLAYERS ? '0' + by : '-', unsigned(k.lostBuildings[by]));
        std::printf(" lostCreatures");
        for (UBYTE by = 0; by <= NO_PLAYERS + 1; ++by)
          if (k.lostCreatures[by])
            std::printf(" %c:%u", by < NO_PLAYERS ? '0' + by : by == NO_PLAYERS ? 'w' : '-', unsigned(k.lostCreatures[by]));
        std::printf(" kinds %s personality %.20s\n", letters, kal.players[p].computer ? c.personality.name : "-");
        // Each architect or farmer on one job for 5,000 turns or more: his job (mode, submode, its
        // target, the building type or the species), where he stands and where he goes, and his
        // job's state (flags, walk and job bits, order pending, building phase).
        for (UBYTE m = 0; m < MAX_TEAM; ++m) {
          PlSpec& s = kal.team[p][m];
          if (!s.Valid() || s.IsDead() || jobKey[p][m] < 0 || turn - jobSince[p][m] < 5000) continue;
          if (s.SpecClass() != CLASS_ARCHITECT && s.SpecClass() != CLASS_FARMER) continue;
          const Thing* t = &s.ifc.thingTgt;
          std::printf("long job turn %u player %d slot %d %s age %u mode %d submode %d target %d:%d object %d at (%d,%d) "
                      "tgt (%d,%d) sp (%d,%d) playerTgt (%d,%d) flags %04x ifcGo %d newMode %d go %d phase %d "
                      "mflags %04x foundation %d error %d seeds %d pixCount %d\n",
                      unsigned(turn), int(p), int(m), s.SpecClass() == CLASS_ARCHITECT ? "architect" : "farmer",
                      unsigned(turn - jobSince[p][m]), int(s.mode), int(s.ifc.submode), t ? int(t->ttype) : -1,
                      t ? int(t->idx) : -1, int(s.ifc.builder.object), int(s.loc.x), int(s.loc.y), int(s.tgt.x),
                      int(s.tgt.y), int(s.sp.x), int(s.sp.y), int(s.playerTgt.x), int(s.playerTgt.y),
                      unsigned(s.flags), int(s.ifcGo), int(s.newMode), int(s.ifc.go), int(s.ifc.builder.phase),
                      unsigned(s.mflags), int(s.loc.GridtileAt()->IsFoundation()), int(s.error), int(s.seeds),
                      int(s.pixCount));
        }
        // Each upgrade half-built for 5,000 turns or more: its build points and those it gained in
        // the last 5,000 turns, whether an architect is on it, the wood at hand, carried and felled
        // for it, and the player's builder creatures (those the computer keeps as fighters apart).
        for (SLONG s = 0; s < MAX_BUILDINGS; ++s) {
          Building& b = kal.buildings[p][s];
          if (turn % 1000 == 0) buildHistory[p][s][(turn / 1000) % 8] = b.Valid() ? b.build : SWORD(0);
          if (!b.Valid() || upgradeSince[p][s] == 0 || turn - upgradeSince[p][s] < 5000 || b.type >= COMP_BUILDING_TYPES)
            continue;
          SLONG crabs = 0, fighting = 0, mills = 0, lying = 0;
          for (Building& m : kal.buildings[p]) mills += m.Valid() && m.type == BCID_SAWMILL && m.IsFunctional() ? 1 : 0;
          // The felled trunks no one drags within 1,024 of one of the player's sawmills.
          for (Plant& t : kal.plants) {
            if (!t.Valid() || !t.IsDead() || !t.IsFallen() || (t.flags & PF_DRAGGED)) continue;
            for (Building& m : kal.buildings[p])
              if (m.Valid() && m.type == BCID_SAWMILL && m.loc.SquareRangeTo(t.loc) <= 1024u * 1024u) {
                lying += 1;
                break;
              }
          }
          for (SWORD n = 0; n < MAX_CREATURES; ++n) {
            Creature& cr = kal.creatures[n];
            if (!cr.Valid() || cr.IsDead() || cr.player != p || !Computer::IsBuilderCreature(cr)) continue;
            crabs += 1;
            fighting += creatureInfo[n].Job() == C_JOB_FIGHT ? 1 : 0;
          }
          Computer& cp = computers[p];
          std::printf("old upgrade turn %u player %d slot %d type %d build %d/%d age %u gained %d architect %d wood %d "
                      "carried %d fell %d trunk %d lying %d builders %d fighters %d workers' reach %u trees %d known %u "
                      "sawmills %d\n",
                      unsigned(turn), int(p), int(s), int(b.type), int(b.build),
                      int(buildingBMax[b.type][b.buildToStage < 3 ? b.buildToStage : 2]), unsigned(turn - upgradeSince[p][s]),
                      int(b.build - buildHistory[p][s][(turn / 1000 + 3) % 8]), int(b.IsUpgradeOK()),
                      int(cp.WoodAtHand(&b)), int(cp.WoodCarried()), int(cp.WorkersFellWood(&b)),
                      int(cp.TrunkInBuildersReach()), int(lying), int(crabs),
                      int(fighting), unsigned(cp.WorkersReach()),
                      int(cp.workPointNo >= 0 && cp.workPointNo < COMP_GUARD_POINTS
                              ? Computer::TreesWithin(cp.gPoints[cp.workPointNo].loc, cp.WorkersReach())
                              : -1),
                      unsigned(cp.workPointNo >= 0 && cp.workPointNo < COMP_GUARD_POINTS
                                   ? cp.baseAwareness[UBYTE(cp.ClosestBase(cp.gPoints[cp.workPointNo].loc)) % 6].treesInForest
                                   : 0),
                      int(mills));
        }
        if (probe) {
          probeArchitect(p);
          std::printf("    player %d buildings (type built stage power build):", int(p));
          for (Building& b : kal.buildings[p])
            if (b.Valid())
              std::printf(" (%d %d %d %d %d)", int(b.type), int(b.IsBuilt()), int(b.stage), int(b.power), int(b.build));
          std::printf("\n");
          // The builder creatures (the crab in the gene) by the computer's job for them, those at
          // a building job now, and the wood the sawmills hold for them.
          SLONG crabs = 0, byJob[4] = {}, building = 0, wood = 0;
          for (Creature& cr : kal.creatures) {
            if (!cr.Valid() || cr.IsDead() || cr.player != p || !Computer::IsBuilderCreature(cr)) continue;
            crabs += 1;
            byJob[creatureInfo[&cr - kal.creatures].Job()] += 1;
            building += (cr.flags & CRF_BUILDING_JOB) || cr.state == CR_BUILDING ? 1 : 0;
          }
          for (Building& b : kal.buildings[p])
            if (b.Valid() && b.type == BCID_SAWMILL) wood += b.Wood();
          std::printf("    player %d builders %d (work %d build %d fight %d) at a building job %d, sawmill wood %d; "
                      "while upgrading: no job %u, fetching %u, to the upgrade %u, elsewhere %u, ordered %u\n",
                      int(p), int(crabs), int(byJob[0]), int(byJob[1]), int(byJob[2]), int(building), int(wood),
                      unsigned(builderTime[p][0]), unsigned(builderTime[p][1]), unsigned(builderTime[p][2]),
                      unsigned(builderTime[p][3]), unsigned(builderTime[p][4]));
          // The workers (the mule in the gene), who fell the trees a sawmill cuts into the
          // builders' wood: by the computer's job for them, those at work and those dragging, and
          // the trees each base's last awareness scan counted.
          SLONG mules = 0, muleJob[4] = {}, working = 0, dragging = 0;
          for (Creature& cr : kal.creatures) {
            if (!cr.Valid() || cr.IsDead() || cr.player != p || !Computer::IsWorkerCreature(cr)) continue;
            mules += 1;
            muleJob[creatureInfo[&cr - kal.creatures].Job()] += 1;
            working += cr.mode == CRM_WORK ? 1 : 0;
            dragging += cr.IsDraggingStuff() ? 1 : 0;
          }
          std::printf("    player %d workers %d (work %d build %d fight %d) at work %d dragging %d, trees by base",
                      int(p), int(mules), int(muleJob[0]), int(muleJob[1]), int(muleJob[2]), int(working),
                      int(dragging));
          for (UBYTE b = 1; b <= computers[p].numberOfBases && b < 6; ++b)
            std::printf(" %u", unsigned(computers[p].baseAwareness[b].treesInForest));
          std::printf("\n");
          // The upgrades paid for (slot, type, build points of the stage they go to, an architect
          // on it, the turn it was paid for), and whether the wood for one can come: at hand, and
          // workers felling a forest.
          std::printf("    player %d upgrades (slot type build/target architect paid):", int(p));
          for (SLONG s = 0; s < MAX_BUILDINGS; ++s) {
            Building& b = kal.buildings[p][s];
            if (b.Valid() && b.IsBeingUpgraded() && b.type < COMP_BUILDING_TYPES && b.buildToStage < 3)
              std::printf(" (%d %d %d/%d %d %u)", int(s), int(b.type), int(b.build),
                          int(buildingBMax[b.type][b.buildToStage]), int(b.IsUpgradeOK()), unsigned(upgradeSince[p][s]));
          }
          std::printf("; wood at hand %d, workers fell wood %d\n", int(computers[p].WoodAtHand(nullptr)),
                      int(computers[p].WorkersFellWood(nullptr)));
          // The gene labs (built, busted, disabled, ready for an order, steps of the creature
          // under way, its job, base) and the production's base cycle: the base whose turn it is,
          // its awareness scan started / finished and how old it is, whether the delay since the
          // last creature has passed, the creatures counted against the cap.
          const Computer& cp = computers[p];
          std::printf("    player %d labs (built busted disabled ready steps job base):", int(p));
          for (SLONG s = 0; s < MAX_BUILDINGS; ++s) {
            Building& b = kal.buildings[p][s];
            if (b.Valid() && b.type == BCID_GENELAB)
              std::printf(" (%d %d %d %d %d %d %d)", int(b.IsBuilt()), int(b.IsBusted()), int(b.IsDisabled()),
                          int(b.IsGenelabReady()), int(b.geneComplete), int(b.mode), int(cp.buildingInBase[s]));
          }
          const UBYTE cb = cp.currentCreatureBase < 6 ? cp.currentCreatureBase : 0;
          std::printf("; creature base %d scan %d/%d age %u ready %d creatures %d\n", int(cb), int(cp.bScan.started),
                      int(cp.bScan.finished), unsigned(cp.computerTurn - cp.baseAwareness[cb].finishedTurn),
                      int(cp.ReadyToMakeNewCreature()), int(kal.players[p].theBase.numCreatures));
          // The work point: the creatures it holds, the workers among them, the trees within 1,280
          // of it; and each sawmill's place and whether it works.
          if (cp.workPointNo >= 0 && cp.workPointNo < COMP_GUARD_POINTS) {
            const GuardPoint& wp = cp.gPoints[cp.workPointNo];
            SLONG here = 0, workers = 0, trees = 0;
            for (SWORD n = 0; n < MAX_CREATURES; ++n) {
              Creature& cr = kal.creatures[n];
              if (!wp.IsHere(n) || !cr.Valid() || cr.IsDead()) continue;
              here += 1;
              workers += Computer::IsWorkerCreature(cr) ? 1 : 0;
            }
            for (Plant& pl : kal.plants) trees += pl.Valid() && !pl.IsDead() && pl.loc.RangeTo(wp.loc) <= 1280 ? 1 : 0;
            std::printf("    player %d work point at (%d,%d): creatures %d workers %d trees %d; sawmills", int(p),
                        int(wp.loc.x), int(wp.loc.y), int(here), int(workers), int(trees));
            for (Building& b : kal.buildings[p])
              if (b.Valid() && b.type == BCID_SAWMILL)
                std::printf(" (%d,%d working %d)", int(b.loc.x), int(b.loc.y), int(b.IsFunctional()));
            std::printf("\n");
          }
          std::printf("    player %d under way (type:base):", int(p));
          for (UBYTE ty = 0; ty < COMP_BUILDING_TYPES; ++ty)
            if (computers[p].buildingInProgress[ty]) std::printf(" %d:%d", int(ty), int(computers[p].buildingInProgress[ty]));
          std::printf("; team (class mode object error submode target phase):");
          for (PlSpec& s : kal.team[p])
            if (s.Valid() && !s.IsDead())
              std::printf(" (%d %d %d %d %d %d:%d %d)", int(s.SpecClass()), int(s.mode), int(s.ifc.builder.object),
                          int(s.error), int(s.ifc.submode), int(s.ifc.thingTgt.ttype), int(s.ifc.thingTgt.idx),
                          int(s.ifc.builder.phase));
          std::printf("\n");
          if (p == 0 && scripted) {
            const Computer& r = brain.Record();
            std::printf("    scripted record: main power station %d, buildings' bases", int(r.mainPowerstation[1]));
            for (int k = 0; k < 8; ++k) std::printf(" %d", int(r.buildingInBase[k]));
            std::printf("\n");
          }
        }
      }
      std::fflush(stdout);
    }
    finished = 0;
    for (UBYTE p = 0; p < control.NoPlayers && p < NO_PLAYERS; ++p)
      for (Building& b : kal.buildings[p]) finished += b.Valid() && b.IsBuilt() ? 1 : 0;
  }
  runFlags = RunTimeGameFlags{};
  state.counters["finishedBuildings"] = finished;
}
BENCHMARK(BM_RivalsOverALongGame)->Iterations(1)->Unit(benchmark::kMillisecond);

// The checked-saves soak of one game: every seat a computer player's, a placeholder level at a tech
// level, SOLTARIX_SOAK_TURNS turns (20,000 by default), the game written through the save writer's
// stream after every 100th turn and put through the load check. Every refusal is printed as it is
// found ("REFUSED <level> tech <t> turn <n>: <reason>"), and at the end one line:
// "SAVES <level> tech <t> turns <n> saves <n> refusals <n>".
//   SOLTARIX_SOAK_LEVEL  campaign level N (17 by default), or cN for custom level N
//   SOLTARIX_SOAK_TECH   the person's tech level, 0 to 30 (0 by default)
// scripts/saves_soak.sh plays every level at tech levels 0 and 30 this way and sums the lines.
void BM_CheckedSaves(benchmark::State& state) {
  Boot boot;
  if (!SetUpLevelGames(state)) return;
  const char* t = std::getenv("SOLTARIX_SOAK_TURNS");
  const char* techText = std::getenv("SOLTARIX_SOAK_TECH");
  const ULONG turns = t && std::atol(t) > 0 ? ULONG(std::atol(t)) : 20000;
  const long tech = techText ? std::atol(techText) : 0;
  bool campaign = true;
  int level = 17;
  if (!SoakLevel(campaign, level) || tech < MIN_TECH_LEVEL || tech > MAX_TECH_LEVEL) {
    state.SkipWithError("SOLTARIX_SOAK_LEVEL names no placeholder level or SOLTARIX_SOAK_TECH no tech level");
    return;
  }
  savessoak::Tally tally;
  for (auto _ : state) {
    tally = savessoak::Tally{};
    // The game's own messages go to the log; the soak's lines stand out by their first word.
    savessoak::Play(campaign, level, SBYTE(tech), turns, 100, tally, stdout);
  }
  std::printf("SAVES %s tech %d turns %u saves %u refusals %u\n", savessoak::LevelName(campaign, level).c_str(),
              int(tech), unsigned(tally.turns), unsigned(tally.saves), unsigned(tally.refusals.size()));
  std::fflush(stdout);
  runFlags = RunTimeGameFlags{};
  state.counters["saves"] = double(tally.saves);
  state.counters["refusals"] = double(tally.refusals.size());
}
BENCHMARK(BM_CheckedSaves)->Iterations(1)->Unit(benchmark::kMillisecond);

// Fuzz target for loading a game: any byte stream given to KalGame::ReadFromMemory is either
// refused or leaves a game whose tile lists are sound, whose movers can take a turn and which the
// next load can end (its teams taken off the planet). Its seeds are saves the game wrote, each
// shown to load before the mutations start.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "kal/app/frame.h"
#include "kal/app/turn.h"
#include "kal/app/wiring.h"
#include "kal/computer/computer.h"
#include "kal/core/control.h"
#include "kal/core/packet.h"
#include "kal/state/kalgame.h"
#include "tests/fuzz/driver/fuzz_driver.h"
#include "tools/lib/personality_data.h"

namespace {

// A save as the game writes it: the default planet generated as the level editor saves a level
// (its herds and forests made by the game's own generation), with player 0 and a computer rival
// set up with their crews as the planet-generation screen sets players up, then played for some
// turns so that its creatures move and its plants grow. With `landed`, player 0's team is chosen
// and called down as a campaign's first levels do, and the rival plays the generator's first
// personality from the first turn, so that it lands its own team and builds its base. A load of
// it passes every check, so that mutations of it reach the checks after the first ones.
std::vector<uint8_t> PlayedImage(int turns, bool landed = false) {
  kal.ResetGameAndControl();
  RegisterComputerRecords();
  for (UBYTE i = 0; i < NO_PLAYERS; ++i) computers[i].Reset(i);
  kal.planet = ::planet;
  kal.planet.Generate();
  std::strcpy(kal.saveName, "Fuzz seed");
  control.NoPlayers = 2;
  localPlayer = 0;
  for (UBYTE i = 0; i < 2; ++i) {
    Player& p = kal.players[i];
    p.MakeValid();
    p.dropSite = kal.planet.dropSites[i];
    p.computer = i == 1;
    p.theBase.startingGoop = 2000;
    p.theShip.MakeInitialCrew(i);
    p.techLevel = SBYTE(i == 1 ? MAX_TECH_LEVEL : 6);
  }
  if (landed) {
    kal.planet.computerStartOnTurn[0] = 0;
    computers[1].personality = tools::defaultPersonality(1);
    kal.players[0].DefaultTeam();
    kal.players[0].PrepTeamForPlanetside(-1);
  }
  control.Flags.Set(GF_WORLD_GENERATED);
  control.Flags.Set(GF_GAME_START);
  for (Packet& p : packets) p = Packet{};
  for (int t = 0; t < turns; ++t) {
    computer_players_update();
    process_packets();
    control.Turn += 1;
  }
  std::vector<uint8_t> image;
  kal.WriteImage(image);
  return image;
}

const std::vector<uint8_t>& Base() {
  static const std::vector<uint8_t> image = PlayedImage(400);
  return image;
}

// The game's modules reach each other through the hooks its start-up installs; every refusal and
// the game's own diagnostics go to standard output, and thousands of them would drown the log.
void Prepare() {
  static const bool wired = (WireProgram(), true);
  (void)wired;
  // The crews' names come from the text table, which this program does not load: the four races'
  // entries get names of their own ("H0".."H31", "S0".., "B0".., "Z0..").
  static char names[128][4];
  for (int i = 0; i < 128; ++i)
    if (strings[i] == nullptr) {
      std::snprintf(names[i], sizeof names[i], "%c%d", "HSBZ"[i / 32], i % 32);
      strings[i] = names[i];
    }
  static std::FILE* quiet = std::freopen("/dev/null", "w", stdout);
  (void)quiet;
}

void Stop(const char* what) {
  std::fprintf(stderr, "kalread_fuzz: %s\n", what);
  std::abort();
}

}  // namespace

void fuzzSeeds(std::vector<std::vector<uint8_t>>& seeds) {
  Prepare();
  const std::vector<uint8_t>& base = Base();
  seeds.push_back(PlayedImage(0));  // the level as the editor saves it
  seeds.push_back(base);
  seeds.emplace_back(base.begin(), base.begin() + 368926);  // without the computer players
  seeds.emplace_back(base.begin(), base.begin() + 375830);  // without their creature records
  std::vector<uint8_t> old = base;
  old.erase(old.begin() + 7096 + 625, old.begin() + 7096 + 639);
  old[0] = 1;
  seeds.push_back(old);
  seeds.push_back(PlayedImage(4000, true));  // both teams landed, the rival's base built
  // The played game must hold what its mutations are to reach: landed teams and a base.
  SLONG landed = 0;
  for (auto& team : kal.team)
    for (PlSpec& s : team) landed += s.Valid() && (s.flags & PLSF_ON_PLANET) ? 1 : 0;
  if (landed < 2 || kal.players[1].theBase.numBuildings < 2) {
    std::fprintf(stderr, "kalread_fuzz: the landed seed has %d specialists on the planet and %d buildings\n",
                 int(landed), int(kal.players[1].theBase.numBuildings));
    std::abort();
  }
  // Mutations of a seed that is refused at once never reach the checks after the first: every
  // seed must load.
  for (size_t i = 0; i < seeds.size(); ++i) {
    if (kal.ReadFromMemory(seeds[i].data(), ULONG(seeds[i].size()))) continue;
    std::fprintf(stderr, "kalread_fuzz: seed %zu is refused: %s\n", i, KalGame::LastError());
    std::abort();
  }
  std::fprintf(stderr, "kalread_fuzz: all %zu seeds load\n", seeds.size());
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Prepare();
  Base();
  if (size > 400000) return 0;
  static long accepted = 0;
  static const int reported = std::atexit([] { std::fprintf(stderr, "kalread_fuzz: %ld loads accepted\n", accepted); });
  (void)reported;
  if (!kal.ReadFromMemory(data, ULONG(size))) return 0;
  ++accepted;
  for (auto& row : kal.grid)
    for (GridTile& g : row) {
      SLONG count;
      if (!g.IsListSound(count)) Stop("a loaded tile list is not sound");
    }
  // A turn of physics for every mover must neither crash nor hang on loaded values.
  for (int turn = 0; turn < 2; ++turn) {
    for (Creature& c : kal.creatures)
      if (c.Valid()) c.Physics();
    for (Drone& d : kal.drones)
      if (d.Valid()) d.Physics();
    for (auto& row : kal.team)
      for (PlSpec& p : row)
        if (p.Valid()) p.Physics();
    ++control.Turn;
  }
  return 0;
}

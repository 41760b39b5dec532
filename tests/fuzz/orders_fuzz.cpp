// Fuzz target for the players' orders: random packets from all four players (two at their own
// machines, two computer players calling the handlers directly) go into a game with landed
// teams, buildings, creatures and plants on two machines in lockstep. Nothing may crash or hang,
// and after every input the two machines' states must be byte for byte the same.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "kal/app/wiring.h"
#include "kal/core/control.h"
#include "kal/state/kalgame.h"
#include "kal/sim/handlers.h"
#include "tests/fuzz/driver/fuzz_driver.h"
// The lockstep harness of the game tests, built into this target.
#include "tests/kal/support/lockstep_harness.cpp"

namespace {

constexpr size_t ORDER_BYTES = 11;  // action, then X, Y, Z, A, B little-endian
constexpr size_t MAX_TURNS = 120;

XY Centre(SLONG tx, SLONG ty) { return XY(SWORD(tx * 256 + 128), SWORD(ty * 256 + 128)); }

void Place(Thing& t) { t.loc.GridtileAt()->Add(&t); }

Building* AddBuilding(UBYTE player, UBYTE type, XY at) {
  for (SLONG i = 0; i < MAX_BUILDINGS; ++i) {
    Building& b = kal.buildings[player][i];
    if (b.Valid()) continue;
    b.Init(TT_BUILDING, at, player, SWORD(player * MAX_BUILDINGS + i));
    b.type = type;
    b.build = 100;
    b.flags = BF_BUILT;
    Place(b);
    kal.players[player].theBase.numBuildings++;
    kal.players[player].theBase.builtStuff[type]++;
    return &b;
  }
  return nullptr;
}

// The populated game every input starts from, as a save image.
std::vector<uint8_t> BaseImage() {
  for (auto& row : kal.grid)
    for (GridTile& g : row) {
      g.Alt = 600;
      g.Orientation = TERRAIN_TEMPERATE_FLAT;
      g.Shade = 8192;
      g.explored = 63;
      g.things.Invalidate();
    }
  for (SLONG y = 50; y < 54; ++y)
    for (SLONG x = 50; x < 54; ++x) kal.grid[y][x].Orientation = TERRAIN_WATER;
  kal.planet.seaLevel = 100;
  kal.planet.gravity = 64;
  kal.planet.meanTemp = 50;
  control.NoPlayers = 4;
  control.Seed = 12345;
  control.Flags.Set(GF_GAME_START);
  static const char* const names[4] = {"Ann", "Bob", "Cid", "Dee"};
  for (UBYTE pl = 0; pl < NO_PLAYERS; ++pl) {
    Player& p = kal.players[pl];
    p.computer = pl >= 2;
    p.MakeValid();
    p.InitAt(Centre(20 + 20 * pl, 20));
    p.theShip.rocket.Invalidate();
    p.theShip.ClearCrew();
    for (UBYTE c = 0; c < 6; ++c) {
      Specialist s{};
      std::snprintf(s.name, sizeof s.name, "%s%d", names[pl], int(c));
      s.race = UBYTE((pl + c) % 4);
      s.specClass = UBYTE(c % 4);
      s.ability = SBYTE(20 + 15 * c);
      s.resolve = 30;
      s.strength = s.currentStrength = 40;
      p.theShip.AddASpecialist(s);
    }
    for (SWORD c = 0; c < 4; ++c) {
      p.AddTeamMember(c);
      PlSpec* s = p.GetTeam(UBYTE(c));
      s->loc = Centre(20 + 20 * pl + c, 30);
      s->altitude = s->baseAlt = s->loc.AltAt();
      s->flags |= PLSF_ON_PLANET;
      p.theShip.crew[c].SetPlanetside();
      Place(*s);
    }
    for (UBYTE t : {BCID_SAWMILL, BCID_SHIELD, BCID_GENELAB, BCID_LAUNCHER, BCID_GOOPVAT, BCID_TURRET})
      AddBuilding(pl, t, Centre(20 + 20 * pl + 4 * (t % 5), 40 + 4 * (t / 5)));
    p.theBase.goop = 2000;
    for (int k = 0; k < 6; ++k)
      if (Creature* c = Creature::Create(pl, UBYTE(k % 5), Centre(20 + 20 * pl + k, 34), 50)) c->state = CR_MOVING;
  }
  for (int k = 0; k < 6; ++k) Creature::Create(WILD_PLAYER, UBYTE(k % 5), Centre(10 + 10 * k, 60), 50);
  for (int k = 0; k < 10; ++k) Plant::Create(WILD_PLAYER, UBYTE(k % 3), Centre(30 + 4 * k, 70));
  std::vector<uint8_t> image;
  kal.WriteImage(image);
  return image;
}

const std::vector<uint8_t>& Base() {
  static const std::vector<uint8_t> image = BaseImage();
  return image;
}

SWORD Word(const uint8_t* d) { return SWORD(UWORD(d[0] | (d[1] << 8))); }

void Order(const uint8_t* d, Packet& p) {
  p.Action = UBYTE(d[0] % PA_COUNT);
  p.X = Word(d + 1);
  p.Y = Word(d + 3);
  p.Z = Word(d + 5);
  p.A = Word(d + 7);
  p.B = Word(d + 9);
}

const uint8_t* input = nullptr;
size_t inputSize = 0;

}  // namespace

void fuzzSeeds(std::vector<std::vector<uint8_t>>& seeds) {
  // Plausible orders: moves, jobs and team changes naming the players' own specialists.
  std::vector<uint8_t> s;
  const uint8_t orders[][ORDER_BYTES] = {
      {PA_MOVE_TO, 0x00, 0x20, 0x00, 0x20, 0, 0},
      {PA_IFC_MOVE_GO, 1, 0, 0x07, 0x01, 0, 0, 0x00, 0x22, 0x00, 0x22},
      {PA_IFC_GO, 7, 0, 0x03, 0x00, 0x02, 0, TT_CREATURE, 0},
      {PA_SET_SENTINEL_ZONE, 1, 0, 0, 0x30, 0, 0x30},
      {PA_ACTIVATE_BUILDING, 65, 0},
      {PA_LANDING, 0, 0},
      {PA_REMOVE_TEAM_MEMBER, 4, 0},
      {PA_ADD_TEAM_MEMBER, 4, 0},
  };
  for (int turn = 0; turn < 16; ++turn)
    for (int pl = 0; pl < 4; ++pl) {
      const uint8_t* o = orders[(turn + pl) % 8];
      s.insert(s.end(), o, o + ORDER_BYTES);
    }
  seeds.push_back(s);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The game's modules reach each other through the hooks its start-up installs.
  static const bool wired = (WireProgram(), true);
  (void)wired;
  // The game's traces of every order would drown the log.
  static std::FILE* quiet = std::freopen("/dev/null", "w", stdout);
  (void)quiet;
  static long inputs = 0;
  static const int reported = std::atexit([] { std::fprintf(stderr, "orders_fuzz: %ld inputs played\n", inputs); });
  (void)reported;
  ++inputs;
  const std::vector<uint8_t>& base = Base();
  if (!kal.ReadFromMemory(base.data(), ULONG(base.size()))) {
    std::fprintf(stderr, "orders_fuzz: the base game does not load: %s\n", KalGame::LastError());
    std::abort();
  }
  control.Flags.Set(GF_GAME_START);
  control.Seed = 12345;
  input = data;
  inputSize = size;
  const size_t turns = std::min(MAX_TURNS, size / (4 * ORDER_BYTES) + 1);
  lockstep::Harness h(2);
  // The shield flickers' ring records are lockstep state kept beside the game state.
  h.AddRegion(&flickerHandler, sizeof flickerHandler, "flickerHandler");
  h.RunTurns(int(turns), [](int m, ULONG turn, Packet& local) {
    // Each turn carries four orders: machine 0's, machine 1's, and the two computer players'.
    auto at = [turn](int k) -> const uint8_t* {
      const size_t off = (size_t(turn) * 4 + size_t(k)) * ORDER_BYTES;
      return off + ORDER_BYTES <= inputSize ? input + off : nullptr;
    };
    if (const uint8_t* d = at(m)) {
      Order(d, local);
      // A player who quits or leaves, or claims a level it has won, takes its own machine out of
      // the game, and a quit of all ends every machine's session; the others go on, so the two
      // machines rightly part there. A claim without the won mark is refused alike everywhere.
      if (local.Action == PA_QUIT || local.Action == PA_LEAVESESSION || local.Action == PA_QUIT_ALL ||
          (local.Action == PA_WIN_LEVEL && kal.players[localPlayer].wonLevel))
        local.Action = PA_NULL;
    }
    for (int k = 2; k < 4; ++k)
      if (const uint8_t* d = at(k)) {
        Packet p{};
        Order(d, p);
        // Only the actions a computer player sends itself; the session actions stay with humans.
        if (p.Action != PA_QUIT && p.Action != PA_QUIT_ALL && p.Action != PA_LEAVESESSION && p.Action != PA_PAUSE)
          ExecutePlayerPacket(UBYTE(k), p);
      }
  });
  const std::string diff = h.Compare();
  if (!diff.empty()) {
    std::fprintf(stderr, "orders_fuzz: the machines differ: %s\n", diff.c_str());
    std::abort();
  }
  return 0;
}

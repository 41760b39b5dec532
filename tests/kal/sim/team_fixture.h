// A small game for the player, specialist and order tests: flat land, four live human players,
// each with a crew whose names come from a test name table, and helpers that land a team, place
// buildings and creatures, and take a byte image of the shared state.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kal/core/control.h"
#include "kal/state/kalgame.h"
#include "kal/core/packet.h"
#include "kal/core/random.h"
#include "kal/sim/handlers.h"
#include "tests/kal/world/fixtures.h"
#include "kal/app/turn.h"

namespace teamfix {

// Names "H0".."H31", "S0".., "B0".., "Z0".. for the four races in the text table.
class NameTable {
 public:
  NameTable() {
    std::memcpy(saved_, strings, sizeof saved_);
    for (int r = 0; r < 4; ++r)
      for (int i = 0; i < 32; ++i) {
        names_[r * 32 + i] = std::string(1, "HSBZ"[r]) + std::to_string(i);
        strings[r * 32 + i] = names_[r * 32 + i].data();
      }
  }
  ~NameTable() { std::memcpy(strings, saved_, sizeof saved_); }
  void Set(int entry, const std::string& s) {
    names_[entry] = s;
    strings[entry] = names_[entry].data();
  }

 private:
  CBYTE* saved_[128];
  std::string names_[128];
};

inline XY Centre(SLONG tx, SLONG ty) { return XY(SWORD(tx * 256 + 128), SWORD(ty * 256 + 128)); }

// A crew member made by hand.
inline Specialist Member(const char* name, UBYTE race, UBYTE cls, SBYTE ability = 50, SBYTE strength = 40) {
  Specialist s{};
  std::strncpy(s.name, name, 19);
  s.race = race;
  s.specClass = cls;
  s.ability = ability;
  s.resolve = 30;
  s.strength = strength;
  s.currentStrength = strength;
  return s;
}

class TeamTest : public ::testing::Test {
 protected:
  // The game's traces go to standard output; a test shows them only when it fails.
  void SetUp() override {
    ::testing::internal::CaptureStdout();
    capturing_ = true;
    fixtures::ResetWorld(1);
    fixtures::FlatLand(400);
    control.NoPlayers = 4;
    for (UBYTE i = 0; i < NO_PLAYERS; ++i) {
      Player& p = kal.players[i];
      p.MakeValid();
      p.InitAt(Centre(20 + 20 * i, 20));
      p.theShip.rocket.Invalidate();
      p.theShip.ClearCrew();
    }
    control.Flags.Set(GF_GAME_START);
  }

  // Puts a crew member into the player's ship and on the team, landed at `at`; returns it.
  PlSpec* Land(UBYTE player, const Specialist& s, XY at) {
    Player& p = kal.players[player];
    p.theShip.AddASpecialist(s);
    SWORD crew = -1;
    for (SWORD k = 0; k < MAX_CREW; ++k)
      if (p.theShip.crew[k].Valid() && !p.theShip.crew[k].IsOnTeam() && std::strcmp(p.theShip.crew[k].name, s.name) == 0)
        crew = k;
    if (crew < 0 || !p.AddTeamMember(crew)) return nullptr;
    PlSpec* pls = p.GetTeam(UBYTE(p.teamNum - 1));
    pls->loc = at;
    pls->altitude = at.AltAt();
    pls->baseAlt = at.AltAt();
    pls->flags |= PLSF_ON_PLANET;
    p.theShip.crew[crew].SetPlanetside();
    pls->loc.GridtileAt()->Add(pls);
    return pls;
  }

  // An architect ("Ann", ability 80) of player 0 landed at (30, 30) and ordered to build `type`
  // with its centre at (34, 30), for a base that may build every type and has 100000 goop to
  // start with. Null, with the failure said, when he cannot land or the order is refused.
  PlSpec* OrderArchitect(UBYTE type) {
    PlSpec* a = Land(0, Member("Ann", RACE_HUMAN, CLASS_ARCHITECT, 80), Centre(30, 30));
    if (!a) {
      ADD_FAILURE() << "the architect did not land";
      return nullptr;
    }
    Player& p = kal.players[0];
    p.techLevel = 30;
    p.theBase.buildingTypesBuilt = 0xFFFF;
    p.theBase.startingGoop = 100000;
    EXPECT_TRUE(p.theBase.IsBuildable(type)) << "building type " << int(type);
    const XY site = Centre(34, 30);
    Packet o{};
    o.SetPacket(PA_IFC_MOVE_GO, 0, 0x000A, SWORD(type << 8), site.x, site.y);
    if (!PacketIsLegal(0, o)) {
      ADD_FAILURE() << "the order to build type " << int(type) << " is refused";
      return nullptr;
    }
    ExecutePlayerPacket(0, o);
    return a;
  }

  // Runs the game a turn at a time until the architect's build reaches `phase` or his job ends,
  // for 8000 turns at the most.
  static void BuildUntilPhase(const PlSpec* a, SWORD phase) {
    for (int turns = 0; turns < 8000 && a->ifc.builder.phase != phase && (a->ifc.go || a->newMode); ++turns) {
      simulation_step();
      ++control.Turn;
    }
  }

  // The saved game plus the run state: what every machine must agree on.
  static std::vector<UBYTE> Image() {
    std::vector<UBYTE> out;
    kal.WriteImage(out);
    const UBYTE* c = reinterpret_cast<const UBYTE*>(&control);
    out.insert(out.end(), c, c + sizeof control);
    return out;
  }

  // A failing test shows what it printed, its failure messages among them. The landed teams
  // (their orders and switches), creatures and buildings go with the test.
  void TearDown() override {
    const bool wasCapturing = capturing_;
    const std::string out = Output();
    if (wasCapturing && HasFailure()) std::fputs(out.c_str(), stdout);
    fixtures::WipeThings();
  }
  // Everything printed so far in this test (the capture ends with the first call).
  std::string Output() {
    if (capturing_) {
      output_ = ::testing::internal::GetCapturedStdout();
      capturing_ = false;
    }
    return output_;
  }

  NameTable names;

 private:
  bool capturing_ = false;
  std::string output_;
};

}  // namespace teamfix

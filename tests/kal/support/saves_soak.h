// Computer players on every seat of a placeholder level, the game written every so many turns
// exactly as the save writer writes it and put through the game's own load check: shared by the
// suite's short soak and the benchmark that plays every level at the lowest and highest tech level.
#pragma once
#include <cctype>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "kal/computer/computer.h"
#include "kal/state/savegame.h"
#include "tests/kal/support/level_rivals.h"
#include "tools/lib/personality_data.h"

namespace savessoak {

// A stream the load check refused: the game, the turn it was written after and the reason.
struct Refusal {
  std::string level;
  SBYTE tech;
  ULONG turn;
  std::string why;
};

// What a run of games came to.
struct Tally {
  ULONG games = 0, turns = 0, saves = 0;
  std::vector<Refusal> refusals;
};

inline std::string LevelName(bool campaign, int n) {
  return std::string(campaign ? "campaign " : "custom ") + std::to_string(n);
}

// The kind of a refusal: its reason without the number of the record it names (its first number),
// so that the same fault in different records counts as one kind.
inline std::string KindOf(const std::string& why) {
  std::string out;
  bool done = false;
  for (size_t i = 0; i < why.size();) {
    if (!done && std::isdigit(static_cast<unsigned char>(why[i]))) {
      out += 'N';
      while (i < why.size() && std::isdigit(static_cast<unsigned char>(why[i]))) ++i;
      done = true;
    } else {
      out += why[i++];
    }
  }
  return out;
}

// Player 0 gets the default crew and a computer record of its own, and plays as a rival does.
inline void MakePlayerZeroAComputer() {
  kal.players[0].computer = 1;
  kal.players[0].theShip.MakeInitialCrew(0);
  computers[0].Reset(0);
  computers[0].personality = tools::defaultPersonality(1);
}

// Starts the level as the planet generation screen starts it for one player, then puts that
// player on the given tech level (each rival on it plus its personality's, as the start matches
// them) and hands it to the computer opponent: every seat is a computer player's.
inline void StartAtTech(bool campaign, int n, SBYTE tech) {
  levelrivals::StartAlone(campaign, n);
  kal.players[0].techLevel = tech;
  for (UBYTE p = 1; p < NO_PLAYERS; ++p)
    if (kal.players[p].computer)
      kal.players[p].techLevel = ComputerTechLevel(tech, computers[p].personality.techLevel);
  MakePlayerZeroAComputer();
}

// Plays `turns` turns of the level at the tech level (the computer players, then the simulation);
// after every `every`-th turn the game is written through the save writer's stream and the load
// check is run on it, as loading the file would. Each refusal is added to the tally and, with
// `report` given, printed there at once: "REFUSED <level> tech <t> turn <n>: <reason>".
inline void Play(bool campaign, int n, SBYTE tech, ULONG turns, ULONG every, Tally& tally, std::FILE* report) {
  StartAtTech(campaign, n, tech);
  const std::string level = LevelName(campaign, n);
  std::vector<UBYTE> image;
  auto raw = std::make_unique<KalGameRaw>();
  for (ULONG t = 1; t <= turns; ++t) {
    computer_players_update();
    simulation_step();
    control.Turn += 1;
    if (t % every != 0) continue;
    kal.WriteImage(image);
    SaveFormat format;
    std::string why;
    tally.saves += 1;
    if (CheckSaveStream(image.data(), ULONG(image.size()), false, format, *raw, why)) continue;
    tally.refusals.push_back({level, tech, t, why});
    if (report) {
      std::fprintf(report, "REFUSED %s tech %d turn %u: %s\n", level.c_str(), int(tech), unsigned(t), why.c_str());
      std::fflush(report);
    }
  }
  tally.games += 1;
  tally.turns += turns;
}

}  // namespace savessoak

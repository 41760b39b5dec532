// Personality files: the 142-byte record of "levels\plr%d.dat", read into a computer player's
// record or an editor's copy, and written whole.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
#include "LIBRARY7/DOS/lqfile.h"
#include "kal/computer/computer.h"
#include "kal/state/savegame.h"

BBOOL ReadPersonalityFile(UBYTE number, Personality& out, const char* who) {
  char name[32];
  std::snprintf(name, sizeof name, "levels\\plr%d.dat", int(number));
  // One byte more than a record, so that a longer file is seen.
  UBYTE buffer[sizeof(Personality) + 1];
  const SLONG n = LqFileLoadAt(name, buffer, sizeof buffer);
  if (n != SLONG(sizeof(Personality))) {
    if (n >= 0)
      compSay("%s: %d bytes, not a personality of %d bytes; %s keeps its own\n", name, int(n),
              int(sizeof(Personality)), who);
    else
      compSay("%s: missing, unreadable or longer than a personality; %s keeps its own\n", name, who);
    return 0;
  }
  std::memcpy(&out, buffer, sizeof(Personality));
  return 1;
}

BBOOL ReadComputerPersonality(UBYTE player, UBYTE number) {
  if (player >= 4) return 0;
  char who[16];
  std::snprintf(who, sizeof who, "player %d", int(player));
  return ReadPersonalityFile(number, computers[player].personality, who);
}

BBOOL WritePersonalityFile(UBYTE number, const Personality& p) {
  char name[32];
  std::snprintf(name, sizeof name, "LEVELS\\plr%d.dat", int(number));
  const auto* bytes = reinterpret_cast<const UBYTE*>(&p);
  const std::vector<UBYTE> image(bytes, bytes + sizeof p);
  std::string why;
  if (!WriteFileSafely(name, image, why)) {
    compSay("%s: the personality was not saved (%s); the file keeps what it held\n", name, why.c_str());
    return 0;
  }
  return 1;
}

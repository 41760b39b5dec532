// Reading a computer player's personality: the 142-byte record of "levels\plr%d.dat".
#include <cstdio>
#include <cstring>
#include "LIBRARY7/DOS/lqfile.h"
#include "kal/computer/computer.h"

BBOOL ReadComputerPersonality(UBYTE player, UBYTE number) {
  if (player >= 4) return 0;
  char name[32];
  std::snprintf(name, sizeof name, "levels\\plr%d.dat", int(number));
  // One byte more than a record, so that a longer file is seen.
  UBYTE buffer[sizeof(Personality) + 1];
  const SLONG n = LqFileLoadAt(name, buffer, sizeof buffer);
  if (n != SLONG(sizeof(Personality))) {
    if (n >= 0)
      compSay("%s: %d bytes, not a personality of %d bytes; player %d keeps its own\n", name, int(n),
              int(sizeof(Personality)), int(player));
    else
      compSay("%s: missing, unreadable or longer than a personality; player %d keeps its own\n", name,
              int(player));
    return 0;
  }
  std::memcpy(&computers[player].personality, buffer, sizeof(Personality));
  return 1;
}

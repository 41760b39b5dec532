// Personality files: the 142-byte record of "levels\plr%d.dat", read into a computer player's
// record or an editor's copy, and written whole.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
#include "LIBRARY7/DOS/lqfile.h"
#include "kal/computer/computer.h"
#include "kal/state/savegame.h"

BBOOL PersonalityIsSound(const Personality& p, char* why, ULONG whySize) {
  const auto fail = [&](const char* field, SLONG value, SLONG lo, SLONG hi) -> BBOOL {
    if (why && whySize) std::snprintf(why, whySize, "%s is %d, not within %d to %d", field, int(value), int(lo), int(hi));
    return 0;
  };
  const ULONG timeInBase = p.timeInBase;  // the record is packed: read by value
  // The ranges the personality editor keeps each value in. A record made afresh holds 0 for every
  // field, so that the lowest of a range is never above 0 even where the editor steps no lower
  // than 1.
  struct Range {
    const char* field;
    SLONG value, lo, hi;
  } const ranges[] = {
      {"aggressive", p.aggressive, 0, 100},
      {"minResolve", p.minResolve, 0, 100},
      {"criticalStrength", p.criticalStrength, 0, 100},
      {"idealNoBases", p.idealNoBases, 0, COMP_MAX_BASES},
      {"locationAwareness", p.locationAwareness, 0, 100},
      {"upgrade", p.upgrade, -100, 100},
      {"timeInBase", timeInBase > 0x7FFFFFFF ? SLONG(0x7FFFFFFF) : SLONG(timeInBase), 0, 1000000},
      {"minGoopForCreatures", p.minGoopForCreatures, 0, 10000},
      {"maxAgeForBaseScan", p.maxAgeForBaseScan, 0, 10000},
      {"preferredCreatures[0]", p.preferredCreatures[0], -20, 127},
      {"preferredCreatures[1]", p.preferredCreatures[1], -20, 127},
      {"preferredCreatures[2]", p.preferredCreatures[2], -20, 127},
      {"preferredCreatures[3]", p.preferredCreatures[3], -20, 127},
      {"preferredCreatures[4]", p.preferredCreatures[4], -20, 127},
      {"techLevel", p.techLevel, -30, 30},
      {"creaturePercentage", p.creaturePercentage, -120, 120},
      {"creaturePerception", p.creaturePerception, 0, 50},
      {"favBuildingToAttack", p.favBuildingToAttack, 0, COMP_BUILDING_TYPES},
      {"favSpecToAttack", p.favSpecToAttack, 0, 4},
      {"maxCreatures", p.maxCreatures, 0, MAX_CREATURES},
      {"newBaseLookPoints", p.newBaseLookPoints, 0, 50},
      {"newBaseScoreRange", p.newBaseScoreRange, 0, 15},
      {"creaturesPerGuardPoint", p.creaturesPerGuardPoint, 0, 25},
      {"delayBetweenCreatures", p.delayBetweenCreatures, 0, 5000},
      {"attackVolume", p.attackVolume, 0, 100},
      {"goForScore", p.goForScore, 0, 100},
      // The team asked for fills at most the five places of a landing party; the creature jobs
      // share a hundred.
      {"the specialists wanted", SLONG(p.wantedSpecTypes[0]) + p.wantedSpecTypes[1] + p.wantedSpecTypes[2] +
                                     p.wantedSpecTypes[3], 0, MAX_TEAM},
      {"the creature ratios together", SLONG(p.creatureRatios[0]) + p.creatureRatios[1] + p.creatureRatios[2], 0, 100},
  };
  for (const Range& r : ranges)
    if (r.value < r.lo || r.value > r.hi) return fail(r.field, r.value, r.lo, r.hi);
  for (SLONG i = 0; i < 8; ++i) {
    const Trigger& t = p.triggers[i];
    char field[40];
    std::snprintf(field, sizeof field, "the type of trigger %d", int(i));
    if (t.type > MAX_TRIGGER_TYPE) return fail(field, t.type, 0, MAX_TRIGGER_TYPE);
    // What a trigger counts and how many, by its type: a building type or 14 for any, a species
    // or 25 for any, thousands of turns, points.
    SLONG whatMax = -1, amountMax = -1;
    switch (t.type) {
      case TRIGGER_BUILDINGS: whatMax = COMP_BUILDING_TYPES, amountMax = 63; break;
      case TRIGGER_CREATURES: whatMax = COMP_ANY_SPECIES, amountMax = 299; break;
      case TRIGGER_TIME: amountMax = 500; break;
      case TRIGGER_POINTS: amountMax = 50000; break;
      default: break;
    }
    std::snprintf(field, sizeof field, "what trigger %d counts", int(i));
    if (whatMax >= 0 && t.speciesOrTurn > whatMax) return fail(field, t.speciesOrTurn, 0, whatMax);
    std::snprintf(field, sizeof field, "the amount of trigger %d", int(i));
    if (amountMax >= 0 && t.amount > amountMax) return fail(field, t.amount, 0, amountMax);
  }
  return 1;
}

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
  // The file is outside input: a value no personality editor keeps is refused, naming it.
  Personality read;
  std::memcpy(static_cast<void*>(&read), buffer, sizeof(Personality));
  char why[96];
  if (!PersonalityIsSound(read, why, sizeof why)) {
    compSay("%s: %s; %s keeps its own\n", name, why, who);
    return 0;
  }
  out = read;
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

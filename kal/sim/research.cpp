// The ship's crew and the player's research: crew records, crew generation with the race's
// names from the text table, the study ceiling and the discovered species.
#include <cstdio>
#include <cstring>

#include "kal/core/control.h"
#include "kal/state/kalgame.h"
#include "kal/core/random.h"
#include "kal/kalassert.h"
#include "kal/sim/creature.h"
#include "kal/sim/player.h"

const SpecRaceData specRaceData[MAX_RACES] = {
    {960, 1792, 100, 70},
    {576, 1024, 75, 100},
    {1088, 1280, 75, 65},
    {832, 1024, 75, 90},
};

// ---- ResearchGrid ------------------------------------------------------------------------------

BBOOL ResearchGrid::RegisterCreature(UBYTE species) {
  const UBYTE n = creaturesDiscovered < MAX_CSPECIES ? creaturesDiscovered : UBYTE(MAX_CSPECIES);
  for (SLONG i = 0; i < n; ++i)
    if (discovered[i] == species) return 0;
  if (n >= MAX_CSPECIES) return 0;
  discovered[creaturesDiscovered++] = species;
  return 1;
}

SLONG ResearchGrid::ResearchCeiling() const { return SLONG(bestGenelabStage) * 51200 + 102400; }

BBOOL ResearchGrid::IsAGridStudyAtMax(UBYTE species) const {
  return species < MAX_CSPECIES && aGrid[species] >= ResearchCeiling();
}

BBOOL ResearchGrid::AddToAGrid(UBYTE species, SLONG add) {
  if (species >= MAX_CSPECIES) return 0;
  const SLONG ceiling = ResearchCeiling();
  if (aGrid[species] >= ceiling) return 1;
  aGrid[species] += add;
  if (aGrid[species] >= ceiling) {
    aGrid[species] = ceiling;
    return 1;
  }
  return 0;
}

BBOOL ResearchGrid::IsDiscovered(UBYTE species) const {
  for (SLONG i = 0; i < creaturesDiscovered && i < MAX_CSPECIES; ++i)
    if (discovered[i] == species) return 1;
  return 0;
}

void ResearchGrid::CountAMonolithTouch(const Creature* c) {
  if (c && c->species < MAX_CSPECIES) monoTouches[c->species] += 1;
}

void ResearchGrid::CheatGetAllCreatures() {
  for (SLONG i = 0; i < MAX_CSPECIES; ++i) {
    discovered[i] = UBYTE(i);
    aGrid[i] = 102400;
  }
  creaturesDiscovered = MAX_CSPECIES;
  for (SLONG i = 0; i < 12; ++i) {
    pGrid[i] = 1;
    monoTouches[i] = 3;
  }
}

// ---- TheShip -------------------------------------------------------------------------------------

void TheShip::ClearCrew() {
  for (Specialist& s : crew) s.Invalidate();
  numCrew = 0;
}

SLONG TheShip::SpecsInTeamBelongingToRace(UBYTE race) const {
  SLONG n = 0;
  for (const Specialist& s : crew)
    if (s.Valid() && s.race == race) ++n;
  return n;
}

BBOOL TheShip::AddASpecialist(const Specialist& s) {
  // A record is a crew member by its name: one made from a text table that has no name for it
  // would land in a slot that stays free while the count grew, past the 32 a ship holds.
  if (!s.Valid()) return 0;
  for (Specialist& slot : crew)
    if (!slot.Valid()) {
      slot = s;
      numCrew += 1;
      return 1;
    }
  return 0;
}

void TheShip::RemoveASpecialist(SWORD i) {
  KAL_ASSERT((i >= 0) && (i < MAX_CREW) && crew[i].Valid(), "player", 1021);
  crew[i].Invalidate();
  numCrew -= 1;
}

// The name of the race's entry i of the text table, cut to 19 characters and terminated.
static void raceName(UBYTE race, SLONG i, CBYTE out[20]) {
  std::memset(out, 0, 20);
  const CBYTE* s = strings[race * 32 + i];
  if (s) std::strncpy(out, s, 19);
}

BBOOL TheShip::IsNameHeld(const CBYTE name[20]) const {
  for (const Specialist& c : crew)
    if (c.Valid() && std::strncmp(c.name, name, 20) == 0) return 1;
  return 0;
}

void TheShip::MakeNewSpecialist(Specialist& spec, UBYTE race, UBYTE specClass, UBYTE order) {
  SLONG strength = 0;
  switch (race) {
    case RACE_HUMAN: strength = 5 * order + 15 + rnd(25); break;
    case RACE_SAURIAN: strength = 5 * order + 40 + rnd(10); break;
    case RACE_BOHEMIAN: strength = 5 * order + 10 + rnd(15); break;
    case RACE_SCHNOZZOID: strength = 5 * order + 30 + rnd(20); break;
    default:
      // The race tables hold four rows: a record of another race is left as it was, with no draws.
      std::printf("Trying to make a specialist that doesn't belong to a defined race. (%d)\n", int(race));
      return;
  }
  spec.sex = 0;
  spec.race = race;
  spec.specClass = specClass;
  SLONG ability = 10 * order + 25 + rnd(10);
  if (ability > specRaceData[race].maxAbility) ability = specRaceData[race].maxAbility;
  if (strength > specRaceData[race].maxStrength) strength = specRaceData[race].maxStrength;
  spec.ability = SBYTE(ability);
  spec.strength = SBYTE(strength);
  spec.currentStrength = SBYTE(strength);
  spec.landings = 0;
  spec.flags = 0;

  const SLONG unused = 32 - SpecsInTeamBelongingToRace(race);
  const SLONG nameNo = rnd(unused);
  std::printf("Unused: %d, NameNo: %d,  ", int(unused), int(nameNo));
  // The nameNo-th name no crew member holds; when every name is held (a whole crew of one
  // race) the race's first name serves rather than a choice from nothing.
  CBYTE name[20];
  raceName(race, 0, name);
  SLONG free = 0;
  for (SLONG i = 0; i < 32; ++i) {
    CBYTE candidate[20];
    raceName(race, i, candidate);
    if (IsNameHeld(candidate)) continue;
    if (free++ == nameNo) {
      std::memcpy(name, candidate, 20);
      std::printf("%d: %s.", int(i), candidate);
      break;
    }
  }
  std::memcpy(spec.name, name, 20);
  std::printf("   %s.\n", spec.name);
}

void TheShip::MakeInitialCrew(UBYTE) {
  ClearCrew();
  std::printf("Generating new crew...\n");
  const bool conquest = control.Flags.Has(GF_CONQUEST);
  for (UBYTE c = 0; c < MAX_CLASSES; ++c)
    for (UBYTE j = 0; j < 5; ++j) {
      Specialist s{};
      MakeNewSpecialist(s, UBYTE((5 * c + j) % 4), c, conquest ? 0 : j);
      AddASpecialist(s);
    }
}

void TheShip::GetMoreSpecialists(UBYTE race, int count) {
  SLONG weight[MAX_CLASSES] = {6, 6, 6, 6};
  SLONG sum = 24;
  for (const Specialist& s : crew)
    if (s.Valid()) {
      if (s.specClass < MAX_CLASSES) weight[s.specClass] -= 1;
      sum -= 1;
    }
  // The draw falls to the class whose share of the weights holds it: r takes each weight off while
  // it is not below it. Stopping once r falls below one would hand the first value of each share to
  // the class before, even to a class whose weight is spent (six of it in the crew already).
  while (count > 0 && sum > 0) {
    SLONG r = rnd(sum);
    std::printf("New spec, going for weight number %d of %d.\n", int(r), int(sum));
    std::fflush(stdout);
    for (UBYTE c = 0; c < MAX_CLASSES; ++c) {
      std::printf("Weight for %s is %d.\n", strings[128 + c] ? strings[128 + c] : "", int(weight[c]));
      std::fflush(stdout);
      if (r < weight[c]) {
        std::printf("Chose %s, goingFor %d, weight %d.\n", strings[128 + c] ? strings[128 + c] : "", int(r),
                    int(weight[c]));
        std::fflush(stdout);
        Specialist s{};
        MakeNewSpecialist(s, race, c, 0);
        AddASpecialist(s);
        weight[c] -= 1;
        sum -= 1;
        break;
      }
      r -= weight[c];
    }
    --count;
  }
}

Specialist** TheShip::CrewClassList(UBYTE specClass, UBYTE& count) {
  static Specialist* list[MAX_CREW];
  count = 0;
  for (Specialist& s : crew)
    if (s.specClass == specClass) list[count++] = &s;
  return list;
}

// The creature species: the five base species and their twenty hybrids, each fixed by a gene of
// two base species (dominant, recessive), and the constants every creature of a species shares.
#pragma once
#include "LIBRARY7/GENERAL/lqtypes.h"

enum CreatureBaseSpecies : UBYTE { CRB_DINO = 0, CRB_CRAB, CRB_FROG, CRB_BIRD, CRB_MULE, MAX_CRB };
enum FoodType : UBYTE { FOOD_MEAT = 0, FOOD_VEGI = 1, FOOD_BONES = 2, FOOD_SPECIAL = 3 };

#pragma pack(push, 1)
struct Gene {
  UBYTE dominant;
  UBYTE recessive;
  BBOOL IsBasicInGene(UBYTE b) const { return dominant == b || recessive == b; }
};

struct ASpecies {
  SLONG smarts;
  UBYTE strength;
  UBYTE defense;
  SLONG speed;
  SLONG lifeSpan;
  SLONG health;
  SLONG energy;
  SLONG restFrequency;
  UBYTE birthsPerLife;
  SWORD mass;
  UBYTE food[3];
  SLONG costInGoop;
  UBYTE wuss;
  SLONG halfLife;
  SLONG birthSpan;
};
#pragma pack(pop)
static_assert(sizeof(ASpecies) == 45);
static_assert(sizeof(Gene) == 2);

constexpr SLONG NUM_SPECIES = 25;

extern ASpecies aSpecies[NUM_SPECIES];
extern const Gene genes[NUM_SPECIES];
extern const UBYTE speciesLookup[MAX_CRB][MAX_CRB];
// Warmth lost per cold check, by the base species of each allele.
extern const UBYTE recessiveFreezeFactor[MAX_CRB];
extern const UBYTE dominantFreezeFactor[MAX_CRB];

// Fills in each row's half life and the length of its breeding periods (start-up).
void InitSpecies();

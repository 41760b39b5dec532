// The species table, the gene table and its inverse, and the freezing factors.
#include "kal/sim/species.h"

// Each row is written in the struct's field order. Every species gets food {100, 100, 100}, and
// halfLife and birthSpan start at 0 until InitSpecies fills them in.
#define SP(sm, st, de, spd, life, hea, ene, rest, births, mass, cost, wuss) \
  {sm, st, de, spd, life, hea, ene, rest, births, mass, {100, 100, 100}, cost, wuss, 0, 0}

// The array is left non-const because InitSpecies writes the derived columns into it. Row i is the
// species whose gene is genes[i].
ASpecies aSpecies[NUM_SPECIES] = {
    SP(256, 40, 10, 1024, 10000, 200, 60, 16, 2, 150, 200, 15),
    SP(384, 30, 20, 576, 15000, 40, 90, 22, 2, 32, 175, 30),
    SP(768, 16, 3, 896, 8500, 50, 90, 8, 3, 100, 100, 65),
    SP(1024, 10, 2, 1664, 9200, 40, 110, 12, 2, 200, 200, 50),
    SP(512, 18, 6, 704, 19000, 80, 160, 20, 3, 80, 75, 90),
    SP(256, 50, 12, 832, 12500, 130, 80, 20, 2, 80, 225, 5),
    SP(512, 30, 10, 960, 9500, 130, 70, 12, 3, 120, 150, 25),
    SP(768, 20, 7, 1344, 10000, 120, 90, 14, 2, 180, 250, 20),
    SP(256, 25, 8, 832, 15000, 140, 100, 18, 2, 100, 150, 40),
    SP(768, 18, 13, 704, 9000, 25, 97, 16, 3, 60, 145, 45),
    SP(768, 15, 11, 832, 12500, 20, 120, 17, 3, 80, 225, 40),
    SP(768, 22, 15, 640, 20000, 50, 150, 22, 2, 65, 125, 80),
    SP(1280, 9, 1, 1024, 9000, 48, 140, 11, 4, 160, 150, 80),
    SP(1024, 14, 7, 832, 13000, 60, 110, 12, 3, 95, 90, 99),
    SP(1280, 10, 3, 960, 14500, 50, 180, 16, 3, 160, 150, 65),
    SP(512, 38, 17, 768, 12500, 80, 80, 20, 2, 70, 225, 10),
    SP(768, 14, 6, 960, 9000, 110, 80, 12, 3, 120, 150, 40),
    SP(768, 14, 11, 832, 12000, 35, 94, 12, 4, 70, 145, 50),
    SP(1024, 8, 7, 1408, 9500, 100, 100, 13, 3, 240, 250, 30),
    SP(1024, 11, 10, 960, 10500, 40, 130, 15, 3, 100, 225, 40),
    SP(1536, 7, 3, 1344, 9100, 45, 120, 9, 3, 180, 150, 70),
    SP(512, 21, 9, 768, 18000, 120, 130, 19, 3, 110, 150, 80),
    SP(768, 19, 12, 704, 19000, 65, 140, 24, 3, 70, 125, 85),
    SP(768, 16, 6, 768, 16000, 70, 135, 16, 4, 85, 190, 99),
    SP(1024, 12, 5, 896, 17000, 65, 150, 18, 3, 130, 150, 90),
};
#undef SP

// Rows 0 to 4 pair each base species with itself. Rows 5 to 14 take each pair with the earlier
// base species dominant, and rows 15 to 24 take the same pairs reversed.
const Gene genes[NUM_SPECIES] = {
    {CRB_DINO, CRB_DINO}, {CRB_CRAB, CRB_CRAB}, {CRB_FROG, CRB_FROG}, {CRB_BIRD, CRB_BIRD}, {CRB_MULE, CRB_MULE},
    {CRB_DINO, CRB_CRAB}, {CRB_DINO, CRB_FROG}, {CRB_DINO, CRB_BIRD}, {CRB_DINO, CRB_MULE}, {CRB_CRAB, CRB_FROG},
    {CRB_CRAB, CRB_BIRD}, {CRB_CRAB, CRB_MULE}, {CRB_FROG, CRB_BIRD}, {CRB_FROG, CRB_MULE}, {CRB_BIRD, CRB_MULE},
    {CRB_CRAB, CRB_DINO}, {CRB_FROG, CRB_DINO}, {CRB_FROG, CRB_CRAB}, {CRB_BIRD, CRB_DINO}, {CRB_BIRD, CRB_CRAB},
    {CRB_BIRD, CRB_FROG}, {CRB_MULE, CRB_DINO}, {CRB_MULE, CRB_CRAB}, {CRB_MULE, CRB_FROG}, {CRB_MULE, CRB_BIRD},
};

// Indexed [dominant][recessive], this gives the row in genes. For example, genes[9] is {CRB_CRAB,
// CRB_FROG}, and speciesLookup[1][2] is 9.
const UBYTE speciesLookup[MAX_CRB][MAX_CRB] = {
    {0, 5, 6, 7, 8}, {15, 1, 9, 10, 11}, {16, 17, 2, 12, 13}, {18, 19, 20, 3, 14}, {21, 22, 23, 24, 4},
};

const UBYTE recessiveFreezeFactor[MAX_CRB] = {2, 0, 3, 0, 0};
const UBYTE dominantFreezeFactor[MAX_CRB] = {3, 2, 4, 1, 1};

// Reads only lifeSpan and birthsPerLife, so calling it again gives the same values.
void InitSpecies() {
  for (ASpecies& s : aSpecies) {
    // Uses integer division: row 2 has lifeSpan 8500, so halfLife is 4250, and with 3 births
    // birthSpan is 1416.
    s.halfLife = s.lifeSpan / 2;
    // A row with no births keeps birthSpan at 0 instead of dividing by zero.
    if (s.birthsPerLife != 0) s.birthSpan = s.halfLife / s.birthsPerLife;
  }
}

namespace {
// The derived columns are ready before anything reads the table.
const bool speciesReady = (InitSpecies(), true);
}  // namespace

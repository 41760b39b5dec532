// The loading half of the planet generation screen: the level file a new game starts from read
// into the game state, and the synchronised seed agreed between the machines.
#pragma once
#include <string>
#include "LIBRARY7/GENERAL/lqtypes.h"

// "levels\conq%03d.dat" with the local player's tech level + 1 in a campaign game, else
// "levels\cust%03d.dat" with the chosen custom level.
void PlayLevelFileName(UWORD customLevel, CBYTE* out, ULONG size);

// Reads the level file into the game state. On one machine the local player's ship, crew and
// progress are laid over its slot; in a network game every machine starts from the file's four
// player records alike. A custom game keeps the number of players already set. Then the Ethereal
// visit time, the terrain block table and the world-generated flag. 1 on success; otherwise 0
// with why naming the file and the fault, and the game started on nothing.
UBYTE LoadLevelForPlay(UWORD customLevel, std::string& why);

// Sets control.Seed. A single-machine game takes localRndSeed - 1 while the input recorder runs,
// else a value from the time of day. In a network game the host's value (chosen the same way) is
// sent to every machine and every other machine takes it, so all start with the same seed.
// 1 on success; 0 with why when the transfer failed.
UBYTE AgreeSeed(std::string& why);

#include "kal/screens/ifcbase.h"

// The planet generation screen: a still picture while the level is read, the seed agreed, every
// player placed at its drop site and given its starting goop and crew; then play. Its whole work
// happens in its first Update. A level that cannot be read stops the start: the file is named
// and the title comes back (a network game's session is left).
class IFCGeneratePlanet : public IFCBase {
 public:
  IFCGeneratePlanet() : IFCBase("generate") {}
  void PlugIn() override;
  void PullOut() override;
  void Update() override;
  void Draw() override {}
  UBYTE pal[768] = {};

 private:
  void Abandon(const std::string& why);
  // Drop site, goop, crew and (early campaign planets) the landing team of player i.
  void PreparePlayer(UBYTE i);
};

// The tech level a computer player plays at: the local player's own plus its personality's,
// kept to at most 30 for a personality that adds, to at least 0 for one that takes away.
SBYTE ComputerTechLevel(SBYTE local, SBYTE personality);

extern IFCGeneratePlanet ifcGeneratePlanet;

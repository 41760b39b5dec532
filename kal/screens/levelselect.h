// The campaign's level select: the player's solar system with the planet of the current tech
// level picked out, its name, and after a confirmation its briefing; a second confirmation starts
// the level.
#pragma once
#include <vector>
#include "LIBRARY7/GENERAL/lqcolour.h"
#include "kal/screens/frontend.h"
#include "kal/screens/ifcbase.h"
#include "kal/screens/levelfile.h"

enum LevelDrawPhase : UBYTE {
  LDP_FADEUP = 0,
  LDP_LINES = 1,
  LDP_SYSTEM = 2,
  LDP_EXPANDBOX = 3,
  LDP_EXPANDBOXLINES = 4,
  LDP_TARGETACQUIRE = 5,
  LDP_TARGETLOCK = 6,
  LDP_EXPANDPLANET = 7,
  LDP_ZOOMIN = 8,
  LDP_ORBIT = 9,
};

// The campaign: four solar systems of six planets.
constexpr SLONG PLANETS_PER_SYSTEM = 6;
constexpr SLONG CAMPAIGN_SYSTEMS = 4;
constexpr ULONG PLANET_PAGE_BYTES = 256 * (640 + 256);

class IFCLevel : public IFCBase {
 public:
  IFCLevel() : IFCBase("level") {}
  void PlugIn() override;
  void PullOut() override;
  void Update() override;
  void Draw() override;

  IFCBase* previousIFC = nullptr;
  FrontBank bank;
  UBYTE pal[768] = {};
  UWORD currentPlanet = 0;
  UBYTE phase = LDP_FADEUP;
  // Bit 0: the view points at the target; bit 1: the view has arrived there.
  UBYTE autopilotStatus = 0;
  BBOOL startLevel = 0;
  LevelHeader currentLevel;
  // The texture page of the bodies: rows of 256 bytes, the planets' pictures, the small bodies'
  // below them from row 512 and the galaxy from row 640.
  std::vector<UBYTE> planetBlocks;

 private:
  void LoadLevelHeader();
  void Confirm();
  void StepSequence();
  void DrawLines();
  // The normal fade table, kept while the screen's own colour rows stand in it.
  UBYTE keptFade[kFadeLevels][256] = {};
};

extern IFCLevel ifcLevel;

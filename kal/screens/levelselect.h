// The campaign's level select: the flight through the player's solar system with the planet of
// the current tech level picked out by a frame-counted display sequence (ornaments, frame lines,
// the system pictures, the gizmo box, the lock-on, the planet's picture and name), and after a
// confirmation the flight to the planet and its briefing; a second confirmation starts the level.
#pragma once
#include "LIBRARY7/GENERAL/lqcolour.h"
#include "kal/screens/frontend.h"
#include "kal/screens/ifcbase.h"
#include "kal/screens/levelfile.h"
#include "kal/screens/starfield.h"
#include "kal/screens/typewriter.h"
#include "newmylib/animbank.h"

enum BogusAnim : UBYTE {
  BOGUS_SYSTEM = 0,
  BOGUS_SMALLSYSTEM = 1,
  BOGUS_ULTGT = 2,
  BOGUS_LLTGT = 3,
  BOGUS_SPIKES = 4,
  BOGUS_WAVE = 5,
  BOGUS_TARGET = 6,
  BOGUS_PLANET_BOX = 7,
  BOGUS_BIG_GLOBE = 8,
  MAX_BOGUS_ANIMS = 9,
};

// The briefing buffer after justification.
constexpr ULONG BRIEFING_BUFFER_SIZE = 32768;
// The printers' draw strings.
constexpr ULONG LEVEL_TPI_DRAW_SIZE = 400;

class IFCLevel : public IFCBase, public StarField {
 public:
  IFCLevel();
  void PlugIn() override;
  void PullOut() override;
  void Update() override;
  void Draw() override;

  IFCBase* previousIFC = nullptr;
  FrontBank bank;
  UBYTE pal[768] = {};
  // Bit 0: the view points at the target; bit 1: the view has arrived there.
  UBYTE autopilotStatus = 0;
  BBOOL startLevel = 0;
  LevelHeader currentLevel;
  MyMinSprite bogusMMs[MAX_BOGUS_ANIMS] = {};
  UBYTE numSystemGizmosOn = 0;
  UBYTE numBoxGizmosOn = 0;
  UBYTE systemGizmoFrames[6] = {};
  SLONG planetNameTraverse = 0;
  // The briefing and the planet name as typed out (bounded to what the printers can show).
  char briefingBuffer[BRIEFING_BUFFER_SIZE] = {};
  char nameText[LEVEL_TPI_DRAW_SIZE] = {};
  TurnPrintInfo& tpi;
  TurnPrintInfo& nameTpi;

  void DrawCornerCircles();
  void DrawLines();
  void DrawSystem();
  void DrawGizmoBox();
  void DrawLockOn();
  void DrawPlanet();
  void DrawBriefing();

 private:
  void LoadLevelHeader();
  void Confirm();
  void MakeNameText();
  void MakeBriefing();
  // Frame k of the bank's animation n (its first frame when k is past its end); null without it.
  MyFrame* AnimFrame(SLONG n, SLONG k) const;
  TqSprite* Sprite(SLONG n) const;
  // The normal fade table, kept while the screen's own colour rows stand in it.
  UBYTE keptFade[kFadeLevels][256] = {};
};

extern IFCLevel ifcLevel;

// The testing aid of the host setting SOLTARIX_START: "level" or "level:<0-23>" opens the level
// select for a fresh single player at that tech level (0 when none is given). 1 when it did;
// 0, with nothing changed, for any other setting.
BBOOL StartLevelSelect(const char* how);

// The two pads with panel pictures of their own: the launcher pad, which chooses the landing team
// from the ship's crew and sends it down, and the gene lab's pad, which walks the discovered
// species and orders a new creature.
#pragma once
#include "kal/screens/pads.h"
#include "kal/screens/typewriter.h"

struct Specialist;
// The launcher pad's sprites in its own set.
enum : UBYTE {
  CLSPR_BUTTONPRESSED = 1, CLSPR_LIGHTON = 2, CLSPR_ROCKET = 4, CLSPR_PLANET = 5, CLSPR_CORNER_BIG = 6,
  CLSPR_CORNER_SMALL = 7
};
// The gene lab pad's sprites in its own set.
enum : UBYTE {
  GLSPR_ARROWSNORMAL = 2, GLSPR_ARROWSPRESSED = 4, GLSPR_BUTTONPRESSED = 6, GLSPR_LIGHTON = 7,
  GLSPR_MAINEDGEMASK = 8, GLSPR_LISTEDGEMASK = 9
};

class ClonePad : public virtual MainInterfacePad {
 public:
  ClonePad() : MainInterfacePad(PAD_CLONE, PADBMP_CLONE, 0, 0) {}
  // activeClone is the launcher, or null for the landing at the start of a level.
  void Init(Thing* activeClone) override;
  void Close() override;
  BBOOL Update(SWORD gadID) override;
  void Draw(SBYTE) override;
  // The panel's edges, marked at the lowest refresh level.
  void DrawMainPanelEdge() override;

  // The crew index of the pos-th best (by ability) of the local player's crew of a class that
  // is fit, not on the landing team and not on the planet; -1 when there is none.
  static SBYTE FindBestSpecialist(UBYTE spClass, UBYTE pos);
  void AddSpecialist(UBYTE specClass, UBYTE pos);
  void RemoveSpecialist(UBYTE slotNumber);

  void DrawCrew();
  void DrawTeam();
  // The help of the crew stacks' and the team slots' gadgets: a box naming the specialist under
  // the pointer with its ability.
  static void CrewHelp(MyGadget* mg);
  static void TeamHelp(MyGadget* mg);

  Building* clone = nullptr;
  SBYTE pointerOverSpec = -1;
  SBYTE specType = -1;
  MyMinSprite mMs{};
  BBOOL closeButtonActive = 0;
  BBOOL launchButtonActive = 0;
  // The specialists' banks by race and class while the pad is open, and their sprite 8.
  MyAnimBank* specAnb[4][4] = {};
  MySprite* specSpr[4][4] = {};
  // The pad's own sprites while it is open; null in an installation without the panel's art.
  MyAnimBank* anb = nullptr;

 private:
  void FreeSpecialistBanks();
  MyFrame* CrewFrame(const Specialist& s) const;
  void DrawCloneSprite(UBYTE n, SLONG x, SLONG y);
};

class LabPad : public virtual MainInterfacePad {
 public:
  LabPad();
  void Init(Thing* activeBuilding) override;
  void Close() override;
  BBOOL Update(SWORD gadID) override;
  void MapDraw() override { MainInterfacePad::MapDraw(); }
  void Draw(SBYTE) override;

  // The species shown: an index into the lab owner's discovered species, held inside them; -1
  // when none is discovered.
  SBYTE ListPosition() const;
  // Takes the list's arrows out of use where the list cannot move that way or the lab works.
  void SetArrowsInUse();
  // The work's progress, 0 to 1024.
  static SLONG LabProgress(const Building& lab);
  BBOOL IsListScrolling() const { return scrollDir != 0; }
  // The list starts to scroll one way (-1 left, +1 right), with its static and noise.
  void StartScroll(SBYTE dir);

  void DrawMainWindow();
  // A new species is shown: its name and description are typed out afresh.
  void KickOffNewSpeciesStuff();

  Building* lab = nullptr;
  UBYTE makeStatus = 0;
  // The phase of the study wave, 0 to 2047.
  SLONG sinTheta = 0;
  // The species' name and its description (or the order's message), typed out in the main window.
  char mainStr[64] = {};
  char nameDraw[96] = {};
  char mainDraw[256] = {};
  TurnPrintInfo nameTpi;
  TurnPrintInfo tpi;
  SBYTE listPosition = 0;
  SBYTE scrollDir = 0;
  SBYTE scrollPhase = 0;
  // The animation of the creature in the main window.
  MyMinSprite mainMMs{};
  // The species each gene lab showed last: this machine's own choice, so it never enters the game
  // state that the machines share.
  SBYTE listPositions[4][64] = {};
  // The pad's own sprites while it is open; null in an installation without the panel's art.
  MyAnimBank* anb = nullptr;
  // The arrows are held down.
  BBOOL leftActive = 0, rightActive = 0;

 private:
  // The list window: the shown species with the arrows, or static while it scrolls.
  void DrawListWindow();
  void DrawListCreature(UBYTE crs, SLONG x, SLONG scale, UBYTE shade);
  void DrawLabSprite(UBYTE n, SLONG x, SLONG y);
};

// The pads' own gadget lists, linked into the panel's chain while their pad is open.
extern MyGadget ifcClone_gads[];
extern MyGadget ifcLab_gads[];

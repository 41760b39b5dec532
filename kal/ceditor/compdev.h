// The computer developer screen: a screen over the running map view that shows what the computer
// players think (guard points and their targets, bases, power stations, creature jobs, awareness
// figures), places level items with the Space key, edits the terrain, runs scans by hand and
// applies cheats to a chosen player. Everything it does acts on this machine only, so in a network
// game it only watches: its actions on the shared game do nothing there.
#pragma once
#include "kal/screens/editor.h"
#include "LIBRARY7/GENERAL/lqtypes.h"
#include "kal/core/xy.h"
#include "kal/screens/frontend.h"
#include "kal/screens/ifcbase.h"
#include "kal/world/planet.h"
#include "kal/world/scan.h"

struct MyGadget;

enum CompGadget : SWORD {
  COMP_RANGE_DOWN = 0, COMP_RANGE_UP = 1, COMP_PLAYER_DOWN = 2, COMP_PLAYER_UP = 3,
  COMP_POWER_DOWN = 4, COMP_POWER_UP = 5,
  COMP_FLAGS_1 = 6, COMP_FLAGS_2, COMP_FLAGS_3, COMP_FLAGS_4, COMP_FLAGS_5, COMP_FLAGS_6, COMP_FLAGS_7,
  COMP_FLAGS_8 = 13,
  SLICE_FLAGS_1 = 14, SLICE_FLAGS_7 = 20, SLICE_FLAGS_8 = 21,
  COMP_STUFF_TYPE_UP = 22, COMP_STUFF_TYPE_DOWN = 23, COMP_POINT_TYPE_UP = 24, COMP_POINT_TYPE_DOWN = 25,
  COMP_STUFF_NUM_UP = 26, COMP_STUFF_NUM_DOWN = 27,
  COMP_GADGETS = 28,
};

// Pictures of the screen's bank.
enum : UBYTE { COMPSPR_DOWN = 20, COMPSPR_UP = 30, COMPSPR_FLAG = 50, COMPSPR_COUNT = 51 };

// What each gadget acts on, as the screen writes it: `tag` on a flag box (null for the arrows),
// `name` beside an arrow row (on its DOWN arrow's entry) or in the flags' legend.
struct CompCaption {
  SWORD id;
  const char* tag;
  const char* name;
};
extern const CompCaption compCaptions[COMP_GADGETS];

// The names the labels use (the item and guard point type names are the level editor's).
extern const char* const stuffBuildings[14];
extern const char* const stuffCreatures[25];
extern const XY sectorDirs[8];

// The scans run by hand: they only walk the tiles of their band or slices.
class TestEverything : public PolarEverythingScan {
 public:
  TestEverything(XY origin, ULONG scanRange, ULONG innerRange, UBYTE fSize, UBYTE slices, BBOOL fromCenter)
      : PolarEverythingScan(origin, scanRange, innerRange, fSize, slices, fromCenter) {}
  void PerGrid() override {}
  XY bestPos;
  UWORD errors[4] = {};
  UBYTE error_type = 0;
};

class TestSlice : public PolarSliceScan {
 public:
  TestSlice(XY origin, ULONG scanRange, UBYTE fSize, UBYTE slices) : PolarSliceScan(origin, scanRange, fSize, slices) {}
  void PerGrid() override {}
  XY bestPos;
  UWORD errors[4] = {};
  UBYTE error_type = 0;
  SLONG lowestPoint = 1 << 30;
};

// The computer opponent shows its work screen through this screen (installed at start-up).
void InstallComputerScreenHooks();

class IFCComputer : public IFCBase {
 public:
  IFCComputer();
  void PlugIn() override;
  void PullOut() override;
  void Update() override;
  void Draw() override;

  // The lowest guard point number from 4 to 15 no level item of that player's uses; -1 if none.
  SBYTE FirstFreeGuardPoint(UBYTE player) const;
  static BBOOL BuildingAllowed(UBYTE type, UBYTE stage);

  IFCBase* saveIFC = nullptr;
  MyGadget* gad;
  FrontBank bank;
  XY mapMouseScroll;
  Stuff stuff = {};
  BBOOL drawPowerRange = 0;
  BBOOL drawCenters = 1;
  BBOOL drawBuildingDebug = 1;
  BBOOL drawLocation = 0;
  UBYTE slices = 0;
  BBOOL draw = 0;
  BBOOL fromCenter = 0;
  BBOOL drawBuildInfo = 0;
  BBOOL pressedKeyLastTurn = 0;
  BBOOL creatureDebugStuff = 0;
  UBYTE cPlayer = 0;
  UBYTE gPointType = 0;

 private:
  void Gadget(SWORD id);
  void PlaceWithSpace();
  void Key(UBYTE key);
  void FinishBuildings();
  void DrawCreatures();
  void DrawItems();
  void DrawItemPanel();
  void DrawGuardPoints();
  void DrawLargeOverlay();
  void DrawTable();
  void DrawCaptions();
};

extern IFCComputer ifcComputer;
extern MyGadget ifcComp_gads[COMP_GADGETS + 1];

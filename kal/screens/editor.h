// The level editor: one screen on which a designer sets every field of a level's planet record,
// places, moves, links and edits its 64 placed items on a one-pixel-per-tile map of the generated
// planet, sets the drop sites and boundary points, chooses the computer opponents by personality
// number, and saves, loads and regenerates levels.
#pragma once
#include "kal/display/radar.h"
#include "kal/screens/frontend.h"
#include "kal/screens/ifcbase.h"
#include "kal/screens/levelfile.h"
#include "kal/world/planet.h"

struct MyGadget;

// Gadget ids of the editor's table.
enum EditorGadget : SWORD {
  EDIT_NAME = 0,
  EDIT_CLASS_DOWN = 1, EDIT_CLASS_UP = 2,
  EDIT_ORBIT_DOWN = 5, EDIT_ORBIT_UP = 6,
  EDIT_GRAVITY_DOWN = 7, EDIT_GRAVITY_UP = 8,
  EDIT_SOLAR_DOWN = 9, EDIT_SOLAR_UP = 10,
  EDIT_TEMP_DOWN = 11, EDIT_TEMP_UP = 12,
  EDIT_SEA_LEVEL_DOWN = 13, EDIT_SEA_LEVEL_UP = 14,
  EDIT_FLAGS_1 = 15, EDIT_FLAGS_2 = 16, EDIT_FLAGS_3 = 17, EDIT_FLAGS_4 = 18, EDIT_FLAGS_5 = 19,
  EDIT_FLAGS_6 = 20, EDIT_FLAGS_7 = 21, EDIT_FLAGS_8 = 22,
  EDIT_PAYMENT_DOWN = 23, EDIT_PAYMENT_UP = 24,
  EDIT_SEED_DOWN = 25, EDIT_SEED_UP = 26,
  EDIT_START_ALT_DOWN = 27, EDIT_START_ALT_UP = 28,
  EDIT_FRAC_DEV_DOWN = 29, EDIT_FRAC_DEV_UP = 30,
  EDIT_WEATHER_DOWN = 31, EDIT_WEATHER_UP = 32,
  EDIT_TECTONICS_DOWN = 33, EDIT_TECTONICS_UP = 34,
  EDIT_GAS_2_DOWN = 37, EDIT_GAS_2_UP = 38,
  EDIT_LEVEL_DOWN = 47, EDIT_LEVEL_UP = 48,
  EDIT_LEVEL_SAVE = 49, EDIT_LEVEL_LOAD = 50, EDIT_LEVEL_GO = 51,
  EDIT_VICTORY_GOOP_DOWN = 52, EDIT_VICTORY_GOOP_UP = 53,
  EDIT_VICTORY_BUILDINGS_DOWN = 54, EDIT_VICTORY_BUILDINGS_UP = 55,
  EDIT_VICTORY_BIOMASS_DOWN = 56, EDIT_VICTORY_BIOMASS_UP = 57,
  EDIT_PREV_COMPUTER_ONE = 60, EDIT_NEXT_COMPUTER_ONE = 61,
  EDIT_PREV_COMPUTER_TWO = 62, EDIT_NEXT_COMPUTER_TWO = 63,
  EDIT_PREV_COMPUTER_THREE = 64, EDIT_NEXT_COMPUTER_THREE = 65,
  EDIT_BAD_DOWN = 66, EDIT_BAD_UP = 67,
  EDIT_VISIT_UP = 68, EDIT_VISIT_DOWN = 69,
  EDIT_LENGTH_UP = 70, EDIT_LENGTH_DOWN = 71,
  EDIT_CREATURES_UP = 72, EDIT_CREATURES_DOWN = 73,
  EDIT_STRICTNESS_UP = 74, EDIT_STRICTNESS_DOWN = 75,
  EDIT_STUFF_TYPE_UP = 76, EDIT_STUFF_TYPE_DOWN = 77,
  EDIT_STUFF_SPECIES_UP = 78, EDIT_STUFF_SPECIES_DOWN = 79,
  EDIT_STUFF_SIZE_UP = 80, EDIT_STUFF_SIZE_DOWN = 81,
  EDIT_STUFF_SCORE_UP = 82, EDIT_STUFF_SCORE_DOWN = 83,
  EDIT_STUFF_EDIT = 84, EDIT_STUFF_NEW = 85, EDIT_STUFF_PLS = 86,
  EDIT_COMP_START_1_DOWN = 87, EDIT_COMP_START_2_DOWN = 88, EDIT_COMP_START_3_DOWN = 89,
  EDIT_COMP_START_1_UP = 90, EDIT_COMP_START_2_UP = 91, EDIT_COMP_START_3_UP = 92,
  EDIT_ARCHITECT_UP = 93, EDIT_FARMER_UP = 94, EDIT_SCIENTIST_UP = 95, EDIT_SHEPHERD_UP = 96,
  EDIT_ARCHITECT_DOWN = 97, EDIT_FARMER_DOWN = 98, EDIT_SCIENTIST_DOWN = 99, EDIT_SHEPHERD_DOWN = 100,
  EDIT_SPECIALIST_FUNCTIONS_ALLOWED = 101, EDIT_SPECIALIST_TYPES_ALLOWED = 102,
  EDIT_RESCUED_ON_TURN_UP = 103, EDIT_RESCUED_ON_TURN_DOWN = 104,
  EDIT_VICTORY_FLAGS = 105,
  EDIT_CREATURE_PLAYER_UP = 106, EDIT_CREATURE_PLAYER_DOWN = 107,
};

constexpr SLONG EDITOR_GADGETS = 94;

enum EditStuffMode : UBYTE { E_STUFF_MODE_NORMAL = 0, E_STUFF_MODE_EDIT = 1, E_STUFF_MODE_NEW = 2 };

// The victory conditions a level can switch on; VICTORY_MAX stands for none.
enum VictoryCondition : UBYTE { VICTORY_ETHEREALS = 0, VICTORY_CURE = 1, VICTORY_LEVEL_1 = 2, VICTORY_MAX = 3 };

// No item near the pointer.
constexpr UBYTE NO_STUFF = MAX_STUFF;
// The map picture's place on the screen.
constexpr SLONG EDITOR_MAP_X = 384, EDITOR_MAP_Y = 0;

class IFCEditor : public IFCBase {
 public:
  IFCEditor();
  void PlugIn() override;
  void PullOut() override;
  void Update() override;
  void Draw() override;

  void DrawDropSites();
  void DrawLimits();
  void DrawKeyboardHelp();
  void DrawStuff();
  void DrawBuilding(XY loc, UBYTE size, UBYTE colour);
  void RemoveStuff();
  void FindClosestStuff();
  UBYTE IsMouseOnMap() const;
  // 1 when the zone links starting at item i lead back to i.
  UBYTE IsCircular(UBYTE i) const;
  int TotalNumberOfSpecs() const;
  VictoryCondition FindVictoryCondition(UBYTE& inside) const;
  UBYTE FindSpecialistClass(UBYTE& inside) const;
  int FindSpecFunctionNumber(UBYTE& inside) const;
  static void VictoryHelp(MyGadget* g);
  static void SpecialistTypeHelp(MyGadget* g);
  static void SpecialistFuncHelp(MyGadget* g);
  void GoPlanet();
  // Generates the planet from the level record and redraws the map, and the whole screen when
  // asked; nothing while the screen lock is held elsewhere.
  void Generate(BBOOL drawScreen = 0);
  // The item the item controls change: the edited item in edit mode (null when none is chosen),
  // else the item that new mode places.
  Stuff* EditedStuff();
  // The item whose details are shown: the edited one in edit and new mode, else the nearest.
  const Stuff* DetailStuff() const;
  // The numbered level file's name rewritten after the level number or type changed.
  void RenameLevel();

  MyGadget* gad;
  FrontBank bank;
  // The level's number, type, computer players, name, header and file operations.
  LevelStore level;
  UBYTE closestStuff = NO_STUFF;
  FlatMap map;
  UBYTE currentSpecies = 0;
  UBYTE currentlyDragging = 0;
  BBOOL draggedLastTurn = 0;
  BBOOL drawZoneInfo = 1;
  UBYTE editStuffMode = E_STUFF_MODE_NORMAL;
  BBOOL circularWarning = 0;
  SBYTE stuffBeingEdited = -1;
  UBYTE ePlayer = 0;
  UBYTE gPointType = 0;
  Stuff newStuff = {};
  UBYTE enteringName = 0;

 private:
  void PlanetPanel(SWORD id, BBOOL left, BBOOL right);
  void VictoryPanel(SWORD id, BBOOL left, BBOOL right);
  void StuffPanel(SWORD id, BBOOL left, BBOOL right);
  void Keys();
  void Pointer();
  void LinkZones();
  void TidyLinks();
  void DrawValues();
  void DrawDetails(const Stuff& s);
  XY PointerMapXY() const;
  BBOOL ctrlAHeld = 0;
};

extern IFCEditor ifcEditor;

// Sets the graphics window to the whole work screen for the editor's drawing and puts back the
// window it found.
class WholeScreenWindow {
 public:
  WholeScreenWindow();
  ~WholeScreenWindow();

 private:
  SLONG x_, y_, w_, h_;
};

// Names used on the editor screen, by placed item type, guard point type and victory condition.
extern const CBYTE* const stuffTypes[MAX_STUFF_TYPES];
extern const CBYTE* const gPTypes[7];
extern const CBYTE* const victCondTypes[8];
extern const CBYTE* const specFuncTxt[4][7];
// The label of item s in the editor's item list ("Forest", "Dinos", "GPoint 2", ...), never
// reading a name table outside its range.
const CBYTE* EditorStuffListText(const Stuff& s, CBYTE* buffer, size_t size);
// A forest's plant name: the twelve plants, "By terrain" for the species that takes its plants
// from the ground, else "Unknown".
const CBYTE* EditorPlantName(UBYTE species);
// A guard point type's name, "UNKNOWN" beyond the seven types.
const CBYTE* EditorGuardPointTypeName(UBYTE type);

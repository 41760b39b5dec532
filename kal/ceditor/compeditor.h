// The personality editor: a developer screen of the level editor on which the character of a
// computer opponent (its `Personality`) is edited field by field, stepped through the numbered
// personality files, loaded, saved, and listed as text for all of them.
#pragma once
#include "LIBRARY7/GENERAL/lqtypes.h"
#include "kal/computer/computer.h"
#include "kal/screens/frontend.h"
#include "kal/screens/ifcbase.h"

struct MyGadget;

enum CEditGadget : SWORD {
  CEDIT_NAME = 0,
  CEDIT_AGGRESSIVE_UP = 1, CEDIT_AGGRESSIVE_DOWN = 2,
  CEDIT_RESOLVE_UP = 3, CEDIT_RESOLVE_DOWN = 4,
  CEDIT_CRITICAL_UP = 5, CEDIT_CRITICAL_DOWN = 6,
  CEDIT_BASES_UP = 7, CEDIT_BASES_DOWN = 8,
  CEDIT_MIN_DIST_NMY_UP = 9, CEDIT_MIN_DIST_NMY_DOWN = 10,
  CEDIT_MIN_DIST_OWN_UP = 11, CEDIT_MIN_DIST_OWN_DOWN = 12,
  CEDIT_LOC_AWARE_UP = 13, CEDIT_LOC_AWARE_DOWN = 14,
  CEDIT_PWR_WANTED_UP = 15, CEDIT_PWR_WANTED_DOWN = 16,
  CEDIT_UPGRADE_UP = 17, CEDIT_UPGRADE_DOWN = 18,
  CEDIT_TIME_IN_BASE_UP = 19, CEDIT_TIME_IN_BASE_DOWN = 20,
  CEDIT_MAX_PROBE_STEPS_UP = 21, CEDIT_MAX_PROBE_STEPS_DOWN = 22,
  CEDIT_DEFENCE_UP = 23, CEDIT_DEFENCE_DOWN = 24,
  CEDIT_MIN_GOOP_FOR_CREATURES_UP = 25, CEDIT_MIN_GOOP_FOR_CREATURES_DOWN = 26,
  CEDIT_MAX_AGE_BASE_SCAN_UP = 27, CEDIT_MAX_AGE_BASE_SCAN_DOWN = 28,
  CEDIT_CRITICAL_FOREST_UP = 29, CEDIT_CRITICAL_FOREST_DOWN = 30,
  CEDIT_BUILDER_RATIO_UP = 31, CEDIT_BUILDER_RATIO_DOWN = 32,
  CEDIT_DINO_UP = 33, CEDIT_DINO_DOWN = 34,
  CEDIT_CRAB_UP = 35, CEDIT_CRAB_DOWN = 36,
  CEDIT_FROG_UP = 37, CEDIT_FROG_DOWN = 38,
  CEDIT_BIRD_UP = 39, CEDIT_BIRD_DOWN = 40,
  CEDIT_MULE_UP = 41, CEDIT_MULE_DOWN = 42,
  CEDIT_FLAG_1 = 43, CEDIT_FLAG_8 = 50,
  CEDIT_PREV_PLAYER = 51, CEDIT_NEXT_PLAYER = 52,
  CEDIT_LOAD = 53, CEDIT_SAVE = 54, CEDIT_LEVEL_EDITOR = 55,
  CEDIT_CREATURE_BAR = 56, CEDIT_TESTING = 57,
  CEDIT_TECH_LEVEL_UP = 58, CEDIT_TECH_LEVEL_DOWN = 59,
  CEDIT_CR_PERCENTAGE_UP = 60, CEDIT_CR_PERCENTAGE_DOWN = 61,
  CEDIT_CR_PERCEPTION_UP = 62, CEDIT_CR_PERCEPTION_DOWN = 63,
  CEDIT_NEW_BASE_POINTS_UP = 64, CEDIT_NEW_BASE_POINTS_DOWN = 65,
  CEDIT_NEW_BASE_LOOK_RANGE_DOWN = 66, CEDIT_NEW_BASE_LOOK_RANGE_UP = 67,
  CEDIT_ATTACK_VOLUME = 68,
  CEDIT_ARCHITECT_UP = 69, CEDIT_FARMER_UP = 70, CEDIT_SCIENTIST_UP = 71, CEDIT_SHEPHERD_UP = 72,
  CEDIT_ARCHITECT_DOWN = 73, CEDIT_FARMER_DOWN = 74, CEDIT_SCIENTIST_DOWN = 75, CEDIT_SHEPHERD_DOWN = 76,
  CEDIT_BUILD_DELAY_UP = 77, CEDIT_BUILD_DELAY_DOWN = 78,
  CEDIT_CR_PER_POINT_UP = 79, CEDIT_CR_PER_POINT_DOWN = 80,
  CEDIT_DELAY_MAKING_CREATURES_UP = 81, CEDIT_DELAY_MAKING_CREATURES_DOWN = 82,
  CEDIT_MAX_CREATURES_UP = 83, CEDIT_MAX_CREATURES_DOWN = 84,
  CEDIT_TRIGGER_NUMBER_UP = 85, CEDIT_TRIGGER_NUMBER_DOWN = 86,
  CEDIT_TRIGGER_TYPE_UP = 87, CEDIT_TRIGGER_TYPE_DOWN = 88,
  CEDIT_TRIGGER_SPECIES_UP = 89, CEDIT_TRIGGER_SPECIES_DOWN = 90,
  CEDIT_TRIGGER_AMOUNT_UP = 91, CEDIT_TRIGGER_AMOUNT_DOWN = 92,
  CEDIT_TRIGGER_PLAYER_UP = 93, CEDIT_TRIGGER_PLAYER_DOWN = 94,
  CEDIT_GO_FOR_SCORE = 95,
  CEDIT_FAV_BUILDING_UP = 96, CEDIT_FAV_BUILDING_DOWN = 97,
  CEDIT_FAV_SPEC_UP = 98, CEDIT_FAV_SPEC_DOWN = 99,
  CEDIT_ATTACK_DELAY_UP = 100, CEDIT_ATTACK_DELAY_DOWN = 101,
  CEDIT_GADGETS = 102,
};

// Pictures of the editor's bank: its frames (gadget images) and, for the tick, its raw sprite.
enum : UBYTE {
  CEDSPR_TICK = 4, CEDSPR_DOWN = 10, CEDSPR_UP = 20, CEDSPR_FLAG = 40, CEDSPR_SAVE = 50, CEDSPR_LOAD = 60,
  CEDSPR_NAME = 80, CEDSPR_BUTTON = 90, CEDSPR_COUNT = 91,
};

// The creature-ratio bar and the two column bars, each 160 pixels wide.
constexpr SWORD CEDIT_BAR_X = 200, CEDIT_BAR_Y = 97, CEDIT_BAR_W = 160, CEDIT_BAR_H = 14;
constexpr SWORD CEDIT_SCORE_X = 384, CEDIT_COLUMN_Y = 150;

class IFCCompEditor : public virtual IFCBase {
 public:
  IFCCompEditor();
  void PlugIn() override;
  void PullOut() override;
  void Update() override;
  void Draw() override;

  // Loads personality file playerNumber into cPersonality: the file's first record, whatever its
  // values; 0, the record kept, for a file that is missing or shorter than a record.
  BBOOL Read();
  BBOOL Write();
  void PrintCompPlayersToFile();
  UBYTE WantedSpecialists() const;
  void UpdateCreatureValues();
  void UpdateCreatureBar();
  void DrawCreatureBar();
  // A column's value for the pointer: (MyGX - x) * (upper - lower) / 160, the pointer held to the
  // column's ends when it is beyond them. The lower bound is not added: the columns start at 0.
  void UpdateColumnGadget(SWORD x, UBYTE& value, SLONG lowerBound, SLONG upperBound);
  void UpdateColumnGadget(SWORD x, SBYTE& value, SLONG lowerBound, SLONG upperBound);
  void DrawColumnGadget(SWORD x, SWORD y, ULONG width, SLONG value, SLONG lowerBound, SLONG upperBound, UBYTE colour,
                        BBOOL bar);

  IFCBase* saveIFC = nullptr;
  MyGadget* gad;
  FrontBank bank;
  UBYTE playerNumber = 1;
  Personality cPersonality{};
  UWORD leftNotch = 53, rightNotch = 106;
  UWORD testing = 0;
  UBYTE triggerNo = 0;

 private:
  void DrawValues();
  void DrawTrigger();
  void DrawAggressionGraph();
  void TriggerButton(SWORD id, BBOOL left, BBOOL right);
};

extern IFCCompEditor ifcCompEditor;
extern MyGadget ifcCompEditor_gads[CEDIT_GADGETS];
// The gadgets' help texts by gadget id, shown while the editor is current.
extern const char* ceditor_help[CEDIT_GADGETS];
extern const char* const triggerType[5];
// The name a trigger type is shown by: "Invalid" for the empty trigger and anything beyond it.
const char* TriggerTypeName(UBYTE type);
// A personality's name as text: its 20 bytes at most, whether or not they hold a terminator.
void PersonalityName(const Personality& p, char (&out)[sizeof(Personality::name) + 1]);

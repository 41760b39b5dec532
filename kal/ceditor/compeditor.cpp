// The personality editor. Every numeric field of the record is one row of `kFields`: its two
// buttons and where they stand, where the value lives, its limits, and what a left and a right
// click do to it going up and going down. The gadget table and the help texts are built from the
// same rows, so a field is added or moved in one place.
#include "kal/ceditor/compeditor.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <type_traits>
#include <utility>

#include "LIBRARY7/DOS/lqfile.h"
#include "LIBRARY7/DOS/lqkeyboard.h"
#include "LIBRARY7/DOS/lqpalette.h"
#include "LIBRARY7/DOS/lqscreen.h"
#include "LIBRARY7/GENERAL/lqdisplay.h"
#include "LIBRARY7/GENERAL/lqdraw.h"
#include "LIBRARY7/GENERAL/lqsprite.h"
#include "kal/ceditor/overlay.h"
#include "kal/core/control.h"
#include "kal/core/keys.h"
#include "kal/display/font.h"
#include "kal/display/assets.h"
#include "kal/display/font.h"
#include "kal/display/refresh.h"
#include "kal/screens/editor.h"
#include "kal/screens/helpers.h"
#include "newmylib/animbank.h"
#include "newmylib/gadgets.h"

namespace {

// ---- value rows ------------------------------------------------------------------------------

enum class Kind : UBYTE { U8, S8, U16, S32, U32 };

// Maps a field's declared type to the Kind that Get and Set use, so no row has to state its width
// by hand. UBYTE and char both read as unsigned bytes, and any type not listed (ULONG, for
// instance) falls through to U32.
template <class T>
constexpr Kind KindOf() {
  if constexpr (std::is_same_v<T, UBYTE> || std::is_same_v<T, char>) return Kind::U8;
  else if constexpr (std::is_same_v<T, SBYTE>) return Kind::S8;
  else if constexpr (std::is_same_v<T, UWORD>) return Kind::U16;
  else if constexpr (std::is_same_v<T, SLONG>) return Kind::S32;
  else return Kind::U32;
}

// Reads the value at p at the width its kind gives and widens it to int64_t, so one stepping
// routine serves every field. The wider kinds go through memcpy, so a field at any offset in the
// record is read without assuming alignment.
int64_t Get(const void* p, Kind k) {
  switch (k) {
    case Kind::U8: return *static_cast<const UBYTE*>(p);
    case Kind::S8: return *static_cast<const SBYTE*>(p);
    case Kind::U16: { UWORD v; std::memcpy(&v, p, 2); return v; }
    case Kind::S32: { SLONG v; std::memcpy(&v, p, 4); return v; }
    case Kind::U32: { ULONG v; std::memcpy(&v, p, 4); return v; }
  }
  // Reached only for a kind outside the enum.
  return 0;
}

// Writes v back at the field's own width. The value is narrowed by a plain conversion, so Stepped
// must already have brought it into the row's range.
void Set(void* p, Kind k, int64_t v) {
  switch (k) {
    case Kind::U8: *static_cast<UBYTE*>(p) = UBYTE(v); break;
    case Kind::S8: *static_cast<SBYTE*>(p) = SBYTE(v); break;
    case Kind::U16: { const UWORD w = UWORD(v); std::memcpy(p, &w, 2); break; }
    case Kind::S32: { const SLONG w = SLONG(v); std::memcpy(p, &w, 4); break; }
    case Kind::U32: { const ULONG w = ULONG(v); std::memcpy(p, &w, 4); break; }
  }
}

// What one click does to a value going one way.
//   Stop:  the step is taken only when the value stays within the bound.
//   Clamp: a step that would cross the bound leaves the value at the bound.
//   Snap:  (down) a step that would go below the bound takes the value to the row's lower limit.
enum class Mode : UBYTE { None, Stop, Clamp, Snap };
// No real limit is INT64_MIN, so this value means "no bound of the step's own". Stepped then takes
// the row's hi going up and its lo going down.
constexpr int64_t kRowLimit = INT64_MIN;  // the bound is the row's own limit
// A default Step has Mode::None and leaves the value as it is. N is that default.
struct Step {
  int64_t amount = 0;
  Mode mode = Mode::None;
  int64_t bound = kRowLimit;
};
// A Stop step, optionally with its own bound. With S(5, 9999) going up, 9995 becomes 10000, which
// crosses 9999, so the value stays at 9995; 9994 would become 9999.
constexpr Step S(int64_t a, int64_t bound = kRowLimit) { return {a, Mode::Stop, bound}; }
// A Clamp step against the row's own limit. With CLAMPED(10, 100) on timeInBase, a right UP at
// 999950 gives 1000050, which clamps to 1000000.
constexpr Step C(int64_t a) { return {a, Mode::Clamp, kRowLimit}; }
// Snap compares the step against its own bound but lands on the row's lo, not on that bound.
constexpr Step Snap(int64_t a, int64_t bound) { return {a, Mode::Snap, bound}; }
constexpr Step N{};

// Odd acts only on turns where control.Turn is odd, so a held button steps every other turn. Every
// acts each turn.
enum class When : UBYTE { Odd, Every, UpOdd };  // UpOdd: UP on odd turns, DOWN every turn

// Gadget flags of the editor's buttons.
constexpr ULONG kValue = MYG_LEFT | MYG_RIGHT | MYG_FRAME | MYG_TRACK | MYG_TRACK_INSIDE | MYG_HR;
// kSpec is kValue without MYG_TRACK_INSIDE. kPlain also drops MYG_RIGHT.
constexpr ULONG kSpec = MYG_LEFT | MYG_RIGHT | MYG_FRAME | MYG_TRACK | MYG_HR;
constexpr ULONG kPlain = MYG_LEFT | MYG_FRAME | MYG_TRACK | MYG_HR;
// kFlag, kCreatureBar and kColumnBar carry MYG_NODRAW. Draw paints their content itself: the
// ticks, the bar and the column markers.
constexpr ULONG kFlag = MYG_LEFT | MYG_RIGHT | MYG_FRAME | MYG_NODRAW | MYG_TRACK;
constexpr ULONG kCreatureBar = MYG_LEFT | MYG_RIGHT | MYG_NODRAW | MYG_TRACK | MYG_TRACK_INSIDE;
constexpr ULONG kColumnBar = MYG_LEFT | MYG_RIGHT | MYG_NODRAW | MYG_TRACK | MYG_TRACK_ALL;
constexpr ULONG kButton = MYG_LEFT | MYG_FRAME | MYG_HR;
constexpr ULONG kNameField = MYG_LEFT | MYG_FRAME;

using Where = void* (*)(IFCCompEditor&);

// One row drives a value pair everywhere. BuildGadgets makes its two gadgets from it, and Update
// finds the row by matching the pressed id against up or down.
struct FieldRow {
  SWORD up, down;
  // x and y are where the DOWN button stands.
  SWORD x, y;  // the DOWN button; UP stands 128 pixels to its right
  ULONG flags;
  // Returns the field's address inside the given editor, so the same row works on whatever record
  // the editor currently holds.
  Where where;  // null: the pair does nothing
  Kind kind;
  // lo and hi are used when a step has no bound of its own. lo is also where a Snap step lands.
  int64_t lo, hi;
  Step leftUp, leftDown, rightUp, rightDown;
  When when;
  // The limit is checked through WantedSpecialists() >= 5 in Update, so it counts all four
  // specialist fields together.
  BBOOL specialists;  // UP only while fewer than five specialists are wanted
  const char* helpUp;
  const char* helpDown;
};

// Expands to two initializers: an accessor lambda and the Kind of the member's declared type, so a
// row's kind always matches the record. remove_cvref_t strips the reference that an element
// expression such as preferredCreatures[0] yields.
#define PF(f) [](IFCCompEditor& e) -> void* { return &e.cPersonality.f; }, \
              KindOf<std::remove_cvref_t<decltype(std::declval<Personality&>().f)>>()
// The same as PF, for the editor's own members (playerNumber, triggerNo) rather than the record's.
#define EF(f) [](IFCCompEditor& e) -> void* { return &e.f; }, \
              KindOf<std::remove_cvref_t<decltype(std::declval<IFCCompEditor&>().f)>>()
// A null accessor. Update returns before it would touch memory.
#define NOFIELD nullptr, Kind::U8

// Left and middle columns' usual rows: left 1 that stops, right 10 to the limit, odd turns.
#define USUAL(a, b) S(a), S(a), C(b), C(b), When::Odd, 0
#define CLAMPED(a, b) C(a), C(a), C(b), C(b), When::Odd, 0

// The x of the DOWN button in the left, middle and right columns.
constexpr SWORD L = 16, M = 200, R = 384;

// The table's order is the gadget order BuildGadgets writes. As an example, aggressive at 95 with
// a right UP: C(10) gives 105, which crosses 100, so the value becomes 100. A left UP at 100 gives
// 101, which is a Stop, so the value stays 100.
const FieldRow kFields[] = {
    {CEDIT_AGGRESSIVE_UP, CEDIT_AGGRESSIVE_DOWN, L, 32, kValue, PF(aggressive), 0, 100, USUAL(1, 10),
     "Make computer player more aggressive (does nothing yet)", "Make computer player less aggressive (does nothing yet)"},
    {CEDIT_RESOLVE_UP, CEDIT_RESOLVE_DOWN, L, 48, kValue, PF(minResolve), 0, 100, USUAL(1, 10),
     "Increase minimum resolve for specialists", "Decrease minimum resolve for specialists"},
    {CEDIT_CRITICAL_UP, CEDIT_CRITICAL_DOWN, L, 64, kValue, PF(criticalStrength), 0, 100, USUAL(1, 10),
     "Increase critical health for specialists", "Decrease critical health for specialists"},
    {CEDIT_BASES_UP, CEDIT_BASES_DOWN, L, 96, kValue, PF(idealNoBases), 1, 5, S(1), S(1), N, N, When::UpOdd, 0,
     "Increase ideal number of bases", "Decrease ideal number of bases"},
    {CEDIT_MIN_DIST_NMY_UP, CEDIT_MIN_DIST_NMY_DOWN, L, 112, kValue, PF(distanceFromEnemyBases), 0, 255, USUAL(1, 10),
     "Increase minimum distance to enemy base", "Decrease minimum distance to enemy base"},
    {CEDIT_MIN_DIST_OWN_UP, CEDIT_MIN_DIST_OWN_DOWN, L, 128, kValue, PF(distanceBetweenBases), 0, 255, USUAL(1, 10),
     "Increase minimum distance to own base", "Decrease minimum distance to own base"},
    {CEDIT_LOC_AWARE_UP, CEDIT_LOC_AWARE_DOWN, L, 144, kValue, PF(locationAwareness), 0, 100, USUAL(1, 10),
     "Increase location awareness", "Decrease location awareness"},
    {CEDIT_PWR_WANTED_UP, CEDIT_PWR_WANTED_DOWN, L, 160, kValue, PF(pwrWanted), 0, 255, USUAL(1, 10),
     "Increase power wanted", "Decrease power wanted"},
    {CEDIT_UPGRADE_UP, CEDIT_UPGRADE_DOWN, L, 176, kValue, PF(upgrade), -100, 100, USUAL(1, 10),
     "Increase upgrade (does nothing yet)", "Decrease upgrade (does nothing yet)"},
    {CEDIT_TIME_IN_BASE_UP, CEDIT_TIME_IN_BASE_DOWN, L, 192, kValue, PF(timeInBase), 0, 1000000, CLAMPED(10, 100),
     "Increase time in base", "Decrease time in base"},
    {CEDIT_MAX_PROBE_STEPS_UP, CEDIT_MAX_PROBE_STEPS_DOWN, L, 208, kValue, PF(maxProbeSteps), 0, 255, USUAL(1, 10),
     "Increase range to look for new base (does nothing yet)",
     "Decrease range to look for new base (does nothing yet)"},
    {CEDIT_DEFENCE_UP, CEDIT_DEFENCE_DOWN, L, 224, kValue, PF(defence), 0, 255, USUAL(1, 10),
     "Increase making of defensive creatures", "Decrease making of defensive creatures"},
    // Left: UP only below 9995, DOWN only from 5.
    {CEDIT_MIN_GOOP_FOR_CREATURES_UP, CEDIT_MIN_GOOP_FOR_CREATURES_DOWN, L, 240, kValue, PF(minGoopForCreatures), 0,
     10000, S(5, 9999), S(5), C(50), C(50), When::Odd, 0, "Increase goop threshold for making new creatures",
     "Decrease goop threshold for making new creatures"},
    // Left: UP only below 9995, DOWN only from 55; right DOWN only from 100, else to 0.
    {CEDIT_MAX_AGE_BASE_SCAN_UP, CEDIT_MAX_AGE_BASE_SCAN_DOWN, L, 256, kValue, PF(maxAgeForBaseScan), 0, 10000,
     S(5, 9999), S(5, 50), C(50), Snap(50, 50), When::Odd, 0, "Increase max age for base scan",
     "Decrease max age for base scan"},
    {CEDIT_CRITICAL_FOREST_UP, CEDIT_CRITICAL_FOREST_DOWN, L, 272, kValue, PF(criticalNumTrees), 0, 255,
     CLAMPED(1, 10), "Increase minimum forest for chopping", "Decrease minimum forest for chopping"},
    {CEDIT_BUILDER_RATIO_UP, CEDIT_BUILDER_RATIO_DOWN, L, 288, kValue, NOFIELD, 0, 0, N, N, N, N, When::Every, 0,
     "Empty space", "Empty space"},
    {CEDIT_DINO_UP, CEDIT_DINO_DOWN, L, 320, kValue, PF(preferredCreatures[0]), -20, 127, USUAL(1, 10),
     "Increase preference for dino", "Decrease preference for dino"},
    {CEDIT_CRAB_UP, CEDIT_CRAB_DOWN, L, 336, kValue, PF(preferredCreatures[1]), -20, 127, USUAL(1, 10),
     "Increase preference for crab", "Decrease preference for crab"},
    {CEDIT_FROG_UP, CEDIT_FROG_DOWN, L, 352, kValue, PF(preferredCreatures[2]), -20, 127, USUAL(1, 10),
     "Increase preference for frog", "Decrease preference for frog"},
    {CEDIT_BIRD_UP, CEDIT_BIRD_DOWN, L, 368, kValue, PF(preferredCreatures[3]), -20, 127, USUAL(1, 10),
     "Increase preference for bird", "Decrease preference for bird"},
    {CEDIT_MULE_UP, CEDIT_MULE_DOWN, L, 384, kValue, PF(preferredCreatures[4]), -20, 127, USUAL(1, 10),
     "Increase preference for mule", "Decrease preference for mule"},
    {CEDIT_NEXT_PLAYER, CEDIT_PREV_PLAYER, L, 416, kValue, EF(playerNumber), 1, 255, USUAL(1, 10),
     "Edit next player", "Edit previous player"},

    {CEDIT_TECH_LEVEL_UP, CEDIT_TECH_LEVEL_DOWN, M, 32, kValue, PF(techLevel), -30, 30, CLAMPED(1, 1), "Tech up",
     "Tech down"},
    {CEDIT_CR_PERCENTAGE_UP, CEDIT_CR_PERCENTAGE_DOWN, M, 48, kValue, PF(creaturePercentage), -120, 120,
     CLAMPED(1, 10), "Creature percentage up", "Creature percentage down"},
    {CEDIT_CR_PERCEPTION_UP, CEDIT_CR_PERCEPTION_DOWN, M, 64, kValue, PF(creaturePerception), 0, 50, CLAMPED(1, 5),
     "Guess what :)", "Guess what :)"},
    {CEDIT_FAV_BUILDING_UP, CEDIT_FAV_BUILDING_DOWN, M, 176, kPlain, PF(favBuildingToAttack), 0, 14, C(1), C(1), N, N,
     When::Every, 0, "Favourite building to attack", "Favourite building to attack"},
    {CEDIT_FAV_SPEC_UP, CEDIT_FAV_SPEC_DOWN, M, 192, kPlain, PF(favSpecToAttack), 0, 4, C(1), C(1), N, N, When::Every, 0,
     "Favourite specialist to attack", "Favourite specialist to attack"},
    {CEDIT_MAX_CREATURES_UP, CEDIT_MAX_CREATURES_DOWN, M, 208, kValue, PF(maxCreatures), 0, 300, CLAMPED(1, 10),
     "Max creatures in game", "Max creatures in game"},
    {CEDIT_ARCHITECT_UP, CEDIT_ARCHITECT_DOWN, M, 240, kSpec, PF(wantedSpecTypes[0]), 0, 255, C(1), S(1), N, N,
     When::Every, 1, "More architects on team", "Less architects on team"},
    {CEDIT_FARMER_UP, CEDIT_FARMER_DOWN, M, 256, kSpec, PF(wantedSpecTypes[1]), 0, 255, C(1), S(1), N, N, When::Every, 1,
     "More farmers on team", "Less farmers on team"},
    {CEDIT_SCIENTIST_UP, CEDIT_SCIENTIST_DOWN, M, 272, kSpec, PF(wantedSpecTypes[2]), 0, 255, C(1), S(1), N, N,
     When::Every, 1, "More scientists on team", "Less scientists on team"},
    {CEDIT_SHEPHERD_UP, CEDIT_SHEPHERD_DOWN, M, 288, kSpec, PF(wantedSpecTypes[3]), 0, 255, C(1), S(1), N, N,
     When::Every, 1, "More shepherds on team", "Less shepherds on team"},
    {CEDIT_NEW_BASE_POINTS_UP, CEDIT_NEW_BASE_POINTS_DOWN, M, 320, kValue, PF(newBaseLookPoints), 0, 50, CLAMPED(1, 5),
     "How many points are checked\nwhen making new base", "How many points are checked\nwhen making new base"},
    {CEDIT_NEW_BASE_LOOK_RANGE_UP, CEDIT_NEW_BASE_LOOK_RANGE_DOWN, M, 336, kValue, PF(newBaseScoreRange), 0, 15,
     CLAMPED(1, 5), "How far to look at each point\nwhen checking for new base",
     "How far to look at each point\nwhen checking for new base"},
    {CEDIT_CR_PER_POINT_UP, CEDIT_CR_PER_POINT_DOWN, M, 352, kValue, PF(creaturesPerGuardPoint), 0, 25, S(1), S(1), N,
     N, When::Odd, 0, "Max creatures per guardpoint", "Max creatures per guardpoint"},
    {CEDIT_BUILD_DELAY_UP, CEDIT_BUILD_DELAY_DOWN, M, 368, kValue, PF(delayBetweenBuildings), 0, 255, USUAL(1, 10),
     "How long time between each building", "How long time between each building"},
    {CEDIT_DELAY_MAKING_CREATURES_UP, CEDIT_DELAY_MAKING_CREATURES_DOWN, M, 384, kValue, PF(delayBetweenCreatures), 0,
     5000, CLAMPED(10, 100), "Delay between each creature", "Delay between each creature"},
    {CEDIT_ATTACK_DELAY_UP, CEDIT_ATTACK_DELAY_DOWN, M, 400, kValue, PF(delayBetweenAttacks), 0, 255, USUAL(1, 10),
     "Delay between attack waves", "Delay between attack waves"},

    {CEDIT_TRIGGER_NUMBER_UP, CEDIT_TRIGGER_NUMBER_DOWN, R, 16, kPlain, EF(triggerNo), 0, 7, C(1), S(1), N, N,
     When::Every, 0, "Trigger number", "Trigger number"},
};

#undef PF
#undef EF
#undef NOFIELD
#undef USUAL
#undef CLAMPED

// The trigger pairs, whose actions depend on the trigger's type (TriggerButton).
struct PairRow {
  // Trigger pairs stand in column R. Their DOWN button is at R and their UP button at R + 128, at
  // height y.
  SWORD up, down, y;
  ULONG flags;
  const char* helpUp;
  const char* helpDown;
};
// These rows carry only layout and help. Update sends any id from CEDIT_TRIGGER_TYPE_UP to
// CEDIT_TRIGGER_PLAYER_DOWN to TriggerButton.
const PairRow kTriggerPairs[] = {
    {CEDIT_TRIGGER_TYPE_UP, CEDIT_TRIGGER_TYPE_DOWN, 32, kPlain, "Trigger type up", "Trigger type down"},
    {CEDIT_TRIGGER_SPECIES_UP, CEDIT_TRIGGER_SPECIES_DOWN, 48, kPlain, "Trigger species up", "Trigger species down"},
    {CEDIT_TRIGGER_AMOUNT_UP, CEDIT_TRIGGER_AMOUNT_DOWN, 64, kValue, "Trigger amount up", "Trigger amount down"},
    {CEDIT_TRIGGER_PLAYER_UP, CEDIT_TRIGGER_PLAYER_DOWN, 80, kPlain, "Player to trigger on", "Player to trigger on"},
};

}  // namespace

// ---- the gadget table and help texts ------------------------------------------------------

const char* ceditor_help[CEDIT_GADGETS] = {};

namespace {

// Sets helpIndex to the gadget's id, so the help shown for a gadget is ceditor_help[id].
MyGadget Frame(ULONG flags, SWORD x, SWORD y, SWORD id, UBYTE image) {
  MyGadget g = MyGadgetFromImage(flags, x, y, id, image);
  g.helpIndex = ULONG(id);
  return g;
}

// A frame on the button image, resized to an area of w by h.
MyGadget Area(ULONG flags, SWORD x, SWORD y, SWORD w, SWORD h, SWORD id) {
  MyGadget g = Frame(flags, x, y, id, CEDSPR_BUTTON);
  g.w = w;
  g.h = h;
  return g;
}

// Writes, in order: the name field, each FieldRow's DOWN then UP, the trigger pairs, eight flags,
// load/save/back and three bars. That is 1 + 78 + 8 + 8 + 3 + 3 = 101 gadgets and a terminator, so
// `out` needs 102 entries.
void BuildGadgets(MyGadget* out) {
  SLONG n = 0;
  // Records each help text under the gadget's id, so ceditor_help must have a slot for every id
  // used.
  auto add = [&](const MyGadget& g, const char* help) {
    out[n++] = g;
    ceditor_help[g.id] = help;
  };
  add(Frame(kNameField, 16, 16, CEDIT_NAME, CEDSPR_NAME), "Enter computer player's name (does nothing yet)");
  for (const FieldRow& r : kFields) {
    add(Frame(r.flags, r.x, r.y, r.down, CEDSPR_DOWN), r.helpDown);
    add(Frame(r.flags, SWORD(r.x + 128), r.y, r.up, CEDSPR_UP), r.helpUp);
  }
  for (const PairRow& r : kTriggerPairs) {
    add(Frame(r.flags, R, r.y, r.down, CEDSPR_DOWN), r.helpDown);
    add(Frame(r.flags, R + 128, r.y, r.up, CEDSPR_UP), r.helpUp);
  }
  static const char* const flagHelp[8] = {
      "Cheating player", "Advanced option 2 (does nothing yet)", "Advanced option 3 (does nothing yet)",
      "Advanced option 4 (does nothing yet)", "Advanced option 5 (does nothing yet)",
      "Advanced option 6 (does nothing yet)", "Advanced option 7 (does nothing yet)",
      "Advanced option 8 (does nothing yet)"};
  // The flags stand at x 232 to 344 in steps of 16 and need consecutive ids from CEDIT_FLAG_1.
  // Update toggles bit (id - CEDIT_FLAG_1), and Draw ticks bit i at 232 + 16 * i.
  for (SWORD i = 0; i < 8; ++i)
    add(Frame(kFlag, SWORD(232 + 16 * i), 16, SWORD(CEDIT_FLAG_1 + i), CEDSPR_FLAG), flagHelp[i]);
  add(Frame(kPlain, 16, 432, CEDIT_LOAD, CEDSPR_LOAD), "Load player");
  add(Frame(kPlain, 144, 432, CEDIT_SAVE, CEDSPR_SAVE), "Save player");
  add(Frame(kButton, M, 432, CEDIT_LEVEL_EDITOR, CEDSPR_BUTTON), "Go back to level editor");
  add(Area(kCreatureBar, M, 96, 160, 16, CEDIT_CREATURE_BAR), "Change creature ratios");
  add(Area(kColumnBar, M, 144, 160, 16, CEDIT_ATTACK_VOLUME),
      "Whether player attacks few times with\nmany creatures or the other way around");
  add(Area(kColumnBar, R, 144, 160, 16, CEDIT_GO_FOR_SCORE), "How important scoring is");
  // This id gets a help text but no gadget.
  ceditor_help[CEDIT_TESTING] = "Testing testing";
  out[n] = MyGadget{};  // the end of the table
}

// A static holder whose constructor fills the gadget table and help texts during static
// initialisation, before any screen is plugged in.
struct Tables {
  Tables(MyGadget* gads) { BuildGadgets(gads); }
};

// Gives an empty string for a number outside `strings` or for an empty slot, so labels never print
// a null pointer.
const char* Text(SLONG n) { return n >= 0 && n < MAX_STRINGS && strings[n] ? strings[n] : ""; }

// The low bit of the turn counter, which When::Odd and When::UpOdd use to halve the repeat rate.
BBOOL OddTurn() { return (control.Turn & 1) != 0; }

// Formats into a 64-byte buffer, so longer output is cut off by snprintf, and draws it in font 1.
void Print(SLONG x, SLONG y, const char* fmt, auto... args) {
  char text[64];
  std::snprintf(text, sizeof text, fmt, args...);
  draw_text(1, x, y, text);
}

// Clamps the mouse x to the column's 160 pixels and scales it linearly. The result runs from 0 to
// upperBound - lowerBound: with bounds 0 and 100, a mouse at x + 80 gives 80 * 100 / 160 = 50.
SLONG ColumnValue(SWORD x, SLONG lowerBound, SLONG upperBound) {
  const SLONG px = std::clamp(SLONG(MyGX), SLONG(x), SLONG(x + 160));
  return (px - x) * (upperBound - lowerBound) / 160;
}

// One click on a value row.
int64_t Stepped(int64_t v, const Step& s, bool up, int64_t lo, int64_t hi) {
  // The step's own bound wins. Otherwise the limit is hi going up and lo going down. Only the
  // limit on the side of travel is checked, so a value read from a file beyond the other limit
  // still moves.
  const int64_t limit = s.bound != kRowLimit ? s.bound : (up ? hi : lo);
  const int64_t r = up ? v + s.amount : v - s.amount;
  // For maxAgeForBaseScan with left DOWN S(5, 50): 54 gives 49, which is below 50, so the value
  // stays at 54, while 55 becomes 50. With right DOWN Snap(50, 50), 80 gives 30, which crosses, so
  // it becomes lo = 0, while 120 becomes 70.
  const bool crosses = up ? r > limit : r < limit;
  switch (s.mode) {
    case Mode::None: return v;
    case Mode::Stop: return crosses ? v : r;
    case Mode::Clamp: return crosses ? limit : r;
    case Mode::Snap: return crosses ? lo : r;
  }
  return v;
}

}  // namespace

// The gadget table itself. kTables below fills it, and IFCCompEditor's gad points at it.
MyGadget ifcCompEditor_gads[CEDIT_GADGETS];
namespace {
// This must stay after the definitions of ifcCompEditor_gads and ceditor_help, so that within this
// file both exist before the constructor writes into them.
const Tables kTables(ifcCompEditor_gads);
}
// One name per trigger type value; the last entry shows any type at or past MAX_TRIGGER_TYPE.
const char* const triggerType[5] = {"Buildings", "Creatures", "Time", "Points", "Invalid"};

// Caps the type at MAX_TRIGGER_TYPE, so every larger type reads the same entry. The array's five
// entries require MAX_TRIGGER_TYPE to be at most 4.
const char* TriggerTypeName(UBYTE type) { return triggerType[std::min<UBYTE>(type, MAX_TRIGGER_TYPE)]; }

// Copies the fixed name bytes and adds a terminator one byte past them, so a name that fills every
// byte still prints as text.
void PersonalityName(const Personality& p, char (&out)[sizeof(Personality::name) + 1]) {
  std::memcpy(out, p.name, sizeof p.name);
  out[sizeof p.name] = 0;
}

IFCCompEditor ifcCompEditor;

// Binds the screen to the shared gadget table. The table is prepared from the bank only in PlugIn.
IFCCompEditor::IFCCompEditor() : IFCBase("compeditor", 0), gad(ifcCompEditor_gads) {}

// The order matters. The bank is loaded before PrepMyGadgets takes its sprites. The backdrop goes
// into b_screen, which Draw copies each frame. The help texts are swapped to ceditor_help, which
// PullOut undoes. The notches are then rebuilt from the record.
void IFCCompEditor::PlugIn() {
  bank.Load("data\\ifcedit.anb");
  LoadFrontFile("data\\ceditor.dat", b_screen, 640 * 480);
  font_info[0].PenColour = colour_lookup[1];
  font_info[1].PenColour = colour_lookup[1];
  helper.SetColors(234, 228, 227, 232);
  PrepMyGadgets(gad, bank.sprites, bank.spr);
  MyGadgets = gad;
  currentIFC = this;
  MyGDelay = 1;
  fullCopyToVRAM = 1;
  // The library takes char**. The texts here are string literals, so they may only be read through
  // it.
  MyGHelpText = const_cast<char**>(ceditor_help);
  LqPaletteSet(savePalette);
  // The creature bar's notches exist only in the editor, so they are rebuilt from the ratios on
  // every entry.
  UpdateCreatureBar();
}

// Undoes PlugIn. It blanks the screen, restores the global help texts and frees the gadgets before
// the bank whose sprites they were prepared from.
void IFCCompEditor::PullOut() {
  LqScreenClear(0);
  if (_mouseDebug)
    SwapScreensKal();
  else
    LqScreenSwap();
  MyGHelpText = strings;
  FreeMyGadgets(gad);
  MyGadgets = nullptr;
  // Clears currentIFC only if it still points here, so a screen that has already taken over keeps
  // it.
  if (currentIFC == this) currentIFC = nullptr;
  bank.Free();
}

// The total of the four wanted specialist counts. Update stops every specialist UP once this
// reaches 5.
UBYTE IFCCompEditor::WantedSpecialists() const {
  SLONG sum = 0;
  for (UBYTE n : cPersonality.wantedSpecTypes) sum += n;
  return UBYTE(sum);
}

// Turns the notch positions (0 to 160 pixels) into three percentages. Notches at 40 and 120 give
// 25, 50 and 25. Integer division can lose a point: 50 and 110 give 31, 37 and 31, a total of 99.
void IFCCompEditor::UpdateCreatureValues() {
  cPersonality.creatureRatios[0] = UBYTE(leftNotch * 100 / 160);
  cPersonality.creatureRatios[1] = UBYTE((rightNotch - leftNotch) * 100 / 160);
  cPersonality.creatureRatios[2] = UBYTE((160 - rightNotch) * 100 / 160);
}

// A file may hold ratios above 100: the dividers stay on the bar.
void IFCCompEditor::UpdateCreatureBar() {
  // The inverse of UpdateCreatureValues. A ratio of 25 puts a notch at 40 pixels. Ratios of 80, 0
  // and 80 give a left notch of 128 and a right notch of max(128, 32) = 128, so overlapping ratios
  // collapse the middle share to nothing.
  leftNotch = UWORD(std::min(160, cPersonality.creatureRatios[0] * 160 / 100));
  rightNotch = UWORD(std::max(SLONG(leftNotch), 160 - cPersonality.creatureRatios[2] * 160 / 100));
}

// Overloads for UBYTE and SBYTE, so either byte-sized field can be passed by reference and written
// from the mouse position.
void IFCCompEditor::UpdateColumnGadget(SWORD x, UBYTE& value, SLONG lowerBound, SLONG upperBound) {
  value = UBYTE(ColumnValue(x, lowerBound, upperBound));
}

void IFCCompEditor::UpdateColumnGadget(SWORD x, SBYTE& value, SLONG lowerBound, SLONG upperBound) {
  value = SBYTE(ColumnValue(x, lowerBound, upperBound));
}

// The editor opens any file that holds a record, so that a designer can repair one: values
// outside the editor's limits are taken as they are (the buttons step them only towards the
// limits), and a longer file gives its first record. The game's own reading of a personality
// refuses both.
BBOOL IFCCompEditor::Read() {
  // The file name comes from playerNumber: player 3 reads levels\plr3.dat.
  char name[32];
  std::snprintf(name, sizeof name, "levels\\plr%d.dat", int(playerNumber));
  const TqFileHandle in = LqFileOpen(name, Lq_FILE_MODE_READ_ONLY);
  // A file that cannot be opened leaves the record being edited untouched and returns 0.
  if (in < 0) {
    compSay("%s: missing or unreadable; the editor keeps its own\n", name);
    return 0;
  }
  Personality read;
  // At most one record is read, so a longer file gives only its first record.
  const SLONG got = LqFileRead(in, &read, sizeof read);
  LqFileClose(in);
  // A file shorter than a record is refused whole: taking its bytes over the start of the record
  // being edited would mix two records, and a save would then write the mixture.
  if (got != SLONG(sizeof read)) {
    compSay("%s: %d bytes, not a personality of %d bytes; the editor keeps its own\n", name,
            int(std::max<SLONG>(got, 0)), int(sizeof read));
    return 0;
  }
  // The record is replaced only after a full read, and the notches then follow the new ratios.
  cPersonality = read;
  UpdateCreatureBar();
  return 1;
}

BBOOL IFCCompEditor::Write() { return WritePersonalityFile(playerNumber, cPersonality); }

// Writes a text table of the personalities of players 0 to 254. Each file that opens and yields at
// least one byte becomes one line.
void IFCCompEditor::PrintCompPlayersToFile() {
  const TqFileHandle out = LqFileOpen("LEVELS\\players.txt", Lq_FILE_MODE_NEW);
  if (out < 0) {
    std::printf("Couldn't open file levelsplayers.txt for writing\n");
    std::fflush(stdout);
    return;
  }
  static const char header[] =
      "Player       aggr Res Str base Nmy Own locAw pwr upgr time steps def goop maxAge work buil fght dino crab "
      "frog bird mule\n";
  // The header is written without its terminator.
  LqFileWrite(out, header, sizeof header - 1);
  for (SLONG n = 0; n < 255; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "LEVELS\\plr%d.dat", int(n));
    const TqFileHandle in = LqFileOpen(name, Lq_FILE_MODE_READ_ONLY);
    if (in < 0) continue;
    // The record is value-initialised, so the fields of a short file that were never read print as
    // 0.
    Personality p{};
    const SLONG got = LqFileRead(in, &p, sizeof p);
    LqFileClose(in);
    if (got <= 0) continue;
    char line[256];
    SLONG len = std::snprintf(line, sizeof line, "plr %3d      %4d %3d %3d %4d %3d %3d %5d %3d %4d %4ld %5d %3d %4d %6d ",
                              int(n), p.aggressive, p.minResolve, p.criticalStrength, p.idealNoBases,
                              p.distanceFromEnemyBases, p.distanceBetweenBases, p.locationAwareness, p.pwrWanted,
                              p.upgrade, long(SLONG(p.timeInBase)), p.maxProbeSteps, p.defence,
                              int(p.minGoopForCreatures), p.maxAgeForBaseScan);
    // snprintf returns the length it wrote, and each call continues from the end of the line built
    // so far.
    for (UBYTE r : p.creatureRatios) len += std::snprintf(line + len, sizeof line - size_t(len), "%4d ", r);
    for (SBYTE c : p.preferredCreatures) len += std::snprintf(line + len, sizeof line - size_t(len), "%4d ", c);
    // The newline overwrites the terminator, and only len bytes are written, so the file holds no
    // terminators.
    line[len++] = '\n';
    LqFileWrite(out, line, ULONG(len));
  }
  LqFileClose(out);
}

// Edits trigger triggerNo & 7, which keeps the index within eight triggers even for a value read
// from a file.
void IFCCompEditor::TriggerButton(SWORD id, BBOOL left, BBOOL right) {
  Trigger& t = cPersonality.triggers[triggerNo & 7];
  switch (id) {
    case CEDIT_TRIGGER_TYPE_UP:
    case CEDIT_TRIGGER_TYPE_DOWN:
      // Only a left click changes the type. A type change clears species and amount, so a value
      // meant for the old type never carries into the new one.
      if (!left) return;
      if (id == CEDIT_TRIGGER_TYPE_UP && t.type < MAX_TRIGGER_TYPE) ++t.type;
      // A type beyond MAX_TRIGGER_TYPE, read from a file, is first brought to MAX_TRIGGER_TYPE +
      // 1, so one DOWN gives MAX_TRIGGER_TYPE: type 9 becomes MAX_TRIGGER_TYPE.
      if (id == CEDIT_TRIGGER_TYPE_DOWN && t.type > 0) t.type = UBYTE(std::min<SLONG>(t.type, MAX_TRIGGER_TYPE + 1) - 1);
      t.speciesOrTurn = 0;
      t.amount = 0;
      return;
    case CEDIT_TRIGGER_SPECIES_UP:
      if (!left) return;
      // Species rises only for building and creature triggers. It stops at COMP_BUILDING_TYPES or
      // COMP_ANY_SPECIES, which DrawTrigger shows as "Any building" or "Any creature".
      if ((t.type == TRIGGER_BUILDINGS && t.speciesOrTurn < COMP_BUILDING_TYPES) ||
          (t.type == TRIGGER_CREATURES && t.speciesOrTurn < COMP_ANY_SPECIES))
        ++t.speciesOrTurn;
      return;
    case CEDIT_TRIGGER_SPECIES_DOWN:
      // DOWN works for any type, down to 0.
      if (left && t.speciesOrTurn > 0) --t.speciesOrTurn;
      return;
    case CEDIT_TRIGGER_AMOUNT_UP:
    case CEDIT_TRIGGER_AMOUNT_DOWN: {
      const bool up = id == CEDIT_TRIGGER_AMOUNT_UP;
      if (t.type == TRIGGER_POINTS) {
        // Points triggers step by 10 on a left click and by 100 on a right click, held between 0
        // and 50000: 49950 plus 100 gives 50000.
        const SLONG step = left ? 10 : (right ? 100 : 0);
        t.amount = UWORD(std::clamp(SLONG(t.amount) + (up ? step : -step), SLONG(0), SLONG(50000)));
      } else if (left) {
        // The UP caps for type values 0, 1 and 2. An amount rises only while below the cap, so it
        // tops out at 63, 299 or 500. Other types do not rise here.
        static const UWORD below[3] = {63, 299, 500};
        if (up && t.type < 3 && t.amount < below[t.type]) ++t.amount;
        if (!up && t.amount > 0) --t.amount;
      }
      // The game's time rule reads the turn byte, not the amount the editor shows: without this a
      // time trigger made here would never fire. The byte holds 255 thousand turns at most.
      if (t.type == TRIGGER_TIME) t.speciesOrTurn = UBYTE(t.amount < 255 ? t.amount : 255);
      return;
    }
    case CEDIT_TRIGGER_PLAYER_DOWN:
      // DOWN only turns 4 into 0. UP has no case and does nothing. DrawTrigger shows 0 as the
      // human player and every other value as all players.
      if (t.otherPlayer == 4) t.otherPlayer = 0;
      return;
    default:
      return;
  }
}

// The pressed gadget comes first. Two held keys then override it with the previous or next player.
// Other keys map to the list print, save, load and the return to the level editor, but only while
// no text is being entered, so typing a name fires none of them.
void IFCCompEditor::Update() {
  gadID = CheckMyGadgetsOnly();
  if (_lqKeyOn[0xCB])
    gadID = CEDIT_PREV_PLAYER;
  else if (_lqKeyOn[0xCD])
    gadID = CEDIT_NEXT_PLAYER;
  if (!textEntry.IsActive()) {
    switch (_lqInkey) {
      case 17: PrintCompPlayersToFile(); break;
      case 31: gadID = CEDIT_SAVE; break;
      case 38: gadID = CEDIT_LOAD; break;
      case 57: gadID = CEDIT_LEVEL_EDITOR; break;
      default: break;
    }
  }
  const SWORD id = gadID;
  // A left button wins when both are down. right is set only without left.
  const BBOOL left = (MyGActivate & (MYGA_LEFT_HELD | MYGA_LEFT)) != 0;
  const BBOOL right = !left && (MyGActivate & (MYGA_RIGHT_HELD | MYGA_RIGHT)) != 0;
  // No gadget is pressed and no key chose one.
  if (id < 0) return;

  // The first row holding the id handles it and returns, so a row's id must not be handled again
  // below.
  for (const FieldRow& r : kFields) {
    if (id != r.up && id != r.down) continue;
    const bool up = id == r.up;
    // Every acts on each turn. UpOdd lets DOWN act each turn and UP only on odd turns. Odd lets
    // both act only on odd turns. On the bases row, holding DOWN lowers the value each turn, while
    // UP raises it every other turn.
    const bool now = r.when == When::Every || (r.when == When::UpOdd && !up) || OddTurn();
    // Rows with no field, such as the empty-space row, and presses without a mouse button change
    // nothing.
    if (!now || !r.where || !(left || right)) return;
    if (up && r.specialists && WantedSpecialists() >= 5) return;
    void* at = r.where(*this);
    const Step& s = left ? (up ? r.leftUp : r.leftDown) : (up ? r.rightUp : r.rightDown);
    // The value is read at its width, stepped as a 64-bit number and written back at its width.
    Set(at, r.kind, Stepped(Get(at, r.kind), s, up, r.lo, r.hi));
    return;
  }
  // The trigger ids must form one unbroken range. The trigger number pair is a kFields row and is
  // handled above.
  if (id >= CEDIT_TRIGGER_TYPE_UP && id <= CEDIT_TRIGGER_PLAYER_DOWN) {
    TriggerButton(id, left, right);
    return;
  }
  switch (id) {
    case CEDIT_NAME:
      if (left) {
        // The entry keeps the terminator inside the name (19 characters at most): a 20-character
        // entry would write it over the flags byte after the name, and a saved name is always
        // terminated.
        cPersonality.name[sizeof cPersonality.name - 1] = 0;
        // The entry writes straight into the record's name.
        textEntry.SetupText(cPersonality.name, sizeof cPersonality.name - 1, 0);
      }
      break;
    case CEDIT_LOAD: Read(); break;
    case CEDIT_SAVE: Write(); break;
    // Switches to the level editor. This screen's PullOut runs as part of that switch.
    case CEDIT_LEVEL_EDITOR: NewInterface(ifcEditor); break;
    case CEDIT_CREATURE_BAR: {
      // The mouse x is taken relative to the bar and kept within it. The left button moves the
      // left notch, never past the right one; the right button moves the right notch, never before
      // the left one. The ratios are recomputed afterwards.
      const SLONG x = std::clamp(SLONG(MyGX) - CEDIT_BAR_X, SLONG(0), SLONG(CEDIT_BAR_W));
      if (left) leftNotch = UWORD(std::min(x, SLONG(rightNotch)));
      if (right) rightNotch = UWORD(std::max(x, SLONG(leftNotch)));
      UpdateCreatureValues();
      break;
    }
    case CEDIT_ATTACK_VOLUME:
      if (left) UpdateColumnGadget(CEDIT_BAR_X, cPersonality.attackVolume, 0, 100);
      break;
    case CEDIT_GO_FOR_SCORE:
      if (left) UpdateColumnGadget(CEDIT_SCORE_X, cPersonality.goForScore, 0, 100);
      break;
    default:
      // Toggles bit (id - CEDIT_FLAG_1) of advancedOptions, so CEDIT_FLAG_1 is bit 0, the one
      // labelled "Cheating player".
      if (id >= CEDIT_FLAG_1 && id <= CEDIT_FLAG_8 && (MyGActivate & 0x1E))
        cPersonality.advancedOptions ^= UBYTE(1u << (id - CEDIT_FLAG_1));
      break;
  }
}

// ---- drawing -------------------------------------------------------------------------------

void IFCCompEditor::DrawCreatureBar() {
  // DrawFlags is cleared for each box and restored after it, so the boxes ignore the caller's draw
  // mode and leave it as it was.
  const UWORD keep = _lqDisplay.DrawFlags;
  // The notches are clamped to the bar, so values read from a file never draw past its 160 pixels.
  // A share of zero width is skipped.
  const SLONG l = std::min<SLONG>(leftNotch, 160), r = std::clamp<SLONG>(rightNotch, l, 160);
  const struct { SLONG x, w; UBYTE colour; } boxes[3] = {
      {CEDIT_BAR_X, l, colour_lookup[2]}, {CEDIT_BAR_X + l, r - l, colour_lookup[3]},
      {CEDIT_BAR_X + r, 160 - r, colour_lookup[4]}};
  for (const auto& b : boxes) {
    _lqDisplay.DrawFlags = 0;
    if (b.w > 0) LqDrawBox(b.x, CEDIT_BAR_Y, ULONG(b.w), CEDIT_BAR_H, b.colour);
    _lqDisplay.DrawFlags = keep;
  }
}

// In bar mode this draws a range bar. Otherwise it draws a marker at x + width * value / span:
// width 160, value 50 and span 100 put it at x + 80. A span of zero or less puts the marker at x.
void IFCCompEditor::DrawColumnGadget(SWORD x, SWORD y, ULONG width, SLONG value, SLONG lowerBound, SLONG upperBound,
                                     UBYTE colour, BBOOL bar) {
  const SLONG span = upperBound - lowerBound;
  if (bar) {
    DrawRangeHBar(x, y, SWORD(width), 16, value - lowerBound, span, colour);
    return;
  }
  const SLONG at = span > 0 ? x + SLONG(width) * value / span : x;
  DrawOverlayFrame(5, SWORD(at), y);
}

// Building names start at string 139 and creature names at string 153, each offset by the species
// number. A time amount is shown in thousands of turns. Types from MAX_TRIGGER_TYPE up show no
// amount.
void IFCCompEditor::DrawTrigger() {
  const Trigger& t = cPersonality.triggers[triggerNo & 7];
  Print(418, 21, "%d", triggerNo);
  draw_text(1, 418, 37, TriggerTypeName(t.type));
  if (t.type == TRIGGER_BUILDINGS)
    draw_text(1, 418, 53, t.speciesOrTurn == COMP_BUILDING_TYPES ? "Any building"
                          : t.speciesOrTurn < COMP_BUILDING_TYPES ? Text(139 + t.speciesOrTurn) : "Invalid");
  else if (t.type == TRIGGER_CREATURES)
    draw_text(1, 418, 53, t.speciesOrTurn == COMP_ANY_SPECIES ? "Any creature"
                          : t.speciesOrTurn < COMP_ANY_SPECIES ? Text(153 + t.speciesOrTurn) : "Invalid");
  if (t.type == TRIGGER_TIME)
    Print(418, 69, "%d", int(t.amount) * 1000);
  else if (t.type < MAX_TRIGGER_TYPE)
    Print(418, 69, "%d", t.amount);
  draw_text(1, 418, 85, t.otherPlayer == 0 ? "Human (0)" : "All players");
}

// Each value prints 5 pixels below its row's button y: the row at 32 prints at 37. The left column
// prints at x 50 and the middle column at x 234.
void IFCCompEditor::DrawValues() {
  const Personality& p = cPersonality;
  // The name is drawn from its own 20 bytes only, terminated or not.
  char name[sizeof p.name + 1];
  PersonalityName(p, name);
  draw_text(1, 50, 21, name);
  const SLONG left[] = {p.aggressive, p.minResolve, p.criticalStrength};
  for (SLONG i = 0; i < 3; ++i) Print(50, 37 + 16 * i, "%d", int(left[i]));
  const SLONG mid[] = {p.idealNoBases, p.distanceFromEnemyBases, p.distanceBetweenBases, p.locationAwareness,
                       p.pwrWanted, p.upgrade};
  for (SLONG i = 0; i < 6; ++i) Print(50, 101 + 16 * i, "%d", int(mid[i]));
  // timeInBase is printed through SLONG with %ld.
  Print(50, 197, "%ld", long(SLONG(p.timeInBase)));
  const SLONG low[] = {p.maxProbeSteps, p.defence, p.minGoopForCreatures, p.maxAgeForBaseScan, p.criticalNumTrees};
  for (SLONG i = 0; i < 5; ++i) Print(50, 213 + 16 * i, "%d", int(low[i]));
  for (SLONG i = 0; i < 5; ++i) Print(50, 325 + 16 * i, "%d", int(p.preferredCreatures[i]));
  Print(50, 421, "plr%d.dat", playerNumber);
  Print(50, 437, "%d", playerNumber);
  Print(234, 37, "%+d", int(p.techLevel));
  Print(234, 53, "%+d", int(p.creaturePercentage));
  Print(234, 69, "%d", int(p.creaturePerception));
  // The three creature ratios print at x 205, 255 and 305, above the bar.
  for (SLONG j = 0; j < 3; ++j) Print(205 + 50 * j, 120, "%d", int(p.creatureRatios[j]));
  // The building row goes up to 14, and every value above 13 shows as no favourite. The specialist
  // row does the same for values above 3.
  draw_text(1, 234, 181, p.favBuildingToAttack > 13 ? "NO FAVOURITE" : Text(139 + p.favBuildingToAttack));
  draw_text(1, 234, 197, p.favSpecToAttack > 3 ? "NO FAVOURITE" : Text(128 + p.favSpecToAttack));
  Print(234, 213, "%d", int(p.maxCreatures));
  for (SLONG i = 0; i < 4; ++i) Print(234, 245 + 16 * i, "%d", int(p.wantedSpecTypes[i]));
  Print(234, 325, "%d", int(p.newBaseLookPoints));
  Print(234, 341, "%d", int(p.newBaseScoreRange));
  Print(234, 357, "%d", int(p.creaturesPerGuardPoint));
  // The building and attack delays are stored divided by 50 and shown multiplied back.
  Print(234, 373, "%d", int(p.delayBetweenBuildings) * 50);
  Print(234, 389, "%d", int(p.delayBetweenCreatures));
  Print(234, 405, "%d", int(p.delayBetweenAttacks) * 50);
  DrawTrigger();
}

// For each aggression value a: work = max(0, 75 - a), fight = max(0, a - 25), and the third share
// takes the rest of 100. a = 0 gives 75, 0 and 25; a = 50 gives 25, 25 and 50. The curve is
// plotted for 0 to 99, and markers are then drawn on it at the record's value.
void IFCCompEditor::DrawAggressionGraph() {
  const auto shares = [](SLONG a) {
    const SLONG work = std::max<SLONG>(0, 75 - a), fight = std::max<SLONG>(0, a - 25);
    return std::array<SLONG, 3>{work, fight, 100 - work - fight};
  };
  for (SLONG i = 0; i < 100; ++i) {
    const auto v = shares(i);
    for (SLONG k = 0; k < 3; ++k) LqDrawPixel(420 + i, 400 - v[size_t(k)], colour_lookup[2 + k]);
  }
  const SLONG a = cPersonality.aggressive;
  const auto v = shares(a);
  // Aggression 100 puts the markers at x 520, one column past the plotted curve.
  for (SLONG k = 0; k < 3; ++k) DrawOverlayFrame(UBYTE(5 + k), SWORD(420 + a), SWORD(400 - v[size_t(k)]));
}

// The backdrop copy comes first and overwrites the previous frame. The bars and flag ticks follow,
// then the gadgets, the value texts and the graph on top. fullCopyToVRAM is set again on every
// frame.
void IFCCompEditor::Draw() {
  if (b_screen && _lqDisplay.WScreen) LqScreenCopy(b_screen, _lqDisplay.WScreen, 480);
  DrawCreatureBar();
  DrawColumnGadget(CEDIT_BAR_X, CEDIT_COLUMN_Y, 160, cPersonality.attackVolume, 0, 100, colour_lookup[3], 0);
  DrawColumnGadget(CEDIT_SCORE_X, CEDIT_COLUMN_Y, 160, cPersonality.goForScore, 0, 100, colour_lookup[4], 0);
  // Ticks are drawn only while the bank's sprites are loaded, so a Draw outside PlugIn and PullOut
  // skips them.
  if (bank.sprites)
    for (SLONG i = 0; i < 8; ++i)
      if (cPersonality.advancedOptions & (1u << i)) LqSpriteDraw(232 + 16 * i, 16, &bank.sprites[CEDSPR_TICK]);
  DrawAllMyGadgets();
  DrawValues();
  DrawAggressionGraph();
  fullCopyToVRAM = 1;
}

// The level editor: its gadget table, plugging in and out, and the frame's update (the panels'
// buttons, the keys, and placing, dragging and linking items with the pointer).
#include "kal/screens/editor.h"

#include "kal/ceditor/compdev.h"
#include "kal/ceditor/compeditor.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "LIBRARY7/DOS/lqkeyboard.h"
#include "LIBRARY7/DOS/lqpalette.h"
#include "LIBRARY7/DOS/lqscreen.h"
#include "LIBRARY7/GENERAL/lqdisplay.h"
#include "LIBRARY7/GENERAL/lqsprite.h"
#include "kal/core/config.h"
#include "kal/core/control.h"
#include "kal/core/keys.h"
#include "kal/display/font.h"
#include "kal/display/assets.h"
#include "kal/state/kalgame.h"
#include "kal/display/font.h"
#include "kal/display/mapdisplay.h"
#include "kal/display/refresh.h"
#include "kal/screens/helpers.h"
#include "kal/world/stuffcheck.h"
#include "newmylib/gadgets.h"

namespace {

// The sprite number becomes a byte offset into the bank's sprite array, sprite times
// sizeof(TqSprite), and both offsets in the pair get the same value. For example, sprite 3 gives 3
// * sizeof(TqSprite) twice.
#define EBUTTON(flags, x, y, id, sprite) \
  {MYG_SPRITE | (flags), x, y, 0, 0, id, nullptr, {{SLONG((sprite) * sizeof(TqSprite)), SLONG((sprite) * sizeof(TqSprite))}}, nullptr, {0}, 0, 0}
// Expands into two table entries on one row: the down button (sprite 2) at xDown and the up button
// (sprite 3) at xUp. Each pair therefore counts twice toward EDITOR_GADGETS.
#define EPAIR(flags, xDown, xUp, y, down, up) EBUTTON(flags, xDown, y, down, 2), EBUTTON(flags, xUp, y, up, 3)
// An area gadget with no sprite, only a rectangle. Its help function is attached by id in the
// constructor, since the table entry leaves it null.
#define EAREA(x, y, w, h, id) {MYG_LEFT | MYG_HELP_FN, x, y, w, h, id, nullptr, {{0, 0}}, nullptr, {0}, 0, 0}

constexpr ULONG L = MYG_LEFT;
constexpr ULONG LR = MYG_LEFT | MYG_RIGHT;
// The x positions of the three panels' down and up columns; each up button sits 128 pixels right
// of its down button.
constexpr SWORD kLeftDown = 16, kLeftUp = 144, kMidDown = 200, kMidUp = 328, kItemDown = 384, kItemUp = 512;

// The all-zero entry at the end stops the constructor's loop, which runs while flags is nonzero.
MyGadget ifcEditor_gads[] = {
    // The planet panel.
    EBUTTON(L, 16, 16, EDIT_NAME, 0),
    EPAIR(L, kLeftDown, kLeftUp, 32, EDIT_CLASS_DOWN, EDIT_CLASS_UP),
    EPAIR(L, kLeftDown, kLeftUp, 48, EDIT_ORBIT_DOWN, EDIT_ORBIT_UP),
    EPAIR(L, kLeftDown, kLeftUp, 64, EDIT_GRAVITY_DOWN, EDIT_GRAVITY_UP),
    EPAIR(LR, kLeftDown, kLeftUp, 96, EDIT_SOLAR_DOWN, EDIT_SOLAR_UP),
    EPAIR(LR, kLeftDown, kLeftUp, 112, EDIT_TEMP_DOWN, EDIT_TEMP_UP),
    EPAIR(LR, kLeftDown, kLeftUp, 128, EDIT_SEA_LEVEL_DOWN, EDIT_SEA_LEVEL_UP),
    EBUTTON(L, 48, 160, EDIT_FLAGS_1, 5), EBUTTON(L, 64, 160, EDIT_FLAGS_2, 5),
    EBUTTON(L, 80, 160, EDIT_FLAGS_3, 5), EBUTTON(L, 96, 160, EDIT_FLAGS_4, 5),
    EBUTTON(L, 112, 160, EDIT_FLAGS_5, 5), EBUTTON(L, 128, 160, EDIT_FLAGS_6, 5),
    EBUTTON(L, 144, 160, EDIT_FLAGS_7, 5), EBUTTON(L, 160, 160, EDIT_FLAGS_8, 5),
    EPAIR(LR, kLeftDown, kLeftUp, 176, EDIT_PAYMENT_DOWN, EDIT_PAYMENT_UP),
    EPAIR(LR, kLeftDown, kLeftUp, 192, EDIT_SEED_DOWN, EDIT_SEED_UP),
    EPAIR(LR, kLeftDown, kLeftUp, 208, EDIT_START_ALT_DOWN, EDIT_START_ALT_UP),
    EPAIR(LR, kLeftDown, kLeftUp, 224, EDIT_FRAC_DEV_DOWN, EDIT_FRAC_DEV_UP),
    EPAIR(LR, kLeftDown, kLeftUp, 240, EDIT_WEATHER_DOWN, EDIT_WEATHER_UP),
    EPAIR(LR, kLeftDown, kLeftUp, 256, EDIT_TECTONICS_DOWN, EDIT_TECTONICS_UP),
    EPAIR(LR, kLeftDown, kLeftUp, 304, EDIT_BAD_DOWN, EDIT_BAD_UP),
    EPAIR(LR, kLeftDown, kLeftUp, 320, EDIT_GAS_2_DOWN, EDIT_GAS_2_UP),
    EPAIR(L, kLeftDown, kLeftUp, 352, EDIT_VISIT_DOWN, EDIT_VISIT_UP),
    EPAIR(L, kLeftDown, kLeftUp, 368, EDIT_LENGTH_DOWN, EDIT_LENGTH_UP),
    EPAIR(L, kLeftDown, kLeftUp, 384, EDIT_STRICTNESS_DOWN, EDIT_STRICTNESS_UP),
    EPAIR(L, kLeftDown, kLeftUp, 416, EDIT_LEVEL_DOWN, EDIT_LEVEL_UP),
    EBUTTON(L, 16, 432, EDIT_LEVEL_SAVE, 6),
    EBUTTON(L, 144, 432, EDIT_LEVEL_LOAD, 7),
    // The victory and team panel.
    EPAIR(L, kMidDown, kMidUp, 32, EDIT_VICTORY_GOOP_DOWN, EDIT_VICTORY_GOOP_UP),
    EPAIR(L, kMidDown, kMidUp, 48, EDIT_VICTORY_BUILDINGS_DOWN, EDIT_VICTORY_BUILDINGS_UP),
    EPAIR(L, kMidDown, kMidUp, 64, EDIT_VICTORY_BIOMASS_DOWN, EDIT_VICTORY_BIOMASS_UP),
    EPAIR(LR, kMidDown, kMidUp, 80, EDIT_RESCUED_ON_TURN_DOWN, EDIT_RESCUED_ON_TURN_UP),
    EPAIR(L, kMidDown, kMidUp, 96, EDIT_CREATURES_DOWN, EDIT_CREATURES_UP),
    EPAIR(L, kMidDown, kMidUp, 144, EDIT_ARCHITECT_DOWN, EDIT_ARCHITECT_UP),
    EPAIR(L, kMidDown, kMidUp, 160, EDIT_FARMER_DOWN, EDIT_FARMER_UP),
    EPAIR(L, kMidDown, kMidUp, 176, EDIT_SCIENTIST_DOWN, EDIT_SCIENTIST_UP),
    EPAIR(L, kMidDown, kMidUp, 192, EDIT_SHEPHERD_DOWN, EDIT_SHEPHERD_UP),
    EPAIR(L, kMidDown, kMidUp, 304, EDIT_PREV_COMPUTER_ONE, EDIT_NEXT_COMPUTER_ONE),
    EPAIR(L, kMidDown, kMidUp, 320, EDIT_PREV_COMPUTER_TWO, EDIT_NEXT_COMPUTER_TWO),
    EPAIR(L, kMidDown, kMidUp, 336, EDIT_PREV_COMPUTER_THREE, EDIT_NEXT_COMPUTER_THREE),
    EPAIR(L, kMidDown, kMidUp, 368, EDIT_COMP_START_1_DOWN, EDIT_COMP_START_1_UP),
    EPAIR(L, kMidDown, kMidUp, 384, EDIT_COMP_START_2_DOWN, EDIT_COMP_START_2_UP),
    EPAIR(L, kMidDown, kMidUp, 400, EDIT_COMP_START_3_DOWN, EDIT_COMP_START_3_UP),
    EBUTTON(L, 200, 432, EDIT_LEVEL_GO, 8),
    // The placed-item panel.
    EPAIR(L, kItemDown, kItemUp, 144, EDIT_STUFF_TYPE_DOWN, EDIT_STUFF_TYPE_UP),
    EPAIR(LR, kItemDown, kItemUp, 160, EDIT_STUFF_SPECIES_DOWN, EDIT_STUFF_SPECIES_UP),
    EPAIR(L, kItemDown, kItemUp, 176, EDIT_STUFF_SIZE_DOWN, EDIT_STUFF_SIZE_UP),
    EPAIR(LR, kItemDown, kItemUp, 192, EDIT_STUFF_SCORE_DOWN, EDIT_STUFF_SCORE_UP),
    EPAIR(L, kItemDown, kItemUp, 208, EDIT_CREATURE_PLAYER_DOWN, EDIT_CREATURE_PLAYER_UP),
    // The mode toggles (their state is drawn by the screen) and the planet view.
    EBUTTON(L | MYG_NODRAW, 540, 20, EDIT_STUFF_EDIT, 22),
    EBUTTON(L | MYG_NODRAW, 540, 36, EDIT_STUFF_NEW, 33),
    EBUTTON(L, 540, 100, EDIT_STUFF_PLS, 17),
    // Flag areas with their help.
    EAREA(232, 16, 128, 16, EDIT_VICTORY_FLAGS),
    EAREA(200, 224, 48, 64, EDIT_SPECIALIST_TYPES_ALLOWED),
    EAREA(248, 224, 112, 64, EDIT_SPECIALIST_FUNCTIONS_ALLOWED),
    {0, 0, 0, 0, 0, 0, nullptr, {{0, 0}}, nullptr, {0}, 0, 0},
};
// Adding or removing an entry (an EPAIR counts as two) without changing EDITOR_GADGETS stops the
// build here.
static_assert(sizeof ifcEditor_gads / sizeof ifcEditor_gads[0] == EDITOR_GADGETS + 1);

constexpr ULONG kScreenBytes = 640 * 480;

// Scan codes the editor reads.
enum : UBYTE {
  // These values index _lqKeyOn and are compared with _lqInkey as they stand.
  SC_1 = 0x02, SC_8 = 0x09, SC_9 = 0x0A, SC_0 = 0x0B, SC_MINUS = 0x0C, SC_EQUALS = 0x0D, SC_W = 0x11,
  SC_E = 0x12, SC_RETURN = 0x1C, SC_A = 0x1E, SC_S = 0x1F, SC_F = 0x21, SC_H = 0x23, SC_L = 0x26,
  SC_Z = 0x2C, SC_C = 0x2E, SC_N = 0x31, SC_M = 0x32, SC_SPACE = 0x39, SC_F1 = 0x3B, SC_RCTRL = 0x9D,
  SC_DEL = 0xD3,  // the grey Del key's last byte
};

// A step within [lo, hi]: one that would leave the range stops at its end. (Values, not
// references: the level record is packed.)
template <typename T>
T Clamped(T v, SLONG step, SLONG lo, SLONG hi) {
  // The step is added in SLONG, so a byte field does not wrap before the clamp. For example, UBYTE
  // 255 plus 1 gives 256, which clamps to 255; initialBad 10 with step -20 gives -10, which clamps
  // to 0.
  return T(std::clamp(SLONG(v) + step, lo, hi));
}

// A step only while the value allows it (the panels' one-sided bounds).
template <typename T>
T StepIf(T v, bool allowed, SLONG step) {
  // There is no clamp, so the caller's test decides. Because the bound is checked before the step,
  // the value can land up to one step past it: etherealVisit 2050 stepped by -100 gives 1950,
  // after which the test refuses further steps down.
  return allowed ? T(SLONG(v) + step) : v;
}

// The status word of a level operation, shown at once.
void ShowStatus(const char* word) {
  // Without a work screen there is nothing to draw into.
  if (!_lqDisplay.WScreen) return;
  const WholeScreenWindow window;
  // Blanks a strip 150 pixels wide and 14 rows tall (x 46 to 195, y 432 to 445) so the previous
  // word does not show through the new one.
  for (SLONG y = 432; y < 446; ++y) std::memset(_lqDisplay.WScreen + y * 640 + 46, 0, 150);
  draw_text(1, 48, 433, word);
  // Shown at once, so the word appears before a long level operation starts rather than at the
  // next frame.
  BlastScreens();
}

// Handed to the level record in PlugIn, so level loads and saves can redraw the editor's map.
void RedrawMap() { ifcEditor.map.ReDraw(1); }

// A full editor draw and copy to the display; the level record calls it through drawScreen, and
// Generate calls it on request.
void DrawWholeScreen() {
  if (!_lqDisplay.WScreen) return;
  ifcEditor.Draw();
  BlastScreens();
}

}  // namespace

IFCEditor ifcEditor;

IFCEditor::IFCEditor() : IFCBase("editor"), gad(ifcEditor_gads) {
  // A new editor starts on conquest level 1 with no computer players, since Update reads
  // compValid's bits 1 to 3 each frame.
  level.levelNumber = 1;
  level.mapType = MAPTYPE_CONQUEST;
  level.compValid = 0;
  RenameLevel();
  // The help functions are set by gadget id rather than in the table, because the EAREA entries
  // carry no function.
  for (MyGadget* g = gad; g->flags; ++g) {
    if (g->id == EDIT_VICTORY_FLAGS) g->helpFn = VictoryHelp;
    if (g->id == EDIT_SPECIALIST_TYPES_ALLOWED) g->helpFn = SpecialistTypeHelp;
    if (g->id == EDIT_SPECIALIST_FUNCTIONS_ALLOWED) g->helpFn = SpecialistFuncHelp;
  }
}

void IFCEditor::RenameLevel() {
  // The file name follows the level number and map type, so every change to either is followed by
  // a call here.
  LevelFileName(level.levelNumber, level.mapType, level.levelName, sizeof level.levelName);
}

void IFCEditor::PlugIn() {
  config.CDToSegment(CFI_DATA);
  // The bank is loaded before PrepMyGadgets, which takes its sprites for the buttons.
  bank.Load("data/ifeditor.anb");
  LoadFrontFile("data/editor.dat", b_screen, kScreenBytes);
  PrepMyGadgets(gad, bank.sprites, bank.spr);
  // From here on, gadget checks read this screen's table.
  MyGadgets = gad;
  currentIFC = this;
  MyGDelay = 1;
  fullCopyToVRAM = 1;
  RenameLevel();
  // Every map type except custom counts as conquest; the C key keeps this flag matched to the type
  // it switches to.
  control.Flags.Set(GF_CONQUEST, level.mapType != MAPTYPE_CUSTOM);
  // The old map is freed before Init, so plugging in again does not keep the previous map.
  map.FreeMe();
  map.Init(kal.planet, 254, EDITOR_MAP_X, EDITOR_MAP_Y, 0, 0);
  // The game's palette at once, as the personality editor sets it: no fade between the two. The
  // screen still names it, so that the interface colours below are found in it.
  IFCPaletteSetMode(IFCP_NOAUTOSET, savePalette);
  // Set directly and not faded, so the colour lookups on the next line are found in the palette
  // now in use.
  LqPaletteSet(savePalette);
  SetupColorLookups();
  helper.SetColors(234, 228, 227, 232);
  level.generated = 0;
  // These callbacks let the level record's load, save and update operations report and redraw
  // through this screen.
  level.showStatus = ShowStatus;
  level.redrawMap = RedrawMap;
  level.drawScreen = DrawWholeScreen;
  // Loads the three computer players' records from their chosen numbers, as VictoryPanel does
  // after each change.
  for (UBYTE n = 1; n <= 3; ++n) level.ReadCompPlayer(n, level.compPlayers[n - 1]);
}

void IFCEditor::PullOut() {
  LqPaletteFade(nullptr, 16, Lq_PALETTE_FADE_CLOSED);
  paletteSet = 0;
  if (_lqDisplay.WScreen) {
    // Blanks the picture before leaving, so the next screen does not start over the editor's
    // panels.
    std::memset(_lqDisplay.WScreen, 0, kScreenBytes);
    BlastScreens();
  }
  FreeMyGadgets(gad);
  MyGadgets = nullptr;
  // Cleared only while it still names this screen; a screen that has already become current stays
  // so.
  if (currentIFC == this) currentIFC = nullptr;
  bank.Free();
  map.FreeMe();
  // Resets the drag state, so a press held across leaving does not count as a drag on return.
  draggedLastTurn = 0;
}

// ---- queries -------------------------------------------------------------------------------------

UBYTE IFCEditor::IsMouseOnMap() const {
  const SLONG x = _lqDisplay.MMouseX, y = _lqDisplay.MMouseY;
  // Both x ends are inclusive, so the strip is 129 pixels wide, and only rows 0 to 127 count.
  return x >= EDITOR_MAP_X && x <= EDITOR_MAP_X + 128 && y <= 127 ? 1 : 0;
}

XY IFCEditor::PointerMapXY() const {
  // One screen pixel is 256 map units. For example, a pointer 10 pixels right of the map's left
  // edge at y 20 gives (2560, 5120). An offset of 128 pixels or more does not fit a positive SWORD
  // and comes out negative.
  return XY(SWORD((_lqDisplay.MMouseX - EDITOR_MAP_X) * 256), SWORD(_lqDisplay.MMouseY * 256));
}

void IFCEditor::FindClosestStuff() {
  if (!IsMouseOnMap()) {
    closestStuff = NO_STUFF;
    return;
  }
  const XY at = PointerMapXY();
  // Only items nearer than 6144 map units (24 pixels) are taken. Because the test is strict, the
  // lowest index wins a tie.
  SLONG best = 6144;
  for (SLONG i = 0; i < MAX_STUFF; ++i) {
    const Stuff& s = kal.planet.stuff[i];
    if (s.type == STUFF_NOTHING) continue;
    const SLONG d = at.RangeTo(s.loc);
    if (d < best) {
      best = d;
      closestStuff = UBYTE(i);
    }
  }
}

// Follows the zone links from item i and answers 1 only when the chain comes back to i.
UBYTE IFCEditor::IsCircular(UBYTE i) const {
  if (i >= MAX_STUFF) return 0;
  UBYTE at = i;
  // The bound ends chains that loop without passing i again. For example, with i linking to j, j
  // to k and k back to j, the walk circles j and k until n exceeds MAX_STUFF.
  for (SLONG n = 0; n <= MAX_STUFF; ++n) {
    const Stuff& s = kal.planet.stuff[at];
    // A chain that reaches an item other than a zone is not a loop.
    if (!s.IsEZone()) return 0;
    const SBYTE to = EzLinkTo(s);
    // A link outside the item table (only a damaged level holds one) ends the chain.
    if (to < 0 || to >= MAX_STUFF) return 0;
    if (UBYTE(to) == i) return 1;
    at = UBYTE(to);
  }
  std::printf("Did loop in IFCEditor::IsCircular more than %d times.\n", int(MAX_STUFF));
  std::fflush(stdout);
  return 0;
}

// The team size in all classes; VictoryPanel allows an up step only while this is below 5.
int IFCEditor::TotalNumberOfSpecs() const {
  int n = 0;
  for (UBYTE c : kal.planet.specsWantedInTeam) n += c;
  return n;
}

VictoryCondition IFCEditor::FindVictoryCondition(UBYTE& inside) const {
  const SLONG x = _lqDisplay.MMouseX, y = _lqDisplay.MMouseY;
  // Bounds are exclusive, so only the area's interior counts. Each condition is 16 pixels wide: x
  // 250 gives (250 - 232) / 16 = 1.
  inside = x > 232 && x < 360 && y > 16 && y < 32 ? 1 : 0;
  // VICTORY_MAX stands for no condition; the caller reads inside before using the value.
  return inside ? VictoryCondition((x - 232) / 16) : VICTORY_MAX;
}

UBYTE IFCEditor::FindSpecialistClass(UBYTE& inside) const {
  const SLONG x = _lqDisplay.MMouseX, y = _lqDisplay.MMouseY;
  // This spans both the types and the functions areas, so a click on the functions area also
  // yields a class row. Each row is 16 pixels tall: y 250 gives 1.
  inside = x >= 200 && x < 360 && y >= 224 && y < 288 ? 1 : 0;
  return inside ? UBYTE((y - 224) / 16) : 0;
}

int IFCEditor::FindSpecFunctionNumber(UBYTE& inside) const {
  const SLONG x = _lqDisplay.MMouseX, y = _lqDisplay.MMouseY;
  // The functions area is 112 pixels wide, which gives seven columns of 16: x 300 gives (300 -
  // 248) / 16 = 3.
  inside = x >= 248 && x < 360 && y >= 224 && y < 288 ? 1 : 0;
  return inside ? (x - 248) / 16 : 0;
}

Stuff* IFCEditor::EditedStuff() {
  // In edit mode this is the item picked with the left button, or null until one is picked, since
  // a mode toggle sets stuffBeingEdited to -1.
  if (editStuffMode == E_STUFF_MODE_EDIT)
    return stuffBeingEdited >= 0 && stuffBeingEdited < MAX_STUFF ? &kal.planet.stuff[stuffBeingEdited] : nullptr;
  // In every other mode, the normal mode included, the panel changes the template that new-item
  // mode places.
  return &newStuff;
}

const Stuff* IFCEditor::DetailStuff() const {
  if (editStuffMode == E_STUFF_MODE_EDIT)
    return stuffBeingEdited >= 0 && stuffBeingEdited < MAX_STUFF ? &kal.planet.stuff[stuffBeingEdited] : nullptr;
  if (editStuffMode == E_STUFF_MODE_NEW) return &newStuff;
  // In normal mode this is the item under the pointer, or null when closestStuff is no index into
  // the table.
  return closestStuff < MAX_STUFF ? &kal.planet.stuff[closestStuff] : nullptr;
}

// ---- actions ----------------------------------------------------------------------------------

void IFCEditor::RemoveStuff() {
  if (closestStuff >= MAX_STUFF) return;
  Stuff& s = kal.planet.stuff[closestStuff];
  // Only the type and place are cleared; b5 to b7 stay in the slot, which is why the H key
  // rewrites b5 of the herd it places.
  s.type = STUFF_NOTHING;
  s.loc = XY(0, 0);
}

void IFCEditor::Generate(BBOOL drawScreen) {
  // Generation goes ahead only when the lock answers 1, and the unlock runs on that path alone.
  if (screenLock.NestLock() != 1) return;
  // Shown first, since generation is long and the word is otherwise not seen until it ends.
  ShowStatus("Generating");
  // Marks the planet generated, which the H and M keys require before they place anything.
  level.generated = 1;
  kal.planet.Generate();
  map.ReDraw(1);
  if (drawScreen) DrawWholeScreen();
  screenLock.NestUnlock();
}

void IFCEditor::GoPlanet() {
  NewInterface(ifcComputer);
  // The view opens on the first drop site.
  mapDisplay.CenterOn(kal.planet.dropSites[0]);
  for (auto& row : kal.grid)
    for (GridTile& g : row) g.explored = 0x3F;
  mapDisplay.ForceRedraw();
}

void IFCEditor::PlanetPanel(SWORD id, BBOOL left, BBOOL right) {
  Planet& p = kal.planet;
  const SLONG big = right ? 10 : 1;  // the "R" rows step by ten with the right button
  // Update passes held buttons too, so a held button steps again on each frame it reports.
  if (!left && !right) return;
  switch (id) {
    case EDIT_NAME:
      // The text entry takes over p.name, with 17 as its length; while it is active Update does
      // not read the editor's keys.
      if (left) textEntry.SetupText(p.name, 17, 0);
      break;
    case EDIT_CLASS_DOWN: if (left) --p.planetClass; break;
    case EDIT_CLASS_UP: if (left) ++p.planetClass; break;
    case EDIT_ORBIT_DOWN: if (left) --p.orbit; break;
    case EDIT_ORBIT_UP: if (left) ++p.orbit; break;
    case EDIT_GRAVITY_DOWN: if (left) p.gravity = SWORD(p.gravity - 1); break;
    case EDIT_GRAVITY_UP: if (left) p.gravity = SWORD(p.gravity + 1); break;
    case EDIT_SOLAR_DOWN: p.solarEnergy = SWORD(p.solarEnergy - big); break;
    case EDIT_SOLAR_UP: p.solarEnergy = SWORD(p.solarEnergy + big); break;
    case EDIT_TEMP_DOWN: p.meanTemp = SWORD(p.meanTemp - big); break;
    case EDIT_TEMP_UP: p.meanTemp = SWORD(p.meanTemp + big); break;
    // Sea level and start altitude step by 64, or 640 with the right button.
    case EDIT_SEA_LEVEL_DOWN: p.seaLevel = SWORD(p.seaLevel - 64 * big); break;
    case EDIT_SEA_LEVEL_UP: p.seaLevel = SWORD(p.seaLevel + 64 * big); break;
    case EDIT_FLAGS_1:
    case EDIT_FLAGS_2:
    case EDIT_FLAGS_3:
      if (left) {
        // Flag buttons 1 to 3 map to players 1 to 3; the other flag buttons have no case here.
        Player& pl = kal.players[id - EDIT_FLAGS_1 + 1];
        pl.computer = pl.computer ? 0 : 1;
      }
      break;
    case EDIT_PAYMENT_DOWN: p.payment = ULONG(p.payment - ULONG(big)); break;
    case EDIT_PAYMENT_UP: p.payment = ULONG(p.payment + ULONG(big)); break;
    case EDIT_SEED_DOWN:
      p.seed = UWORD(p.seed - big);
      // A new seed makes the generated planet stale, so herds and minerals wait for the next
      // Generate.
      level.generated = 0;
      break;
    case EDIT_SEED_UP:
      p.seed = UWORD(p.seed + big);
      level.generated = 0;
      break;
    case EDIT_START_ALT_DOWN: p.startAlt = SWORD(p.startAlt - 64 * big); break;
    case EDIT_START_ALT_UP: p.startAlt = SWORD(p.startAlt + 64 * big); break;
    // The scaler steps by 64 with the left button and by 1024 with the right.
    case EDIT_FRAC_DEV_DOWN: p.scaler = UWORD(p.scaler - (right ? 1024 : 64)); break;
    case EDIT_FRAC_DEV_UP: p.scaler = UWORD(p.scaler + (right ? 1024 : 64)); break;
    case EDIT_BAD_DOWN: p.initialBad = Clamped(p.initialBad, -20, 0, 2000); break;
    case EDIT_BAD_UP: p.initialBad = Clamped(p.initialBad, 20, 0, 2000); break;
    case EDIT_VISIT_DOWN: if (left) p.etherealVisit = StepIf(p.etherealVisit, p.etherealVisit > 2000, -100); break;
    case EDIT_VISIT_UP: if (left) p.etherealVisit = StepIf(p.etherealVisit, p.etherealVisit < 20000, 100); break;
    case EDIT_LENGTH_DOWN:
      if (left) p.etherealBonusMono = StepIf(p.etherealBonusMono, p.etherealBonusMono > 500, -100);
      break;
    case EDIT_LENGTH_UP:
      if (left) p.etherealBonusMono = StepIf(p.etherealBonusMono, p.etherealBonusMono < 5000, 100);
      break;
    // The limit stops at the lowest a level with Ethereal visits plays with (below it a punishment
    // forgives nothing), so that the level saved loads; one already lower stays as it is.
    case EDIT_STRICTNESS_DOWN:
      if (left && p.etherealBadLimit > MIN_ETHEREAL_BAD_LIMIT)
        p.etherealBadLimit = Clamped(p.etherealBadLimit, -5, MIN_ETHEREAL_BAD_LIMIT, 65535);
      break;
    case EDIT_STRICTNESS_UP:
      // The up step is allowed below 1000, so the value can reach 1004: 998 becomes 1003, then
      // 1003 becomes 1008 is refused.
      if (left) p.etherealBadLimit = StepIf(p.etherealBadLimit, p.etherealBadLimit < 1000, 5);
      break;
    case EDIT_LEVEL_DOWN:
      if (left) {
        --level.levelNumber;
        RenameLevel();
      }
      break;
    case EDIT_LEVEL_UP:
      if (left) {
        ++level.levelNumber;
        RenameLevel();
      }
      break;
    case EDIT_LEVEL_SAVE: if (left) level.SaveLevel(); break;
    case EDIT_LEVEL_LOAD: if (left) level.LoadLevel(); break;
    default: break;
  }
}

void IFCEditor::VictoryPanel(SWORD id, BBOOL left, BBOOL right) {
  Planet& p = kal.planet;
  if (!left && !right) return;
  if (id >= EDIT_PREV_COMPUTER_ONE && id <= EDIT_NEXT_COMPUTER_THREE) {
    if (!left) return;
    // Assumes the six computer ids run prev one, next one, prev two and so on. For example,
    // NEXT_COMPUTER_TWO sits at offset 3, which gives player 3 / 2 + 1 = 2 and an odd offset, so
    // it means next.
    const UBYTE n = UBYTE((id - EDIT_PREV_COMPUTER_ONE) / 2 + 1);
    const bool next = (id - EDIT_PREV_COMPUTER_ONE) % 2 == 1;
    level.compPlayers[n - 1] = Clamped(level.compPlayers[n - 1], next ? 1 : -1, 0, 255);
    // The player's record is read again at once, so the panel shows the newly chosen computer
    // player.
    level.ReadCompPlayer(n, level.compPlayers[n - 1]);
    return;
  }
  if (id >= EDIT_ARCHITECT_UP && id <= EDIT_SHEPHERD_DOWN) {
    if (!left) return;
    // The four up ids come before the four down ids, so an id at or below SHEPHERD_UP is an up,
    // and its offset from the first of its kind picks the class.
    const bool up = id <= EDIT_SHEPHERD_UP;
    UBYTE& c = p.specsWantedInTeam[up ? id - EDIT_ARCHITECT_UP : id - EDIT_ARCHITECT_DOWN];
    // A team holds at most five specialists in all classes together.
    if (up && TotalNumberOfSpecs() < 5) ++c;
    if (!up && c > 0) --c;
    return;
  }
  if (id >= EDIT_COMP_START_1_DOWN && id <= EDIT_COMP_START_3_UP) {
    if (!left) return;
    // The three down ids come first, then the three up ids; n is the computer player's index among
    // them.
    const bool up = id >= EDIT_COMP_START_1_UP;
    const SLONG n = up ? id - EDIT_COMP_START_1_UP : id - EDIT_COMP_START_1_DOWN;
    const UWORD t = p.computerStartOnTurn[n];
    if (up)
      p.computerStartOnTurn[n] = UWORD(t + 1);
    else if (t > 0)
      p.computerStartOnTurn[n] = UWORD(t - 1);
    return;
  }
  switch (id) {
    case EDIT_VICTORY_GOOP_DOWN: if (left) p.victoryGoop = StepIf(p.victoryGoop, p.victoryGoop >= 100, -100); break;
    // The down step needs 100 or more, so the value never goes below zero; from 31900 the up step
    // reaches 32000.
    case EDIT_VICTORY_GOOP_UP: if (left) p.victoryGoop = StepIf(p.victoryGoop, p.victoryGoop <= 31900, 100); break;
    case EDIT_VICTORY_BUILDINGS_DOWN:
      if (left) p.victoryEnemyBuildings = Clamped(p.victoryEnemyBuildings, -1, 0, 100);
      break;
    case EDIT_VICTORY_BUILDINGS_UP:
      if (left) p.victoryEnemyBuildings = Clamped(p.victoryEnemyBuildings, 1, 0, 100);
      break;
    case EDIT_VICTORY_BIOMASS_DOWN:
      if (left) p.victoryEPoints = StepIf(p.victoryEPoints, p.victoryEPoints >= 50, -50);
      break;
    case EDIT_VICTORY_BIOMASS_UP:
      if (left) p.victoryEPoints = StepIf(p.victoryEPoints, p.victoryEPoints <= 63000, 50);
      break;
    case EDIT_RESCUED_ON_TURN_DOWN:
      // The value stops at zero instead of wrapping: 1500 with the right button gives 500, and 700
      // with the right button gives 0.
      p.rescuedOnTurn = p.rescuedOnTurn > ULONG(right ? 1000 : 100) ? p.rescuedOnTurn - (right ? 1000 : 100) : 0;
      break;
    case EDIT_RESCUED_ON_TURN_UP: p.rescuedOnTurn += right ? 1000 : 100; break;
    case EDIT_CREATURES_DOWN:
      if (!left) break;
      // The raw right-button state is read, so clicking this row with both buttons held clears the
      // count at once.
      if (_lqDisplay.MRightButton)
        p.victoryCreatures = 0;
      else
        p.victoryCreatures = Clamped(p.victoryCreatures, -1, 0, 50);
      break;
    case EDIT_CREATURES_UP: if (left) p.victoryCreatures = Clamped(p.victoryCreatures, 1, 0, 50); break;
    case EDIT_LEVEL_GO: if (left) Generate(); break;
    default: break;
  }
}

void IFCEditor::StuffPanel(SWORD id, BBOOL left, BBOOL right) {
  Stuff* e = EditedStuff();
  // The controls leave guard points as the computer players' tools placed them.
  if (!e || e->type == STUFF_COMP_GPOINT || (!left && !right)) return;
  const UBYTE type = e->type;
  const bool forest = type == STUFF_FOREST, herd = type == STUFF_HERD, building = type == STUFF_BUILDING;
  const bool zone = e->IsEZone();
  switch (id) {
    case EDIT_STUFF_TYPE_DOWN:
    case EDIT_STUFF_TYPE_UP: {
      if (!left) break;
      const SLONG step = id == EDIT_STUFF_TYPE_UP ? 1 : -1;
      SLONG t = std::clamp(SLONG(type) + step, SLONG(0), SLONG(MAX_STUFF_TYPES - 1));
      // The guard-point type is passed over by one more step in the same direction.
      if (t == STUFF_COMP_GPOINT) t += step;
      e->type = UBYTE(t);
      // The species bits are cleared for the new type; the top three bits stay.
      e->b5 = UBYTE(e->b5 & 0xE0);
      // What the item kept from its old type must suit the new one, or the level saved with it
      // would not load.
      FitItemToType(*e);
      break;
    }
    case EDIT_STUFF_SPECIES_DOWN:
      // The species bits alone, for a zone too: its score's top three bits stay.
      e->b5 = UBYTE((e->b5 & 0xE0) | std::max(SLONG(e->Species()) - (right ? 10 : 1), SLONG(0)));
      break;
    case EDIT_STUFF_SPECIES_UP: {
      if (zone) {
        // For a zone the whole byte steps, with either button, and is clamped to 0..255.
        e->b5 = Clamped(e->b5, right ? 10 : 1, 0, 255);
        break;
      }
      if (!left) break;
      // A type other than forest, herd or building gets -1, so its species never steps up.
      const SLONG top = forest ? 11 : herd ? STUFF_MAX_HERD_SPECIES : building ? STUFF_MAX_BUILDING_TYPE : -1;
      if (SLONG(e->Species()) < top) e->b5 = UBYTE(e->b5 + 1);
      break;
    }
    case EDIT_STUFF_SIZE_DOWN:
    case EDIT_STUFF_SIZE_UP: {
      if (!left) break;
      const SLONG step = id == EDIT_STUFF_SIZE_UP ? 1 : -1;
      // Forests and herds size in b7 up to 255, zones up to 128. A building's stage is the low
      // nibble of b6, kept to 0..2 with its owner nibble unchanged.
      if (forest || herd) e->b7 = Clamped(e->b7, step, 0, 255);
      if (zone) e->b7 = Clamped(e->b7, step, 0, 128);
      if (building)
        e->b6 = UBYTE((e->b6 & 0xF0) | std::clamp(SLONG(e->BuildingStage()) + step, SLONG(0), SLONG(2)));
      break;
    }
    case EDIT_STUFF_SCORE_DOWN:
    case EDIT_STUFF_SCORE_UP: {
      const SLONG sign = id == EDIT_STUFF_SCORE_UP ? 1 : -1;
      // A herd's score is b6 in 0..120, stepped by 1 or, with the right button, 10. A building's
      // score is b7 in 0..100, stepped by 5 with the left button only.
      if (herd) e->b6 = Clamped(e->b6, sign * (right ? 10 : 1), 0, 120);
      if (building && left) e->b7 = Clamped(e->b7, sign * 5, 0, 100);
      break;
    }
    case EDIT_CREATURE_PLAYER_DOWN:
    case EDIT_CREATURE_PLAYER_UP: {
      if (!left) break;
      const SLONG step = id == EDIT_CREATURE_PLAYER_UP ? 1 : -1;
      // A herd's owner is b5's top three bits, kept to 0..4 (4 is independent, as the H key sets
      // it). A building's owner is b6's top nibble, kept to 0..3.
      if (herd) e->b5 = UBYTE((e->b5 & 0x1F) | (std::clamp(SLONG(e->HerdOwner()) + step, SLONG(0), SLONG(4)) << 5));
      if (building)
        e->b6 = UBYTE((e->b6 & 0x0F) | (std::clamp(SLONG(e->BuildingOwner()) + step, SLONG(0), SLONG(3)) << 4));
      break;
    }
    default: break;
  }
}

void IFCEditor::Keys() {
  // One key per frame is read here, so each press acts once.
  const UBYTE key = _lqInkey;
  const SLONG px = _lqDisplay.MMouseX, py = _lqDisplay.MMouseY;
  // Keys that place at the pointer take positions right of the map's left edge and in its top
  // half; the map wraps, so positions past its edge are kept as they come.
  const bool besideMap = px > EDITOR_MAP_X && py < 256;
  Planet& p = kal.planet;
  if (key >= SC_1 && key <= SC_8) {
    const UBYTE n = UBYTE(key - SC_1);
    // The & 255 keeps any pointer position inside the map's 256 pixels. For example, x =
    // EDITOR_MAP_X + 300 gives 44, so the drop site's x is 11264.
    p.dropSites[n] = XY(SWORD(((px - EDITOR_MAP_X) & 255) * 256), SWORD((py & 255) * 256));
    // Only the first NO_PLAYERS sites belong to players, who take their drop site from here.
    if (n < NO_PLAYERS) kal.players[n].dropSite = p.dropSites[n];
    return;
  }
  switch (key) {
    case SC_9:
    case SC_N:
      if (besideMap) p.boundaries[0] = PointerMapXY();
      break;
    case SC_0:
      if (besideMap) p.boundaries[1] = PointerMapXY();
      break;
    case SC_MINUS:
      --level.levelNumber;
      RenameLevel();
      break;
    case SC_EQUALS:
      ++level.levelNumber;
      RenameLevel();
      break;
    case SC_W: level.PrintHeadersToFile(); break;
    case SC_E:
    case SC_F1: GoPlanet(); break;
    case SC_RETURN: Generate(1); break;
    case SC_S: level.SaveLevel(); break;
    case SC_F:
      if (besideMap) p.PlaceStuff(PointerMapXY(), STUFF_FOREST, FOREST_BY_TERRAIN, 4, 10);
      break;
    case SC_H:
      if (level.generated && besideMap) {
        // The first empty slot is found before placing, assuming that is the slot the new herd
        // takes; a full table leaves before at MAX_STUFF and the rewrite is skipped.
        const SLONG before = std::find_if(std::begin(p.stuff), std::end(p.stuff),
                                          [](const Stuff& s) { return s.type == STUFF_NOTHING; }) - p.stuff;
        p.PlaceStuff(PointerMapXY(), STUFF_HERD, currentSpecies, 4, 10);
        // A herd's owner lives in the top bits of its species byte, which the slot keeps from
        // its last item: the herd placed here is independent, as the key promises.
        if (before < MAX_STUFF) p.stuff[before].b5 = UBYTE((4 << 5) | (currentSpecies & 0x1F));
      }
      break;
    case SC_L: level.LoadLevel(); break;
    case SC_Z: drawZoneInfo = drawZoneInfo ? 0 : 1; break;
    case SC_C:
      level.mapType = level.mapType == MAPTYPE_CUSTOM ? MAPTYPE_CONQUEST : MAPTYPE_CUSTOM;
      RenameLevel();
      // Kept in step with the map type, as PlugIn sets it.
      control.Flags.Set(GF_CONQUEST, level.mapType != MAPTYPE_CUSTOM);
      break;
    case SC_M:
      if (level.generated && besideMap) p.PlaceStuff(PointerMapXY(), STUFF_MINERALS, 0, 4, 10);
      break;
    case SC_SPACE: NewInterface(ifcCompEditor); break;
    case SC_DEL: RemoveStuff(); break;
    default: break;
  }
}

void IFCEditor::LinkZones() {
  Stuff* stuff = kal.planet.stuff;
  // A link starts only when the press begins on a zone; later frames of the same press keep that
  // zone as the source.
  if (!draggedLastTurn) {
    if (closestStuff < MAX_STUFF && stuff[closestStuff].IsEZone()) {
      currentlyDragging = closestStuff;
      draggedLastTurn = 1;
    }
  }
  // A press that began as a drag of another kind of item links nothing: its link byte means
  // something else.
  if (!draggedLastTurn || currentlyDragging >= MAX_STUFF || !stuff[currentlyDragging].IsEZone()) return;
  const SLONG px = _lqDisplay.MMouseX, py = _lqDisplay.MMouseY;
  if (!(px > EDITOR_MAP_X && py < 256 && closestStuff < MAX_STUFF && stuff[closestStuff].IsEZone())) return;
  Stuff& source = stuff[currentlyDragging];
  // Releasing the press over the source zone itself sets 0xFF, which unlinks it.
  source.b6 = closestStuff == currentlyDragging ? 0xFF : closestStuff;
  // The dragged zone is checked first; the other items are checked only until one loop is found,
  // so the warning shows whether any loop exists.
  circularWarning = IsCircular(currentlyDragging);
  for (UBYTE i = 0; i < MAX_STUFF && !circularWarning; ++i) circularWarning = IsCircular(i);
}

void IFCEditor::Pointer() {
  const SLONG px = _lqDisplay.MMouseX, py = _lqDisplay.MMouseY;
  if (_lqDisplay.MRightButton) {
    // The right button drags any kind of item, picked on the first frame of the press.
    if (!draggedLastTurn && closestStuff < MAX_STUFF) {
      currentlyDragging = closestStuff;
      draggedLastTurn = 1;
    }
    // The item follows the pointer only while some item is near it, which during a drag is usually
    // the dragged item itself.
    if (draggedLastTurn && currentlyDragging < MAX_STUFF && px > EDITOR_MAP_X && py < 256 &&
        closestStuff < MAX_STUFF)
      kal.planet.stuff[currentlyDragging].loc = PointerMapXY();
  } else if (_lqDisplay.MLeftButton) {
    switch (editStuffMode) {
      case E_STUFF_MODE_EDIT:
        if (closestStuff < MAX_STUFF) stuffBeingEdited = SBYTE(closestStuff);
        break;
      case E_STUFF_MODE_NEW:
        // draggedLastTurn allows one placement per press; it clears only when both buttons are up.
        if (IsMouseOnMap() && !draggedLastTurn) {
          newStuff.loc = PointerMapXY();
          kal.planet.PlaceStuff(&newStuff);
          draggedLastTurn = 1;
        }
        break;
      default: LinkZones(); break;
    }
  } else {
    // Releasing both buttons ends any drag, link or placement press.
    draggedLastTurn = 0;
  }
}

// Every zone whose link does not lead to a zone loses it; links outside the table are not followed.
void IFCEditor::TidyLinks() {
  for (Stuff& s : kal.planet.stuff) {
    if (!s.IsEZone()) continue;
    const SBYTE to = EzLinkTo(s);
    // Run at the end of each frame, so links to items removed or retyped in this frame are dropped
    // at once.
    if (to < 0 || to >= MAX_STUFF || !kal.planet.stuff[to].IsEZone()) s.b6 = 0xFF;
  }
}

void IFCEditor::Update() {
  // Found first, so the gadgets, keys and pointer all act on this frame's nearest item.
  FindClosestStuff();
  control.NoPlayers = 1;
  for (UBYTE n = 1; n <= 3; ++n) {
    // NoPlayers counts up to the highest computer player set. For example, compValid 0b0100 makes
    // only player 2 a computer and NoPlayers 3.
    kal.players[n].computer = (level.compValid >> n) & 1;
    if (kal.players[n].computer) control.NoPlayers = UBYTE(n + 1);
  }

  gadID = CheckMyGadgetsOnly();
  // Held states count too, so a held button repeats its step each frame it is reported.
  const BBOOL left = (MyGActivate & (MYGA_LEFT | MYGA_LEFT_HELD)) ? 1 : 0;
  const BBOOL right = (MyGActivate & (MYGA_RIGHT | MYGA_RIGHT_HELD)) ? 1 : 0;
  if (gadID >= 0) {
    if (gadID == EDIT_STUFF_EDIT && left) {
      editStuffMode = editStuffMode == E_STUFF_MODE_EDIT ? E_STUFF_MODE_NORMAL : E_STUFF_MODE_EDIT;
      stuffBeingEdited = -1;
    } else if (gadID == EDIT_STUFF_NEW && left) {
      editStuffMode = editStuffMode == E_STUFF_MODE_NEW ? E_STUFF_MODE_NORMAL : E_STUFF_MODE_NEW;
      stuffBeingEdited = -1;
    } else if (gadID == EDIT_STUFF_PLS && left) {
      GoPlanet();
    } else if (gadID == EDIT_VICTORY_FLAGS && left) {
      UBYTE inside;
      const VictoryCondition v = FindVictoryCondition(inside);
      if (inside) kal.planet.victoryFlags = UBYTE(kal.planet.victoryFlags ^ (1u << v));
    } else if (gadID == EDIT_SPECIALIST_TYPES_ALLOWED && left) {
      UBYTE inside;
      const UBYTE c = FindSpecialistClass(inside);
      if (inside) kal.planet.specialistsAllowed = UBYTE(kal.planet.specialistsAllowed ^ (1u << c));
    } else if (gadID == EDIT_SPECIALIST_FUNCTIONS_ALLOWED && left) {
      UBYTE inside, inClass;
      const int a = FindSpecFunctionNumber(inside);
      const UBYTE c = FindSpecialistClass(inClass);
      if (inside) kal.planet.specActionsAllowed[c] = UBYTE(kal.planet.specActionsAllowed[c] ^ (1u << a));
    } else if ((gadID >= EDIT_STUFF_TYPE_UP && gadID <= EDIT_STUFF_SCORE_DOWN) ||
               gadID == EDIT_CREATURE_PLAYER_UP || gadID == EDIT_CREATURE_PLAYER_DOWN) {
      StuffPanel(gadID, left, right);
    } else if ((gadID >= EDIT_VICTORY_GOOP_DOWN && gadID <= EDIT_PREV_COMPUTER_ONE + 5) ||
               gadID == EDIT_CREATURES_UP || gadID == EDIT_CREATURES_DOWN ||
               (gadID >= EDIT_COMP_START_1_DOWN && gadID <= EDIT_SHEPHERD_DOWN) ||
               gadID == EDIT_RESCUED_ON_TURN_UP || gadID == EDIT_RESCUED_ON_TURN_DOWN || gadID == EDIT_LEVEL_GO) {
      VictoryPanel(gadID, left, right);
    } else {
      PlanetPanel(gadID, left, right);
    }
  }

  // While the name is typed, its letters are not taken as editor keys.
  if (!textEntry.IsActive()) Keys();

  const bool ctrl = _lqKeyOn[KEY_LCTRL] || _lqKeyOn[SC_RCTRL];
  if (ctrl && _lqKeyOn[SC_DEL]) {
    // Runs on every frame both keys are held. Each slot is emptied, loses its link (0xFF) and
    // keeps only b5's top three bits.
    for (Stuff& s : kal.planet.stuff) {
      s.type = STUFF_NOTHING;
      s.loc = XY(0, 0);
      s.b5 = UBYTE(s.b5 & 0xE0);
      s.b6 = 0xFF;
      s.b7 = 0;
    }
  }

  Pointer();

  // Rewriting every level takes long: one rewrite for each time the keys go down.
  const bool ctrlA = _lqKeyOn[KEY_LCTRL] && _lqKeyOn[SC_A];
  if (ctrlA && !ctrlAHeld) level.UpdateAllLevels();
  ctrlAHeld = ctrlA ? 1 : 0;

  // Runs last, after deletions and links made in this frame.
  TidyLinks();
}

// Drawing the level editor: the map with its drop sites, boundary points and placed items, the
// panels' values, the item list and the details of the current item, and the flag areas' help.
#include <cstdio>
#include <cstring>

#include "LIBRARY7/DOS/lqscreen.h"
#include "LIBRARY7/GENERAL/lqdisplay.h"
#include "LIBRARY7/GENERAL/lqdraw.h"
#include "LIBRARY7/GENERAL/lqmaths.h"
#include "LIBRARY7/GENERAL/lqsprite.h"
#include "kal/core/control.h"
#include "kal/core/keys.h"
#include "kal/display/font.h"
#include "kal/state/kalgame.h"
#include "kal/display/font.h"
#include "kal/sim/player.h"
#include "kal/world/gridtile.h"
#include "kal/screens/editor.h"
#include "kal/screens/helpers.h"
#include "kal/sim/building.h"
#include "kal/sim/plant.h"
#include "kal/sim/species.h"
#include "kal/world/stuffcheck.h"
#include "newmylib/animbank.h"
#include "newmylib/gadgets.h"

// Names indexed by Stuff::type. DrawDetails shows the entry as the heading of the current item,
// and EditorStuffListText uses it for zone types in the list.
const CBYTE* const stuffTypes[MAX_STUFF_TYPES] = {
    "NOTHING",     "FOREST",    "HERD OF",   "CRATER",    "MINERALS",  "BUILDING",  "GUARD POINT",
    "BIOMASS ZONE", "DINO ZONE", "CRAB ZONE", "FROG ZONE", "BIRD ZONE", "MULE ZONE", "TEMPLE ZONE"};
// Guard point types, indexed by the bits of b6 above the low three. EditorGuardPointTypeName reads
// it only up to STUFF_MAX_GPOINT_TYPE.
const CBYTE* const gPTypes[7] = {"ATTACK", "STAGE", "DEFEND", "BREED", "WORK", "SCORE", "MONOLITH"};
// Help texts for the eight victory flag toggles, one for each 16-pixel column from x 232, chosen
// by VictoryHelp.
const CBYTE* const victCondTypes[8] = {"Summon ethereals", "Cure disease", "Level 1 special case", "Not used",
                                       "Not used",         "Not used",     "Not used",             "Not used"};
// Indexed [specialist class][action], the same layout as the grid of action toggles drawn in Draw,
// with classes as rows and actions as columns; SpecialistFuncHelp picks its text from it.
const CBYTE* const specFuncTxt[4][7] = {
    {"Build", "Wreck", "Raise (not used)", "Lower (not used", "Upgrade", "not used", "not used"},
    {"Collect seeds", "Plant seeds", "Chop trees", "not used", "not used", "not used", "not used"},
    {"Study", "Heal", "not used", "not used", "not used", "not used", "not used"},
    {"Herd", "Kill", "Stun", "Subvert", "not used", "not used", "not used"},
};

namespace {

// One byte per pixel of a 640×480 picture; Draw copies the whole background from b_screen with
// this size.
constexpr ULONG kScreenBytes = 640 * 480;
const CBYTE* const kUnknown = "Unknown";

// Text-table entry e, or "Unknown" when the table has no such entry.
const CBYTE* Entry(SLONG e) { return e >= 0 && e < MAX_STRINGS && strings[e] ? strings[e] : kUnknown; }

// Names sit at fixed offsets in the text table, so species 2 reads strings[155]. An index out of
// range gives "Unknown" rather than a neighbouring entry.
const CBYTE* HerdName(UBYTE species) { return species < NUM_SPECIES ? Entry(153 + species) : kUnknown; }
const CBYTE* BuildingName(UBYTE type) { return type <= STUFF_MAX_BUILDING_TYPE ? Entry(139 + type) : kUnknown; }

// A font without a space sprite is not loaded, so the text is skipped instead of drawn with
// nothing.
void Text(SLONG font, SLONG x, SLONG y, const CBYTE* text) {
  if (font_info[font].SpaceSprite) draw_text(font, x, y, text);
}

// Sixteen bytes hold the decimal form of any 32-bit int with its sign.
void Number(SLONG font, SLONG x, SLONG y, SLONG n) {
  CBYTE t[16];
  std::snprintf(t, sizeof t, "%d", int(n));
  Text(font, x, y, t);
}

void Pixel(SLONG x, SLONG y, UBYTE colour) { LqDrawPixel(x, y, colour); }

// The pixel of a map position: its tile, taken modulo the map's size, on the map picture.
void MapPixel(XY loc, SLONG& x, SLONG& y) {
  // Positions carry eight fractional bits: 0x0305 >> 8 is tile 3 before the mask wraps it onto the
  // map picture.
  x = EDITOR_MAP_X + ((loc.x >> 8) & MAP_MASK);
  y = EDITOR_MAP_Y + ((loc.y >> 8) & MAP_MASK);
}

// Flips between two palette indexes every turn, so marks drawn with it flash: odd turns 240, even
// turns 239.
UBYTE Blink() { return (control.Turn & 1) ? 240 : 239; }

// The picture of element `element` of the first frame of animation `sprite` of the bank.
void DrawElement(MySprite* sprites, SLONG sprite, SLONG element, SLONG x, SLONG y) {
  // A missing bank, a frame without elements or an element past the frame's count draws nothing.
  if (!sprites) return;
  MyFrame* f = sprites[sprite].first.get();
  if (!f || element >= f->numElements) return;
  const MyElement& e = f->firstElement.get()[element];
  if (e.toSprite.get()) LqSpriteDraw(x + e.x, y + e.y, e.toSprite.get());
}

void DrawFrame(MySprite* sprites, SLONG sprite, SLONG frame, SLONG x, SLONG y) {
  // A frame number at or beyond the animation's frame count draws nothing.
  if (!sprites || frame >= sprites[sprite].numFrames) return;
  MyFrame* f = sprites[sprite].first.get();
  if (f) DrawMyFrame(SWORD(x), SWORD(y), f + frame);
}

}  // namespace

// Species below MAX_PSPECIES take their name from pSpecies; the single value FOREST_BY_TERRAIN has
// its own label.
const CBYTE* EditorPlantName(UBYTE species) {
  if (species < MAX_PSPECIES) return pSpecies[species].name;
  return species == FOREST_BY_TERRAIN ? "By terrain" : kUnknown;
}

const CBYTE* EditorGuardPointTypeName(UBYTE type) { return type <= STUFF_MAX_GPOINT_TYPE ? gPTypes[type] : "UNKNOWN"; }

// Returns either a constant string or buffer, so the caller's buffer must outlive the result. A
// guard point's number is the low three bits of b6, so b6 = 0x0B gives "GPoint 3".
const CBYTE* EditorStuffListText(const Stuff& s, CBYTE* buffer, size_t size) {
  switch (s.type) {
    case STUFF_FOREST: return "Forest";
    case STUFF_HERD:
      // Checked before the buffer is written, so a bad species never reaches HerdName's format.
      if (s.Species() >= NUM_SPECIES) return kUnknown;
      std::snprintf(buffer, size, "%ss", HerdName(s.Species()));
      return buffer;
    case STUFF_MINERALS: return "Minerals";
    case STUFF_BUILDING: return BuildingName(s.Species());
    case STUFF_COMP_GPOINT: std::snprintf(buffer, size, "GPoint %d", int(s.b6 & 7)); return buffer;
    default: return s.IsEZone() ? stuffTypes[s.type] : "Nothing";
  }
}

// Size 2 fills a 2×2 square reaching up and left from the tile's pixel. Size 3 fills a 3×3 square
// centred on it. Any other size draws the one pixel.
void IFCEditor::DrawBuilding(XY loc, UBYTE size, UBYTE colour) {
  SLONG x, y;
  MapPixel(loc, x, y);
  Pixel(x, y, colour);
  if (size == 2) {
    Pixel(x, y - 1, colour);
    Pixel(x - 1, y - 1, colour);
    Pixel(x - 1, y, colour);
  } else if (size == 3) {
    for (SLONG dy = -1; dy <= 1; ++dy)
      for (SLONG dx = -1; dx <= 1; ++dx) Pixel(x + dx, y + dy, colour);
  }
}

// Each of the two boundary points gets a three-pixel L. The first opens right and down, the second
// left and up.
void IFCEditor::DrawLimits() {
  const UBYTE c = colour_lookup[1];
  for (SLONG i = 0; i < 2; ++i) {
    SLONG x, y;
    MapPixel(kal.planet.boundaries[i], x, y);
    // The first point marks a top-left corner, the second a bottom-right one.
    const SLONG d = i == 0 ? 2 : -2;
    LqDrawLine(x, y, x + d, y, c);
    LqDrawLine(x, y, x, y + d, c);
  }
}

// Font 1's colours are changed for the labels and put back at the end, so later font-1 text keeps
// its own. Each site gets a blinking cross on the map and its tile coordinates in a list, 8 pixels
// per row from y 284.
void IFCEditor::DrawDropSites() {
  Text(1, 416, 276, "Drop Sites");
  const ULONG pen = font_info[1].PenColour, outline = font_info[1].OutlineColour;
  font_info[1].PenColour = 32;
  font_info[1].OutlineColour = 15;
  for (SLONG n = 0; n < MAX_DROPSITES; ++n) {
    const XY d = kal.planet.dropSites[n];
    const SLONG tx = (d.x >> 8) & MAP_MASK, ty = (d.y >> 8) & MAP_MASK;
    const SLONG x = EDITOR_MAP_X + tx, y = EDITOR_MAP_Y + ty;
    LqDrawLine(x - 2, y, x + 2, y, Blink());
    LqDrawLine(x, y - 2, x, y + 2, Blink());
    // Site n gets n dots 2 pixels apart under its cross, to tell the sites apart. Site 0 has none;
    // site 2 has dots at x-2 and x.
    for (SLONG k = 0; k < n; ++k) Pixel(x - 2 + 2 * k, y + 4, Blink());
    CBYTE t[16];
    std::snprintf(t, sizeof t, "%d,%d", int(tx), int(ty));
    Text(1, 416, 284 + 8 * n, t);
  }
  font_info[1].PenColour = pen;
  font_info[1].OutlineColour = outline;
}

void IFCEditor::DrawKeyboardHelp() {
  // Drawn in font 0 from y 360, one line every 8 pixels.
  static const CBYTE* const lines[] = {
      "L: Load Level",     "S: Save Level",         "+: Next Level",       "-: Prev Level",
      "F: Add New Forest", "DEL: Delete stuff",     "RET: Generate Level", "1-8: Place Dropsite",
      "N: Place North pole", "Z: Toggle Zone info", "C: Toggle Conquest-Custom", "H: Place Herd",
      "M: Place Minerals"};
  Text(1, 384, 352, "Keyboard");
  SLONG y = 360;
  for (const CBYTE* l : lines) {
    Text(0, 384, y, l);
    y += 8;
  }
}

// Every slot, empty ones included, gets a line in the list; its mark on the map depends on its
// type.
void IFCEditor::DrawStuff() {
  const Stuff* stuff = kal.planet.stuff;
  for (SLONG i = 0; i < MAX_STUFF; ++i) {
    const Stuff& s = stuff[i];
    SLONG x, y;
    MapPixel(s.loc, x, y);
    switch (s.type) {
      case STUFF_FOREST:
        LqDrawLine(x, y - 1, x - 1, y + 1, Blink());
        LqDrawLine(x, y - 1, x + 1, y + 1, Blink());
        LqDrawLine(x - 1, y + 1, x + 1, y + 1, Blink());
        break;
      case STUFF_HERD: {
        const UBYTE sp = s.Species();
        // The letter comes from the species' dominant gene indexing "DCFBM". A species or gene out
        // of range shows '?'.
        const UBYTE base = sp < NUM_SPECIES ? genes[sp].dominant : UBYTE(MAX_CRB);
        const CBYTE letter[2] = {base < MAX_CRB ? "DCFBM"[base] : '?', 0};
        Text(0, x - 2, y - 3, letter);
        break;
      }
      case STUFF_MINERALS:
        LqDrawLine(x - 2, y - 2, x + 2, y - 2, Blink());
        LqDrawLine(x - 2, y + 2, x + 2, y + 2, Blink());
        LqDrawLine(x - 2, y - 2, x - 2, y + 2, Blink());
        LqDrawLine(x + 2, y - 2, x + 2, y + 2, Blink());
        break;
      case STUFF_BUILDING: {
        const UBYTE type = s.Species();
        // The footprint size comes from foundationSizes. The colour steps 16 per owner, with the
        // owner masked to 0–3, so owner 2 gives 224.
        DrawBuilding(s.loc, type < MAX_BUILDINGTYPES ? foundationSizes[type] : 1,
                     UBYTE(192 + 16 * (s.BuildingOwner() & 3)));
        break;
      }
      case STUFF_COMP_GPOINT: Number(0, x, y, s.b6 & 7); break;
      default:
        // Only zone types are drawn from here on. With zone info off they show "EZ"; with it on, a
        // circle of radius b7 and an arrow to the linked zone.
        if (!s.IsEZone()) break;
        if (!drawZoneInfo) {
          Text(0, x, y, "EZ");
          break;
        }
        LqDrawCircleOutline(x, y, s.b7, colour_lookup[1]);
        {
          const SBYTE to = EzLinkTo(s);
          // The link is followed only to another in-range slot that is itself a zone. Self-links
          // and links to other slots draw no arrow.
          if (to < 0 || to >= MAX_STUFF || to == i || !stuff[to].IsEZone()) break;
          SLONG lx, ly;
          MapPixel(stuff[to].loc, lx, ly);
          LqDrawLine(x, y, lx, ly, colour_lookup[1]);
          // The circle has 2048 steps (hence the 2047 mask); a+512 is a quarter turn on, read as
          // cosine. The two 8-pixel strokes sit ±768 steps (135°) from the line's direction,
          // forming the arrowhead at the target.
          const SLONG dir = LqArcTan(lx - x, ly - y);
          for (const SLONG side : {768, -768}) {
            const SLONG a = (dir + side) & 2047;
            const SLONG ex = lx + ((8 * _lqSinTable[a]) >> 16), ey = ly - ((8 * _lqSinTable[a + 512]) >> 16);
            LqDrawLine(lx, ly, ex, ey, colour_lookup[1]);
          }
        }
        break;
    }
    CBYTE buffer[40];
    // The list has two columns of 32 rows, 6 pixels apart. Slot 40 lands at x 590, y 272 + 6·8 =
    // 320.
    const SLONG lx = i < 32 ? 540 : 590, ly = 272 + 6 * (i % 32);
    Text(0, lx, ly, EditorStuffListText(s, buffer, sizeof buffer));
    // The selected slot gets a ">" in the list and a blinking diamond of radius 4 around its map
    // position.
    if (i == closestStuff) {
      Text(0, lx - 8, ly, ">");
      for (SLONG k = 0; k < 4; ++k) {
        Pixel(x - 4 + k, y - k, Blink());
        Pixel(x + k, y - 4 + k, Blink());
        Pixel(x + 4 - k, y + k, Blink());
        Pixel(x - k, y + 4 - k, Blink());
      }
    }
  }
  if (const Stuff* d = DetailStuff()) DrawDetails(*d);
}

// Up to four value rows sit under the heading; a row left null is skipped. Each number has its own
// buffer, so every row's text outlives the switch.
void IFCEditor::DrawDetails(const Stuff& s) {
  Text(1, 416, 149, s.type < MAX_STUFF_TYPES ? stuffTypes[s.type] : kUnknown);
  CBYTE t[48];
  const CBYTE* rows[4] = {nullptr, nullptr, nullptr, nullptr};
  CBYTE numbers[4][48] = {};
  auto num = [&](SLONG row, SLONG n) {
    std::snprintf(numbers[row], sizeof numbers[row], "%d", int(n));
    rows[row] = numbers[row];
  };
  switch (s.type) {
    case STUFF_FOREST:
      std::snprintf(t, sizeof t, "(%d)%s", int(s.Species()), EditorPlantName(s.Species()));
      rows[0] = t;
      num(1, s.b7);
      break;
    case STUFF_HERD:
      rows[0] = HerdName(s.Species());
      num(1, s.b7);
      num(2, s.b6);
      // Owner 4 shows "INDIE", owners 0–3 their number, any higher value "Unknown".
      if (s.HerdOwner() == 4)
        rows[3] = "INDIE";
      else if (s.HerdOwner() < 4)
        num(3, s.HerdOwner());
      else
        rows[3] = kUnknown;
      break;
    case STUFF_BUILDING:
      rows[0] = BuildingName(s.Species());
      num(1, s.BuildingStage());
      num(2, s.b7);
      num(3, s.BuildingOwner());
      break;
    case STUFF_COMP_GPOINT:
      num(0, s.Species());
      // b6 packs the guard point's number in its low three bits and its type above them. b6 = 0x13
      // gives number 3 and type 2, "DEFEND".
      num(1, s.b6 & 7);
      rows[2] = EditorGuardPointTypeName(UBYTE(s.b6 >> 3));
      break;
    default:
      if (!s.IsEZone()) break;
      // b7 is also the radius of the zone circle drawn by DrawStuff.
      num(0, s.b5);
      num(1, s.b7);
      break;
  }
  for (SLONG r = 0; r < 4; ++r) {
    if (!rows[r]) continue;
    Text(1, 416, 165 + 16 * r, rows[r]);
    // The mark beside a value: the control row that changes it.
    if (bank.sprites) LqSpriteDraw(479, 165 + 16 * r, &bank.sprites[10 + r]);
  }
}

// Each pair is a panel row's y and its value. The left column is drawn at x 52, the middle one at
// x 236.
void IFCEditor::DrawValues() {
  const Planet& p = kal.planet;
  Text(1, 52, 21, p.name);  // the name is kept terminated within its field by the text entry
  const SLONG left[][2] = {{37, p.planetClass}, {53, p.orbit},      {69, p.gravity},   {101, p.solarEnergy},
                           {117, p.meanTemp},  {133, p.seaLevel},  {181, SLONG(p.payment)}, {197, p.seed},
                           {213, p.startAlt},  {229, p.scaler},    {293, p.biomass},  {309, p.initialBad},
                           {357, p.etherealVisit}, {373, p.etherealBonusMono}, {389, p.etherealBadLimit}};
  for (const auto& v : left) Number(1, 52, v[0], v[1]);
  Text(1, 52, 421, level.levelName);
  for (SLONG n = 0; n < NO_PLAYERS; ++n)
    Text(0, 384, 240 + 8 * n, kal.players[n].computer ? "Computer" : "Human");
  const SLONG mid[][2] = {{37, p.victoryGoop},
                          {53, p.victoryEnemyBuildings},
                          {69, p.victoryEPoints},
                          {85, SLONG(p.rescuedOnTurn)},
                          {101, p.victoryCreatures}};
  for (const auto& v : mid) Number(1, 236, v[0], v[1]);
  for (SLONG n = 1; n <= 3; ++n) {
    CBYTE t[32];
    // Bit n of compValid (n from 1 to 3) marks computer player n valid. compValid 0b0100 leaves
    // players 1 and 3 "invalid". The start turn is shown multiplied by 100.
    std::snprintf(t, sizeof t, "%3d   %s", int(level.compPlayers[n - 1]),
                  (level.compValid >> n) & 1 ? "" : "invalid");
    Text(1, 236, 309 + 16 * (n - 1), t);
    Number(1, 236, 373 + 16 * (n - 1), SLONG(p.computerStartOnTurn[n - 1]) * 100);
  }
}

// Keeps the current graphics window and opens it to the whole screen; the destructor restores it.
// Draw's panels are therefore not clipped, and the window comes back whichever way Draw returns.
WholeScreenWindow::WholeScreenWindow()
    : x_(_lqDisplay.GraphicsWindowX), y_(_lqDisplay.GraphicsWindowY), w_(_lqDisplay.GraphicsWindowWidth),
      h_(_lqDisplay.GraphicsWindowHeight) {
  LqScreenSetGraphicsWindow(0, 0, ULONG(_lqDisplay.GraphicsScreenWidth), ULONG(_lqDisplay.GraphicsScreenHeight));
}

WholeScreenWindow::~WholeScreenWindow() { LqScreenSetGraphicsWindow(x_, y_, ULONG(w_), ULONG(h_)); }

// The background is copied first, then the map, marks, toggles and gadgets, and the values last so
// they sit on top. fullCopyToVRAM marks the whole frame for copying. Without a screen buffer
// nothing is drawn.
void IFCEditor::Draw() {
  if (!_lqDisplay.WScreen) return;
  const WholeScreenWindow window;
  if (b_screen) std::memcpy(_lqDisplay.WScreen, b_screen, kScreenBytes);
  map.Draw();
  DrawLimits();
  DrawDropSites();
  DrawStuff();
  DrawKeyboardHelp();
  if (circularWarning) Text(1, 500, 200, "LINK LOOP");
  const Planet& p = kal.planet;
  // Each victory flag bit picks element 0 when set and 1 when clear, drawn 16 pixels apart from x
  // 232.
  for (SLONG i = 0; i < 8; ++i) DrawElement(bank.spr, 5, (p.victoryFlags >> i) & 1 ? 0 : 1, 232 + 16 * i, 16);
  for (SLONG c = 0; c < 4; ++c) {
    // specActionsAllowed[c] holds one bit per action of class c; a set bit shows frame 0.
    for (SLONG a = 0; a < 7; ++a)
      DrawFrame(bank.spr, 5, (p.specActionsAllowed[c] >> a) & 1 ? 0 : 1, 248 + 16 * a, 224 + 16 * c);
    DrawFrame(bank.spr, 21 + c, (p.specialistsAllowed >> c) & 1 ? 0 : 1, 200, 224 + 16 * c);
  }
  DrawAllMyGadgets();
  // Drawn after the gadgets so the counts are not covered by them.
  for (SLONG c = 0; c < 4; ++c) Number(1, 236, 149 + 16 * c, p.specsWantedInTeam[c]);
  if (bank.sprites) {
    // Sprites 22 and 33 are always drawn; 21 or 32 goes over them to mark the active mode.
    LqSpriteDraw(540, 20, &bank.sprites[22]);
    LqSpriteDraw(540, 36, &bank.sprites[33]);
    if (editStuffMode == E_STUFF_MODE_EDIT) LqSpriteDraw(540, 20, &bank.sprites[21]);
    if (editStuffMode == E_STUFF_MODE_NEW) LqSpriteDraw(540, 36, &bank.sprites[32]);
  }
  DrawValues();
  fullCopyToVRAM = 1;
}

// ---- help of the flag areas -------------------------------------------------------------------

void IFCEditor::VictoryHelp(MyGadget* g) {
  // Over the whole flag area, its edge column and row too (the toggle itself wants the pointer
  // strictly inside); a pointer gone past either side since the gadget was hit shows nothing.
  const SLONG x = _lqDisplay.MMouseX;
  // Each 16-pixel column picks a text: x 270 gives (270 − 232) / 16 = 2, "Level 1 special case".
  if (x >= 232 && x < 232 + 16 * 8) HelpDraw::GenericHelpDraw(g, victCondTypes[(x - 232) / 16]);
}

void IFCEditor::SpecialistTypeHelp(MyGadget* g) {
  UBYTE inside;
  const UBYTE c = ifcEditor.FindSpecialistClass(inside);
  // Class c reads text entry 128 + c, and only while the pointer is inside a class row.
  if (inside) HelpDraw::GenericHelpDraw(g, Entry(128 + c));
}

void IFCEditor::SpecialistFuncHelp(MyGadget* g) {
  UBYTE inside, inClass;
  const int a = ifcEditor.FindSpecFunctionNumber(inside);
  const UBYTE c = ifcEditor.FindSpecialistClass(inClass);
  // Both indexes are checked against the table's 4×7 size before reading it.
  if (inside && c < 4 && a < 7) HelpDraw::GenericHelpDraw(g, specFuncTxt[c][a]);
}

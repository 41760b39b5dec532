// The computer developer screen: its gadgets and keys, placing level items with the Space key,
// and the overlays that show what the computer players think.
#include "kal/ceditor/compdev.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "LIBRARY7/DOS/lqkeyboard.h"
#include "LIBRARY7/DOS/lqscreen.h"
#include "LIBRARY7/GENERAL/lqdisplay.h"
#include "kal/ceditor/compeditor.h"
#include "kal/ceditor/overlay.h"
#include "kal/computer/compscans.h"
#include "kal/computer/computer.h"
#include "kal/core/config.h"
#include "kal/core/control.h"
#include "kal/core/keys.h"
#include "kal/display/font.h"
#include "kal/display/assets.h"
#include "kal/state/kalgame.h"
#include "kal/display/engine.h"
#include "kal/display/font.h"
#include "kal/display/mapdisplay.h"
#include "kal/display/refresh.h"
#include "kal/screens/editor.h"
#include "kal/screens/helpers.h"
#include "kal/screens/options.h"
#include "kal/screens/planetside.h"
#include "kal/sim/building.h"
#include "kal/sim/creature.h"
#include "kal/sim/plant.h"
#include "kal/sim/player.h"
#include "kal/sim/plspec.h"
#include "kal/world/gridtile.h"
#include "newmylib/animbank.h"
#include "newmylib/gadgets.h"
#include "render/trig.h"

// Building names, indexed by a building item's b5. DrawItems shows "?" for an index of 14 or more
// instead of reading past the table.
const char* const stuffBuildings[14] = {
    "GENELAB(TM)", "TURRET",          "SAWMILL",         "POWER STATION", "FARM",       "LAUNCHER", "SOLAR PANEL",
    "ETHEREAL TEMPLE", "WIND TURBINE", "NUCLEAR REACTOR", "OPERATIONS",  "MINE", "SHIELD GENERATOR", "GOOP VAT"};
// Herd creature names, indexed by a herd item's Species(). DrawItems checks the index against 25
// before it reads an entry.
const char* const stuffCreatures[25] = {
    "DINO",       "CRAB",       "FROG",       "BIRD",       "MULE",       "DINOCRAB",   "DINOFROG",
    "DINOBIRD",   "DINOMULE",   "CRABBOFROG", "CRABBOBIRD", "CRABBOMULE", "FROGGOBIRD", "FROGGOMULE",
    "BIRDDOMULE", "CRABBOSAUR", "FROGGOSAUR", "FROGGOCRAB", "BIRDDOSAUR", "BIRDDOCRAB", "BIRDDOFROG",
    "MULEOSAUR",  "MULEOCRAB",  "MULEOFROG",  "MULEOBIRD"};
// Eight unit steps around a point. DrawLargeOverlay multiplies each by 75 to place forestDir[i] of
// a base's awareness 75 pixels out from the base centre, so entry i of this table places entry i
// of that array.
const XY sectorDirs[8] = {{1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}};

// The arrows share two pictures and the flags one, so the screen captions them itself: each arrow
// row is named right of its UP arrow, each flag box carries a tag that the legend below explains.
const CompCaption compCaptions[COMP_GADGETS] = {
    {COMP_RANGE_DOWN, nullptr, "SCAN RANGE"},
    {COMP_RANGE_UP, nullptr, "SCAN RANGE"},
    {COMP_PLAYER_DOWN, nullptr, "PLAYER"},
    {COMP_PLAYER_UP, nullptr, "PLAYER"},
    {COMP_POWER_DOWN, nullptr, "SPECIES / SCORE"},
    {COMP_POWER_UP, nullptr, "SPECIES / SCORE"},
    {COMP_FLAGS_1, "1", "GO TO BASE"},
    {COMP_FLAGS_1 + 1, "2", "GO TO LEVEL DROP"},
    {COMP_FLAGS_1 + 2, "3", "GO TO PLAYER DROP"},
    {COMP_FLAGS_1 + 3, "4", "POWER RANGES"},
    {COMP_FLAGS_1 + 4, "5", "ITEM LABELS"},
    {COMP_FLAGS_1 + 5, "6", "BUILDING BASES"},
    {COMP_FLAGS_1 + 6, "7", "FULL SCREEN MAP"},
    {COMP_FLAGS_8, "8", "BACK"},
    {SLICE_FLAGS_1, "0", "GO TO BASE 0"},
    {SLICE_FLAGS_1 + 1, "1", "GO TO BASE 1"},
    {SLICE_FLAGS_1 + 2, "2", "GO TO BASE 2"},
    {SLICE_FLAGS_1 + 3, "3", "GO TO BASE 3"},
    {SLICE_FLAGS_1 + 4, "4", "GO TO BASE 4"},
    {SLICE_FLAGS_1 + 5, "5", "GO TO BASE 5"},
    {SLICE_FLAGS_7, "N", "GO TO NEW BASE"},
    {SLICE_FLAGS_8, "S", "SLICE BIT 7"},
    {COMP_STUFF_TYPE_UP, nullptr, "ITEM TYPE"},
    {COMP_STUFF_TYPE_DOWN, nullptr, "ITEM TYPE"},
    {COMP_POINT_TYPE_UP, nullptr, "STAGE / GUARD TYPE"},
    {COMP_POINT_TYPE_DOWN, nullptr, "STAGE / GUARD TYPE"},
    {COMP_STUFF_NUM_UP, nullptr, "BUILD POINTS"},
    {COMP_STUFF_NUM_DOWN, nullptr, "BUILD POINTS"},
};

namespace {

// Overlay sprites of the planet-side bank.
enum : UBYTE { GLSPR_ZONEDOT = 3, GLSPR_POWERDOT = 5, GLSPR_BUILDOK = 6, GLSPR_TGT = 9 };
// Cheat numbers passed to Computer::PA_Cheat by three of the keys in Key(); only these three are
// used on this screen.
enum : UBYTE { CHEAT_MORE_GOOP = 0, CHEAT_BPELLETS = 7, CHEAT_UPTECH = 10 };

// Gadget flag sets. kArrowBoth adds MYG_RIGHT, which the stuff-type, power and point-type pairs
// use; Gadget() reads the right button only for power. kRepeat adds the two tracking flags and is
// given only to the build-points pair.
constexpr ULONG kArrow = MYG_HR | MYG_FRAME | MYG_LEFT;
constexpr ULONG kArrowBoth = kArrow | MYG_RIGHT;
constexpr ULONG kRepeat = MYG_HR | MYG_TRACK_INSIDE | MYG_TRACK | MYG_FRAME | MYG_LEFT;

// Every gadget of this screen is built from one image of the bank that PlugIn loads.
MyGadget Button(ULONG flags, SWORD x, SWORD y, SWORD id, UBYTE image) { return MyGadgetFromImage(flags, x, y, id, image); }

// Lays out the screen's gadgets into out[]: six arrow pairs, seven flag boxes in a row, flag 8
// alone below them, then eight slice flags. It writes 28 entries, then a zeroed entry that ends
// the list.
struct Tables {
  explicit Tables(MyGadget* out) {
    SLONG n = 0;
    // The power pair also takes the right button, which steps by ten.
    const struct { SWORD down, up, y; ULONG flags; } pairs[] = {
        {COMP_RANGE_DOWN, COMP_RANGE_UP, 32, kArrow},           {COMP_PLAYER_DOWN, COMP_PLAYER_UP, 48, kArrow},
        {COMP_STUFF_TYPE_DOWN, COMP_STUFF_TYPE_UP, 64, kArrowBoth}, {COMP_POWER_DOWN, COMP_POWER_UP, 80, kArrowBoth},
        {COMP_POINT_TYPE_DOWN, COMP_POINT_TYPE_UP, 96, kArrowBoth}, {COMP_STUFF_NUM_DOWN, COMP_STUFF_NUM_UP, 112, kRepeat}};
    // Each pair puts its DOWN arrow at x 32 and its UP arrow at x 144. DrawCaptions recognises a
    // row's UP arrow by that x of 144, so moving it also changes where the captions go.
    for (const auto& p : pairs) {
      out[n++] = Button(p.flags, 32, p.y, p.down, COMPSPR_DOWN);
      out[n++] = Button(p.flags, 144, p.y, p.up, COMPSPR_UP);
    }
    // Flags 1 to 7 sit 16 pixels apart at y 128: flag 1 at x 48, flag 7 at 48 + 16 * 6 = 144.
    for (SWORD i = 0; i < 7; ++i) out[n++] = Button(kArrow, SWORD(48 + 16 * i), 128, SWORD(COMP_FLAGS_1 + i), COMPSPR_FLAG);
    out[n++] = Button(kArrow, 48, 144, COMP_FLAGS_8, COMPSPR_FLAG);
    for (SWORD i = 0; i < 8; ++i) out[n++] = Button(kArrow, SWORD(48 + 16 * i), 160, SWORD(SLICE_FLAGS_1 + i), COMPSPR_FLAG);
    // The terminator has flags 0. DrawCaptions skips entries with flags 0 when it looks up a
    // gadget by id.
    out[n] = MyGadget{};
  }
};

// Clamped so that loops which index computers[] and kal.buildings[] by player number stay inside
// the pools, even when control.NoPlayers is out of range.
SLONG NumPlayers() { return std::clamp<SLONG>(control.NoPlayers, 0, NO_PLAYERS); }

// A building slot by its flat index (player times 64 plus slot); null outside the pool.
Building* BuildingAt(SLONG flat) {
  // Example: flat = 2 * MAX_BUILDINGS + 5 gives player 2, slot 5. A negative index, or one past
  // the last player's pool, gives null.
  if (flat < 0 || flat >= NO_PLAYERS * MAX_BUILDINGS) return nullptr;
  return &kal.buildings[flat / MAX_BUILDINGS][flat % MAX_BUILDINGS];
}

// Text drawn with the graphics and text windows on the map area, at map-area coordinates, with
// its cells marked so that the next frame restores the ground under it.
class MapArea {
 public:
  // While one of these exists, the graphics and text windows cover only the map area right of
  // mapDisplay.leftEdge. Coordinates from mapxy_to_screenxy are therefore drawn relative to that
  // area. The destructor restores the full 640x480 windows when the helper's scope ends.
  MapArea() {
    LqScreenSetGraphicsWindow(mapDisplay.leftEdge, 0, ULONG(640 - mapDisplay.leftEdge), 480);
    SetTxtWindow(mapDisplay.leftEdge, 0, 640 - mapDisplay.leftEdge, 480);
  }
  ~MapArea() {
    LqScreenSetGraphicsWindow(0, 0, 640, 480);
    SetTxtWindow(0, 0, 640, 480);
  }
  // Not copyable, so each narrowing of the windows is undone exactly once.
  MapArea(const MapArea&) = delete;
  MapArea& operator=(const MapArea&) = delete;
};

// Where a map position shows in the map area; false when it is off the view.
bool OnScreen(XY loc, SLONG& sx, SLONG& sy) {
  // sx and sy come back in map-area coordinates, which is why the draw helpers open a MapArea
  // before they draw at them.
  mapxy_to_screenxy(&sx, &sy, loc.x, loc.y);
  return mapDisplay.IsOnScreen(SWORD(sx), SWORD(sy));
}

// Text at (x, y) of the current window with its cells marked for the refresh.
void Text(SLONG font, SLONG x, SLONG y, const char* text) {
  // Read before drawing. Refresh zones are in whole-screen coordinates, so the window's left edge
  // is added to x; inside a MapArea that edge is mapDisplay.leftEdge.
  const SLONG originX = _lqDisplay.GraphicsWindowX;
  draw_text(font, x, y, text);
  const FontInfo& f = font_info[font];
  // A font without a space sprite gives no line height, so no refresh zone is marked for it.
  if (!f.SpaceSprite) return;
  SLONG lines = 1;
  // One line plus one per newline. "A\nB" counts 2 lines, so the zone is 2 * (SHeight + 2) pixels
  // high and one pixel wider than the text.
  for (const char* c = text; *c; ++c) lines += *c == '\n';
  SetRefreshZones(originX + x, y, FontStringWidth(const_cast<FontInfo*>(&f), text) + 1,
                  lines * (f.SpaceSprite->SHeight + 2), 3);
}

// Formats into a 160-byte buffer, so snprintf cuts longer text, then draws and marks it through
// Text.
template <class... A>
void Printf(SLONG font, SLONG x, SLONG y, const char* fmt, A... args) {
  char text[160];
  std::snprintf(text, sizeof text, fmt, args...);
  Text(font, x, y, text);
}

// A label at a map position (moved dy pixels down), when that position is on the view.
template <class... A>
void MapLabel(XY loc, SLONG dy, SLONG font, const char* fmt, A... args) {
  // Nothing is drawn when the position is off the view. dy lets several labels on one thing stack
  // below one another.
  SLONG sx, sy;
  if (!OnScreen(loc, sx, sy)) return;
  char text[160];
  std::snprintf(text, sizeof text, fmt, args...);
  // Opened after the position is checked, so the windows change only for labels that are actually
  // drawn.
  MapArea area;
  Text(font, sx, sy + dy, text);
}

// The marker of player p at a map position.
void Marker(XY loc, UBYTE p, SLONG dy = 0) {
  // The target sprite is drawn with frame p, one frame per player.
  SLONG sx, sy;
  if (!OnScreen(loc, sx, sy)) return;
  MapArea area;
  DrawOverlayFrame(GLSPR_TGT, SWORD(sx), SWORD(sy + dy), p);
}

// A row of the overlay sprite every spacing map units from one point to the other. Nothing is
// drawn when the overlay bank has no such sprite.
void Line(XY from, XY to, ULONG spacing, UBYTE sprite) {
  MySprite* s = OverlaySprite(sprite);
  if (!s) return;
  MapArea area;
  mapDisplay.ProjectLine(from, to, spacing, s);
}

// A ring of the overlay sprite at radius range around a point, skipped when the sprite is missing.
void Circle(XY at, ULONG range, UBYTE sprite) {
  MySprite* s = OverlaySprite(sprite);
  if (!s) return;
  MapArea area;
  mapDisplay.ProjectCircle(at, range, 6, s);
}

// The foundation a building of that size would take at loc, as translucent tiles.
void Foundation(XY loc, UBYTE size, UBYTE colour) {
  // Only sizes 1 to 3 are drawn. The upper-left tile comes from the foundation site the given size
  // snaps loc to.
  if (size < 1 || size > 3) return;
  const XY first = loc.FoundationSiteAt(size).FoundationUpperLeft(size);
  // Points the drawing vectors at the map-area part of the screen for the glass tiles, then points
  // them back at the whole screen afterwards.
  setup_vecs(_lqDisplay.WScreen + mapDisplay.leftEdge, nullptr, _lqDisplay.GraphicsScreenWidth,
             _lqDisplay.GraphicsScreenWidth - mapDisplay.leftEdge, _lqDisplay.GraphicsScreenHeight);
  // Tiles step 256 map units, the unit that the location labels strip with >> 8. Size 2 draws four
  // tiles: first, +256 in x, +256 in y, and +256 in both.
  for (SWORD j = 0; j < size; ++j)
    for (SWORD i = 0; i < size; ++i) mapDisplay.DrawGlassTile(first + XY(SWORD(256 * i), SWORD(256 * j)), colour, 1);
  setup_vecs(_lqDisplay.WScreen, nullptr, _lqDisplay.GraphicsScreenWidth, _lqDisplay.GraphicsScreenWidth,
             _lqDisplay.GraphicsScreenHeight);
}

// Writes the same explored value into every grid tile. Key() uses this to reveal the whole map or
// to clear it when leaving for the editor.
void SetExplored(UBYTE value) {
  for (auto& row : kal.grid)
    for (GridTile& t : row) t.explored = value;
}

// Shows the work screen with the game's own swap when _mouseDebug is set, otherwise with the
// library's swap. The computer opponent reaches it through computerShowWorkScreen.
void SwapNow() {
  if (_mouseDebug)
    SwapScreensKal();
  else
    LqScreenSwap();
}

}  // namespace

// One slot more than the gadget count, for the zeroed entry that ends the list.
MyGadget ifcComp_gads[COMP_GADGETS + 1];
namespace {
// Defined after ifcComp_gads, so its constructor fills the array during static initialisation,
// before any PlugIn prepares the gadgets.
const Tables kTables(ifcComp_gads);
}

// The computer opponent shows the work screen through this screen's own way of showing it.
void InstallComputerScreenHooks() { computerShowWorkScreen = SwapNow; }

IFCComputer ifcComputer;

// The screen works on the shared gadget array that kTables filled.
IFCComputer::IFCComputer() : IFCBase("computer", 0), gad(ifcComp_gads) {}

// Marks each number already held by this player's guard-point items (player in the low three bits
// of b6, number in b5), then gives the lowest free number from 4 upward. Example: if the player's
// items hold 4 and 5, it returns 6; it returns -1 when every number is taken.
SBYTE IFCComputer::FirstFreeGuardPoint(UBYTE player) const {
  BBOOL used[COMP_GUARD_POINTS] = {};
  for (const Stuff& s : kal.planet.stuff)
    if (s.type == STUFF_COMP_GPOINT && (s.b6 & 7) == player && s.b5 < COMP_GUARD_POINTS) used[s.b5] = 1;
  for (SBYTE n = 4; n < SBYTE(COMP_GUARD_POINTS); ++n)
    if (!used[n]) return n;
  return -1;
}

// Types past MAX_BUILDINGTYPES and stages past 2 are refused. Mine, operations and goop vat are
// allowed only at stage 0, so (BCID_MINE, 1) gives 0.
BBOOL IFCComputer::BuildingAllowed(UBYTE type, UBYTE stage) {
  if (type >= MAX_BUILDINGTYPES || stage > 2) return 0;
  if ((type == BCID_MINE || type == BCID_OPERATIONS || type == BCID_GOOPVAT) && stage > 0) return 0;
  return 1;
}

// Loads the screen's bank and prepares the gadgets from its sprites before making them the active
// list. It then records the screen to go back to, clears the refresh marks, blanks the panel strip
// and forces a full redraw.
void IFCComputer::PlugIn() {
  config.CDToSegment(CFI_DATA);
  bank.Load("data\\ifeditor.anb");
  PrepMyGadgets(gad, bank.sprites, bank.spr);
  MyGadgets = gad;
  // The screen to go back to; the options screen and the personality editor are visits from here.
  IFCBase* from = pullOut ? pullOut : currentIFC;
  // Visits to the options screen or the personality editor, and a re-entry to this screen, keep
  // the earlier saveIFC, so BACK still returns to the screen that first opened this one.
  if (from && from != this && from != static_cast<IFCBase*>(&ifcOptions) && from != &ifcCompEditor)
    saveIFC = from;
  currentIFC = this;
  std::memset(refresh_HR, 0, sizeof refresh_HR);
  drawCenters = 1;
  // The panel strip is the screen's own, whatever screen left its picture in the background.
  if (b_screen && !mapDisplay.IsFullScreen())
    for (SLONG y = 0; y < 480; ++y) std::memset(b_screen + y * 640, 0, mapDisplay.leftEdge);
  mapDisplay.ForceRedraw();
  fullCopyToVRAM = 1;
}

// The gadgets were prepared from the bank's sprites and are freed before the bank itself.
void IFCComputer::PullOut() {
  LqScreenClear(0);
  SwapNow();
  FreeMyGadgets(gad);
  MyGadgets = nullptr;
  // currentIFC is cleared only while it still names this screen, so a screen that has already
  // taken over is left in place.
  if (currentIFC == this) currentIFC = nullptr;
  bank.Free();
  paletteSet = 0;
  mapDisplay.ResetForPullOut();
}

// Each frame runs, in order: scroll, one gadget click (ids outside the gadget range are ignored),
// the Space placement, then the key of this frame.
void IFCComputer::Update() {
  mapDisplay.ScrollHandler();
  gadID = CheckMyGadgetsOnly();
  if (gadID >= 0 && gadID < COMP_GADGETS) Gadget(gadID);
  PlaceWithSpace();
  Key(_lqInkey);
}

// cPlayer & 3 keeps the computer and player index in 0 to 3. A gadget counts as pressed by a
// button whether that button was clicked or is held.
void IFCComputer::Gadget(SWORD id) {
  Computer& c = computers[cPlayer & 3];
  const BBOOL left = (MyGActivate & (MYGA_LEFT_HELD | MYGA_LEFT)) != 0;
  const BBOOL right = (MyGActivate & (MYGA_RIGHT_HELD | MYGA_RIGHT)) != 0;
  Player& pl = kal.players[cPlayer & 3];
  switch (id) {
    // Steps of 256, floored at 0. For example 300 goes to 44 and 200 goes to 0.
    case COMP_RANGE_DOWN: c.compDebug.scanRange = c.compDebug.scanRange > 256 ? c.compDebug.scanRange - 256 : 0; break;
    case COMP_RANGE_UP: c.compDebug.scanRange += 256; break;
    case COMP_PLAYER_DOWN: if (cPlayer > 0) --cPlayer; break;
    case COMP_PLAYER_UP: if (cPlayer < 3) ++cPlayer; break;
    case COMP_STUFF_TYPE_DOWN:
    case COMP_STUFF_TYPE_UP:
      if (!left) break;
      // b5 means something different for each item type, so it restarts at 0 when the type
      // changes.
      if (id == COMP_STUFF_TYPE_DOWN && stuff.type > 0) --stuff.type;
      if (id == COMP_STUFF_TYPE_UP && stuff.type < MAX_STUFF_TYPES - 1) ++stuff.type;
      stuff.b5 = 0;
      break;
    case COMP_POWER_DOWN:
      // The left button steps by 1 and the right by 10, floored at 0: 7 goes to 0 with the right
      // button.
      if (left && stuff.b5 > 0) --stuff.b5;
      else if (right) stuff.b5 = stuff.b5 > 10 ? UBYTE(stuff.b5 - 10) : 0;
      break;
    case COMP_POWER_UP:
      if (left) {
        // The highest b5 for each type: forest 11, herd 24, building 13, zone 255. Any other type
        // gets -1, so its b5 never rises.
        const SLONG top = stuff.type == STUFF_FOREST ? 11 : stuff.type == STUFF_HERD ? 24
                        : stuff.type == STUFF_BUILDING ? 13 : stuff.IsEZone() ? 255 : -1;
        if (stuff.b5 < top) ++stuff.b5;
      } else if (right && stuff.IsEZone()) {
        // Only zones step up by 10, capped at 255: 250 goes to 255.
        stuff.b5 = stuff.b5 >= 245 ? 255 : UBYTE(stuff.b5 + 10);
      }
      break;
    case COMP_POINT_TYPE_DOWN:
    case COMP_POINT_TYPE_UP: {
      if (!left) break;
      const SLONG d = id == COMP_POINT_TYPE_UP ? 1 : -1;
      if (stuff.type == STUFF_BUILDING) {
        // The stage lives in the low bits of b6 and stays within 0 to 2. The owner bits in the
        // high nibble are kept.
        const SLONG stage = stuff.BuildingStage() + d;
        if (stage >= 0 && stage <= 2) stuff.b6 = UBYTE((stuff.b6 & 0xF0) | stage);
      } else if (stuff.type == STUFF_COMP_GPOINT) {
        // Stays within 0 to MAX_GPOINT_TYPES - 1. Space copies it into a placed guard point's b6.
        const SLONG t = gPointType + d;
        if (t >= 0 && t < MAX_GPOINT_TYPES) gPointType = UBYTE(t);
      }
      break;
    }
    case COMP_STUFF_NUM_DOWN:
    case COMP_STUFF_NUM_UP:
      // Build points go in steps of 5 and are clamped to 0 to 100: 97 + 5 gives 100. DrawItems
      // shows the value as a percentage.
      if (left && stuff.type == STUFF_BUILDING)
        stuff.b7 = UBYTE(std::clamp(stuff.b7 + (id == COMP_STUFF_NUM_UP ? 5 : -5), 0, 100));
      break;
    case COMP_FLAGS_1: mapDisplay.CenterOn(pl.theBase.center); break;
    case COMP_FLAGS_2: mapDisplay.CenterOn(kal.planet.dropSites[cPlayer & 3]); break;
    case COMP_FLAGS_3: mapDisplay.CenterOn(pl.dropSite); break;
    case COMP_FLAGS_4: drawPowerRange = !drawPowerRange; break;
    case COMP_FLAGS_5: drawCenters = !drawCenters; break;
    case COMP_FLAGS_6: drawBuildingDebug = !drawBuildingDebug; break;
    case COMP_FLAGS_7:
      mapDisplay.ToggleFullScreen();
      break;
    // Does nothing when no screen was recorded to go back to.
    case COMP_FLAGS_8: if (saveIFC) NewInterface(*saveIFC); break;
    case SLICE_FLAGS_7: mapDisplay.CenterOn(c.newBaseLocation); break;
    case SLICE_FLAGS_8: slices ^= 0x80; break;
    default:
      // Slice flags 1 to 6 centre the view on bases 0 to 5 of the chosen computer.
      if (id >= SLICE_FLAGS_1 && id < SLICE_FLAGS_7) mapDisplay.CenterOn(c.CenterOfBase(UBYTE(id - SLICE_FLAGS_1), 14));
      break;
  }
}

// One press of Space places at most one item; holding it places nothing more. In a network game
// the level items are the shared game's, so nothing is placed.
void IFCComputer::PlaceWithSpace() {
  // Releasing Space clears the latch, so the next press places again.
  if (!_lqKeyOn[0x39]) {
    pressedKeyLastTurn = 0;
    return;
  }
  if (pressedKeyLastTurn) return;
  // The cursor is copied into the template even in a network game, where nothing is placed.
  stuff.loc = mapDisplay.cursor;
  if (!runFlags.Network) {
    Stuff item = stuff;
    bool place = true;
    // The guard point's number comes from FirstFreeGuardPoint. b6 packs type << 3 | player, which
    // DrawItems unpacks as b6 >> 3 and b6 & 7. With no free number, place is false.
    if (stuff.type == STUFF_COMP_GPOINT) {
      const SBYTE n = FirstFreeGuardPoint(cPlayer);
      place = n >= 0;
      item.b5 = UBYTE(n);
      item.b6 = UBYTE((gPointType << 3) | cPlayer);
      item.b7 = 10;
      stuff.b5 = item.b5, stuff.b6 = item.b6;
    } else if (stuff.type == STUFF_BUILDING) {
      // The owner goes in the high nibble of b6 and the stage stays in the low one. Placement is
      // refused where BuildingAllowed refuses the type and stage.
      stuff.b6 = UBYTE((stuff.b6 & 0x0F) | (cPlayer << 4));
      item.b6 = stuff.b6;
      place = BuildingAllowed(stuff.b5, stuff.BuildingStage());
    } else if (stuff.IsEZone()) {
      // The whole score byte is kept: a zone's score runs to 255.
      stuff.b6 = 0xFF;
      item.b6 = 0xFF;
    }
    // PlaceStuff gets the copy. The template keeps only the fields written back to it above.
    if (place) kal.planet.PlaceStuff(&item);
  }
  // The latch is set in network games too, so holding Space never repeats.
  pressedKeyLastTurn = 1;
  mapDisplay.ForceRedraw();
}

// Players 1 to 3 only. Every valid building gets the full build value of its stage. Only the ones
// not yet built are finished and play the cheat sound, and all of them end marked built.
void IFCComputer::FinishBuildings() {
  for (SLONG p = 1; p <= 3; ++p)
    for (Building& b : kal.buildings[p]) {
      if (!b.Valid() || b.type >= MAX_BUILDINGTYPES || b.stage > 2) continue;
      b.build = buildingBMax[b.type][b.stage];
      if (!(b.flags & BF_BUILT)) {
        b.FinishBuilding();
        b.Sound(S_CHEAT);
      }
      b.flags |= BF_BUILT;
    }
}

// key is this frame's key code from _lqInkey. Cases gated by alone touch the shared game; the
// others change only this screen's view and debug state.
void IFCComputer::Key(UBYTE key) {
  Computer& c = computers[cPlayer & 3];
  const XY cursor = mapDisplay.cursor;
  // What changes the shared game belongs to every machine at once: here it does nothing.
  const bool alone = !runFlags.Network;
  switch (key) {
    // These two keys create the same topo morpher at the cursor, except for the sign of the third
    // argument.
    case 0x02: if (alone) kal.topoMorpher.Create(cursor, 2, 1024, 128); break;
    case 0x03: if (alone) kal.topoMorpher.Create(cursor, 2, -1024, 128); break;
    case 0x04:
    case 0x05:
      // Raises or lowers the cursor's tile by 20 through EffectAlt, when the cursor lies on a grid
      // tile.
      if (GridTile* g = cursor.GridtileAt(); g && alone) g->EffectAlt(SWORD(g->Alt + (key == 0x04 ? 20 : -20)));
      break;
    case 0x0F:
      mapDisplay.ToggleFullScreen();
      break;
    case 0x11: if (alone) SetExplored(0x3F); break;
    case 0x12:
      if (alone) {
        // Leaves for the editor and clears every tile's explored value behind it.
        NewInterface(ifcEditor);
        SetExplored(0);
      }
      break;
    case 0x13: drawPowerRange = !drawPowerRange; break;
    case 0x14:
      if (alone) {
        ChopTreeScan scan(cursor, 512);
        scan.Do();
      }
      break;
    case 0x1F: SwapNow(); break;
    case 0x20: draw = !draw; break;
    case 0x21: creatureDebugStuff = creatureDebugStuff == 1 ? 0 : 1; break;
    case 0x22: ifcPls.ToggleMapGrid(); break;
    case 0x23:
      // The computer's search for the highest site of a wind turbine; only the scan runs (its
      // draws are the game's, so not in a network game).
      if (alone) {
        FindHighestBuildingSite scan(cursor, 1536, foundationSizes[BCID_WIND]);
        scan.Do();
      }
      break;
    case 0x24: {
      // Runs with the chosen computer's scan range, the slice bits and the fromCenter choice.
      // Unlike the game-changing keys, it is not gated by alone.
      TestEverything scan(cursor, c.compDebug.scanRange, 768, 0, slices, fromCenter);
      scan.Do();
      break;
    }
    case 0x25: {
      TestSlice scan(cursor, c.compDebug.scanRange, 0, slices);
      scan.Do();
      break;
    }
    case 0x26: if (alone) c.PA_Cheat(CHEAT_BPELLETS); break;
    case 0x2B: NewInterface(ifcCompEditor); break;
    case 0x2C: drawBuildInfo = !drawBuildInfo; break;
    case 0x2D: drawLocation = !drawLocation; break;
    case 0x2E: drawCenters = !drawCenters; break;
    case 0x30: if (alone) FinishBuildings(); break;
    case 0x32:
      // The computer's search for the richest mine site; only the scan runs.
      if (alone) {
        MineScan scan(cursor, 3584, 1);
        scan.Do();
      }
      break;
    case 0x34: {
      // Flips fromCenter first, then runs the same scan as the key above with the new choice.
      fromCenter = !fromCenter;
      TestEverything scan(cursor, c.compDebug.scanRange, 768, 0, slices, fromCenter);
      scan.Do();
      break;
    }
    case 0x43: if (alone) c.PA_Cheat(CHEAT_UPTECH); break;
    case 0x44: if (alone) c.PA_Cheat(CHEAT_MORE_GOOP); break;
    // A key for the range only goes up. The range gadget is the way to lower it.
    case 0x49: c.compDebug.scanRange += 256; break;
    case 0x4F: if (cPlayer > 0) --cPlayer; break;
    case 0x51: if (cPlayer < 3) ++cPlayer; break;
    case 0xC7: mapDisplay.CenterOn(kal.players[cPlayer & 3].theBase.center); break;
    default: break;
  }
}

// ---- drawing -------------------------------------------------------------------------------

void IFCComputer::DrawCreatures() {
  // creatureInfo is indexed like kal.creatures, so entry i describes creature i.
  for (SLONG i = 0; i < MAX_CREATURES; ++i) {
    Creature& cr = kal.creatures[i];
    // A free slot is no creature: what it kept of the last one there is not shown.
    if (!cr.Valid()) continue;
    // Wild creatures too, as the player after the four.
    if (cr.target.Valid())
      if (Building* b = cr.target.IsBuilding()) MapLabel(b->loc, 8 * cr.player, 0, "Hunted by player %d", int(cr.player));
    const CreatureInfo& info = creatureInfo[i];
    // Only a computer player's creature has guard points to serve.
    if (cr.player < NO_PLAYERS && info.guardPoint >= 0 && info.guardPoint < COMP_GUARD_POINTS)
      Line(cr.loc, computers[cr.player].gPoints[info.guardPoint].loc, 128, GLSPR_ZONEDOT);
    if (creatureDebugStuff)
      MapLabel(cr.loc, 8, 0, "G:%d, B:%d, P:%d, J:%d", int(info.guardPoint), int(info.BaseNo()), int(cr.player),
               int(info.Job()));
  }
}

// A zone draws two rings, b7 * 256 and 2048 further out: b7 = 3 gives 768 and 2816. b6 links it to
// another zone unless it is -1 or not a zone.
void IFCComputer::DrawItems() {
  for (const Stuff& s : kal.planet.stuff) {
    if (s.type == STUFF_NOTHING) continue;
    if (s.IsEZone()) {
      Circle(s.loc, ULONG(s.b7) * 256, GLSPR_POWERDOT);
      Circle(s.loc, ULONG(s.b7) * 256 + 2048, GLSPR_POWERDOT);
      if (SBYTE(s.b6) != -1 && s.b6 < MAX_STUFF && kal.planet.stuff[s.b6].IsEZone())
        Line(s.loc, kal.planet.stuff[s.b6].loc, 256, GLSPR_ZONEDOT);
    }
    // Types without a name in stuffTypes show "?".
    const char* name = s.type < MAX_STUFF_TYPES ? stuffTypes[s.type] : "?";
    switch (s.type) {
      case STUFF_FOREST: {
        const UBYTE sp = s.Species();
        // The plant species name is cut to 16 characters by %.16s.
        const char* plant = sp < MAX_PSPECIES ? pSpecies[sp].name : sp == FOREST_BY_TERRAIN ? "BY TERRAIN" : "?";
        MapLabel(s.loc, 0, 1, "%s\n(%d)%.16s", name, int(sp), plant);
        break;
      }
      case STUFF_HERD:
        MapLabel(s.loc, 0, 1, "%s\n%sS\nCREATURES: %d\nSTUDY: %d", name,
                 s.Species() < 25 ? stuffCreatures[s.Species()] : "?", int(s.b7), int(s.b6));
        break;
      case STUFF_BUILDING:
        MapLabel(s.loc, 0, 1, "%s\n%s\nPL: %d\nSTAGE %d @ %d%%", name, s.b5 < 14 ? stuffBuildings[s.b5] : "?",
                 int(s.BuildingOwner()), int(s.BuildingStage()), int(s.b7));
        // The foundation colour moves 16 per owner: owner 2 gives 192 + 32 = 224.
        if (s.b5 < MAX_BUILDINGTYPES) Foundation(s.loc, foundationSizes[s.b5], UBYTE(192 + 16 * s.BuildingOwner()));
        break;
      case STUFF_COMP_GPOINT:
        MapLabel(s.loc, 0, 1, "%s %d\nPLAYER %d\n%s", name, int(s.b5), int(s.b6 & 7),
                 (s.b6 >> 3) < 7 ? gPTypes[s.b6 >> 3] : "?");
        break;
      default:
        if (s.IsEZone())
          MapLabel(s.loc, 0, 1, "%s\nSCORE: %d\nSIZE: %d", name, int(s.b5), int(s.b7));
        else
          MapLabel(s.loc, 0, 1, "%s", name);
        break;
    }
  }
  // Every drop site is labelled, whichever player it belongs to.
  for (SLONG i = 0; i < MAX_DROPSITES; ++i) MapLabel(kal.planet.dropSites[i], 0, 1, "DROPSITE %d", int(i));
}

// The panel shows the Space template: its type at y 70 and its details below. For a building it
// also shows a preview of the foundation at the cursor.
void IFCComputer::DrawItemPanel() {
  switch (stuff.type) {
    case STUFF_BUILDING:
      // Building names come from strings[139 + b5] and creature names from strings[153 + b5]. A
      // null string shows as empty or "?", not as a crash.
      Printf(1, 66, 86, "%s", stuff.b5 < 14 ? (strings[139 + stuff.b5] ? strings[139 + stuff.b5] : "") : "?");
      Printf(1, 66, 102, "%d", int(stuff.BuildingStage()));
      Printf(1, 66, 118, "%d", int(stuff.b7));
      if (stuff.b5 < MAX_BUILDINGTYPES) Foundation(mapDisplay.cursor, foundationSizes[stuff.b5], colour_lookup[5]);
      break;
    case STUFF_HERD:
      Printf(1, 66, 86, "%s", stuff.b5 < 25 && strings[153 + stuff.b5] ? strings[153 + stuff.b5] : "?");
      break;
    case STUFF_FOREST: {
      const UBYTE sp = stuff.b5;
      Printf(1, 66, 86, "(%d)%.16s", int(sp), sp < MAX_PSPECIES ? pSpecies[sp].name : sp == FOREST_BY_TERRAIN ? "BY TERRAIN" : "?");
      break;
    }
    case STUFF_COMP_GPOINT:
      // The number the next guard point would get, or -1 when none is free.
      Printf(1, 66, 86, "%d", int(FirstFreeGuardPoint(cPlayer)));
      // The modulo keeps the index below 7, the same bound DrawItems checks before reading
      // gPTypes.
      Printf(1, 66, 100, "%s", gPTypes[gPointType % 7]);
      break;
    default:
      if (stuff.IsEZone()) {
        Printf(1, 66, 86, "%d", int(stuff.b5));
        Printf(1, 66, 100, "%d", int(stuff.b7));
      }
      break;
  }
  Printf(1, 66, 70, "%s", stuff.type < MAX_STUFF_TYPES ? stuffTypes[stuff.type] : "?");
}

// Players 1 to 3 only. Each valid guard point gets a marker. Each of its valid targets is resolved
// by type to a creature, a building by flat index, or a team member; a target that resolves to
// nothing is skipped.
void IFCComputer::DrawGuardPoints() {
  for (UBYTE p = 1; p <= 3; ++p) {
    for (const GuardPoint& gp : computers[p].gPoints) {
      if (!gp.Valid()) continue;
      Marker(gp.loc, p);
      if (drawCenters)
        MapLabel(gp.loc, gp.type == GPOINT_SCORE ? 24 : 0, 1, "GP:%d, B:%d, PL:%d\nTYPE: %s, zNo: %d", int(gp.pointNo),
                 int(gp.base), int(gp.player), gp.type < 7 ? gPTypes[gp.type] : "?", int(gp.ZoneNumber()));
      for (const CompTarget& t : gp.targets) {
        if (!t.Valid()) continue;
        const Thing* thing = nullptr;
        if (t.targetType == CL_TGT_CR && t.crNo < MAX_CREATURES) thing = &kal.creatures[t.crNo];
        else if (t.targetType == CL_TGT_BLD) thing = BuildingAt(t.crNo);
        else if (t.targetType == CL_TGT_PLS && t.crNo < NO_PLAYERS * MAX_TEAM)
          thing = &kal.team[t.crNo / MAX_TEAM][t.crNo % MAX_TEAM];
        if (!thing) continue;
        Marker(thing->loc, p);
        MapLabel(thing->loc, -8, 1, "G:%d, B:%d, P:%d, C:%d (%d)", int(gp.pointNo), int(gp.base), int(p),
                 int(t.creaturesOnThis), int(t.targetType));
      }
    }
  }
}

// One of two tables at y 0: build information when drawBuildInfo is on, otherwise the current
// base's awareness. Each player from 1 gets a column 50 pixels apart, so player 2 sits at x 300,
// or 310 in the second table.
void IFCComputer::DrawTable() {
  const SLONG players = NumPlayers();
  if (drawBuildInfo) {
    Text(0, 200, 0, "location\ncurrBase\nnumBases\nchanging\nlastChange\nideal\ndistOwn\ndistNmy\nInitialAct");
    for (SLONG p = 1; p < players; ++p) {
      Computer& c = computers[p];
      Printf(0, 200 + 50 * p, 0, "%d\n%d\n%d\n%d\n%ld\n%d\n%d\n%d\n%d", int(c.compDebug.location), int(c.CurrentBase()),
             int(c.numberOfBases), int(c.personality.changingBase), long(c.lastBaseChange),
             int(c.personality.idealNoBases), int(c.personality.distanceBetweenBases),
             int(c.personality.distanceFromEnemyBases), int((c.oneTimeSteps & Computer::INITIAL_ACTIONS) != 0));
    }
    return;
  }
  Text(0, 200, 0,
       "workNeeded\nbasescore\nmyCr\nEnmCr\nEnmBld\nEnmSpec\nEnmAtt\nEnmDf\nmyAttack\nmyDef\nmyWork\nmyBuild\nFinished\n"
       "BaseNo\nWood\n");
  for (SLONG p = 1; p < players; ++p) {
    Computer& c = computers[p];
    // A currentCreatureBase of 6 or more falls back to entry 0.
    const BaseAwareness& a = c.baseAwareness[c.currentCreatureBase < 6 ? c.currentCreatureBase : 0];
    Printf(0, 210 + 50 * p, 0, "%d\n%ld\n%d\n%d\n%d\n%d\n%ld\n%ld\n%ld\n%ld\n%ld\n%ld\n%d\n%d\n%ld\n",
           int(c.WorkNeeded(0)), long(c.BaseScore(0)), int(a.friendlyCreatures), int(a.enemyCreatures),
           int(a.enemyBuildings), int(a.enemySpec), long(a.enemyAttack), long(a.enemyDefence), long(a.myAttack),
           long(a.myDefence), long(a.myWork), long(a.myBuild), int(c.bScan.finished), int(c.CurrentBase()),
           long(a.treesInForest));
  }
}

void IFCComputer::DrawLargeOverlay() {
  const SLONG players = NumPlayers();
  const auto isComputer = [](SLONG p) { return kal.players[p].computer != 0; };
  for (SLONG p = 1; p < players; ++p)
    for (SLONG i = 0; i < MAX_BUILDINGS; ++i)
      if (kal.buildings[p][i].Valid())
        MapLabel(kal.buildings[p][i].loc, 0, 0, "In base %d", int(computers[p].buildingInBase[i]));
  for (SLONG p = 1; p < players; ++p) {
    Computer& c = computers[p];
    SLONG sx, sy;
    // The sector figures are placed around base 1's centre but read from the awareness of mainBase
    // (0 when mainBase is 6 or more).
    mapxy_to_screenxy(&sx, &sy, c.CenterOfBase(1, 14).x, c.CenterOfBase(1, 14).y);
    const BaseAwareness& a = c.baseAwareness[c.mainBase < 6 ? c.mainBase : 0];
    for (SLONG i = 0; i < 8; ++i) {
      const SLONG x = sx + 75 * sectorDirs[i].x, y = sy + 75 * sectorDirs[i].y;
      // Each figure is checked on its own, so a base near the view's edge shows only the
      // directions that fit.
      if (!mapDisplay.IsOnScreen(SWORD(x), SWORD(y))) continue;
      MapArea area;
      Printf(0, x, y, "%d: %d", int(i), int(a.forestDir[i]));
    }
  }
  if (drawPowerRange)
    for (SLONG p = 0; p < players; ++p)
      for (Building& b : kal.buildings[p]) {
        if (!b.Valid()) continue;
        if (b.type == BCID_POWERSTATION) Circle(b.loc, b.PowerStationRange(), GLSPR_POWERDOT);
        if (b.type == BCID_SHIELD) Circle(b.loc, b.ShieldRange(), GLSPR_BUILDOK);
      }
  if (drawBuildingDebug)
    for (SLONG p = 0; p < players; ++p)
      if (isComputer(p))
        for (SLONG i = 0; i < MAX_BUILDINGS; ++i)
          MapLabel(kal.buildings[p][i].loc, 0, 1, "%d", int(computers[p].buildingInBase[i]));
  for (SLONG p = 0; p < players; ++p) {
    if (!isComputer(p)) continue;
    for (SLONG i = 0; i < 5; ++i) {
      const UBYTE m = computers[p].mainPowerstation[i], k = computers[p].backupPowerstation[i];
      if (m < MAX_BUILDINGS && kal.buildings[p][m].Valid()) MapLabel(kal.buildings[p][m].loc, 0, 1, "Main %d", int(i));
      if (k < MAX_BUILDINGS && kal.buildings[p][k].Valid()) MapLabel(kal.buildings[p][k].loc, 8, 1, "Backup %d", int(i));
    }
  }
  if (drawCenters)
    for (SLONG p = 1; p < players; ++p) {
      Computer& c = computers[p];
      // Runs from base 0 through numberOfBases inclusive, and never past COMP_MAX_BASES.
      for (SLONG j = 0; j <= c.numberOfBases && j <= COMP_MAX_BASES; ++j) {
        const XY at = c.CenterOfBase(UBYTE(j), 14);
        Marker(at, UBYTE(p));
        MapLabel(at, 0, 1, "Base %d\nPlayer %d", int(j), int(p));
      }
    }
  if (drawLocation) {
    // Tile coordinates of the cursor, the position >> 8 kept to 7 bits. Building labels keep 8
    // bits instead.
    Printf(1, 500, 16, "Loc:  %d, %d", int((mapDisplay.cursor.x >> 8) & 127), int((mapDisplay.cursor.y >> 8) & 127));
    for (SLONG p = 1; p < players; ++p)
      for (Building& b : kal.buildings[p])
        MapLabel(b.loc, 0, 1, "%d, %d", int((b.loc.x >> 8) & 255), int((b.loc.y >> 8) & 255));
  }
  for (SLONG p = 1; p < players; ++p)
    if (computers[p].personality.changingBase) Printf(1, 150, 140 + 8 * p, "Player %d changing base", int(p));
  // The scan range is shown only when this machine's own player is a computer player.
  if (localPlayer < NO_PLAYERS && isComputer(localPlayer))
    Printf(1, 80, 33, "%d", int(computers[cPlayer & 3].compDebug.scanRange));
  Printf(1, 500, 24, "Sealevel:  %d", int(kal.planet.seaLevel));
  // Marks the table's area for restoring, since DrawTable writes there.
  SetRefreshZones(200, 0, 200, 100, 3);
  DrawTable();
}

// The captions of the gadgets (see compCaptions): the arrow rows' names right of their UP arrows,
// each flag box's tag inside it, and under the gadgets, in the column left of the map, the legend
// of the tags.
void IFCComputer::DrawCaptions() {
  // The legend runs down the column left of the map from y 182, 10 pixels a line, with 14 before
  // the slice header.
  SLONG legendY = 182;
  Text(0, 2, legendY, "FLAGS:");
  bool slices = false;
  for (const CompCaption& c : compCaptions) {
    const MyGadget* g = nullptr;
    // Skips the terminator and any entry with flags 0. If an id appeared twice, the last match
    // would win.
    for (const MyGadget& e : ifcComp_gads)
      if (e.flags && e.id == c.id) g = &e;
    if (!g) continue;
    if (!c.tag) {
      // Each row once, on its UP arrow's side.
      if (g->x == 144) Text(0, 162, g->y + 3, c.name);
      continue;
    }
    Text(0, g->x + 4, g->y + 3, c.tag);
    // BACK is the only flag box named beside itself as well as in the legend.
    if (c.id == COMP_FLAGS_8) Text(0, g->x + 18, g->y + 3, c.name);
    // The slice header is written once, at the first slice flag. Slices 0 to 5 share one legend
    // line, so only N and S get lines of their own.
    if (c.id >= SLICE_FLAGS_1 && !slices) {
      slices = true;
      legendY += 14;
      Text(0, 2, legendY, "SLICE FLAGS:");
      legendY += 10;
      Text(0, 2, legendY, "0-5 GO TO BASE 0-5");
    }
    if (c.id >= SLICE_FLAGS_1 && c.id < SLICE_FLAGS_7) continue;
    legendY += 10;
    Printf(0, 2, legendY, "%s %s", c.tag, c.name);
  }
}

void IFCComputer::Draw() {
  // Fonts 0 to 2 all use the same pen colour for every text on this screen.
  for (SLONG f = 0; f <= 2; ++f) font_info[f].PenColour = colour_lookup[1];
  mapDisplay.Draw();
  SetRefreshZones(500, 0, 100, 24, 3);
  SetRefreshZones(70, 30, 80, 120, 3);
  Printf(1, 500, 0, "Turn: %d", int(control.Turn));
  Printf(1, 500, 16, "Att %d", int(computers[1].TimeUntilAttack()));
  Printf(1, 500, 8, "Fps:  %d", int(persecond));
  Printf(1, 66, 55, "%d", int(cPlayer));
  DrawAllMyGadgets();
  DrawCaptions();
  for (SLONG p = 1; p < NumPlayers(); ++p) {
    const Computer& c = computers[p];
    // Each player's result is drawn at the same spot. The difference is taken unsigned, as in
    // "Delay" while fewer turns than delayBetweenCreatures have passed since the last creature.
    Text(1, 500, 32, ULONG(c.computerTurn - c.lastCreatureMade) < c.personality.delayBetweenCreatures ? "Delay" : "");
  }
  DrawCreatures();
  if (drawCenters) DrawItems();
  DrawItemPanel();
  DrawGuardPoints();
  if (draw) DrawLargeOverlay();
  // A full copy to video memory each frame only while the map scrolls. Otherwise the marked
  // refresh zones are used.
  fullCopyToVRAM = mapDisplay.IsScrolling() ? 1 : 0;
}

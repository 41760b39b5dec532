// The map view's part of the in-game screen, and the start on a generated planet or a save.
#include "kal/screens/planetview.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "LIBRARY7/GENERAL/lqdisplay.h"
#include "kal/core/config.h"
#include "kal/core/control.h"
#include "kal/display/assets.h"
#include "kal/state/kalgame.h"
#include "kal/state/savegame.h"
#include "kal/sim/building.h"
#include "kal/display/mapdisplay.h"
#include "kal/world/gridtile.h"
#include "newmylib/drawers.h"
#include "newmylib/pixbuf.h"
#include "kal/display/drawhelp.h"
#include "kal/screens/ifcbase.h"
#include "kal/screens/planetside.h"

namespace {

constexpr UBYTE kPanelColour = 8;

// Frames still to be copied whole to video memory: the plug-in's own frame used up the refresh
// marks, and the screen starts from black video memory.
SLONG wholeFrames = 0;

// The panel's ground colour under the picture the screen draws over it each frame, in the
// background too so that restored cells keep it while no pad is open.
void paintPanel() {
  if (mapDisplay.IsFullScreen()) return;
  for (SLONG y = 0; y < 480; ++y) {
    if (b_screen) std::memset(b_screen + y * 640, kPanelColour, mapDisplay.leftEdge);
    if (_lqDisplay.WScreen) std::memset(_lqDisplay.WScreen + y * 640, kPanelColour, mapDisplay.leftEdge);
  }
}

void plugIn() {
  // The view keeps the mode the player left it in (Tab), across the options screen and into the
  // next game: the geometry of that mode is set afresh.
  if (mapDisplay.IsFullScreen())
    mapDisplay.SetFullScreen();
  else
    mapDisplay.ClearFullScreen();
  mapDisplay.Init();
  mapDisplay.SetCanSelectThing();
  mapDisplay.selectFilter = 0xFFFF;
  paintPanel();
  mapDisplay.ForceRedraw();
  mapDisplay.Draw();
  wholeFrames = 2;
}

void pullOut() {
  mapDisplay.ResetForPullOut();
  mapDisplay.Free();
}

void update() {
  mapDisplay.ScrollHandler();
  mapDisplay.isoMap.Update();
  if (mapDisplay.IsScrolling() || mapDisplay.IsModified()) mapDisplay.isoMap.ReDraw();
}

void draw() {
  IFCBase::fullCopyToVRAM = mapDisplay.IsScrolling() || wholeFrames > 0;
  if (wholeFrames > 0) --wholeFrames;
  mapDisplay.Draw();
  if (!mapDisplay.IsFullScreen() && mapDisplay.isoMap.pixBuffer) {
    mapDisplay.isoMap.Draw();
    const PixBuffer* pb = mapDisplay.isoMap.pixBuffer;
    SetRefreshZones(pb->x, pb->y, pb->w, pb->h, 3);
  }
}

bool parseNumber(const std::string& text, long lo, long hi, long& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (*end != '\0' || v < lo || v > hi) return false;
  out = v;
  return true;
}

// The default level with the given seed, everything explored.
void generatePlanet(UWORD seed) {
  kal.planet = planet;
  kal.planet.seed = seed;
  kal.planet.Generate();
  for (auto& row : kal.grid)
    for (GridTile& g : row) g.explored = 63;
  // The herds and forests were placed on unexplored ground, unlit: they take the light of their
  // now explored tiles.
  for (auto& row : kal.grid)
    for (GridTile& g : row) g.ReshadeNormalThings();
  for (Creature& c : kal.creatures)
    if (c.Valid() && !(c.tflags & TF_SELF_LIT)) c.shade = UBYTE(c.loc.ShadeAt());
  control.Flags.Set(GF_WORLD_GENERATED);
}

}  // namespace

void InstallPlanetsideView() {
  planetsideMapView.plugIn = plugIn;
  planetsideMapView.pullOut = pullOut;
  planetsideMapView.update = update;
  planetsideMapView.draw = draw;
}

BBOOL StartFromHostSetting(const char* how) {
  if (!how || !*how) return 0;
  const std::string s = how;
  long n = 1;
  if (s == "planet" || (s.rfind("planet:", 0) == 0 && parseNumber(s.substr(7), 0, 65535, n))) {
    generatePlanet(UWORD(n));
  } else if (s.rfind("save:", 0) == 0 && parseNumber(s.substr(5), 0, 7, n)) {
    CBYTE name[64];
    SaveSlotName(UBYTE(n), name, sizeof name);
    if (!kal.Read(config.InstalledFile(name), UBYTE(n))) {
      std::fprintf(stderr, "SOLTARIX_START: %s could not be loaded: %s\n", name, KalGame::LastError());
      return 0;
    }
  } else {
    std::fprintf(stderr, "SOLTARIX_START: \"%s\" is not planet, planet:<0-65535>, save:<0-7>, level or level:<0-23>\n",
                 how);
    return 0;
  }
  // Where there is something to see: the middle of the local player's buildings, else the first
  // herd or forest, else the first drop site.
  XY site = kal.planet.dropSites[0];
  SLONG sumX = 0, sumY = 0, count = 0;
  for (const Building& b : kal.buildings[localPlayer])
    if (b.Valid()) {
      sumX += b.loc.x;
      sumY += b.loc.y;
      ++count;
    }
  if (count > 0) {
    mapDisplay.CenterOn(XY(SWORD(sumX / count), SWORD(sumY / count)));
    ifcPls.PlugIn();
    return 1;
  }
  for (const Creature& c : kal.creatures)
    if (c.Valid()) {
      site = c.loc;
      break;
    }
  if (site == kal.planet.dropSites[0])
    for (const Plant& p : kal.plants)
      if (p.Valid()) {
        site = p.loc;
        break;
      }
  if (site == XY(0, 0)) site = XY(64 * 256, 64 * 256);
  mapDisplay.CenterOn(site);
  ifcPls.PlugIn();
  return 1;
}

// The program's start-up wiring: the sound manager bound to the map view's centre, and each module's
// hooks installed through the module's own installer.
#include "kal/app/wiring.h"

#include "kal/ceditor/compdev.h"
#include "kal/computer/computer.h"
#include "kal/state/kalgame.h"
#include "kal/display/mapdisplay.h"
#include "kal/screens/planetview.h"
#include "kal/screens/groupselect.h"
#include "kal/screens/helpers.h"
#include "kal/screens/planetside.h"
#include "kal/screens/screenhooks.h"
#include "kal/sim/building.h"
#include "kal/sim/effect.h"
#include "kal/sim/plant.h"
#include "kal/sound/soundmanager.h"
#include "newmylib/gadgets.h"

// Sounds are heard from the middle of the map view, which the view keeps up to date as it scrolls.
// The point is this machine's own: it decides what is heard, never what happens.
SoundManager snd(mapDisplay.center);

void WireProgram() {
  WireMapDisplay();
  // Nothing is heard from a view that shows no explored ground.
  SoundManager::exploredTerrainInView = [] { return mapDisplay.IsExploredTerrainInView(); };
  HookPlanetGeneration();
  HookLevelBuildings();
  gameStateHooks.releaseAllocs = Effect::ReleaseAllBodies;
  // A freed thing is no longer the target the in-game screen's pads hold for their next order.
  gameStateHooks.interfaceForget = [](Thing* t) { ifcPls.ClearInterfaceReferencesTo(t); };
  InstallComputerHooks();
  InstallComputerScreenHooks();
  InstallGroupHooks();
  InstallScreenHooks();
  InstallPlanetsideView();
  // Gadget help shows in the screens' help box, placed as soon as the pointer rests.
  MyGadgetHelpDraw = HelpDraw::GenericHelpDraw;
}

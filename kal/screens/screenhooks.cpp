// The player interface's answers to the model below it.
#include "kal/screens/screenhooks.h"

#include "LIBRARY7/DOS/lqkeyboard.h"
#include "NETWORK2/DOS/lqnetwork.h"
#include "kal/ceditor/compdev.h"
#include "kal/core/control.h"
#include "kal/display/mapdisplay.h"
#include "kal/screens/custom.h"
#include "kal/screens/groupselect.h"
#include "kal/screens/ifcbase.h"
#include "kal/screens/planetside.h"
#include "kal/screens/requester.h"
#include "kal/screens/winlose.h"
#include "kal/state/screenhooks.h"
#include "kal/screens/title.h"
#include "kal/sim/plspec.h"
#include "kal/state/kalgame.h"

namespace {

// The in-game screen's pad shows thing t just now.
bool shownInPad(Thing* t) { return ifcPls.IsThingSelectedInPad(t); }

// The local player's ending: alone, the lose screen; in a network game the statistics. Once
// asked for, the ending is not asked for again (0), also once the machine has left the network.
BBOOL showLocalLoss() {
  for (IFCBase* shown : {static_cast<IFCBase*>(&ifcStatScreen), static_cast<IFCBase*>(&ifcLoseLevel)})
    if (currentIFC == shown || IFCBase::plugIn == shown) return 0;
  IFCBase& end = runFlags.Network ? static_cast<IFCBase&>(ifcStatScreen) : static_cast<IFCBase&>(ifcLoseLevel);
  IFCBase* from = currentIFC != nullptr ? currentIFC : &ifcPls;
  from->NewInterface(end);
  return 1;
}

}  // namespace

void InstallScreenHooks() {
  screenHooks.inGameScreenShown = [] { return ifcPls.IsCurrent(); };
  // The map view's mode sets the in-game screen's map area and whether the panel's gadgets count.
  inGameGadgets = ifcPls_gads;
  // The in-game screen and the computer developer's draw the world's things through the map view.
  screenHooks.thingsFiled = []() -> BBOOL { return currentIFC == &ifcPls || currentIFC == &ifcComputer; };
  screenHooks.buildingFinished = [] { ifcPls.actionPalette.BuildingFinished(); };
  screenHooks.creatureOrderShown = [](Thing* c, BBOOL on) {
    if (ifcPls.PadNow() == PAD_CREATURE && shownInPad(c)) ifcPls.SetOnOffSwitch(on);
  };
  screenHooks.specialistActionStarted = [](Thing* s) {
    if (shownInPad(s)) ifcPls.winPad.StartAction();
  };
  screenHooks.specialistActionAborted = [](Thing* s) {
    if (shownInPad(s)) ifcPls.winPad.AbortAction();
  };
  screenHooks.specialistPaletteRenewed = [](Thing* s) {
    if (!shownInPad(s)) return;
    const BBOOL locked = ifcPls.actionPalette.locked;  // the harvest still runs
    ifcPls.actionPalette.Create(static_cast<PlSpec*>(s));
    ifcPls.actionPalette.locked = locked;
  };
  screenHooks.customSetupStuff = [](SWORD x, SWORD y) { ifcCustom.SetupStuff(x, y); };
  screenHooks.groupTargetShown = [](XY tgt) {
    if (screenGroup) screenGroup->SetTarget(tgt);
  };
  screenHooks.leaveToTitle = [] {
    if (currentIFC) currentIFC->NewInterface(ifcTitle);
  };
  screenHooks.showWinLevel = [] {
    if (currentIFC) currentIFC->NewInterface(ifcWinLevel);
  };
  screenHooks.showLocalLoss = showLocalLoss;
  screenHooks.showEventHelp = [](UBYTE evh) {
    const SLONG at = 285 + 2 * (evh - 1);
    request.Create(strings[at], strings[at + 1], "req", evh - 1, IFRQ_NORMAL);
  };
  // The keyboard table, as the keyboard handler (or a played-back recording) fills it.
  screenHooks.keyHeld = [](UBYTE scanCode) -> BBOOL { return _lqKeyOn[scanCode] != 0; };
}

// The in-game screen.
#include "kal/screens/planetside.h"

#include "kal/screens/helpers.h"
#include "kal/screens/requester.h"

IFCPlanetside ifcPls;

void IFCPlanetside::PlugIn() {
  currentIFC = this;
  helper.SetColors(234, 228, 227, 232);
  if (planetsideStandIn.plugIn) planetsideStandIn.plugIn();
}

void IFCPlanetside::PullOut() {
  if (planetsideStandIn.pullOut) planetsideStandIn.pullOut();
  paletteSet = 0;
  if (currentIFC == this) currentIFC = nullptr;
}

void IFCPlanetside::Update() {
  // The open requester takes the frame's click.
  if (request.Update()) return;
  if (planetsideStandIn.update) planetsideStandIn.update();
}

void IFCPlanetside::Draw() {
  if (planetsideStandIn.draw) {
    planetsideStandIn.draw();
  } else {
    fullCopyToVRAM = 1;
  }
  request.Draw();
}

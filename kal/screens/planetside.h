// The in-game screen: the map view with its side panel, the help requester over it.
#pragma once
#include "kal/screens/ifcbase.h"

class IFCPlanetside : public IFCBase {
 public:
  IFCPlanetside() : IFCBase("planetside", 1) {}
  void PlugIn() override;
  void PullOut() override;
  void Update() override;
  void Draw() override;
};

// For the tests of the sounds the game makes: while a HeardEverywhere lives the game has started
// and the map view shows explored ground, so the sound manager takes each request near the view's
// centre. The view's state, the game flags and the view's centre come back when it goes, also when
// the test fails.
#pragma once
#include "kal/core/control.h"
#include "kal/display/mapdisplay.h"
#include "kal/sound/soundmanager.h"

namespace soundtest {

class HeardEverywhere {
 public:
  HeardEverywhere()
      : explored_(mapDisplay.exploredTerrainInView), flags_(control.Flags), centre_(mapDisplay.center) {
    mapDisplay.exploredTerrainInView = 1;
    control.Flags.Set(GF_GAME_START);
  }
  ~HeardEverywhere() {
    mapDisplay.center = centre_;
    control.Flags = flags_;
    mapDisplay.exploredTerrainInView = explored_;
  }
  HeardEverywhere(const HeardEverywhere&) = delete;
  HeardEverywhere& operator=(const HeardEverywhere&) = delete;

 private:
  BBOOL explored_;
  GameFlags flags_;
  XY centre_;
};

}  // namespace soundtest

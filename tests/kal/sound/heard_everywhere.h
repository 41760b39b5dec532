// For the tests of the sounds the game makes: while a HeardEverywhere lives the game has started
// and every place counts as explored and in view, so the sound manager takes each request. The
// view test, the game flags and the sound manager's ear come back when it goes, also when the
// test fails.
#pragma once
#include "kal/core/control.h"
#include "kal/sound/soundmanager.h"

namespace soundtest {

class HeardEverywhere {
 public:
  HeardEverywhere() : view_(SoundManager::exploredTerrainInView), flags_(control.Flags), ear_(snd.origin) {
    SoundManager::exploredTerrainInView = [] { return BBOOL(1); };
    control.Flags.Set(GF_GAME_START);
  }
  ~HeardEverywhere() {
    snd.origin = ear_;
    control.Flags = flags_;
    SoundManager::exploredTerrainInView = view_;
  }
  HeardEverywhere(const HeardEverywhere&) = delete;
  HeardEverywhere& operator=(const HeardEverywhere&) = delete;

 private:
  BBOOL (*view_)();
  GameFlags flags_;
  XY ear_;
};

}  // namespace soundtest

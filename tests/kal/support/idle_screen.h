// A screen for the tests of the framework and the main loop: it has no workings of its own, clears
// the work screen when drawn and goes back to the title on a click or a key.
#pragma once
#include "LIBRARY7/DOS/lqkeyboard.h"
#include "LIBRARY7/DOS/lqscreen.h"
#include "kal/core/control.h"
#include "kal/screens/ifcbase.h"
#include "kal/screens/title.h"

class IdleScreen : public IFCBase {
 public:
  using IFCBase::IFCBase;
  void PlugIn() override { currentIFC = this; }
  void PullOut() override {
    if (currentIFC == this) currentIFC = nullptr;
  }
  void Update() override {
    const bool key = _lqInkey != 0 && _lqInkey < 128;
    if (key || (controller && controller->Get(CB_LEFT_PRESSED))) NewInterface(ifcTitle);
  }
  void Draw() override {
    LqScreenClear(0);
    fullCopyToVRAM = 1;
  }
};

// The one such screen the tests plug in, which cannot pause.
inline IdleScreen idleScreen("idle");

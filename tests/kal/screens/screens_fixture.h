// A headless machine with the keyboard handler and the mouse driver in place, so that screens are
// driven as a player drives them: keys through the keyboard controller, pointer motion and clicks
// through the mouse driver, one frame of the control step at a time.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../core/core_fixture.h"
#include "LIBRARY7/DOS/lqkeyboard.h"
#include "LIBRARY7/DOS/lqmouse.h"
#include "LIBRARY7/DOS/lqscreen.h"
#include "LIBRARY7/GENERAL/lqdisplay.h"
#include "kal/core/control.h"
#include "kal/app/frame.h"
#include "kal/display/assets.h"
#include "kal/screens/ifcbase.h"
#include "kal/state/kalgame.h"
#include "platform/bios/mouse.h"
#include "platform/devices/keyboard.h"
#include "platform/interrupts.h"
#include "platform/pc.h"
#include "tests/kal/world/fixtures.h"
#include "tests/support/placeholder_data.h"

namespace screenstest {

class ScreensTest : public coretest::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    // Screens read whatever the thing slots hold (a pad shows a creature's species, a specialist's
    // orders): every test starts from zeroed slots, whatever ran before it.
    fixtures::WipeThings();
    LqKeyboardResetState();
    LqIKeyboardOpen();
    LqMouseResetState();
    LqMouseSetup(nullptr, 1, 1);
    coretest::clearInputs();
    textEntry = TextEntry{};
  }
  void TearDown() override {
    LqIKeyboardClose();
    LqMouseReset();
    textEntry = TextEntry{};
    fixtures::WipeThings();
    CoreTest::TearDown();
  }
  static void Settle() {
    for (int i = 0; i < 8; ++i) pc::poll();
  }
  // A key goes down (and stays down until Release).
  static void Press(UBYTE code) {
    pc::keyboard::pressKey(code);
    Settle();
  }
  static void Release(UBYTE code) {
    pc::keyboard::releaseKey(code);
    Settle();
  }
  // A key pressed and let go again before the next frame reads the latch of the press.
  static void Tap(UBYTE code) {
    Press(code);
    const UBYTE latch = _lqInkey;
    Release(code);
    _lqInkey = latch;
  }
  // Pointer to (x, y) on the screen.
  static void MoveTo(int x, int y) {
    pc::mouse::hostMotion(x - _lqDisplay.MMouseX, y - _lqDisplay.MMouseY);
    Settle();
  }
  static void Button(bool down) {
    pc::mouse::hostButton(0, down);
    Settle();
  }
  // One control step as the main loop runs it; what it printed is returned.
  static std::string Frame() {
    ::testing::internal::CaptureStdout();
    control_game();
    return ::testing::internal::GetCapturedStdout();
  }
  static void SwitchScreens() {
    if (!IFCBase::plugIn) return;
    if (IFCBase::pullOut) IFCBase::pullOut->PullOut();
    if (IFCBase::plugIn) IFCBase::plugIn->PlugIn();
    IFCBase::plugIn = nullptr;
  }
};

// The front-end screens (title, options, level select, end screens): their placeholder files and a
// 640x480 work screen and background screen of the test's own, in the 640x480 mode.
class FrontEndScreenTest : public ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    ASSERT_TRUE(testsupport::writeFrontEndData(root));
    LqScreenResetState();
    ASSERT_EQ(LqScreenSetup(Lq_SCREEN_MODE_640_480_8, 640, 480, nullptr), 1);
    work.assign(640 * 480, 0);
    back.assign(640 * 480, 0);
    _lqDisplay.WScreen = work.data();
    keptB = b_screen;
    b_screen = back.data();
    LqScreenSetGraphicsWindow(0, 0, 640, 480);
    LqMouseSetup(nullptr, 1, 1);
  }
  void TearDown() override {
    b_screen = keptB;
    _lqDisplay.WScreen = nullptr;
    LqScreenReset();
    ScreensTest::TearDown();
  }
  std::vector<UBYTE> work, back;
  UBYTE* keptB = nullptr;
};

// Five pointer sprites in place of the loaded pointers and player 2 the local player, for the tests
// that a screen shows the local player's own pointer (sprite 1 + the player's number, so
// `sprites[3]`); all three are given back when it goes.
class LocalPlayersPointers {
 public:
  LocalPlayersPointers() {
    pointers_sprites = sprites;
    end_pointers_sprites = sprites + 5;
    localPlayer = 2;
    kal.players[2].idx = 2;
  }
  ~LocalPlayersPointers() {
    LqMouseChangeSprite(nullptr);
    localPlayer = keptLocal_;
    pointers_sprites = keptStart_;
    end_pointers_sprites = keptEnd_;
  }
  LocalPlayersPointers(const LocalPlayersPointers&) = delete;
  LocalPlayersPointers& operator=(const LocalPlayersPointers&) = delete;

  TqSprite sprites[5] = {};

 private:
  TqSprite* const keptStart_ = pointers_sprites;
  TqSprite* const keptEnd_ = end_pointers_sprites;
  const UBYTE keptLocal_ = localPlayer;
};

}  // namespace screenstest

// The SDL2 host under SDL's display-less "dummy" video driver: input events become scan codes,
// mickeys and buttons, the window's picture goes through the DAC palette, and closing quits.
#if __has_include(<SDL.h>)
#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include "platform/bios/mouse.h"
#include "platform/devices/keyboard.h"
#include "platform/interrupts.h"
#include "platform/memory.h"
#include "platform/pc.h"
#include "platform/ports.h"
#include "tests/platform/host/temp_folder.h"

// The system's D-Bus library keeps a buffer for good when SDL starts its video; allocations
// made while SDL starts are not counted as ours.
extern "C" __attribute__((weak)) void __lsan_disable();
extern "C" __attribute__((weak)) void __lsan_enable();

namespace {

class SdlHost : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    pc::HostSettings s;
    s.root = folder.str();
    s.scale = 1;
    s.fps = 200;
    if (!title.empty()) s.title = title;
    if (__lsan_disable) __lsan_disable();
    auto host = pc::makeSdlHost(s);
    if (__lsan_enable) __lsan_enable();
    if (!host) GTEST_SKIP() << "SDL cannot open a window here";
    pc::boot(s, std::move(host));
  }
  void TearDown() override {
    pc::shutdown();
    ::unsetenv("SDL_VIDEODRIVER");
  }
  static void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1); }
  static SDL_Event keyEvent(Uint32 type, SDL_Scancode code) {
    SDL_Event e{};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = code;
    return e;
  }
  // The window found among SDL's, the one this host opened.
  static SDL_Window* theWindow() {
    SDL_Window* window = nullptr;
    for (Uint32 id = 1; id < 16 && !window; ++id) window = SDL_GetWindowFromID(id);
    return window;
  }
  testing_host::TempFolder folder;
  std::string title;  // the program's own name for the window; empty: the settings' default
};

TEST_F(SdlHost, KeysBecomeSetOneScanCodes) {
  EXPECT_STREQ(pc::host().name(), "sdl");
  // No keyboard handler is installed, so the bytes wait in the controller.
  pc::setVector(9, nullptr);
  push(keyEvent(SDL_KEYDOWN, SDL_SCANCODE_UP));
  push(keyEvent(SDL_KEYUP, SDL_SCANCODE_UP));
  push(keyEvent(SDL_KEYDOWN, SDL_SCANCODE_KP_8));
  push(keyEvent(SDL_KEYUP, SDL_SCANCODE_Q));  // never pressed here: no break code
  pc::endFrame();
  EXPECT_EQ(pc::keyboard::pending(), 2);  // E0 48: one press a frame
  pc::endFrame();
  EXPECT_EQ(pc::keyboard::pending(), 3);  // 48: keypad 8, then Up's release waits its turn
  pc::endFrame();
  EXPECT_EQ(pc::keyboard::pending(), 5);  // E0 C8
  EXPECT_EQ(pc::keyboard::typedPending(), 0);
}

TEST_F(SdlHost, AQuickTapIsSeenDownForOneFrame) {
  // A key or button pressed and released within one frame: the program polls it down once
  // before the release is delivered at the end of the following frame.
  pc::setVector(9, nullptr);
  push(keyEvent(SDL_KEYDOWN, SDL_SCANCODE_Q));
  push(keyEvent(SDL_KEYUP, SDL_SCANCODE_Q));
  SDL_Event b{};
  b.type = SDL_MOUSEBUTTONDOWN;
  b.button.button = SDL_BUTTON_LEFT;
  push(b);
  b.type = SDL_MOUSEBUTTONUP;
  push(b);
  pc::endFrame();
  EXPECT_EQ(pc::keyboard::pending(), 1);  // 10h: Q down
  EXPECT_EQ(pc::mouse::buttons(), 1);
  pc::endFrame();
  EXPECT_EQ(pc::keyboard::pending(), 2);  // 90h: Q up
  EXPECT_EQ(pc::mouse::buttons(), 0);
  // A key pressed in one frame and released in a later one is released at once.
  push(keyEvent(SDL_KEYDOWN, SDL_SCANCODE_W));
  pc::endFrame();
  EXPECT_EQ(pc::keyboard::pending(), 3);
  push(keyEvent(SDL_KEYUP, SDL_SCANCODE_W));
  pc::endFrame();
  EXPECT_EQ(pc::keyboard::pending(), 4);
}

TEST_F(SdlHost, MouseMotionBringsTheDriverToThePointerInPicturePixels) {
  // The driver starts in the middle of its 640x480 range; each event moves it to where the
  // hand is, in mickeys (one a pixel), even after the hand went past an edge.
  ASSERT_EQ(pc::mouse::x(), 320);
  ASSERT_EQ(pc::mouse::y(), 240);
  int16_t x0 = pc::mouse::mickeyCountX(), y0 = pc::mouse::mickeyCountY();
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = 100;
  e.motion.y = 50;
  push(e);  // -220, -190
  e.motion.x = 130;
  e.motion.y = 40;
  push(e);  // +30, -10
  e.motion.x = 125;
  e.motion.y = 41;
  push(e);  // -5, +1
  SDL_Event b{};
  b.type = SDL_MOUSEBUTTONDOWN;
  b.button.button = SDL_BUTTON_RIGHT;
  b.button.state = SDL_PRESSED;
  push(b);
  pc::host().endFrame();
  EXPECT_EQ(pc::mouse::mickeyCountX() - x0, -195);
  EXPECT_EQ(pc::mouse::mickeyCountY() - y0, -199);
  EXPECT_EQ(pc::mouse::x(), 125);
  EXPECT_EQ(pc::mouse::y(), 41);
  EXPECT_EQ(pc::mouse::buttons(), 2);
}

// The pointer leaving the window is away until it comes back or moves over the picture again;
// wherever the driver was put meanwhile (a new screen mode centres it), the next motion brings
// it to the pointer, never by an offset carried from before.
TEST_F(SdlHost, ThePointerAwayFromTheWindowAndBack) {
  pc::Regs r;
  r.eax = 0x0013;
  pc::int386(0x10, r);
  pc::endFrame();  // the window shows the 320 x 200 picture
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = 300;
  e.motion.y = 10;
  push(e);
  pc::endFrame();
  EXPECT_TRUE(pc::mouse::pointerHere());
  SDL_Event w{};
  w.type = SDL_WINDOWEVENT;
  w.window.event = SDL_WINDOWEVENT_LEAVE;
  push(w);
  pc::endFrame();
  EXPECT_FALSE(pc::mouse::pointerHere());
  EXPECT_EQ(pc::mouse::x(), 300);
  w.window.event = SDL_WINDOWEVENT_ENTER;
  push(w);
  pc::endFrame();
  EXPECT_TRUE(pc::mouse::pointerHere());
  // Away again, and the program centres the driver (function 4) meanwhile.
  w.window.event = SDL_WINDOWEVENT_LEAVE;
  push(w);
  pc::endFrame();
  r.eax = 0x0004;
  r.ecx = 160;
  r.edx = 100;
  pc::int386(0x33, r);
  e.motion.x = 40;
  e.motion.y = 150;
  push(e);  // back over the picture at (40, 150)
  pc::endFrame();
  EXPECT_TRUE(pc::mouse::pointerHere());
  EXPECT_EQ(pc::mouse::x(), 40);
  EXPECT_EQ(pc::mouse::y(), 150);
  // The program moves the pointer alone (a recording played back): it stays where it was put.
  r.eax = 0x0004;
  r.ecx = 100;
  r.edx = 60;
  pc::int386(0x33, r);
  pc::endFrame();
  EXPECT_EQ(pc::mouse::x(), 100);
  EXPECT_EQ(pc::mouse::y(), 60);
  // The program sets the mouse up again (range, then the pointer centred) while the hand stays:
  // the host puts it back under the hand at its next poll, without a motion event.
  r.eax = 0x0007;
  r.ecx = 0;
  r.edx = 319;
  pc::int386(0x33, r);
  r.eax = 0x0008;
  r.ecx = 0;
  r.edx = 199;
  pc::int386(0x33, r);
  r.eax = 0x0004;
  r.ecx = 160;
  r.edx = 100;
  pc::int386(0x33, r);
  pc::endFrame();
  EXPECT_EQ(pc::mouse::x(), 40);
  EXPECT_EQ(pc::mouse::y(), 150);
}

TEST_F(SdlHost, ShowsThePictureThroughThePalette) {
  pc::Regs r;
  r.eax = 0x0013;
  pc::int386(0x10, r);
  std::fill_n(pc::memPtr(pc::kVideoWindow, 320 * 200), 320 * 200, 5);
  pc::outp(0x3C8, 5);
  pc::outp(0x3C9, 63);
  pc::outp(0x3C9, 21);
  pc::outp(0x3C9, 0);
  pc::endFrame();
  SDL_Window* window = theWindow();
  ASSERT_NE(window, nullptr);
  int w = 0, h = 0;
  SDL_GetWindowSize(window, &w, &h);
  EXPECT_EQ(w, 320);
  EXPECT_EQ(h, 200);
  SDL_Renderer* renderer = SDL_GetRenderer(window);
  ASSERT_NE(renderer, nullptr);
  Uint32 pixel = 0;
  SDL_Rect one{10, 10, 1, 1};
  ASSERT_EQ(SDL_RenderReadPixels(renderer, &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4), 0);
  EXPECT_EQ(pixel & 0xFFFFFF, 0xFF5500u);  // 63, 21, 0 -> 255, 85, 0
}

TEST_F(SdlHost, EachRetraceIsSeenOnceSoWaitsFollowTheRetraceRate) {
  // A fade waits for the retrace before each of its palette writes. Four waits in a row meet four
  // retraces of the 70 Hz display: at least three periods (3 x 14.3 ms) apart, however fast the
  // writes in between are.
  auto waitRetrace = [] {
    while (!(pc::inp(0x3DA) & 0x08)) {
    }
  };
  waitRetrace();
  Uint64 start = SDL_GetPerformanceCounter();
  for (int i = 0; i < 3; ++i) waitRetrace();
  double ms = double(SDL_GetPerformanceCounter() - start) * 1000.0 / double(SDL_GetPerformanceFrequency());
  EXPECT_GE(ms, 40.0);
}

TEST_F(SdlHost, ClosingTheWindowQuitsAndTheClockRuns) {
  int64_t t0 = pc::host().clockTicks();
  pc::host().waitTicks(3);
  EXPECT_GE(pc::host().clockTicks(), t0 + 3);
  EXPECT_FALSE(pc::quitRequested());
  SDL_Event e{};
  e.type = SDL_QUIT;
  push(e);
  pc::host().endFrame();
  EXPECT_TRUE(pc::quitRequested());
}

// Each program's window carries that program's own name: the game's is titled SOLTARIX, and a
// program that boots with its own title (the credits program) has its window titled so.
TEST_F(SdlHost, TheWindowIsTitledAfterTheGame) {
  ASSERT_NE(theWindow(), nullptr);
  EXPECT_STREQ(SDL_GetWindowTitle(theWindow()), "SOLTARIX");
}

class CreditsProgramWindow : public SdlHost {
 protected:
  void SetUp() override {
    title = "QUINTARO";
    SdlHost::SetUp();
  }
};

TEST_F(CreditsProgramWindow, IsTitledWithTheTitleItsProgramBootsWith) {
  ASSERT_NE(theWindow(), nullptr);
  EXPECT_STREQ(SDL_GetWindowTitle(theWindow()), "QUINTARO");
}

}  // namespace
#endif

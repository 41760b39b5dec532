// The SDL2 host: a window showing the display through the DAC palette at a whole scale, keys as
// set-1 scan codes, the mouse as mickeys and buttons, and the clock and retrace from wall time.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "platform/bios/mouse.h"
#include "platform/devices/keyboard.h"
#include "platform/devices/vga.h"
#include "platform/host/host.h"
#include "platform/host/keymap.h"
#include "platform/host/window_place.h"

namespace pc {
namespace {

constexpr uint64_t kPollEveryMs = 4;      // event polling from pump() at most this often
constexpr uint64_t kPresentEveryMs = 16;  // pump() shows fades and videos about 60 times a second
constexpr int kRetraceHz = 70;
// A program that reads the clock or the retrace bit this many times in a row without seeing it
// change is waiting on it: the host then sleeps instead of letting the wait keep a core busy.
constexpr uint32_t kBusyReads = 64;
constexpr int kTextWidth = 640, kTextHeight = 400;  // a text mode shows as a black picture

class SdlHost final : public Host {
 public:
  explicit SdlHost(const HostSettings& s)
      : title_(s.title), scale_(s.scale), periodUs_(uint64_t(framePeriodUs(s))) {}
  ~SdlHost() override {
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (initialised_) {
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
      if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
    }
  }

  // Opens the window; on failure why says what SDL refused, for the caller's one line.
  bool open(std::string& why) {
    // The display named is the one asked for: only an X display named, the X11 driver alone, and
    // likewise Wayland. Otherwise SDL goes on to the other drivers once it fails, and the Wayland
    // client library complains on the terminal of a session folder it has no use for here.
    // SDL_VIDEODRIVER, when set, still chooses.
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const bool haveX11 = x11 && *x11, haveWayland = wayland && *wayland;
    if (haveX11 != haveWayland) SDL_SetHint(SDL_HINT_VIDEODRIVER, haveX11 ? "x11" : "wayland");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      why = std::string("SDL: ") + SDL_GetError();
      return false;
    }
    initialised_ = true;
    // Without a display SDL falls back to drivers that show nothing; unless asked for one by
    // name, that is no window at all.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && !std::getenv("SDL_VIDEODRIVER") &&
        (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
      why = std::string("SDL: no display, only the ") + driver + " video driver";
      return false;
    }
    window_ = SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               kTextWidth * scale_, kTextHeight * scale_, SDL_WINDOW_RESIZABLE);
    if (window_) fitWindow(kTextWidth, kTextHeight);
    if (!window_) {
      why = std::string("SDL window: ") + SDL_GetError();
      return false;
    }
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
      why = std::string("SDL renderer: ") + SDL_GetError();
      return false;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    SDL_RenderSetIntegerScale(renderer_, SDL_TRUE);
    SDL_ShowCursor(SDL_DISABLE);
    start_ = SDL_GetTicks64();
    retracePeriod_ = std::max<uint64_t>(1, SDL_GetPerformanceFrequency() / kRetraceHz);
    return true;
  }

  const char* name() const override { return "sdl"; }

  void pump() override {
    uint64_t now = SDL_GetTicks64();
    if (now - lastPoll_ >= kPollEveryMs) {
      lastPoll_ = now;
      pollEvents();
    }
    if (now - lastPresent_ >= kPresentEveryMs) present(now);
  }

  int64_t clockTicks() override {
    const int64_t t = int64_t((SDL_GetTicks64() - start_) / 10);
    if (t != lastTick_) {
      lastTick_ = t;
      sameTickReads_ = 0;
    } else if (++sameTickReads_ >= kBusyReads) {
      // A busy wait for the next tick (10 ms): a millisecond's sleep at a time.
      sameTickReads_ = 0;
      SDL_Delay(1);
    }
    return t;
  }

  void waitTicks(int64_t ticks) override {
    if (ticks <= 0) return;
    waitUntil(SDL_GetTicks64() + uint64_t(ticks) * 10);
  }

  // In retrace for the first sixteenth of each 70 Hz period, about as long as a VGA's, and
  // shown once a retrace: the palette writes a program makes after seeing it filled most of a
  // real retrace, so its next wait met the next one. Shown for every read, a 16-step fade would
  // finish within one retrace and never be seen.
  bool verticalRetrace() override {
    uint64_t now = SDL_GetPerformanceCounter();
    uint64_t retrace = now / retracePeriod_;
    if (now % retracePeriod_ >= retracePeriod_ / 16 || retrace == lastRetraceShown_) {
      // A wait for the retrace sleeps until a millisecond before the next one begins.
      if (++noRetraceReads_ >= kBusyReads) {
        noRetraceReads_ = 0;
        const uint64_t leftMs = (retracePeriod_ - now % retracePeriod_) * 1000 / SDL_GetPerformanceFrequency();
        if (leftMs >= 2) SDL_Delay(uint32_t(leftMs - 1));
      }
      return false;
    }
    noRetraceReads_ = 0;
    lastRetraceShown_ = retrace;
    return true;
  }

  int64_t localTime() override {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    if (!localtime_r(&now, &tm)) return int64_t(now);
    return int64_t(now) + tm.tm_gmtoff;
  }

  void endFrame() override {
    // The program has polled its input in the frame now ending: releases held back for keys and
    // buttons it has seen down are due, and presses from here on belong to the next frame.
    deliverHeldReleases();
    ++frameNo_;
    uint64_t now = SDL_GetTicks64();
    pollEvents();
    present(now);
    // A program that paces its own frames is not held to the frame rate as well.
    if (!periodUs_) return;
    // Steady pacing: each frame is due one period after the last; a program that fell behind by
    // more than a frame starts afresh instead of rushing to catch up.
    nextFrameUs_ += periodUs_;
    uint64_t nowUs = now * 1000;
    if (nextFrameUs_ + periodUs_ < nowUs) nextFrameUs_ = nowUs;
    waitUntil(nextFrameUs_ / 1000);
  }

  bool quitRequested() override { return quit_; }

 private:
  void waitUntil(uint64_t targetMs) {
    for (;;) {
      pollEvents();
      uint64_t now = SDL_GetTicks64();
      if (now >= targetMs || quit_) return;
      if (now - lastPresent_ >= kPresentEveryMs) present(now);
      SDL_Delay(uint32_t(std::min<uint64_t>(targetMs - now, kPollEveryMs)));
    }
  }

  void pollEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      switch (e.type) {
        case SDL_QUIT: quit_ = true; break;
        case SDL_WINDOWEVENT:
          if (e.window.event == SDL_WINDOWEVENT_CLOSE) quit_ = true;
          if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) releaseAllKeys();
          // The pointer away from the window points at nothing in the picture; back over it,
          // its next motion brings the driver to where it is.
          if (e.window.event == SDL_WINDOWEVENT_LEAVE) mouse::hostPointerHere(false);
          if (e.window.event == SDL_WINDOWEVENT_ENTER) mouse::hostPointerHere(true);
          break;
        case SDL_KEYDOWN: key(e.key.keysym.scancode, true); break;
        case SDL_KEYUP: key(e.key.keysym.scancode, false); break;
        case SDL_MOUSEMOTION: motion(e.motion.x, e.motion.y); break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: buttonEvent(e.button.button, e.type == SDL_MOUSEBUTTONDOWN); break;
        default: break;
      }
    }
    // The program set the mouse up again (a new screen mode: a new range, the pointer centred)
    // while the hand stayed: the pointer goes back under the hand. A program that only moves the
    // pointer (a recording played back) keeps it where it put it.
    if (handX_ >= 0 && mouse::pointerHere() && mouse::rangeSets() != seenRangeSets_ &&
        (mouse::x() != driverX_ || mouse::y() != driverY_)) {
      seenRangeSets_ = mouse::rangeSets();
      motion(handX_, handY_);
    }
  }

  void key(int usage, bool down) {
    if (usage == kUsbPause) {
      // Pause sends its whole sequence on the press and nothing on the release.
      if (down)
        for (uint8_t b : {0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5}) keyboard::typeScanCode(b);
      return;
    }
    Set1Key k;
    if (usage < 0 || usage >= 256 || !set1FromUsbUsage(usage, k)) return;
    if (down) {
      keyDown_[usage] = true;
      pressedIn_[usage] = frameNo_;
      heldRelease_[usage] = false;
      keyboard::typeKey(k.code, k.extended, true);  // a held key repeats its make code, as typematic does
    } else if (keyDown_[usage]) {
      // A key pressed and released within one frame stays down until the program has polled it
      // once, so that a quick tap is never lost.
      if (pressedIn_[usage] == frameNo_) {
        heldRelease_[usage] = true;
        return;
      }
      keyDown_[usage] = false;
      keyboard::typeKey(k.code, k.extended, false);
    }
  }

  void deliverHeldReleases() {
    for (int u = 0; u < kInputs; ++u) {
      if (!heldRelease_[u]) continue;
      heldRelease_[u] = false;
      pressedIn_[u] = frameNo_ - 1;  // seen down: the release goes through now
      if (u < 256)
        key(u, false);
      else
        button(u - 256, false);
    }
  }

  // Keys held when the window loses the focus would never see their release.
  void releaseAllKeys() {
    for (int u = 0; u < 256; ++u) {
      heldRelease_[u] = false;
      pressedIn_[u] = frameNo_ - 1;
      if (keyDown_[u]) key(u, false);
    }
  }

  // Motion in mickeys from the pointer's position in picture pixels (the renderer's logical
  // size maps window coordinates to them), measured against the driver's own position rather
  // than the last event's, so that after the pointer was held at an edge (or started in the
  // middle of the screen) it catches up with the hand: at one mickey per pixel it follows it.
  void motion(int x, int y) {
    if (x >= 0 && y >= 0 && x < texW_ && y < texH_) mouse::hostPointerHere(true);
    handX_ = x;
    handY_ = y;
    int dx = x - mouse::x(), dy = y - mouse::y();
    if (dx || dy) mouse::hostMotion(dx, dy);
    driverX_ = mouse::x();
    driverY_ = mouse::y();
    // The driver is under the hand now: a set-up of the mouse before this motion is settled.
    seenRangeSets_ = mouse::rangeSets();
  }

  // Where the hand is in the picture's pixels, from the window system (after the picture's size
  // changed, when no motion event says so).
  // The window for a picture of w x h: at the wanted scale, or smaller when that would not fit the
  // desktop's usable area (the screen less its panels); it stays where the player put it while it
  // fits there, and is otherwise centred in the area.
  void fitWindow(int w, int h) {
    ScreenArea usable;
    SDL_Rect r;
    const int display = SDL_GetWindowDisplayIndex(window_);
    if (display >= 0 && SDL_GetDisplayUsableBounds(display, &r) == 0) usable = {r.x, r.y, r.w, r.h};
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0) top = left = bottom = right = 0;
    const int frame[4] = {left, top, right, bottom};
    const WindowPlace place = placeWindow(w, h, scale_, usable, frame);
    int x = 0, y = 0;
    SDL_GetWindowPosition(window_, &x, &y);
    SDL_SetWindowSize(window_, place.w, place.h);
    if (!windowInside(x, y, place.w, place.h, usable, frame)) SDL_SetWindowPosition(window_, place.x, place.y);
  }

  void handFromWindow() {
    if (SDL_GetMouseFocus() != window_) return;
    int wx = 0, wy = 0;
    SDL_GetMouseState(&wx, &wy);
    float lx = 0, ly = 0;
    SDL_RenderWindowToLogical(renderer_, wx, wy, &lx, &ly);
    handX_ = int(lx);
    handY_ = int(ly);
    driverX_ = driverY_ = -1;  // the next poll brings the driver there
  }

  void buttonEvent(uint8_t b, bool down) {
    int n = b == SDL_BUTTON_LEFT ? 0 : b == SDL_BUTTON_RIGHT ? 1 : b == SDL_BUTTON_MIDDLE ? 2 : -1;
    if (n >= 0) button(n, down);
  }

  // Buttons 0 left, 1 right, 2 middle; a click within one frame is held down like a key tap.
  void button(int n, bool down) {
    const int i = 256 + n;
    if (down) {
      pressedIn_[i] = frameNo_;
      heldRelease_[i] = false;
    } else if (pressedIn_[i] == frameNo_) {
      heldRelease_[i] = true;
      return;
    }
    mouse::hostButton(n, down);
  }

  void present(uint64_t now) {
    lastPresent_ = now;
    vga::snapshot(frame_);
    int w = frame_.graphics ? frame_.width : kTextWidth;
    int h = frame_.graphics ? frame_.height : kTextHeight;
    if (w <= 0 || h <= 0) return;
    if (!texture_ || w != texW_ || h != texH_) {
      if (texture_) SDL_DestroyTexture(texture_);
      texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                   w, h);
      if (!texture_) return;
      texW_ = w;
      texH_ = h;
      SDL_RenderSetLogicalSize(renderer_, w, h);
      fitWindow(w, h);
      handFromWindow();
    }
    void* pixels;
    int pitch;
    if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) != 0) return;
    if (frame_.graphics && frame_.pixels.size() >= size_t(w) * size_t(h)) {
      uint32_t lut[256];
      for (int i = 0; i < 256; ++i) {
        const uint8_t* p = frame_.palette + i * 3;
        lut[i] = 0xFF000000u | uint32_t((p[0] & 63) * 255 / 63) << 16 |
                 uint32_t((p[1] & 63) * 255 / 63) << 8 | uint32_t((p[2] & 63) * 255 / 63);
      }
      for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + size_t(y) * pitch);
        const uint8_t* src = frame_.pixels.data() + size_t(y) * w;
        for (int x = 0; x < w; ++x) row[x] = lut[src[x]];
      }
    } else {
      for (int y = 0; y < h; ++y)
        std::fill_n(reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + size_t(y) * pitch),
                    w, 0xFF000000u);
    }
    SDL_UnlockTexture(texture_);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
  }

  const std::string title_;
  const int scale_;
  const uint64_t periodUs_;  // 0: the program paces its own frames
  bool initialised_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int texW_ = 0, texH_ = 0;
  vga::Frame frame_;
  uint64_t start_ = 0, lastPoll_ = 0, lastPresent_ = 0, nextFrameUs_ = 0;
  uint64_t retracePeriod_ = 1;
  int64_t lastTick_ = -1;
  uint32_t sameTickReads_ = 0, noRetraceReads_ = 0;
  uint64_t lastRetraceShown_ = UINT64_MAX;
  bool quit_ = false;
  // The player's pointer in picture pixels as last reported (-1: not known), and the driver's
  // position that report left, which only the program changes after it.
  int handX_ = -1, handY_ = -1, driverX_ = -1, driverY_ = -1;
  uint32_t seenRangeSets_ = 0;
  bool keyDown_[256] = {};
  // Per key (USB usage) and then per mouse button: the frame of its last press, and whether its
  // release waits for the program to have polled it down.
  static constexpr int kInputs = 256 + 3;
  int64_t frameNo_ = 1;
  int64_t pressedIn_[kInputs] = {};
  bool heldRelease_[kInputs] = {};
};

}  // namespace

// Why the last window could not be opened.
std::string g_openFailure;

std::unique_ptr<Host> makeSdlHost(const HostSettings& s) {
  auto h = std::make_unique<SdlHost>(s);
  g_openFailure.clear();
  if (!h->open(g_openFailure)) return nullptr;
  return h;
}

}  // namespace pc

// The module's entry: the window host, or null when no window can be opened.
extern "C" __attribute__((visibility("default"))) pc::Host* soltarix_open_sdl_host(const pc::HostSettings* s) {
  return pc::makeSdlHost(*s).release();
}

// Why the module's entry gave no window, the last time it gave none.
extern "C" __attribute__((visibility("default"))) const char* soltarix_sdl_host_failure() {
  return pc::g_openFailure.c_str();
}

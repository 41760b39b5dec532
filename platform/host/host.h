// The one interface through which the virtual PC talks to the outside: time, retrace, input
// pumping and presentation. The headless host and the SDL2 host implement it.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace pc::vga {
struct Frame;
}

namespace pc {

// Host settings, from environment variables prefixed SOLTARIX_ (see the README).
struct HostSettings {
  std::string root;        // SOLTARIX_ROOT: the installation folder, drive C: and the start directory
  std::string cdRoot;      // SOLTARIX_CD: the CD folder (default: <root>/cd when it exists)
  int cdDrive = 4;         // SOLTARIX_CD_DRIVE: its letter (default D:)
  bool headless = false;   // SOLTARIX_HEADLESS=1, or no display
  int scale = 2;           // SOLTARIX_SCALE: whole window scale factor
  int fps = 20;            // SOLTARIX_FPS: presentation rate of the SDL host
  bool programPaces = false;  // the program paces its own frames (the credits program): the host
                              // presents each one without holding it to fps
  int64_t frames = -1;     // SOLTARIX_FRAMES: frames to run before quitting (-1: no limit)
  std::string dumpPath;    // SOLTARIX_DUMP: write the last presented frame there as a PNG (at
                           // shut-down, from a copy taken as each frame was presented)
  int64_t dumpFrame = -1;  // SOLTARIX_DUMP_FRAME: ...or the frame with this number, counted from 1
  std::string start;       // SOLTARIX_START: begin on a generated planet or a saved game (the game
                           // reads it; empty: the title screen as usual)
  std::string keys;        // SOLTARIX_KEYS: scripted keyboard bytes, "frame:hh[+hh...],..." (hex
                           // scan bytes, queued when that many frames have been presented)
  std::string title = "SOLTARIX";  // the window's title: the name of the program that runs (not
                                   // from the environment)
};
// A value that cannot be used stops the program with a message and exit code 1.
HostSettings settingsFromEnvironment();
// How long a host holds each frame, in microseconds: one period at fps, or nothing when the
// program paces its own frames.
inline int64_t framePeriodUs(const HostSettings& s) {
  return s.programPaces ? 0 : 1000000 / (s.fps > 0 ? s.fps : 1);
}
// True when every entry of a scripted key text is "frame:hh[+hh...]"; else the first bad entry.
bool scriptedKeysValid(const std::string& text, std::string& badEntry);

class Host {
 public:
  virtual ~Host() = default;
  virtual const char* name() const = 0;
  // Called at every poll point; must be cheap.
  virtual void pump() = 0;
  virtual int64_t clockTicks() = 0;        // 100 Hz
  // The clock as it stands, without the step a read makes on a host that advances per read
  // (the audio kit mixes up to it at every poll point).
  virtual int64_t currentTicks() { return clockTicks(); }
  virtual void waitTicks(int64_t ticks) = 0;
  // The machine waited a moment on a device and nothing came (the network card's relinquish). A
  // clock that runs by itself has moved on already; a virtual one moves on by its smallest step.
  virtual void idled() {}
  virtual bool verticalRetrace() = 0;      // the retrace bit of port 3DAh at this read
  // Seconds since 1 January 1970 of the local date and time, for the DOS date and time
  // services: split without a time-zone shift (as gmtime does), it gives the local wall clock.
  virtual int64_t localTime() = 0;
  // The program finished a frame: present it and pace (SDL), or count it (headless).
  virtual void endFrame() = 0;
  virtual bool quitRequested() = 0;
  // False when no person can press a key on this host (headless): a wait for a key then ends
  // once the scripted keys are used up instead of waiting for ever.
  virtual bool hasKeyboard() const { return true; }
};

// The booted machine's host; host() aborts with a message when there is none.
Host& host();
Host* currentHost();  // nullptr before boot and after shutdown

std::unique_ptr<Host> makeHeadlessHost(const HostSettings& s);
// The SDL2 host, from the window host module beside the program; nullptr when the module or a
// display is unavailable, with the reason in why when it is given. Only this loads SDL2.
std::unique_ptr<Host> openSdlHost(const HostSettings& s, std::string* why = nullptr);
namespace audio {
struct SdlAudioOutput;
}
// The SDL2 audio output of the same module, or null when the module cannot be loaded.
const audio::SdlAudioOutput* loadSdlAudioOutput();
// The SDL2 host itself, defined in the module's code (nullptr when no window can be opened); a
// program calls it only when it links that code in, as the host's tests do.
std::unique_ptr<Host> makeSdlHost(const HostSettings& s);

// Writes the display's current picture as an 8-bit RGB PNG (6-bit DAC values scaled to 8 bits as
// v * 255 / 63). A text mode gives a black 640x400 picture. The file appears whole or not at all
// (written beside it, then renamed). False on failure, with a message on standard error.
bool writePng(const std::string& path);
bool writePng(const std::string& path, const vga::Frame& frame);

}  // namespace pc

// The virtual PC as a whole: boot with its host and drives, shut down, and the frame calls the
// program makes of the machine (presentation, frame count, PNG dump, quitting).
#include "platform/pc.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/devices/keyboard.h"
#include "platform/devices/vga.h"
#include "platform/dos/files.h"
#include "platform/machine.h"
#include "platform/memory.h"

namespace pc {
namespace {

std::unique_ptr<Host> g_host;
HostSettings g_settings;
bool g_booted = false;
int64_t g_frames = 0;
// The last presented picture, kept for the dump at shut-down: by then the program has usually
// gone back to text mode.
vga::Frame g_lastFrame;
bool g_haveLastFrame = false;
bool g_dumped = false;
bool g_dumpFailed = false;
// Scripted keyboard bytes: each is queued once its frame count has been presented.
struct ScriptedKey {
  int64_t frame;
  uint8_t byte;
};
std::vector<ScriptedKey> g_keys;
size_t g_nextKey = 0;

// "frame:hh[+hh...]" entries separated by commas; a malformed entry is reported (unless
// `badEntry` takes it) and the rest of the script dropped, so a typo never sends keys at the wrong time.
std::vector<ScriptedKey> parseKeys(const std::string& text, std::string* badEntry = nullptr, bool* ok = nullptr) {
  std::vector<ScriptedKey> out;
  if (ok) *ok = true;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find(',', at);
    if (end == std::string::npos) end = text.size();
    const std::string entry = text.substr(at, end - at);
    at = end + 1;
    char* p = nullptr;
    const long long frame = std::strtoll(entry.c_str(), &p, 10);
    if (p == entry.c_str() || *p != ':' || frame < 0) {
      if (ok) *ok = false;
      if (badEntry)
        *badEntry = entry;
      else
        std::fprintf(stderr, "warning: SOLTARIX_KEYS entry \"%s\" ignored with the rest: expected frame:hh[+hh]\n",
                     entry.c_str());
      break;
    }
    bool bad = false;
    std::vector<ScriptedKey> bytes;
    do {
      ++p;
      char* q = nullptr;
      const unsigned long byte = std::strtoul(p, &q, 16);
      if (q == p || byte > 0xFF) {
        bad = true;
        break;
      }
      bytes.push_back({frame, uint8_t(byte)});
      p = q;
    } while (*p == '+');
    if (bad || *p) {
      if (ok) *ok = false;
      if (badEntry)
        *badEntry = entry;
      else
        std::fprintf(stderr, "warning: SOLTARIX_KEYS entry \"%s\" ignored with the rest: expected frame:hh[+hh]\n",
                     entry.c_str());
      break;
    }
    out.insert(out.end(), bytes.begin(), bytes.end());
  }
  std::stable_sort(out.begin(), out.end(), [](const ScriptedKey& a, const ScriptedKey& b) { return a.frame < b.frame; });
  return out;
}

void queueScriptedKeys() {
  while (g_nextKey < g_keys.size() && g_keys[g_nextKey].frame <= g_frames) keyboard::typeScanCode(g_keys[g_nextKey++].byte);
}

bool isFolder(const std::string& p) {
  struct stat st;
  return !p.empty() && ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::unique_ptr<Host> chooseHost(const HostSettings& s) {
  if (!s.headless) {
    std::string why;
    if (auto h = openSdlHost(s, &why)) return h;
    // A display was named, so a window was asked for: a run that went on without one would play
    // unseen and, with no frame limit, never end. One line says why, and the run ends.
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) display = std::getenv("WAYLAND_DISPLAY");
    std::fprintf(stderr, "No window could be opened on the display \"%s\" (%s): set SOLTARIX_HEADLESS=1 to run "
                 "without one.\n", display ? display : "", why.empty() ? "no reason given" : why.c_str());
    std::exit(1);
  }
  return makeHeadlessHost(s);
}

void dump(const vga::Frame* frame) {
  g_dumped = true;
  bool ok = frame ? writePng(g_settings.dumpPath, *frame) : writePng(g_settings.dumpPath);
  if (!ok) {
    std::fprintf(stderr, "Could not write the picture %s\n", g_settings.dumpPath.c_str());
    g_dumpFailed = true;
  }
}

}  // namespace

void* openModule(const char* name, const char* built) {
  std::string beside;
  char exe[4096];
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n > 0) {
    beside.assign(exe, size_t(n));
    beside = beside.substr(0, beside.rfind('/') + 1) + name;
  }
  for (const std::string& path : {beside, std::string(built ? built : "")}) {
    if (path.empty()) continue;
    if (void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) return module;
  }
  return nullptr;
}

namespace {

// The window host's module, loaded once. It stays loaded for the rest of the run, since its code
// is in use.
void* sdlModule() {
  if (!builtSdlModule) return nullptr;  // built without the window host
  static void* const module = openModule("soltarix_sdl.so", builtSdlModule);
  return module;
}

}  // namespace

std::unique_ptr<Host> openSdlHost(const HostSettings& s, std::string* why) {
  void* module = sdlModule();
  if (!module) {
    if (why) *why = builtSdlModule ? "the window host soltarix_sdl.so could not be loaded" : "this build has no window host";
    return nullptr;
  }
  using Open = Host* (*)(const HostSettings*);
  using Failure = const char* (*)();
  auto open = reinterpret_cast<Open>(dlsym(module, "soltarix_open_sdl_host"));
  auto failure = reinterpret_cast<Failure>(dlsym(module, "soltarix_sdl_host_failure"));
  std::unique_ptr<Host> h(open ? open(&s) : nullptr);
  if (!h && why) *why = failure && failure()[0] ? failure() : "the window host soltarix_sdl.so has no entry";
  return h;
}

const audio::SdlAudioOutput* loadSdlAudioOutput() {
  void* module = sdlModule();
  if (!module) return nullptr;
  using Output = const audio::SdlAudioOutput* (*)();
  auto output = reinterpret_cast<Output>(dlsym(module, "soltarix_sdl_audio_output"));
  return output ? output() : nullptr;
}

Host* currentHost() { return g_host.get(); }

Host& host() {
  if (!g_host) {
    std::fprintf(stderr, "virtual PC: the machine has no host (not booted)\n");
    std::abort();
  }
  return *g_host;
}

void boot(const HostSettings& settings, std::unique_ptr<Host> h) {
  if (g_booted) shutdown();
  if (!isFolder(settings.root)) {
    std::fprintf(stderr, "The installation folder \"%s\" does not exist (set SOLTARIX_ROOT).\n",
                 settings.root.c_str());
    std::exit(1);
  }
  // A write past the process's file-size limit fails like a full disk (and a save reports it)
  // instead of killing the program.
  std::signal(SIGXFSZ, SIG_IGN);
  g_settings = settings;
  g_host = h ? std::move(h) : chooseHost(settings);
  g_frames = 0;
  g_haveLastFrame = false;
  g_dumped = false;
  g_dumpFailed = false;
  machineReset(kDefaultMemorySize);
  g_keys = parseKeys(settings.keys);
  g_nextKey = 0;

  dos::filesReset();
  if (!dos::mount(3, settings.root)) {
    std::fprintf(stderr, "The installation folder \"%s\" cannot be used as drive C:.\n",
                 settings.root.c_str());
    std::exit(1);
  }
  std::string cd = settings.cdRoot;
  if (cd.empty() && isFolder(settings.root + "/cd")) cd = settings.root + "/cd";
  if (!cd.empty()) {
    if (settings.cdDrive == 3 || !dos::mount(settings.cdDrive, cd))
      std::fprintf(stderr, "The CD folder \"%s\" cannot be used: running without a CD drive.\n",
                   cd.c_str());
  }
  dos::setCurrentDrive(3);
  g_booted = true;
}

void bootHeadless(const std::string& root) {
  HostSettings s;
  s.root = root;
  s.headless = true;
  boot(s, makeHeadlessHost(s));
}

bool shutdown() {
  if (!g_booted) return true;
  if (!g_settings.dumpPath.empty() && g_settings.dumpFrame < 0 && !g_dumped)
    dump(g_haveLastFrame ? &g_lastFrame : nullptr);
  if (!g_settings.dumpPath.empty() && g_settings.dumpFrame > 0 && !g_dumped)
    std::fprintf(stderr, "warning: SOLTARIX_DUMP_FRAME=%lld is past the end of the run (%lld frames): %s was not written\n",
                 static_cast<long long>(g_settings.dumpFrame), static_cast<long long>(g_frames),
                 g_settings.dumpPath.c_str());
  dos::filesReset();
  g_host.reset();
  g_booted = false;
  g_lastFrame = vga::Frame{};
  g_haveLastFrame = false;
  return !g_dumpFailed;
}

bool booted() { return g_booted; }

const HostSettings& settings() { return g_settings; }

void endFrame() {
  if (!g_booted) return;
  g_host->endFrame();
  ++g_frames;
  queueScriptedKeys();
  keyboard::frameEnded();
  if (g_settings.dumpPath.empty()) return;
  if (g_settings.dumpFrame == g_frames) {
    dump(nullptr);
  } else if (g_settings.dumpFrame < 0) {
    vga::snapshot(g_lastFrame);
    g_haveLastFrame = true;
  }
}

bool quitRequested() {
  if (!g_booted) return true;
  if (g_settings.frames >= 0 && g_frames >= g_settings.frames) return true;
  return g_host->quitRequested();
}

int64_t framesPresented() { return g_frames; }

bool scriptedKeysValid(const std::string& text, std::string& badEntry) {
  badEntry.clear();
  bool ok = true;
  parseKeys(text, &badEntry, &ok);
  return ok;
}

bool keysCanArrive() {
  if (!g_booted) return false;
  return g_host->hasKeyboard() || g_nextKey < g_keys.size() || keyboard::typedPending() > 0 ||
         keyboard::pending() > 0;
}

}  // namespace pc

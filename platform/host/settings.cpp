// Host settings from the SOLTARIX_ environment variables. A value that cannot be used stops the
// program with a message naming it and exit code 1: a run set up to do something else would
// otherwise go on doing the wrong thing, or nothing, unnoticed.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/host/host.h"

namespace pc {
namespace {

const char* env(const char* name) {
  const char* v = std::getenv(name);
  return (v && *v) ? v : nullptr;
}

[[noreturn]] void refuse(const char* name, const char* value, const char* expected) {
  std::fprintf(stderr, "%s=\"%s\" cannot be used: expected %s.\n", name, value, expected);
  std::exit(1);
}

// A whole decimal number within [lo, hi].
template <class T>
void number(const char* name, T& out, long long lo, long long hi, const char* expected) {
  const char* v = env(name);
  if (!v) return;
  errno = 0;
  char* end = nullptr;
  long long n = std::strtoll(v, &end, 10);
  if (errno != 0 || end == v || *end != '\0' || n < lo || n > hi) {
    refuse(name, v, expected);
  }
  out = T(n);
}

}  // namespace

HostSettings settingsFromEnvironment() {
  HostSettings s;
  if (const char* v = env("SOLTARIX_ROOT")) {
    s.root = v;
  } else {
    char buf[4096];
    s.root = ::getcwd(buf, sizeof buf) ? buf : ".";
  }
  if (const char* v = env("SOLTARIX_CD")) s.cdRoot = v;

  if (const char* v = env("SOLTARIX_CD_DRIVE")) {
    // A letter, with or without its colon; C: is the installation drive.
    std::string d = v;
    if (d.size() == 2 && d[1] == ':') d.pop_back();
    char c = d.size() == 1 ? d[0] : 0;
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    if (c >= 'A' && c <= 'Z' && c != 'C')
      s.cdDrive = c - 'A' + 1;
    else
      refuse("SOLTARIX_CD_DRIVE", v, "a drive letter other than C");
  }

  if (const char* v = env("SOLTARIX_HEADLESS")) {
    std::string h = v;
    if (h == "1")
      s.headless = true;
    else if (h != "0")
      refuse("SOLTARIX_HEADLESS", v, "0 or 1");
  }
  if (!env("DISPLAY") && !env("WAYLAND_DISPLAY")) s.headless = true;

  number("SOLTARIX_SCALE", s.scale, 1, 8, "a whole number from 1 to 8");
  number("SOLTARIX_FPS", s.fps, 1, 200, "a whole number from 1 to 200");
  if (const char* v = env("SOLTARIX_FRAMES")) {
    errno = 0;
    char* end = nullptr;
    long long n = std::strtoll(v, &end, 10);
    if (errno != 0 || end == v || *end != '\0' || n < 0) {
      std::fprintf(stderr, "SOLTARIX_FRAMES=\"%s\" is not a number of frames (a whole number from 0).\n", v);
      std::exit(1);
    }
    s.frames = n;
  }
  if (const char* v = env("SOLTARIX_DUMP")) s.dumpPath = v;
  if (const char* v = env("SOLTARIX_START")) s.start = v;
  if (const char* v = env("SOLTARIX_KEYS")) {
    std::string bad;
    if (!scriptedKeysValid(v, bad)) refuse("SOLTARIX_KEYS", bad.c_str(), "frame:hh[+hh...] entries separated by commas");
    s.keys = v;
  }
  number("SOLTARIX_DUMP_FRAME", s.dumpFrame, -1, INT64_MAX, "-1 or a frame number from 1");
  if (s.dumpFrame == 0) refuse("SOLTARIX_DUMP_FRAME", "0", "-1 or a frame number from 1");
  return s;
}

}  // namespace pc

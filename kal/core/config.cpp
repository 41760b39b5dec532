// Reading "config.ini" and "sound.ini", and choosing the drive that holds each data segment.
#include "kal/core/config.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "kal/core/control.h"
#include "platform/dos/files.h"
#include "SOUNDLIB/sound.h"

Config config;

static const char* const languageNames[] = {"ENGLISH", "FRENCH", "GERMAN", "SPANISH", "SWEDISH", "ITALIAN"};
static const char* const segmentKeys[MAX_CFI] = {"Intro", "Anims", "Sounds", "Levels", "Data"};

// "config.ini" is a few hundred bytes; anything much larger is not a configuration file.
constexpr ULONG CONFIG_FILE_MAX = 16384;

static bool isDriveLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Copies a drive value into dir, ending it with a backslash so that file names can follow it.
static bool copyDirectory(CBYTE* dir, size_t size, const char* value) {
  size_t n = std::strlen(value);
  bool slash = n > 0 && (value[n - 1] == '\\' || value[n - 1] == '/');
  if (n + (slash ? 0 : 1) + 1 > size) return false;
  std::memcpy(dir, value, n);
  if (!slash) dir[n++] = '\\';
  dir[n] = 0;
  return true;
}

UBYTE Config::Parse(const char* text, ULONG length, const char* name) {
  bool haveInstall = false, haveCD = false;
  ULONG pos = 0, newlines = 0;
  while (pos < length) {
    ULONG lineNo = newlines + 1;
    // One line as a 79-character line reader gives it: a longer line comes in 79-character
    // pieces, each read as a line of its own (the tail of a long comment is then an unknown key).
    char line[CONFIG_LINE_MAX + 1];
    ULONG n = 0;
    bool ended = false;
    while (pos < length && n < CONFIG_LINE_MAX) {
      char c = text[pos++];
      if (c == '\n') {
        ended = true;
        break;
      }
      line[n++] = c;
    }
    line[n] = 0;
    if (ended) ++newlines;
    while (n && line[n - 1] == '\r') line[--n] = 0;
    if (std::memchr(line, 0, n)) {
      std::printf("%s: line %u holds a NUL byte.\n", name, unsigned(lineNo));
      return 0;
    }

    char* save = nullptr;
    char* key = strtok_r(line, "=\"", &save);
    if (!key) continue;
    char* value = strtok_r(nullptr, "=\"", &save);

    int segment = -1;
    for (int s = 0; s < MAX_CFI; ++s)
      if (!strcasecmp(key, segmentKeys[s])) segment = s;
    bool isCD = !strcasecmp(key, "CD"), isInstall = !strcasecmp(key, "InstallDrive");
    bool isLanguage = !strcasecmp(key, "Language");
    if (!isCD && !isInstall && !isLanguage && segment < 0) continue;  // not ours
    if (!value) {
      std::printf("%s: line %u: %s has no value.\n", name, unsigned(lineNo), key);
      return 0;
    }

    if (isCD || isInstall) {
      if (!isDriveLetter(value[0]) || value[1] != ':') {
        std::printf("%s: line %u: %s \"%s\" does not start with a drive letter.\n", name, unsigned(lineNo), key,
                    value);
        return 0;
      }
      ULONG drive = ULONG((value[0] | 0x20) - 96);
      bool fits = isCD ? copyDirectory(cdROMDir, sizeof cdROMDir, value)
                       : copyDirectory(installDir, sizeof installDir, value);
      if (!fits) {
        std::printf("%s: line %u: %s is longer than %u characters.\n", name, unsigned(lineNo), key,
                    unsigned((isCD ? sizeof cdROMDir : sizeof installDir) - 2));
        return 0;
      }
      (isCD ? cdDriveNum : installDriveNum) = drive;
      (isCD ? haveCD : haveInstall) = true;
    } else if (isLanguage) {
      for (int l = 0; l < 6; ++l)
        if (!strcasecmp(value, languageNames[l])) language = ConfigLanguage(l);
    } else {
      installedSegments[segment] = value[0] == 'A';
    }
  }
  if (!haveInstall) {
    std::printf("%s: no InstallDrive line.\n", name);
    return 0;
  }
  bool needCD = false;
  for (int s = 0; s < MAX_CFI; ++s)
    if (!installedSegments[s]) needCD = true;
  if (needCD && !haveCD) {
    std::printf("%s: no CD line, but some data is on the CD.\n", name);
    return 0;
  }
  if (!haveCD) {
    // Everything is on the hard disk: the CD drive is the installation drive.
    cdDriveNum = installDriveNum;
    std::memcpy(cdROMDir, installDir, sizeof cdROMDir - 1);
    cdROMDir[sizeof cdROMDir - 1] = 0;
  }
  return 1;
}

// Makes dir (ending in a backslash) the current directory of its drive.
static void changeToDirectory(const CBYTE* dir) {
  char path[130];
  std::snprintf(path, sizeof path, "%s", dir);
  size_t n = std::strlen(path);
  // Without its trailing backslash; a bare drive ("C:") keeps it, meaning that drive's root.
  if (n > 3) path[n - 1] = 0;
  if (pc::dos::chdir(path) != 0) std::printf("Cannot change to the directory %s.\n", path);
}

UBYTE Config::GetConfigs() {
  *this = Config{};
  int h = pc::dos::open("config.ini", pc::dos::kRead);
  if (h < 0) {
    std::printf("Can't read config.ini!\n");
    std::printf("Please install SOLTARIX properly to play!\n");
    std::fflush(stdout);
    return 0;
  }
  int32_t len = pc::dos::length(h);
  static char text[CONFIG_FILE_MAX];
  int32_t got = len > 0 && ULONG(len) <= CONFIG_FILE_MAX ? pc::dos::read(h, text, ULONG(len)) : -1;
  pc::dos::close(h);
  if (len == 0) got = 0;
  if (got != len) {
    std::printf(len > int32_t(CONFIG_FILE_MAX) ? "config.ini is too large (%d bytes).\n"
                                                : "config.ini cannot be read (%d bytes).\n",
                int(len));
    std::printf("Please install SOLTARIX properly to play!\n");
    std::fflush(stdout);
    return 0;
  }
  if (!Parse(text, ULONG(got), "config.ini")) {
    std::printf("Please install SOLTARIX properly to play!\n");
    std::fflush(stdout);
    return 0;
  }

  // Counted by segment, not by line: a segment named twice is one segment on the disk, and a
  // segment moved to the CD by a later line is on the CD.
  bool allInstalled = true;
  for (int s = 0; s < MAX_CFI; ++s)
    if (!installedSegments[s]) allInstalled = false;
  if (!allInstalled || cdDriveNum != installDriveNum) {
    changeToDirectory(installDir);
    changeToDirectory(cdROMDir);
  }
  sound.Read("sound.ini");
  return 1;
}

void Config::SetToInstallDrive() { pc::dos::setCurrentDrive(int(installDriveNum)); }
void Config::SetToCDROM() { pc::dos::setCurrentDrive(int(cdDriveNum)); }

void Config::CDToSegment(ConfigInstall seg) {
  if (seg < MAX_CFI && installedSegments[seg])
    SetToInstallDrive();
  else
    SetToCDROM();
}

UBYTE Config::IsCurrentDriveCDROM() { return ULONG(pc::dos::currentDrive()) == cdDriveNum ? 1 : 0; }

CBYTE* Config::InstalledFile(const char* name) {
  static CBYTE fallback[SCRATCH_SIZE];  // before the start-up buffers exist
  CBYTE* out = scratch ? reinterpret_cast<CBYTE*>(scratch) : fallback;
  std::snprintf(out, SCRATCH_SIZE, "%s%s", installDir, name);
  return out;
}

CBYTE* Config::InsertInstallDir(CBYTE* path, ULONG size) {
  size_t dir = std::strlen(installDir), n = std::strlen(path);
  if (dir + n + 1 > size) return path;
  std::memmove(path + dir, path, n + 1);
  std::memcpy(path, installDir, dir);
  return path;
}

void SoundConfig::Defaults() {
  sfxVolume = 127;
  musicVolume = 50;
  sfxOn = 1;
  musicOn = 1;
}

UBYTE SoundConfig::Read(const char* fName) {
  int h = pc::dos::open(fName, pc::dos::kRead);
  if (h >= 0) {
    SoundConfig rec;
    bool ok = pc::dos::length(h) == int32_t(sizeof rec) && pc::dos::read(h, &rec, sizeof rec) == int32_t(sizeof rec);
    pc::dos::close(h);
    if (ok) {
      *this = rec;
      return 1;
    }
  }
  Defaults();
  return 0;
}

UBYTE SoundConfig::Write(const char* fName) {
  sfxVolume = GetCurrentSoundMasterVolume();
  musicVolume = SBYTE(GetCDVolume());
  sfxOn = GetSoundActive();
  musicOn = control.Flags.Has(GF_MUSIC_ON) ? 1 : 0;
  int h = pc::dos::open(fName, pc::dos::kWrite | pc::dos::kCreate | pc::dos::kTruncate);
  if (h < 0) return 0;
  bool ok = pc::dos::write(h, this, sizeof *this) == int32_t(sizeof *this);
  pc::dos::close(h);
  return ok ? 1 : 0;
}

void SoundConfig::Set() {
  SetSoundMasterVolume(sfxVolume);
  SetCDVolume(musicVolume & 0xFF);
  if (sfxOn)
    SwitchOnSound();
  else
    SwitchOffSound();
  control.Flags.Set(GF_MUSIC_ON, musicOn != 0);
}

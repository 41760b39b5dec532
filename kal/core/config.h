// The installation settings from "config.ini" (drives, directories, language, which data segments
// are on the hard disk) and the player's sound settings, the 10-byte record of "sound.ini".
#pragma once
#include <cstddef>
#include "LIBRARY7/GENERAL/lqtypes.h"

enum ConfigLanguage : UBYTE {
  CFL_ENGLISH = 0, CFL_FRENCH, CFL_GERMAN, CFL_SPANISH, CFL_SWEDISH, CFL_ITALIAN
};

enum ConfigInstall : UBYTE { CFI_INTRO = 0, CFI_ANIMS, CFI_SOUNDS, CFI_LEVELS, CFI_DATA, MAX_CFI };

#pragma pack(push, 1)
// Exactly the layout of "sound.ini".
struct SoundConfig {
  SLONG sfxVolume;
  SLONG musicVolume;
  BBOOL sfxOn;
  BBOOL musicOn;

  void Defaults();
  // Loads the record; a file that is missing or not exactly 10 bytes long gives the defaults.
  // 1 when the file was taken, 0 when the defaults were used.
  UBYTE Read(const char* fName);
  // Takes the sound library's current settings and writes them; 1, or 0 on failure.
  UBYTE Write(const char* fName);
  // Applies the record to the sound library and control.Flags.
  void Set();
};
#pragma pack(pop)
static_assert(sizeof(SoundConfig) == 10);
static_assert(offsetof(SoundConfig, musicVolume) == 4);
static_assert(offsetof(SoundConfig, sfxOn) == 8);
static_assert(offsetof(SoundConfig, musicOn) == 9);

constexpr ULONG CONFIG_LINE_MAX = 79;

struct Config {
  ConfigLanguage language = CFL_ENGLISH;
  SoundConfig sound;
  ULONG cdDriveNum = 0;       // 1 = A:
  ULONG installDriveNum = 0;  // 1 = A:
  CBYTE installDir[128] = {};  // drive, directory and a trailing backslash
  BBOOL installedSegments[MAX_CFI] = {};
  CBYTE cdROMDir[32] = {};

  // Reads "config.ini" from the current directory, then "sound.ini". 1 on success; 0, with the
  // messages printed, when the file is missing or a line is wrong.
  UBYTE GetConfigs();
  // Parses the text of a "config.ini" (name is used in messages). 1, or 0 with a message.
  UBYTE Parse(const char* text, ULONG length, const char* name);
  void SetToInstallDrive();
  void SetToCDROM();
  void CDToSegment(ConfigInstall seg);
  UBYTE IsCurrentDriveCDROM();
  // installDir followed by name, in scratch; valid until scratch is used again.
  CBYTE* InstalledFile(const char* name);
  // Puts installDir in front of path in place when the result fits in size bytes; returns path.
  CBYTE* InsertInstallDir(CBYTE* path, ULONG size);
};

extern Config config;

// The credits program's frame: start check, configuration, data loading, the title/credits loop,
// the outer loop that runs the shooter, the key handler, the frame-time limit and the error prompt.
#include "QUINTARO/game.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "LIBRARY7/DOS/lqfile.h"
#include "LIBRARY7/DOS/lqkeyboard.h"
#include "LIBRARY7/DOS/lqmouse.h"
#include "LIBRARY7/DOS/lqpalette.h"
#include "LIBRARY7/DOS/lqscreen.h"
#include "LIBRARY7/DOS/lqtime.h"
#include "LIBRARY7/DOS/lqvesa.h"
#include "LIBRARY7/GENERAL/lqcolour.h"
#include "LIBRARY7/GENERAL/lqtext.h"
#include "QUINTARO/credits.h"
#include "QUINTARO/qcd.h"
#include "QUINTARO/qlibrary.h"
#include "QUINTARO/qsound.h"
#include "QUINTARO/space.h"
#include "QUINTARO/zone.h"
#include "SOUNDLIB/sound.h"
#include "kal/smemory.h"
#include "platform/pc.h"

GameObject Game;
Config config;
const CBYTE* const credit_filenames[6] = {"crediten.dat", "creditfr.dat", "creditge.dat",
                                          "creditsp.dat", "creditsw.dat", "creditit.dat"};

UBYTE whole_game_active_flag = 1, next_game_flag, draw_title_flag, credit_sequence_flag, credit_setup;
ULONG credit_count;
UBYTE load_palette_first_time_flag;
SLONG title_count;
UBYTE pause_mode_flag, powerup_level, box_position, double_powerup, rapid_powerup, y_powerup, side_powerup;
SLONG shield_level;
ULONG invulnerable_powerup;
SLONG wait_frames;
UBYTE initialise_player, animate_specialist;
SLONG OldTime, NewTime;
CBYTE* game_text;
ULONG game_text_length;
CBYTE* strings[kCreditStrings];

// The shooter's fonts and pictures (its Reset frees them).
TqLoadFiles space_load_files[] = {
    {"s/data/font0-2.dat", (void**)&space.Font[0].Data, nullptr, 0, 0, 0},
    {"s/data/font0-2.tab", (void**)&space.Font[0].Start, (void**)&space.Font[0].End, 0, 0, 0},
    {"s/data/font0-0.dat", (void**)&space.Font[1].Data, nullptr, 0, 0, 0},
    {"s/data/font0-0.tab", (void**)&space.Font[1].Start, (void**)&space.Font[1].End, 0, 0, 0},
    {"s/data/spr0-1.dat", (void**)&space.TqSprite.Data, nullptr, 0, 0, 0},
    {"s/data/spr0-1.tab", (void**)&space.TqSprite.Start, (void**)&space.TqSprite.End, 0, 0, 0},
    {"!", nullptr, nullptr, 0, 0, 0},
};

namespace {

CBYTE creditFileName[28];
CBYTE emptyString[1] = {0};

// Load lists: the entries' buffers go into the banks named beside them.
TqLoadFiles load_files[] = {
    {"s/data/font0-0.dat", (void**)&Game.Font[0].Data, nullptr, 0, 0, 0},
    {"s/data/font0-0.tab", (void**)&Game.Font[0].Start, (void**)&Game.Font[0].End, 0, 0, 0},
    {"s/data/font0-1.dat", (void**)&Game.Font[1].Data, nullptr, 0, 0, 0},
    {"s/data/font0-1.tab", (void**)&Game.Font[1].Start, (void**)&Game.Font[1].End, 0, 0, 0},
    {"s/data/point0-0.dat", (void**)&Game.Pointer.Data, nullptr, 0, 0, 0},
    {"s/data/point0-0.tab", (void**)&Game.Pointer.Start, (void**)&Game.Pointer.End, 0, 0, 0},
    {"s/data/spr0-0.dat", (void**)&Game.TqSprite_.Data, nullptr, 0, 0, 0},
    {"s/data/spr0-0.tab", (void**)&Game.TqSprite_.Start, (void**)&Game.TqSprite_.End, 0, 0, 0},
    {"!", nullptr, nullptr, 0, 0, 0},
};
TqLoadFiles load_credit_file[] = {
    {"", (void**)&game_text, nullptr, 0, 0, 0},
    {"!", nullptr, nullptr, 0, 0, 0},
};

[[noreturn]] void fail(const CBYTE* what, const CBYTE* name) {
  std::printf("\nERROR: %s %s\n", what, name);
  std::fflush(stdout);
  throw ProgramEnd{1};
}

// Loads every entry of a list; the first that does not load ends the program naming its file.
void loadList(TqLoadFiles* list) {
  for (TqLoadFiles* e = list; e->Start; ++e)
    if (LqDataLoad(e) != 1) fail("cannot load", e->FName);
}

// Relocates one bank after checking every picture's rows against its data; at least `need`
// pictures are required.
void setupBank(SpritePointers& b, const TqLoadFiles& dat, SLONG need) {
  if (!b.Start || !b.End || !b.Data) fail("cannot load", dat.FName);
  b.DataSize = dat.SLength;
  if (b.End - b.Start < need) fail("too few pictures in", dat.FName);
  if (LqSpriteSetupChecked(b.Start, b.End, b.Data, b.DataSize, dat.FName) != 1) fail("bad pictures in", dat.FName);
}

void waitMilliseconds(SLONG ms) {
  if (ms <= 0) return;
  const ULONG start = LqTimerClock();
  while (LqTimerClock() - start < ULONG(ms) && LqWindowsControl()) {
  }
}

// The copy of the configuration's value into a field, cut to its size.
void copyField(CBYTE* field, size_t size, const CBYTE* value) {
  std::strncpy(field, value, size - 1);
  field[size - 1] = 0;
}

// Drive number of a value's first letter (a = 1); a value that starts with no letter names no
// drive (0) rather than a number far outside the drives.
ULONG driveOf(const CBYTE* value) {
  const UBYTE c = UBYTE(std::tolower(UBYTE(value[0])));
  return (c >= 'a' && c <= 'z') ? ULONG(c - 96) : 0;
}

}  // namespace

// ---- Configuration -------------------------------------------------------------------------

SLONG Config::GetConfigs() {
  if (!GetConfigsFrom("..\\config.ini")) return 0;
  sound = SoundConfig{};
  UBYTE record[10];
  if (LqFileLength("sound.ini") == 10 && LqFileLoadAt("sound.ini", record, sizeof record) == 10) {
    std::memcpy(&sound.sfxVolume, record, 4);
    std::memcpy(&sound.musicVolume, record + 4, 4);
    sound.sfxOn = record[8];
    sound.musicOn = record[9];
  }
  return 1;
}

SLONG Config::GetConfigsFrom(const CBYTE* name) {
  const TqFileHandle f = LqFileOpen(name, Lq_FILE_MODE_READ_ONLY);
  if (f == -1) return 0;
  static const CBYTE* const segments[MAX_CFI] = {"Intro", "Anims", "Sounds", "Levels", "Data"};
  static const CBYTE* const languages[6] = {"ENGLISH", "FRENCH", "GERMAN", "SPANISH", "SWEDISH", "ITALIAN"};
  SLONG counted = 0;
  CBYTE line[80];
  SLONG used = 0;
  bool more = true;
  while (more) {
    // One line of at most 79 characters; the rest of a longer line is read as the next line.
    CBYTE c;
    used = 0;
    bool any = false;
    while (used < 79) {
      if (LqFileRead(f, &c, 1) != 1) {
        more = false;
        break;
      }
      any = true;
      if (c == '\n') break;
      line[used++] = c;
    }
    if (!any) break;
    line[used] = 0;
    CBYTE* save = nullptr;
    CBYTE* key = strtok_r(line, "=\"\r", &save);
    if (!key) continue;
    CBYTE* value = strtok_r(nullptr, "=\"\r", &save);
    if (!value) continue;
    if (!strcasecmp(key, "CD")) {
      cdDriveNum = driveOf(value);
      copyField(cdROMDir, sizeof cdROMDir, value);
    } else if (!strcasecmp(key, "InstallDrive")) {
      installDriveNum = driveOf(value);
      copyField(installDir, sizeof installDir, value);
    } else if (!strcasecmp(key, "Language")) {
      for (SLONG i = 0; i < 6; ++i)
        if (!strcasecmp(value, languages[i])) language = ConfigLanguage(i);
    } else {
      for (SLONG i = 0; i < MAX_CFI; ++i)
        if (!strcasecmp(key, segments[i])) {
          installedSegments[i] = value[0] == 'A';
          counted += installedSegments[i];
        }
    }
  }
  LqFileClose(f);
  fullInstall = (counted == MAX_CFI && cdDriveNum == installDriveNum) ? 1 : 0;
  // The current folders of the installation and CD drives are left as they are: every file of
  // the program comes from the folder it was started in (CDToWhereSpaceIs).
  return 1;
}

void SoundConfig::Set() {
  SetSoundMasterVolume(sfxVolume);
  QSetCDVolume(UBYTE(musicVolume));
}

// Every file of the program comes from the folder it was started in, so making the
// installation drive current changes nothing here.
void Config::CDToWhereSpaceIs() {}

// ---- Host, screen, error prompt -----------------------------------------------------------

SLONG GameHost::Setup() {
  if (SetupFlag) return 1;
  QSoundSetup();
  LqIKeyboardOpen();
  SetupFlag = 1;
  return 1;
}

SLONG GameHost::Reset() {
  if (!SetupFlag) return 1;
  LqIKeyboardClose();
  LqMouseReset();
  QLqScreenReset();
  QSoundStopMusic();
  QSoundReset();
  SetupFlag = 0;
  return 1;
}

SLONG GameError::Process(const CBYTE* file, SLONG line, const CBYTE* text) {
  std::printf("ERROR(%u)! (%s, %d) %s\n", Count, file, line, text);
  std::printf("Press [F10] Continue, [ESC] Quit to system.\n");
  std::fflush(stdout);
  // Nobody can answer a headless run: it ends as Esc would.
  if (!ProgramCanWaitForKeys()) {
    Game.Host.Reset();
    throw ProgramEnd{1};
  }
  _lqInkey = 0;
  while (_lqInkey != 1 && _lqInkey != 68) {
    LqTimerClock();  // a poll point: keys arrive
    if (!LqWindowsControl()) break;
  }
  if (_lqInkey != 68) {
    Game.Host.Reset();
    throw ProgramEnd{1};
  }
  _lqInkey = 0;
  ++Count;
  return 1;
}

SLONG GameScreen::GetSize(TqScreenMode mode, CoordinateXY* size) {
  switch (SLONG(mode)) {
    case 1: *size = {320, 200}; return 1;
    case 13: *size = {640, 480}; return 1;
    case 16: *size = {800, 600}; return 1;
    case 19: *size = {1024, 768}; return 1;
    case 22: *size = {1280, 1024}; return 1;
  }
  Game.Error.Process("screen", 35, "UNKNOWN SCREEN RESOLUTION");
  return 0;
}

SLONG GameScreen::SetupMemory() {
  // The VESA BIOS answers into a block in low memory, taken once.
  if (!_lqVesaData) {
    _lqVesaData = static_cast<UBYTE*>(LqMemoryAllocLow(256));
    if (!_lqVesaData) {
      Game.Error.Process("screen", 56, "UNABLE TO ALLOCATE VESA DATA");
      return 0;
    }
  }
  Pointer = static_cast<UBYTE*>(LqMemoryAlloc(Size.X * Size.Y));
  if (!Pointer) {
    Game.Error.Process("screen", 62, "UNABLE TO ALLOCATE SCREEN MEMORY");
    return 0;
  }
  std::memset(Pointer, 0, Size.X * Size.Y);
  return 1;
}

SLONG GameScreen::ResetMemory() {
  if (Pointer) LqMemoryFree(Pointer);
  Pointer = nullptr;
  return 1;
}

SLONG GameScreen::SetMode(TqScreenMode mode) {
  // Already in the mode counts only with a work screen of our own: the display may keep the mode
  // of an earlier run whose work screen is gone, and drawing needs one.
  if (_lqDisplay.ScreenMode == UWORD(mode) && Pointer) return 0;
  if (Mode) ResetMemory();
  Mode = mode;
  GetSize(mode, &Size);
  // Without a work screen the mode is not set: there would be nothing to draw into.
  if (!SetupMemory()) return 1;
  // A display that refuses the mode is reported rather than drawn on unseen.
  if (QLqScreenSetupAnyMode(mode, Size.X, Size.Y, Palette.Bytes()) != 1) {
    Game.Error.Process("screen", 80, "UNABLE TO SET THE SCREEN MODE");
    return 1;
  }
  _lqDisplay.WScreen = Pointer;
  return 1;
}

// ---- Helpers ------------------------------------------------------------------------------

bool ProgramCanWaitForKeys() { return pc::booted() && !pc::settings().headless; }

SLONG SetupStrings(CBYTE* text, ULONG length, CBYTE** table, SLONG count) {
  ULONG at = 0;
  SLONG found = 0;
  for (SLONG i = 0; i < count; ++i) {
    const void* end = at < length ? std::memchr(text + at, 0, length - at) : nullptr;
    if (!end) {
      table[i] = emptyString;
      continue;
    }
    table[i] = text + at;
    at = ULONG(static_cast<const CBYTE*>(end) - text) + 1;
    ++found;
  }
  return found;
}

SLONG HundredthsClock() { return SLONG(LqTimerClock() / 10); }

void LimitGameSpeed(SLONG) { waitMilliseconds(16 - (NewTime - OldTime) * 1000 / 100); }

SLONG PlayCreditSound(SLONG sample_number, SLONG pitch) {
  QSoundPlay(sample_number, 0, 127, 64, pitch, 0, 3);
  return 1;
}

bool LoadWholeFile(const CBYTE* name, void* buffer, ULONG capacity) {
  if (!buffer) return false;
  const SLONG length = LqFileLengthRnc(name), fileLength = LqFileLength(name);
  if (length <= 0 || fileLength <= 0 || ULONG(length) > capacity) return false;
  if (ULONG(fileLength) == ULONG(length)) return LqFileLoadAt(name, buffer, capacity) == length;
  // A packed file unpacks in place with some room to spare: through a buffer of its own, and
  // only a picture that fits reaches the caller's buffer.
  const ULONG room = std::max<ULONG>(ULONG(length) + 512, ULONG(fileLength));
  UBYTE* work = static_cast<UBYTE*>(LqMemoryAlloc(room));
  if (!work) return false;
  const bool ok = LqFileLoadAt(name, work, room) == length;
  if (ok) std::memcpy(buffer, work, ULONG(length));
  LqMemoryFree(work);
  return ok;
}

void LoadExactFile(const CBYTE* name, void* buffer, ULONG size) {
  const SLONG length = LqFileLengthRnc(name);
  if (length < 0) fail("cannot load", name);
  if (ULONG(length) != size) {
    std::printf("\nERROR: %s holds %d bytes; %u are needed\n", name, int(length), unsigned(size));
    std::fflush(stdout);
    throw ProgramEnd{1};
  }
  if (!LoadWholeFile(name, buffer, size)) fail("cannot load", name);
}

void LoadProgramData() {
  std::snprintf(creditFileName, sizeof creditFileName, "s\\data\\%s", credit_filenames[config.language % 6]);
  std::memcpy(load_credit_file[0].FName, creditFileName, sizeof creditFileName);
  // No drive is chosen for the data segment: the credit file too comes from the start folder.
  if (LqDataLoad(&load_credit_file[0]) != 1) fail("cannot load the credit file", creditFileName);
  game_text_length = load_credit_file[0].SLength;
  if (SetupStrings(game_text, game_text_length, strings, kCreditStrings) < kCreditStrings)
    fail("too few strings in the credit file", creditFileName);
  std::printf("Loaded load_credit_file (%s)\n", creditFileName);
  std::printf("Language is %s\n", credit_filenames[config.language % 6]);
  config.CDToWhereSpaceIs();
  loadList(load_files);
  std::printf("Loaded load_files");
  std::fflush(stdout);
  loadList(space_load_files);
  setupBank(space.Font[0], space_load_files[0], 2);
  setupBank(space.Font[1], space_load_files[2], 2);
  setupBank(space.TqSprite, space_load_files[4], kSpacePictures);
  setupBank(Game.Font[0], load_files[0], 0);
  setupBank(Game.Font[1], load_files[2], 0);
  setupBank(Game.Pointer, load_files[4], 0);
  setupBank(Game.TqSprite_, load_files[6], 0);
}

// ---- Key handler --------------------------------------------------------------------------

namespace {

void buyBox() {
  if (!powerup_level) return;
  const UBYTE box = box_position;
  if (box == 0 || box > 6 || powerup_level < box) return;
  bool bought = false;
  SLONG sample = 17;
  switch (box) {
    case 1: if ((bought = !double_powerup)) double_powerup = 1, sample = 24; break;
    case 2: if ((bought = !rapid_powerup)) rapid_powerup = 1, sample = 25; break;
    case 3: if ((bought = !y_powerup)) y_powerup = 1, sample = 26; break;
    case 4: if ((bought = !side_powerup)) side_powerup = 1, sample = 27; break;
    case 5: if ((bought = shield_level < 100)) shield_level = 100; break;
    case 6: if ((bought = invulnerable_powerup < 1000)) invulnerable_powerup = 1000; break;
  }
  if (!bought) return;
  powerup_level = UBYTE(powerup_level - box);
  PlayCreditSound(sample, 100);
}

}  // namespace

SLONG GameControl::Process() {
  if (_lqInkeyFlags & 0x60) return 1;
  switch (_lqInkey) {
    case 1:
      if (draw_title_flag) {
        draw_title_flag = 0;
        whole_game_active_flag = 0;
      }
      Game.ActiveFlag = 0;
      return 1;
    case 25:
      pause_mode_flag ^= 1;
      QSoundStop(19, 0);
      break;
    case 57:
    case 156:
      if (credit_sequence_flag) {
        credit_sequence_flag = 0;
        QSoundStopAll();
      } else if (draw_title_flag) {
        draw_title_flag = 0;
        wait_frames = 0;
        initialise_player = 0;
        animate_specialist = 1;
        QSoundStopAll();
      }
      buyBox();
      break;
    case 54:
    case 77:
      if (box_position < powerup_level) {
        ++box_position;
        PlayCreditSound(16, 100);
      }
      break;
    case 75:
    case 184:
      if (box_position > 0) {
        if (--box_position == 0)
          box_position = 1;
        else
          PlayCreditSound(16, 100);
      }
      break;
    case 7:
      powerup_level = 6;
      shield_level = 100;
      invulnerable_powerup = 1000;
      break;
    default: return 1;
  }
  _lqInkey = 0;
  return 1;
}

// ---- Game ---------------------------------------------------------------------------------

namespace {

// Ends every loop when the host asks the program to end (window closed, frame count reached).
void presentFrame() {
  pc::endFrame();
  if (!LqWindowsControl()) {
    draw_title_flag = 0;
    whole_game_active_flag = 0;
    Game.ActiveFlag = 0;
  }
}

}  // namespace

void CreditsPictures() {
  LoadExactFile("s/data/back0-1.dat", space.BScreen, kScreenBytes);
  LoadExactFile("s/data/Palet0-1.dat", space.Palette, 768);
  LoadExactFile("s/data/glass0-1.dat", _ghost_table, sizeof _ghost_table);
  _lqDisplay.GlassMap = &_ghost_table[0][0];
  LqPaletteSet(space.Palette);
  _lqDisplay.DrawColour = UBYTE(LqPaletteFindColour(space.Palette, 63, 63, 63));
  LqTextSetFont(space.Font[1].Start, space.Font[1].End);
}

void GameObject::Prepare() {
  if (!next_game_flag) {
    LqMemorySetup();
    if (!space.BScreen) space.BScreen = static_cast<UBYTE*>(LqMemoryAlloc(kScreenBytes));
    if (!space.Palette) space.Palette = static_cast<UBYTE*>(LqMemoryAlloc(768));
    if (!space.BScreen || !space.Palette) fail("cannot allocate", "the shooter's background");
    std::memset(space.BScreen, 0, kScreenBytes);
    std::memset(space.Palette, 0, 768);
    refreshBackground = space.BScreen;
    config.GetConfigs();
    LoadProgramData();
    Host.Setup();
    credit_sequence_flag = 1;
    high_score = 0;
  } else {
    credit_sequence_flag = 0;
  }
  SetupFlag = 1;
  ActiveFlag = 1;
  SpaceNewGame();
  pause_mode_flag = 0;
  powerup_level = box_position = 0;
  wait_frames = 0;
  initialise_player = 0;
  animate_specialist = 1;
  load_palette_first_time_flag = 0;
  credit_setup = 1;
  if (!next_game_flag) {
    Screen.SetMode(Lq_SCREEN_MODE_640_480_8);
    LqMouseSetup(nullptr, 1, 1);
  }
  credit_count = 0;
  draw_title_flag = 1;
  next_game_flag = 1;
  space.Setup();
}

SLONG GameObject::Setup() {
  Prepare();
  while (draw_title_flag) {
    if (credit_sequence_flag) {
      if (!load_palette_first_time_flag) CreditsPictures();
      DoCreditSequence();
      load_palette_first_time_flag = 1;
    } else {
      DrawTitle();
      load_palette_first_time_flag = 0;
      ++title_count;
    }
    if (title_count > 200) {
      credit_sequence_flag = 1;
      credit_setup = 1;
      credit_count = 0;
      title_count = 0;
      end_wipe_flag = 0;
    }
    Control.Process();
    presentFrame();
  }
  SetRefreshZones(0, 0, 640, 480, 2);
  space.Setup();
  credit_sequence_flag = 0;
  _lqDisplay.DrawColour = UBYTE(LqPaletteFindColour(space.Palette, 63, 63, 63));
  LqTextSetFont(space.Font[0].Start, space.Font[0].End);
  return 1;
}

SLONG GameObject::Reset() {
  if (SetupFlag) {
    Host.Reset();
    SetupFlag = 0;
  }
  return 1;
}

// ---- Program ------------------------------------------------------------------------------

namespace {

bool CheckForFile() {
  const TqFileHandle f = LqFileOpen("S.DAT", Lq_FILE_MODE_READ_ONLY);
  if (f == -1) {
    std::printf("\nTHIS PROGRAM MUST BE EXECUTED BY THE SOLTARIX MAIN PROGRAM\n");
    std::fflush(stdout);
    return false;
  }
  LqFileClose(f);
  return true;
}

}  // namespace

pc::HostSettings QuintaroHostSettings(pc::HostSettings s) {
  s.programPaces = true;
  s.title = "QUINTARO";
  return s;
}

int quintaro_main() {
  if (!CheckForFile()) return 1;
  try {
    while (whole_game_active_flag) {
      Game.Setup();
      QSoundStopAll();
      while (Game.ActiveFlag) {
        QSoundPlayCDTrack(5);
        Game.Process();
        Game.Draw();
        presentFrame();
      }
    }
  } catch (const ProgramEnd& end) {
    Game.Reset();
    QSoundStopCD();
    return end.code;
  }
  Game.Reset();
  QSoundStopCD();
  // A run that ends because the player asked for it reports success: ending it with 1, as every
  // run that could not go on does, would report a success as a failure, and whoever started the
  // program could not tell the two apart.
  return 0;
}

void QuintaroResetState() {
  // The buffers belonged to the machine before; they are forgotten, not freed.
  for (TqLoadFiles* l : {load_files, space_load_files, load_credit_file})
    for (TqLoadFiles* e = l; e->Start; ++e) {
      *e->Start = nullptr;
      if (e->SEnd) *e->SEnd = nullptr;
      e->SLength = 0;
    }
  Game = GameObject{};
  config = Config{};
  whole_game_active_flag = 1;
  next_game_flag = draw_title_flag = credit_sequence_flag = credit_setup = 0;
  credit_count = 0;
  load_palette_first_time_flag = 0;
  title_count = 0;
  pause_mode_flag = powerup_level = box_position = double_powerup = rapid_powerup = y_powerup = side_powerup = 0;
  shield_level = 0;
  invulnerable_powerup = 0;
  wait_frames = 0;
  initialise_player = animate_specialist = 0;
  OldTime = NewTime = 0;
  game_text = nullptr;
  game_text_length = 0;
  space.BScreen = space.Palette = nullptr;
  refreshBackground = nullptr;
  SpaceResetState();
  CreditsResetState();
  QCDResetState();
  std::memset(refresh_HR, 0, sizeof refresh_HR);
}

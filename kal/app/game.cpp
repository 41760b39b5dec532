// Start-up, the main loop and shut-down of the game: command line, banner, usage, the start-up
// load lists, set-up and release of screen, input and sound, and the closing statistics line.
#include "kal/app/game.h"
#include "kal/display/assets.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

#include "LIBRARY7/DOS/lqkeyboard.h"
#include "LIBRARY7/DOS/lqmouse.h"
#include "LIBRARY7/DOS/lqpalette.h"
#include "LIBRARY7/DOS/lqscreen.h"
#include "LIBRARY7/DOS/lqtime.h"
#include "LIBRARY7/DOS/lqvesa.h"
#include "LIBRARY7/GENERAL/lqcolour.h"
#include "LIBRARY7/GENERAL/lqdata.h"
#include "LIBRARY7/GENERAL/lqdisplay.h"
#include "NETWORK2/DOS/netwait.h"
#include "kal/app/bankneeds.h"
#include "kal/core/config.h"
#include "kal/core/control.h"
#include "kal/display/font.h"
#include "kal/display/mapdisplay.h"
#include "kal/display/nibble.h"
#include "kal/screens/planetview.h"
#include "kal/display/refresh.h"
#include "kal/display/video.h"
#include "kal/app/frame.h"
#include "kal/state/kalgame.h"
#include "kal/core/packet.h"
#include "kal/core/random.h"
#include "kal/core/recorder.h"
#include "kal/core/runend.h"
#include "kal/state/savegame.h"
#include "kal/sim/plspec_banks.h"
#include "kal/screens/levelselect.h"
#include "newmylib/gadgets.h"
#include "kal/smemory.h"
#include "kal/app/wiring.h"
#include "newmylib/animbank.h"
#include "platform/clock.h"
#include "platform/dos/files.h"
#include "platform/memory.h"
#include "platform/pc.h"
#include "render/trig.h"
#include "SOUNDLIB/sound.h"
#include "kal/sound/soundmanager.h"
#include "NETWORK2/DOS/lqnetwork.h"
#include "kal/app/turn.h"
#include "kal/screens/ifcbase.h"
#include "kal/screens/planetside.h"
#include "kal/screens/editor.h"
#include "kal/screens/title.h"
#include "kal/ceditor/compdev.h"

const char* const gameName = "Kal";
static const char* const buildSignature = "SOLTARIX/Linux";
static const char* const buildDate = "Jul 19 1996";
static const char* const buildTime = "03:32:58";

ULONG gameStartTime = 0, gameEndTime = 0;
Player* end_players = nullptr;

// ---- Command line --------------------------------------------------------------------------

void reset_run_state() {
  runFlags = RunTimeGameFlags{};
  runFlags.NewVersion = 1;
  control.Flags.Clear(GF_QUIT_GAME | GF_WORLD_GENERATED | GF_GAME_START);
  control.Flags.Set(GF_SOUND_ON | GF_MUSIC_ON);
  control.NoPlayers = 1;
  std::memset(control.SessionName, 0, sizeof control.SessionName);
  std::strcpy(control.SessionName, "SOLT0");
  editorMode = 0;
  _mouseDebug = 0;
  _lqDisplay.ScreenMode = Lq_SCREEN_MODE_640_480_8;
  gameStartTime = gameEndTime = 0;
  pktTotalTime = 0;
  // One 640x480 screen of 8-bit pixels for the work screen and the background screen.
  ULONG screenBytes = 640u * 480u * 8u / 8u;
  startup_files[SF_W_SCREEN].SLength = screenBytes;
  startup_files[SF_B_SCREEN].SLength = screenBytes;
}

// The launcher's block address: a decimal number naming a block inside machine memory.
static void* ipxBlockAddress(const char* word) {
  if (!word || !*word) return nullptr;
  ULONG value = 0;
  for (const char* c = word; *c; ++c) {
    if (*c < '0' || *c > '9') return nullptr;
    uint64_t next = uint64_t(value) * 10u + ULONG(*c - '0');
    if (next > 0xFFFFFFFFu) return nullptr;
    value = ULONG(next);
  }
  return pc::memPtr(value, IPX_BLOCK_SIZE);
}

OptionResult parse_options(int argc, char** argv) {
  OptionResult result = OPT_START;
  for (int a = 1; a < argc; ++a) {
    const char* word = argv[a];
    if (!word || (word[0] != '-' && word[0] != '/')) continue;
    bool wordEnds = false;
    for (const char* c = word + 1; *c && !wordEnds; ++c) {
      char letter = *c;
      if (letter == 'i') {
        const char* next = a + 1 < argc ? argv[a + 1] : nullptr;
        if (next) ++a;  // the address word is not read as options
        if (LqNetworkSetupIPXAddress(ipxBlockAddress(next)) != 1) {
          std::printf("CAN'T DETECT NETWORK\n");
          std::fflush(stdout);
          return OPT_FAILED;
        }
        wordEnds = true;
        continue;
      }
      const char* rest = c + 1;
      switch (std::tolower(static_cast<unsigned char>(letter))) {
        case 'd':
          runFlags.Debug = 1;
          if (std::tolower(static_cast<unsigned char>(*rest)) == 'l') {
            _mouseDebug = 1;
            _lqScreenDirectAccessActive = 1;
          } else if (std::tolower(static_cast<unsigned char>(*rest)) == 'k') {
            runFlags.DebugKeyboard = 1;
          }
          wordEnds = true;
          break;
        case 'e':
          editorMode = 1;
          break;
        case 'g':
          runFlags.ScreenShots = 1;
          break;
        case 'm':
          if (*rest) {
            char mode = char(std::tolower(static_cast<unsigned char>(*rest)));
            if (mode == 'h') {
              _lqDisplay.ScreenMode = Lq_SCREEN_MODE_640_480_8;
            } else if (mode == 'l') {
              _lqDisplay.ScreenMode = Lq_SCREEN_MODE_320_200_8;
            } else {
              std::printf("Error : Unrecognized screen mode \"%s\".\n", rest);
              result = OPT_BAD;
            }
            wordEnds = true;
          }
          break;
        case 'p':
        case 'r':
          if (*rest) {
            if (!recorder.Init(rest, std::tolower(static_cast<unsigned char>(letter)) == 'p')) {
              std::printf("Cannot use the input recording \"%s\".\n", rest);
              std::fflush(stdout);
              return OPT_FAILED;
            }
            runFlags.RecorderActive = 1;
            wordEnds = true;
          }
          break;
        case 's':
          runFlags.HiSoundsActive = 1;
          break;
        case 't':
          runFlags.Tester = 1;
          break;
        case 'x':
          if (*rest) {
            // The name field holds 19 characters and its terminator; a longer name is cut.
            std::memset(control.SessionName, 0, sizeof control.SessionName);
            std::strncpy(control.SessionName, rest, sizeof control.SessionName - 1);
            wordEnds = true;
          }
          break;
        case 'z':
          runFlags.TesterAutosave = 1;
          break;
        case '?':
          if (result == OPT_START) result = OPT_USAGE;
          break;
        default:
          std::printf("Unrecognised option \"%c\".\n", letter);
          result = OPT_BAD;
          break;
      }
    }
  }
  std::fflush(stdout);
  return result;
}

void format_banner(CBYTE* out, ULONG size) {
  std::snprintf(out, size, "\n%s\nVersion %d(%s)\n(%s, %s)\n", gameName, int(gameVersion), buildSignature, buildDate,
                buildTime);
}

void print_banner() {
  CBYTE banner[160];
  format_banner(banner, sizeof banner);
  std::fputs(banner, stdout);
  std::fflush(stdout);
}

void print_usage() {
  std::printf("Kalvenor Options:\n\n");
  std::printf("- n             Network mode enable\n");
  std::printf("- x<name>       Network session name\n");
  std::printf("- d             Debug mode enable\n");
  std::printf("- dl            Debug Lo / Hi res emulation\n");
  std::printf("- dk\t\t\tDebug keyboard handler\n");
  std::printf("- t             Tester Treatment\n");
  std::printf("- s\t\t\t\tEnable hi quality sounds\n");
  std::printf("- e             Editor enable\n");
  std::printf("- g\t\t\t\tScreen shots mode\n");
  std::printf("- z\t\t\t\tTester Autosave\n");
  std::fflush(stdout);
}

void print_statistics() {
  ULONG total = gameEndTime - gameStartTime;
  // No game ran (the usage path): nothing was spent waiting either.
  ULONG percent = total ? pktTotalTime * 100u / total : 0u;
  std::printf("total time = %d secs  packet time = %d secs (%d%%)\n", int(total / 100u), int(pktTotalTime / 100u),
              int(percent));
  std::fflush(stdout);
}

// ---- Standard error per user ---------------------------------------------------------------

static bool errorRedirected = false;

// The user id as it may stand in a file name: at most 32 letters, digits, '-' and '_'.
static std::string userIdForFiles() {
  const char* id = std::getenv("USERID");
  std::string out;
  if (!id) return out;
  for (const char* c = id; *c && out.size() < 32; ++c)
    if (std::isalnum(static_cast<unsigned char>(*c)) || *c == '-' || *c == '_') out += *c;
  return out;
}

static bool dosFileWritable(const char* name) {
  if (!pc::dos::fileExists(name)) return true;
  int h = pc::dos::open(name, pc::dos::kWrite);
  if (h < 0) return false;
  pc::dos::close(h);
  return true;
}

void setup_error_stream() {
  if (!std::getenv("USERID")) return;
  std::string id = userIdForFiles();
  if (id.empty()) {
    std::printf("USERID holds no letters or digits; errors stay on the console.\n");
    return;
  }
  char name[80];
  std::snprintf(name, sizeof name, "c:/kal.cd/%s.err", id.c_str());
  for (int counter = 0; !dosFileWritable(name); ++counter) {
    if (counter == 100) {
      std::printf("No writable error file for %s; errors stay on the console.\n", id.c_str());
      return;
    }
    std::snprintf(name, sizeof name, "%d%7s.err", counter, id.c_str());
    std::puts(name);
  }
  std::puts(name);
  std::string host;
  if (!pc::dos::resolve(name, host, true)) {
    std::printf("Cannot open %s; errors stay on the console.\n", name);
    return;
  }
  // Tried first, so that a file that cannot be opened leaves standard error as it was.
  FILE* probe = std::fopen(host.c_str(), "w");
  if (!probe) {
    std::printf("Cannot open %s; errors stay on the console.\n", name);
    return;
  }
  std::fclose(probe);
  if (std::freopen(host.c_str(), "w", stderr)) errorRedirected = true;
}

void restore_error_stream() {
  if (!errorRedirected) return;
  std::fflush(stderr);
  errorRedirected = false;
}

// ---- Set-up and release --------------------------------------------------------------------

SLONG setup_strings(CBYTE* raw_text, ULONG length, CBYTE** ptrs, SLONG no_of_strings) {
  static CBYTE empty[1] = {0};
  ULONG pos = 0;
  SLONG found = 0;
  for (SLONG k = 0; k < no_of_strings; ++k) {
    // A string runs to its NUL; one that runs off the end of the text is not taken.
    const void* nul = raw_text && pos < length ? std::memchr(raw_text + pos, 0, length - pos) : nullptr;
    if (!nul) {
      ptrs[k] = empty;
      continue;
    }
    ptrs[k] = raw_text + pos;
    pos = ULONG(static_cast<const CBYTE*>(nul) - raw_text) + 1;
    ++found;
  }
  // Help texts: their first "|" starts a new line.
  for (SLONG k = 193; k <= 256 && k < no_of_strings; ++k) {
    CBYTE* bar = std::strchr(ptrs[k], '|');
    if (bar) *bar = '\n';
  }
  return found;
}

UBYTE setup_stuff() { return BuildColourTables(palette) == 1 ? 1 : 0; }

// Checks that a loaded sprite set is sound and turns its offsets into addresses. The set is the
// start-up list's entry dat and the table after it.
static bool setupSpriteSet(TqSprite* start, TqSprite* end, SBYTE* data, SLONG dat, const char* name) {
  if (!start || !end || !data) return false;
  const ULONG tableBytes = startup_files[dat + 1].SLength;
  if (tableBytes % sizeof(TqSprite)) {
    std::printf("ERROR: File %s.tab holds %u bytes, not whole %u-byte sprite records.\n", name, unsigned(tableBytes),
                unsigned(sizeof(TqSprite)));
    return false;
  }
  return LqSpriteSetupChecked(start, end, data, startup_files[dat].SLength, name) == 1;
}

// A palette file holds exactly 256 colours of three 6-bit values.
static bool checkPalette(SLONG entry, const UBYTE* pal) {
  const char* name = startup_files[entry].FName;
  if (!pal || startup_files[entry].SLength != 768) {
    std::printf("ERROR: File %s holds %u bytes; a palette has 768.\n", name, unsigned(startup_files[entry].SLength));
    return false;
  }
  for (ULONG i = 0; i < 768; ++i) {
    if (pal[i] > 63) {
      std::printf("ERROR: File %s has a colour value above 63.\n", name);
      return false;
    }
  }
  return true;
}

static bool endsWithNoCase(const char* text, const char* suffix) {
  size_t n = std::strlen(text), k = std::strlen(suffix);
  return n >= k && strcasecmp(text + n - k, suffix) == 0;
}

// Every anim bank of the start-up list is checked against its loaded length and converted in
// place, then against the rows and frames the game reads from it; a bank that fails either stops
// the start-up (the message names the file and what it lacks).
static bool setupStartupAnimBanks() {
  for (TqLoadFiles* f = startup_files; f->Start; ++f) {
    if (f->FName[0] == '*' || !endsWithNoCase(f->FName, ".anb")) continue;
    auto* bank = static_cast<MyAnimBank*>(*f->Start);
    if (!bank) {
      std::printf("ERROR: anim bank %s was not loaded.\n", f->FName);
      return false;
    }
    if (!InitMyAnimBankChecked(bank, f->SLength, f->FName)) return false;
    CBYTE why[120];
    if (const CBYTE* lack = BankShortfall(bank, StartupBankNeeds(f->Start), why, sizeof why)) {
      std::printf("ERROR: anim bank %s %s\n", f->FName, lack);
      return false;
    }
  }
  return true;
}

// The pointer in the local player's colour.
static void setLocalPlayerPointer() {
  if (localPlayer < NO_PLAYERS) kal.players[localPlayer].SetPlayerPointer();
}

UBYTE setup_host() {
  if (_mouseDebug) {
    if (LqScreenSetupOrReport(Lq_SCREEN_MODE_320_200_8, 320, 200, palette) != 1) return 0;
    _lqDisplay.GraphicsScreenWidth = 640;
    _lqDisplay.GraphicsScreenHeight = 480;
    LqScreenSetGraphicsWindow(0, 0, 640, 480);
  } else {
    if (LqScreenSetupOrReport(Lq_SCREEN_MODE_640_480_8, 640, 480, palette) != 1) return 0;
  }
  runFlags.GameScreenOpen = 1;

  LqMouseSetup(nullptr, 1, 1);
  setLocalPlayerPointer();

  AudioInitOptions audio;
  SetupAudioOptionDefaults(&audio);
  static CBYTE soundDir[160];
  std::snprintf(soundDir, sizeof soundDir, "sound");
  config.InsertInstallDir(soundDir, sizeof soundDir);
  audio.IniPath = soundDir;
  audio.SoundDriverPath = soundDir;
  audio.SoundDataPath = "sound";
  audio.SoundType = 1622;
  audio.AbleFlags = 2;
  audio.MaxSamples = 10;
  audio.StereoOption = 1;
  audio.AutoScan = 1;
  audio.DisableDangerMusic = 1;
  audio.InitStreamedSound = 1;
  audio.InitRedbookAudio = 1;
  InitAudio(&audio);
  config.sound.Set();

  if (runFlags.DebugKeyboard)
    LqKeyboardOpen();
  else
    LqIKeyboardOpen();
  _lqDisplay.GlassMap = &_ghost_table[0][0];
  _lqDisplay.FadeTable = &_fade_table[0][0];
  return 1;
}

UBYTE setup_game() {
  WireProgram();
  if (!config.GetConfigs()) return 0;

  config.SetToInstallDrive();
  // A save or a level whose writing was cut short (the program killed mid-write) left its
  // temporary file beside the slot; the slot itself still holds the last whole file.
  RemoveUnfinishedWrites(config.InstalledFile("save\\"));
  RemoveUnfinishedWrites(config.InstalledFile("levels\\"));
  if (LqDataLoadAll(installedData) != 0) return 0;
  config.CDToSegment(CFI_DATA);
  if (LqDataLoadAll(startup_files) != 0) return 0;

  if (!checkPalette(SF_MAIN_PAL, palette) || !checkPalette(SF_SHIP_PAL, shipPalette)) return 0;
  if (!setupSpriteSet(pointers_sprites, end_pointers_sprites, pointers_data, SF_POINTERS_DAT, "data/pointers"))
    return 0;
  for (SLONG f = 0; f < NUM_FONTS; ++f) {
    char name[16];
    std::snprintf(name, sizeof name, "data/font%d", int(f == 6 ? 7 : f));
    if (!setupSpriteSet(font_sprites[f].Start, font_sprites[f].End, font_sprites[f].Data, SF_FONT0 + 2 * f, name))
      return 0;
  }
  if (startup_files[SF_BLOCK32].SLength < ULONG((NUM_BLOCKS + 7) / 8) * 8192u) {
    std::printf("ERROR: File data/block32.dat holds %u bytes; %u are needed.\n",
                unsigned(startup_files[SF_BLOCK32].SLength), unsigned(((NUM_BLOCKS + 7) / 8) * 8192));
    return 0;
  }
  if (!setupStartupAnimBanks()) return 0;
  // The creature banks and the bones bank, repacked to four-bit pixels.
  if (!LoadCreatureBanks()) return 0;
  // The specialists' banks are loaded when a specialist first needs one; one that is missing or
  // unsound stops the start-up here rather than leaving specialists undrawn in a game.
  if (!CheckSpecialistBanks()) return 0;
  SLONG texts = setup_strings(game_text, installedData[0].SLength, strings, MAX_STRINGS);
  if (texts < MAX_STRINGS) {
    std::printf("ERROR: File data/text.dat holds %d texts; %d are needed.\n", int(texts), int(MAX_STRINGS));
    return 0;
  }
  // The gadgets' help texts are entries of the text table.
  MyGHelpText = strings;

  if (!setup_host()) return 0;

  config.CDToSegment(CFI_DATA);
  SetTxtWindow(0, 0, 640, 480);
  if (SetupGameFonts(palette) != 1) return 0;
  WScreenHold = _lqDisplay.WScreen;
  controller = &localController;
  std::memcpy(savePalette, palette, sizeof savePalette);
  ifcPls.IFCPaletteSetMode(IFCP_FADE, palette);
  ifcPls.SetupColorLookups();
  setup_map();
  if (!setup_stuff()) return 0;
  for (FontInfo& f : font_info) {
    f.PenColour = colour_lookup[1];
    f.OutlineColour = colour_lookup[0];
  }

  CBYTE banner[160];
  format_banner(banner, sizeof banner);
  if (screenLock.NestLock() == 1) {
    draw_text(1, 0, 0, banner);
    screenLock.NestUnlock();
  }
  // Under the low-resolution emulation the 640x480 work screen is shown halved.
  if (_mouseDebug)
    SwapScreensKal();
  else
    LqScreenSwap();

  end_players = kal.players + NO_PLAYERS;
  if (control.PlayerNo < NO_PLAYERS) kal.players[control.PlayerNo].ControlType = 2;
  IFCBase::SetupPacket(&packets[0]);
  MyGHelpDelay = 1;
  ifcComputer.IFCPaletteSetMode(IFCP_FADE, palette);
  setup_thing_arrays();
  return 1;
}

void setup_thing_arrays() {
  mapDisplay.ClearFullScreen();
  // Every pool starts empty with its records numbered; the pools' shared animation counters
  // (the creatures' icons, the zone stars) are set running here once for the whole run.
  Creature::InitArray();
  Plant::InitArray();
  PlSpec::InitArray();
  Building::InitArray();
  Effect::InitArray();
  Event::InitArray();
  Drone::InitArray();
}

void reset_host() {
  LqMouseReset();
  FreeAudio();
  LqKeyboardClose();
  LqScreenReset();
  snd.CloseAllSpeech();
  config.SetToInstallDrive();
  runFlags.GameScreenOpen = 0;
}

void reset_game() {
  if (runFlags.RecorderActive) recorder.Close();
  reset_host();
  LqDataFreeAll(startup_files);
  LqDataFreeAll(installedData);
  FreeCreatureBanks();
}

void PlayIntro() {
  PlaySmacker("intro\\kalintro.smk", 1, 0);
  setLocalPlayerPointer();
}

void load_game() {}
void save_game() {}
void setup_network_game() {}

// Writes save slot 7 under the tester's name without leaving that name in the shared game state.
static void testerAutosave() {
  CBYTE kept[sizeof kal.saveName];
  std::memcpy(kept, kal.saveName, sizeof kept);
  std::string id = userIdForFiles();
  std::memset(kal.saveName, 0, sizeof kal.saveName);
  if (!id.empty())
    std::snprintf(kal.saveName, sizeof kal.saveName, "%.2s SAVE", id.c_str());
  else
    std::snprintf(kal.saveName, sizeof kal.saveName, "AUTOSAVE");
  kal.Write(config.InstalledFile("save\\save7.sav"), 0);
  std::memcpy(kal.saveName, kept, sizeof kept);
}

void switch_screen() {
  if (!IFCBase::plugIn) return;
  if (IFCBase::pullOut) IFCBase::pullOut->PullOut();
  // A switch that the new screen asks for while plugging in is dropped with this one.
  if (IFCBase::plugIn) IFCBase::plugIn->PlugIn();
  IFCBase::plugIn = nullptr;
  // A paused game whose new screen cannot pause goes on: its pause key does nothing there, and the
  // world would stay frozen under "paused" on the way back. While other machines play, the pause
  // stays until a pause packet ends it on every machine alike, since a switch happens on one
  // machine only; a session of this machine alone (a custom game played alone, or one whose other
  // players have all left it) is a game on one machine, which no one can join once it has started.
  if (runFlags.Paused && !PlayedWithOthers() && (!currentIFC || !currentIFC->canPause)) runFlags.Paused = 0;
}

void game() {
  LqPaletteFade(nullptr, 16, Lq_PALETTE_FADE_CLOSED);
  const char* start = pc::settings().start.c_str();
  if (editorMode) ifcEditor.PlugIn();
  else if (!StartLevelSelect(start) && !StartFromHostSetting(start)) {
    // A start the host setting asks for but that cannot be made ends the run at once (the
    // reason is printed where it was found) instead of leaving it at the title.
    if (*start) end_run(RUN_END_BAD_SETTING, nullptr);
    ifcTitle.PlugIn();
  }
  gameStartTime = ULONG(pc::clockTicks());
  ULONG lastSecond = gameStartTime / 100u;
  ULONG turnAtSecond = control.Turn;

  while (!control.Flags.Has(GF_QUIT_GAME) && LqWindowsControl()) {
    ULONG second = ULONG(pc::clockTicks()) / 100u;
    if (second != lastSecond) {
      persecond = UWORD(control.Turn - turnAtSecond);
      turnAtSecond = control.Turn;
      lastSecond = second;
    }
    switch_screen();
    control_game();
    process_packets();
    draw_game();
    snd.ProcessSounds();
    if (runFlags.TesterAutosave && control.Flags.Has(GF_GAME_START) && !runFlags.Paused && (control.Turn & 127) == 0)
      testerAutosave();
    control.Turn += 1;
    pc::endFrame();
  }
  gameEndTime = ULONG(pc::clockTicks());
  LqPaletteFade(nullptr, 16, Lq_PALETTE_FADE_CLOSED);
}

int game_main(int argc, char** argv) {
  setup_error_stream();
  print_banner();
  reset_run_state();
  reset_run_end();
  // The network time limit is read now, so that a value that cannot be used stops the program
  // before anything else happens rather than in the middle of a game.
  net_time_limit_ms();
  int rc = 0;
  bool statistics = true;
  OptionResult opt = parse_options(argc, argv);
  if (opt == OPT_START) {
    if (!setup_game()) {
      // The reason is printed where it was found.
      rc = 1;
      statistics = false;
    } else {
      if (!editorMode) PlayIntro();
      game();
      if (!editorMode) StopMusic();
      // A network game that was lost or never started fails the run.
      rc = run_exit_code();
    }
    reset_game();
  } else if (opt == OPT_FAILED) {
    rc = 1;
    statistics = false;
  } else {
    print_usage();
    rc = opt == OPT_BAD ? 1 : 0;
  }
  recorder.Close();
  runFlags.RecorderActive = 0;
  LqMemoryReset();
  if (statistics) print_statistics();
  restore_error_stream();
  return rc;
}

// The credits program's frame: the Game object with its host, screen, key handler and error
// prompt, the installation settings, the data-load lists, the title/credits loop and the outer
// loop that runs the shooter.
#pragma once
#include "LIBRARY7/GENERAL/lqdata.h"
#include "LIBRARY7/GENERAL/lqdisplay.h"
#include "LIBRARY7/GENERAL/lqsprite.h"
#include "LIBRARY7/GENERAL/lqtypes.h"
#include "platform/host/host.h"

// Thrown to end the program from deep inside a loop (the error prompt's Esc, a data file that
// does not load); main catches it and ends with its code.
struct ProgramEnd {
  int code;
};

struct SpritePointers {
  TqSprite* Start = nullptr;
  TqSprite* End = nullptr;
  SBYTE* Data = nullptr;
  ULONG DataSize = 0;  // bytes of Data, for the checked relocation
};

struct CoordinateXY {
  ULONG X = 0, Y = 0;
};

struct GameHost {
  UBYTE SetupFlag = 0;
  SLONG Setup();
  SLONG Reset();
};

struct GameError {
  ULONG Count = 0;
  // Prints the error and waits for F10 (continue: 1) or Esc (the program ends with code 1). A
  // run without a window or without a terminal cannot answer: it ends with code 1 at once.
  SLONG Process(const CBYTE* file, SLONG line, const CBYTE* text);
};

struct GameControl {
  SLONG Setup() { return 1; }
  SLONG Process();
};

// The palette the screen mode starts with: 256 triples of 6-bit components that nothing fills,
// so the screen starts black. No true-colour lookup is kept beside it: nothing would fill or read
// one.
struct ScreenPalette {
  struct Triple {
    UBYTE Red, Green, Blue;
  };
  Triple Color[256] = {};
  // Nothing calls it; it does nothing else.
  SLONG Setup() { return 1; }
  UBYTE* Bytes() { return reinterpret_cast<UBYTE*>(Color); }
};
static_assert(sizeof(ScreenPalette) == 768);

struct GameScreen {
  CoordinateXY Size;
  UBYTE* Pointer = nullptr;
  TqScreenMode Mode = TqScreenMode(0);
  ScreenPalette Palette;
  SLONG SetMode(TqScreenMode mode);
  SLONG GetSize(TqScreenMode mode, CoordinateXY* size);
  SLONG SetupMemory();
  SLONG ResetMemory();
};

struct GameObject {
  GameHost Host;
  GameError Error;
  GameControl Control;
  GameScreen Screen;
  SpritePointers TqSprite_, Pointer, Font[8];
  UBYTE SetupFlag = 0;
  UBYTE ActiveFlag = 0;
  // The set-up before the title/credits loop: on the first call configuration, data, audio,
  // strings, screen mode and mouse; on every call a new shooter game.
  void Prepare();
  SLONG Setup();
  SLONG Process();
  SLONG Draw();
  SLONG Reset();
};
extern GameObject Game;
// Loads the credits' background, palette and glass table and sets their colours and font.
void CreditsPictures();

enum ConfigLanguage : UBYTE { CFL_ENGLISH, CFL_FRENCH, CFL_GERMAN, CFL_SPANISH, CFL_SWEDISH, CFL_ITALIAN };
enum ConfigInstall { CFI_INTRO, CFI_ANIMS, CFI_SOUNDS, CFI_LEVELS, CFI_DATA, MAX_CFI };

struct SoundConfig {
  SLONG sfxVolume = 127, musicVolume = 50;
  UBYTE sfxOn = 1, musicOn = 1;
  // The sound library's master volume from sfxVolume and the CD volume from musicVolume; nothing
  // calls it, so the settings read are never applied.
  void Set();
};

struct Config {
  ConfigLanguage language = CFL_ENGLISH;
  SoundConfig sound;
  UBYTE fullInstall = 0;
  ULONG cdDriveNum = 0, installDriveNum = 0;
  CBYTE installDir[128] = {};
  UBYTE installedSegments[MAX_CFI] = {};
  CBYTE cdROMDir[32] = {};
  // Reads "..\config.ini" and "sound.ini"; 0 when the configuration file cannot be opened.
  SLONG GetConfigs();
  // Reads the configuration from the given lines' file; the work of GetConfigs.
  SLONG GetConfigsFrom(const CBYTE* name);
  void CDToWhereSpaceIs();
};
extern Config config;
extern const CBYTE* const credit_filenames[6];

extern TqLoadFiles space_load_files[];

constexpr SLONG kCreditStrings = 175;

// Program-wide flags of the frame.
extern UBYTE whole_game_active_flag, next_game_flag, draw_title_flag, credit_sequence_flag, credit_setup;
extern ULONG credit_count;
extern UBYTE load_palette_first_time_flag;
extern SLONG title_count;
extern UBYTE pause_mode_flag, powerup_level, box_position, double_powerup, rapid_powerup, y_powerup, side_powerup;
extern SLONG shield_level;
extern ULONG invulnerable_powerup;
// Frames the specialist has stood beside the rocket (a plain "wait" would clash with the C library).
extern SLONG wait_frames;
extern UBYTE initialise_player, animate_specialist;
extern SLONG OldTime, NewTime;
extern CBYTE* game_text;
extern ULONG game_text_length;
extern CBYTE* strings[kCreditStrings];

// Points table[0..count-1] at the count NUL-ended strings of text (length bytes). Strings that
// are missing point at an empty string. Returns the number of strings found complete.
SLONG SetupStrings(CBYTE* text, ULONG length, CBYTE** table, SLONG count);
// Whether someone can answer a prompt: a window is open (a headless run has no one to press keys).
bool ProgramCanWaitForKeys();
// Waits out the rest of the frame's 16 ms from OldTime and NewTime (hundredths of a second).
void LimitGameSpeed(SLONG frames);
// The clock in hundredths of a second.
SLONG HundredthsClock();
// Plays a sample of the loaded bank at volume 127, pan 64.
SLONG PlayCreditSound(SLONG sample_number, SLONG pitch);
// Loads a whole file into a buffer of capacity bytes; false (buffer untouched past what the
// loader wrote) when it is missing or does not fit.
bool LoadWholeFile(const CBYTE* name, void* buffer, ULONG capacity);
// Loads a file that must fill size bytes exactly (a picture, a palette, a colour table); one that
// is missing, cut short or too long ends the program (ProgramEnd{1}) with a message naming it.
void LoadExactFile(const CBYTE* name, void* buffer, ULONG size);
// Loads the program's start-up data: credit file, both load lists with their sprite banks checked
// and relocated. Throws ProgramEnd{1} with a message naming the file when one does not load.
void LoadProgramData();
// The machine's settings for this program: the given ones (the environment's), with the program
// pacing its own frames (credits and shooter frames at least 16 ms, title frames as long as they
// take), so that the host does not hold them to the game's frame rate as well, and the window
// titled after the credits program itself rather than the game.
pc::HostSettings QuintaroHostSettings(pc::HostSettings s);
// The program: start check, title/credits loop and shooter until Esc; 0 after a normal end.
int quintaro_main();
// Resets every program-wide value to its start (tests run the program more than once).
void QuintaroResetState();

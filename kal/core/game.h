// The program's spine: command line, start-up banner and usage, set-up and release of everything
// the game needs, the main loop of one turn per frame, and the closing statistics line.
#pragma once
#include "LIBRARY7/GENERAL/lqsprite.h"
#include "LIBRARY7/GENERAL/lqtypes.h"

struct TqLoadFiles;
class Player;

// How option parsing ended.
enum OptionResult : UBYTE {
  OPT_START = 0,    // start the game
  OPT_USAGE = 1,    // print the usage and stop with exit code 0 (-?)
  OPT_BAD = 2,      // an unknown option or screen mode: usage and exit code 1
  OPT_FAILED = 3,   // a network address or a recording that cannot be used: exit code 1
};

constexpr SLONG NUM_FONTS = 7;
constexpr SLONG NUM_BLOCKS = 161;
constexpr SLONG NUM_BUILDING_ANBS = 14;
constexpr SLONG NUM_PLANT_ANBS = 12;
constexpr ULONG IPX_BLOCK_SIZE = 10888;

extern const char* const gameName;
extern const SLONG gameVersion;

extern UBYTE _mouseDebug;
extern ULONG gameStartTime, gameEndTime;
extern UWORD persecond;
extern UBYTE fullUpdate;
extern UBYTE* palette;
extern UBYTE* shipPalette;
extern UBYTE savePalette[768];
extern UBYTE* block_mem;
extern UBYTE* block_ptrs[NUM_BLOCKS];
extern Player* end_players;
extern UBYTE* WScreenHold;
extern SBYTE* pointers_data;
extern TqSprite* pointers_sprites;
extern TqSprite* end_pointers_sprites;
extern TqSpriteData font_sprites[NUM_FONTS];
extern UBYTE* plgbl_anb;
extern UBYTE* effect_anb;
extern UBYTE* ethereal_anb;
extern UBYTE* building_anb[NUM_BUILDING_ANBS];
extern UBYTE* plant_anb[NUM_PLANT_ANBS];

// The start-up load lists, ended by an entry without a buffer place.
extern TqLoadFiles startup_files[];
extern TqLoadFiles installedData[];

// The whole program after the machine is booted: returns the exit code. Every path frees what
// it took; the caller shuts the machine down.
int game_main(int argc, char** argv);

// Pieces of game_main, for tests.
void reset_run_state();  // the defaults before the options
OptionResult parse_options(int argc, char** argv);
// The start-up banner: project name, version, build signature, date and time.
void format_banner(CBYTE* out, ULONG size);
void print_banner();
void print_usage();
void print_statistics();
void setup_error_stream();   // USERID: standard error to a per-user file
void restore_error_stream();

UBYTE setup_game();
// The last step of setup_game: the map view with its side panel and the thing pools emptied.
void setup_thing_arrays();
UBYTE setup_host();  // 0 when the screen cannot be set up
void reset_host();
void reset_game();
void game();
void PlayIntro();
void PlaySmacker(const char* smkFile, BBOOL loRes, BBOOL holdLast);
UBYTE setup_stuff();
void setup_map();
// Points ptrs at the NUL-terminated strings of the text; entries past the end of the text point
// at an empty string. Returns how many strings the text held (at most no_of_strings).
SLONG setup_strings(CBYTE* raw_text, ULONG length, CBYTE** ptrs, SLONG no_of_strings);
void start_game();
void load_game();
void save_game();
void setup_network_game();

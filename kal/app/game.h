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

constexpr ULONG IPX_BLOCK_SIZE = 10888;

extern const char* const gameName;

extern ULONG gameStartTime, gameEndTime;
extern Player* end_players;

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
// The screen switch at the top of a frame: the screen asked for by NewInterface is plugged in.
void switch_screen();
void PlayIntro();
UBYTE setup_stuff();
// Points ptrs at the NUL-terminated strings of the text; entries past the end of the text point
// at an empty string. Returns how many strings the text held (at most no_of_strings).
SLONG setup_strings(CBYTE* raw_text, ULONG length, CBYTE** ptrs, SLONG no_of_strings);
void load_game();
void save_game();
void setup_network_game();

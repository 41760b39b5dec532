// One frame's input and drawing: the local controller from mouse, keypad and recorder, the
// global hot keys, the shared overlays and status line, the out-of-sync report, the copy to
// video memory, and screenshots.
#pragma once
#include "LIBRARY7/GENERAL/lqtypes.h"
#include "kal/core/keys.h"
#include "kal/core/xy.h"



extern XY oldMouseXY;

void control_game();
// Each computer player's turn, while a game runs and is not paused; its orders go straight to
// its own handlers, never into packets.
void computer_players_update();
void setup_controller();
void draw_game();
// Fills output_name with the next free screenshot name ("scrshots\KAL001.LBM" ...) and returns it.
CBYTE* MakeScreenShotName(CBYTE* output_name);
// The highest number at character num_pos - 9 of the names matching the pattern; 0 for none.
ULONG get_highest_file_no(const CBYTE* file_name, UBYTE num_pos);
// Writes the work screen as the next screenshot; 1, or 0 when it could not be written.
UBYTE take_screenshot();
// The out-of-sync report's first text, formed from control and the four packets.
void format_out_of_sync(CBYTE* out, ULONG size);
// Prints the report and the draw ring on standard output, and draws them.
void out_of_sync_report();
// The status line's text.
void format_status_line(CBYTE* out, ULONG size);
// The in-game screen shows the won-level text: this machine's own player has reached the level's
// goal (the other machines' players show nothing of it here).
bool won_text_shown();
// The y of the paused and won notices over the map, centred across the screen.
constexpr SLONG kMapNoticeY = 220;

// The pictures, palettes and fonts the game draws with, loaded once at start-up by the load lists
// below, and the screen-wide drawing flags.
#pragma once
#include "LIBRARY7/GENERAL/lqsprite.h"
#include "LIBRARY7/GENERAL/lqtypes.h"

struct TqLoadFiles;

constexpr SLONG NUM_FONTS = 7;
constexpr SLONG NUM_BLOCKS = 161;
constexpr SLONG NUM_BUILDING_ANBS = 14;
constexpr SLONG NUM_PLANT_ANBS = 12;

extern UBYTE _mouseDebug;  // the work screen is not copied to video memory
extern UBYTE fullUpdate;   // the whole screen is redrawn this frame
extern UBYTE* palette;
extern UBYTE* shipPalette;
extern UBYTE savePalette[768];
extern UBYTE* block_mem;
extern UBYTE* block_ptrs[NUM_BLOCKS];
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

// Entries of startup_files that the start-up sizes or checks by place; 0 and 1 get the size of
// one work screen from game_main.
enum { SF_W_SCREEN = 0, SF_B_SCREEN = 1, SF_MAIN_PAL = 2, SF_SHIP_PAL = 3, SF_POINTERS_DAT = 4, SF_FONT0 = 6,
       SF_BLOCK32 = 20 };

// Aims the triangle rasteriser at the whole work screen and points each terrain block into the
// block memory (null while there is none).
void setup_map();

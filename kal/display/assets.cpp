// The pictures, palettes and fonts the game draws with, and the start-up load lists that fill them.
#include "kal/display/assets.h"

#include <cstddef>

#include "LIBRARY7/DOS/lqvesa.h"
#include "LIBRARY7/GENERAL/lqdata.h"
#include "LIBRARY7/GENERAL/lqdisplay.h"
#include "kal/core/control.h"
#include "render/trig.h"

// Starts at zero; nothing in this file changes it.
UBYTE _mouseDebug = 0;
UBYTE fullUpdate = 0;
UBYTE* palette = nullptr;
UBYTE* shipPalette = nullptr;
UBYTE savePalette[768];
// Filled by the data/block32.dat entry of startup_files; setup_map cuts it into block_ptrs and
// leaves them all null while this is still null.
UBYTE* block_mem = nullptr;
UBYTE* block_ptrs[NUM_BLOCKS];
UBYTE* WScreenHold = nullptr;
SBYTE* pointers_data = nullptr;
// Filled together with end_pointers_sprites by the data/pointers.tab entry, which gives the loader
// both a start and an end slot.
TqSprite* pointers_sprites = nullptr;
TqSprite* end_pointers_sprites = nullptr;
// Each font takes two list entries: its .dat file into Data and its .tab file into Start and End.
// Index 6 takes the font7 files; no list entry names font6.
TqSpriteData font_sprites[NUM_FONTS];
UBYTE* plgbl_anb = nullptr;
UBYTE* effect_anb = nullptr;
UBYTE* ethereal_anb = nullptr;
// The building entries below are listed out of index order, so each slot is fixed by its index in
// the entry and not by its place in the list.
UBYTE* building_anb[NUM_BUILDING_ANBS];
UBYTE* plant_anb[NUM_PLANT_ANBS];

// A load list keeps the addresses of typed pointer variables as untyped slots.
template <class T>
static void** slot(T** p) {
  // The loader writes a loaded or allocated buffer through this untyped address, so the variable
  // behind it must stay a pointer for the whole run.
  return reinterpret_cast<void**>(p);
}
// Template deduction cannot find T from a bare nullptr, so this overload lets LOAD take nullptr
// for an entry without an end slot.
static void** slot(std::nullptr_t) { return nullptr; }

// A file entry: the name, the slot for the start, an optional end slot, and zero in the last three
// fields. ALLOC instead gives no end slot but a length and flags; its names in this file begin
// with '*'.
#define LOAD(name, start, end) {name, slot(start), slot(end), 0, 0, 0}
#define ALLOC(name, start, length, flags) {name, slot(start), nullptr, length, flags, 0}


// The order is load-bearing: the SF_ enum in assets.h reads entries by index, up to SF_BLOCK32 =
// 20, so adding or moving an entry before block32.dat shifts those indexes. The entry with an
// empty name and null slots ends the list.
TqLoadFiles startup_files[] = {
    ALLOC("*W_SCREEN", &_lqDisplay.WScreen, 0, 0),
    ALLOC("*B_SCREEN", &b_screen, 0, 0),
    LOAD("data/main.pal", &palette, nullptr),
    LOAD("data/ship.pal", &shipPalette, nullptr),
    LOAD("data/pointers.dat", &pointers_data, nullptr),
    LOAD("data/pointers.tab", &pointers_sprites, &end_pointers_sprites),
    LOAD("data/font0.dat", &font_sprites[0].Data, nullptr),
    LOAD("data/font0.tab", &font_sprites[0].Start, &font_sprites[0].End),
    LOAD("data/font1.dat", &font_sprites[1].Data, nullptr),
    LOAD("data/font1.tab", &font_sprites[1].Start, &font_sprites[1].End),
    LOAD("data/font2.dat", &font_sprites[2].Data, nullptr),
    LOAD("data/font2.tab", &font_sprites[2].Start, &font_sprites[2].End),
    LOAD("data/font3.dat", &font_sprites[3].Data, nullptr),
    LOAD("data/font3.tab", &font_sprites[3].Start, &font_sprites[3].End),
    LOAD("data/font4.dat", &font_sprites[4].Data, nullptr),
    LOAD("data/font4.tab", &font_sprites[4].Start, &font_sprites[4].End),
    LOAD("data/font5.dat", &font_sprites[5].Data, nullptr),
    LOAD("data/font5.tab", &font_sprites[5].Start, &font_sprites[5].End),
    LOAD("data/font7.dat", &font_sprites[6].Data, nullptr),
    LOAD("data/font7.tab", &font_sprites[6].Start, &font_sprites[6].End),
    LOAD("data/block32.dat", &block_mem, nullptr),
    LOAD("data/plgbl.anb", &plgbl_anb, nullptr),
    LOAD("data/eff.anb", &effect_anb, nullptr),
    LOAD("data/ethereal.anb", &ethereal_anb, nullptr),
    LOAD("data/building/BGENE.ANB", &building_anb[0], nullptr),
    LOAD("data/building/BFARM.ANB", &building_anb[4], nullptr),
    LOAD("data/building/BPOWE.ANB", &building_anb[3], nullptr),
    LOAD("data/building/BMINE.ANB", &building_anb[11], nullptr),
    LOAD("data/building/BWIND.ANB", &building_anb[8], nullptr),
    LOAD("data/building/BSOLA.ANB", &building_anb[6], nullptr),
    LOAD("data/building/BNUKE.ANB", &building_anb[9], nullptr),
    LOAD("data/building/BVAT.ANB", &building_anb[13], nullptr),
    LOAD("data/building/BSHIE.ANB", &building_anb[12], nullptr),
    LOAD("data/building/BTURR.ANB", &building_anb[1], nullptr),
    LOAD("data/building/BSAWM.ANB", &building_anb[2], nullptr),
    LOAD("data/building/BLAUN.ANB", &building_anb[5], nullptr),
    LOAD("data/building/BOPER.ANB", &building_anb[10], nullptr),
    LOAD("data/building/BOBSE.ANB", &building_anb[7], nullptr),
    LOAD("data/plant/grass1.anb", &plant_anb[0], nullptr),
    LOAD("data/plant/grass2.anb", &plant_anb[1], nullptr),
    LOAD("data/plant/grass3.anb", &plant_anb[2], nullptr),
    LOAD("data/plant/desert1.anb", &plant_anb[3], nullptr),
    LOAD("data/plant/desert2.anb", &plant_anb[4], nullptr),
    LOAD("data/plant/desert3.anb", &plant_anb[5], nullptr),
    LOAD("data/plant/snow1.anb", &plant_anb[6], nullptr),
    LOAD("data/plant/snow2.anb", &plant_anb[7], nullptr),
    LOAD("data/plant/snow3.anb", &plant_anb[8], nullptr),
    LOAD("data/plant/all1.anb", &plant_anb[9], nullptr),
    LOAD("data/plant/all2.anb", &plant_anb[10], nullptr),
    LOAD("data/plant/all3.anb", &plant_anb[11], nullptr),
    ALLOC("*SCRATCH", &scratch, SCRATCH_SIZE, 0),
    ALLOC("*VESA", &_lqVesaData, 256, Lq_DATA_LOW_MEMORY),
    {"", nullptr, nullptr, 0, 0, 0},
};

// A separate list in the same form, ended the same way, holding only the game text.
TqLoadFiles installedData[] = {
    LOAD("data/text.dat", &game_text, nullptr),
    {"", nullptr, nullptr, 0, 0, 0},
};

#undef LOAD
#undef ALLOC

// Needs block32.dat already loaded; if it runs first, every block pointer stays null and drawHalf
// then skips the textured terrain.
void setup_map() {
  // The triangle rasteriser draws into the whole work screen until a view aims it elsewhere.
  setup_vecs(_lqDisplay.WScreen, nullptr, _lqDisplay.GraphicsScreenWidth, _lqDisplay.GraphicsScreenWidth,
             _lqDisplay.GraphicsScreenHeight);
  // Each 8192-byte band holds eight blocks 32 bytes apart. For example, block 10 lands at 1 * 8192
  // + 2 * 32 = 8256, and the last block, 160, lands at 20 * 8192 = 163840.
  for (SLONG b = 0; b < NUM_BLOCKS; ++b)
    block_ptrs[b] = block_mem ? block_mem + (b / 8) * 8192 + (b % 8) * 32 : nullptr;
}

// The display state of the whole program, `_lqDisplay`: screens, colour tables, the graphics
// window that clips all drawing, the pointer and buttons, and the drawing flags.
#pragma once
#include "LIBRARY7/GENERAL/lqtypes.h"

struct TqSprite;

enum TqScreenMode : SLONG {
  Lq_SCREEN_MODE_INVALID = 0,
  Lq_SCREEN_MODE_320_200_8, Lq_SCREEN_MODE_320_200_16, Lq_SCREEN_MODE_320_200_24,
  Lq_SCREEN_MODE_320_240_8, Lq_SCREEN_MODE_320_240_16, Lq_SCREEN_MODE_320_240_24,
  Lq_SCREEN_MODE_512_384_8, Lq_SCREEN_MODE_512_384_16, Lq_SCREEN_MODE_512_384_24,
  Lq_SCREEN_MODE_640_400_8, Lq_SCREEN_MODE_640_400_16, Lq_SCREEN_MODE_640_400_24,
  Lq_SCREEN_MODE_640_480_8, Lq_SCREEN_MODE_640_480_16, Lq_SCREEN_MODE_640_480_24,
  Lq_SCREEN_MODE_800_600_8, Lq_SCREEN_MODE_800_600_16, Lq_SCREEN_MODE_800_600_24,
  Lq_SCREEN_MODE_1024_768_8, Lq_SCREEN_MODE_1024_768_16, Lq_SCREEN_MODE_1024_768_24,
  Lq_SCREEN_MODE_1280_1024_8, Lq_SCREEN_MODE_1280_1024_16, Lq_SCREEN_MODE_1280_1024_24,
  Lq_SCREEN_MODE_1600_1200_8, Lq_SCREEN_MODE_1600_1200_16, Lq_SCREEN_MODE_1600_1200_24,
};
static_assert(Lq_SCREEN_MODE_640_480_8 == 13 && Lq_SCREEN_MODE_1600_1200_24 == 27);

// A host object (never saved): its pointers are host pointers, most of them into machine memory.
struct TqDisplayStruct {
  UBYTE* PhysicalScreen;
  UBYTE* WScreen;
  UBYTE* GlassMap;
  UBYTE* FadeTable;
  UBYTE* GraphicsWindowPtr;
  TqSprite* MouseSprite;
  SLONG PhysicalScreenWidth, PhysicalScreenHeight;
  SLONG GraphicsScreenWidth, GraphicsScreenHeight;
  SLONG GraphicsWindowX, GraphicsWindowY, GraphicsWindowWidth, GraphicsWindowHeight;
  SLONG MouseWindowX, MouseWindowY, MouseWindowWidth, MouseWindowHeight;
  SLONG MouseX, MouseY;
  SLONG MMouseX, MMouseY;
  SLONG RMouseX, RMouseY;
  UWORD DrawFlags;
  UWORD OldVideoMode;
  UWORD ScreenMode;
  UBYTE VesaIsSetUp;
  UBYTE LeftButton, RightButton, MiddleButton;
  UBYTE MLeftButton, MRightButton, MMiddleButton;
  UBYTE RLeftButton, RMiddleButton, RRightButton;
  UBYTE FadeStep;
  UBYTE DrawColour;
  UBYTE* Palette;
};

extern TqDisplayStruct _lqDisplay;

// Bits of `_lqDisplay.DrawFlags` as the library's drawers read them.
enum : UWORD {
  Lq_DRAW_MIRROR_X = 0x0001,     // sprites drawn right to left
  Lq_DRAW_MIRROR_Y = 0x0002,     // sprites drawn bottom row first
  Lq_DRAW_GLASS = 0x0004,        // pixel := GlassMap[colour * 256 + destination]
  Lq_DRAW_GLASS_UNDER = 0x0008,  // without 0x0004: pixel := GlassMap[destination * 256 + colour]
  Lq_DRAW_OUTLINE = 0x0010,      // boxes and circles as outlines
  Lq_DRAW_TEXT_LEFT = 0x0020,
  Lq_DRAW_ONE_COLOUR = 0x0040,   // text glyphs in DrawColour
  Lq_DRAW_TEXT_RIGHT = 0x0080,
  Lq_DRAW_TEXT_CENTRE = 0x0100,
  Lq_DRAW_TEXT_JUSTIFY = 0x0200,
  Lq_DRAW_UNDERLINE = 0x0400,
  Lq_DRAW_REMAP = 0x0800,        // the sprite scaler remaps colours through _lqSpriteReMapPtr
};

// Which ghost-table blend the current flags ask for; drawers choose it once per call. Without a
// ghost table there is nothing to blend through, and pixels are copied.
enum class LqBlend { None, ColourOverDest, DestOverColour };
inline LqBlend LqDisplayBlend() {
  if (!_lqDisplay.GlassMap) return LqBlend::None;
  if (_lqDisplay.DrawFlags & Lq_DRAW_GLASS) return LqBlend::ColourOverDest;
  if (_lqDisplay.DrawFlags & Lq_DRAW_GLASS_UNDER) return LqBlend::DestOverColour;
  return LqBlend::None;
}

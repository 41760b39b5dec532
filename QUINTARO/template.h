// The skeleton classes of a game (things on a 64 x 64 map with linked cell lists) and the tile
// tool Template, which builds corner-blended tiles from a block picture and a template picture.
// Nothing in the credits program reaches them.
#pragma once
#include <array>
#include <vector>

#include "LIBRARY7/GENERAL/lqtypes.h"

constexpr SLONG kMapCells = 64;
constexpr SLONG kSkeletonThings = 1000;

struct LinkList {
  ULONG Child = 0, Parent = 0;
};
struct CoordinateXYZ {
  UWORD X = 0, Y = 0, Z = 0;
};

struct SkeletonThing {
  UBYTE Group = 0;
  LinkList MapChild, GroupChild;
  CoordinateXYZ Position;
  UWORD Count = 0, ID = 0, Life = 0;
  UBYTE Delete : 1 = 0, MapChildOn : 1 = 0, MapChildModify : 1 = 0;
  virtual ~SkeletonThing() = default;
  // Puts the thing at the head of the list of the cell of position; 0 (and nothing changed) when
  // the position lies outside the map.
  virtual SLONG MapChildAdd(CoordinateXYZ position);
  virtual SLONG MapChildDelete();
  // Moves the thing to position, relinking it only when its cell changes.
  virtual SLONG MapChildUpdate(CoordinateXYZ position);
  // The thing's index in things[] (1 up; 0 is no thing).
  ULONG Index() const;
};

// The cell of a position: the high bytes of X and Y, which must lie below 64.
bool MapCellOf(CoordinateXYZ p, SLONG& cx, SLONG& cy);

extern SkeletonThing things[kSkeletonThings];
extern ULONG mapCells[kMapCells][kMapCells];  // index of the first thing of each cell, 0 for none

struct TemplateBitmap {
  UBYTE* Data = nullptr;
  UBYTE* Palette = nullptr;
  SLONG Width = 0, Height = 0;
};

constexpr SLONG kTemplateWorkBlock = 32;

struct TemplateRGB {
  UBYTE Red, Green, Blue, Count;
};

struct Template {
  CBYTE BlockFileName[64] = "block.lbm";
  CBYTE TemplateFileName[64] = "template.lbm";
  CBYTE OutputFileName[64] = "output.lbm";
  SLONG BlockSize = 32, PaletteColorAmount = 256, BlockAmount = 8;
  TemplateBitmap Block, Output, Template_;
  // Reads the options, last to first; prints and answers 0 on an error or the help (the tool then
  // ends with code 1), else 1.
  SLONG Setup(int argc, const CBYTE* const* argv);
  // Loads an IFF picture into bitmap (pixels, palette with 6-bit components); 1, or 0 after a
  // message.
  SLONG LoadIff(const CBYTE* name, TemplateBitmap& bitmap);
  // Makes the tile of BlockSolution[number] and puts it into the output picture.
  void MakeBlock(ULONG number);
  // Loads both pictures, makes the tiles and saves the output; 1, or 0 after a message.
  SLONG Process();
  TemplateRGB BlockRGB[kTemplateWorkBlock][kTemplateWorkBlock] = {};
  std::vector<std::array<UBYTE, 4>> BlockSolution = std::vector<std::array<UBYTE, 4>>(65536);
  ULONG BlockSolutionAmount = 0;
  std::vector<UBYTE> store[9];  // the buffers behind the three bitmaps
  // The layers of a block with corner colours c[0..3] (top left, top right, bottom left, bottom
  // right): the number of distinct layers the corners call for, with their kinds in kinds
  // (4 solid, 3, 2 or 1 corners alike).
  static SLONG Layers(const UBYTE c[4], SLONG kinds[4]);
};

// The skeleton classes of a game (things on a 64 x 64 map with linked cell lists) and the tile
// tool Template, which builds corner-blended tiles from a block picture and a template picture.
// Nothing in the credits program reaches them.
#pragma once
#include <array>
#include <vector>

#include "LIBRARY7/GENERAL/lqtypes.h"

constexpr SLONG kMapCells = 64;
constexpr SLONG kSkeletonThings = 1000;

// A packet of sixteen actions: 0 and 1 do nothing, 2 clears bit 1 of skeleton_status.
struct PacketData {
  UBYTE Action = 0;
};
struct Packet {
  UBYTE SetupFlag : 1 = 0;
  PacketData Data[16];
  SLONG Setup() { return 1; }
  SLONG Process();
};
// The status byte packets act on.
extern UBYTE skeleton_status;

enum ThingGroup : UBYTE {
  GROUP_NULL, GROUP_BUILDING, GROUP_CREATURE, GROUP_EFFECT, GROUP_PERSON, GROUP_POWERUP, GROUP_OBJECT, GROUP_SHOT,
  GROUP_SCENERY, GROUP_SPECIAL, GROUP_SWITCH, GROUP_TERRAIN, GROUP_VEHICLE, GROUP_WEAPON, GROUP_WEATHER
};

struct LinkList {
  ULONG Child = 0, Parent = 0;
};
struct CoordinateXYZ {
  UWORD X = 0, Y = 0, Z = 0;
};
struct AngleXYZ {
  UWORD XY = 0, ZY = 0, XZ = 0;
};

// A thing of the skeleton: it lives in a slot of the thing table (its index, 1 up) and in the
// list of its map cell, linked by index.
struct SkeletonThing {
  ThingGroup Group = GROUP_NULL;
  LinkList MapChild, GroupChild;
  CoordinateXYZ Position;
  AngleXYZ Angle;
  UWORD Count = 0, ID = 0, Life = 0;
  UBYTE Delete : 1 = 0, MapChildOn : 1 = 0, MapChildModify : 1 = 0;
  ULONG Slot = 0;  // the index in thingPointers, 0 while the thing is in no slot
  virtual ~SkeletonThing() = default;
  // Puts the thing on the map at the other's position and takes its angle and ID; 0 when the
  // position lies outside the map or the thing has no slot.
  virtual SLONG Initialise(const SkeletonThing& other);
  virtual SLONG Process() { return 1; }
  // Takes the thing off the map.
  virtual SLONG Remove();
  // Puts the thing at the head of the list of the cell of position; 0 (and nothing changed) when
  // the position lies outside the map or the thing has no slot.
  virtual SLONG MapChildAdd(CoordinateXYZ position);
  virtual SLONG MapChildDelete();
  // Moves the thing to position, relinking it only when its cell changes.
  virtual SLONG MapChildUpdate(CoordinateXYZ position);
  SLONG GroupAdd() { return 1; }
  SLONG GroupRemove() { return 1; }
  ULONG Index() const { return Slot; }
};

enum EffectMember : UBYTE { EFFECT_EXPLOSION_1, EFFECT_EXPLOSION_2, EFFECT_EXPLOSION_3, EFFECT_EXPLOSION_4, EFFECT_SMOKE, EFFECT_FLARE };
enum EffectAction : UBYTE { EFFECT_ACTION_STATIC, EFFECT_ACTION_MOVE, EFFECT_ACTION_DYING, EFFECT_ACTION_DEAD };

struct Effect : SkeletonThing {
  EffectMember Member = EFFECT_EXPLOSION_1;
  EffectAction Action = EFFECT_ACTION_STATIC;
  SLONG Initialise(const SkeletonThing& other) override { return SkeletonThing::Initialise(other) == 1 ? 1 : 0; }
  SLONG Process() override { return 1; }
  SLONG Remove() override { return 1; }
};
struct Explosion1 : Effect {
  SLONG Initialise(const SkeletonThing& other) override { return SkeletonThing::Initialise(other) == 1 ? 1 : 0; }
  SLONG Process() override { return 1; }
  SLONG Remove() override { return 1; }
};

// The cell of a position: the high bytes of X and Y, which must lie below 64.
bool MapCellOf(CoordinateXYZ p, SLONG& cx, SLONG& cy);

// The thing table (slot 0 stays empty: index 0 is no thing) and each map cell's first thing.
extern SkeletonThing* thingPointers[kSkeletonThings];
extern ULONG mapCells[kMapCells][kMapCells];

// A thing of kind T in allocator memory, in the first free slot; null when the table is full or
// memory runs out.
template <class T>
T* ThingAllocate();
// Takes the thing off the map, empties its slot and frees it.
void ThingFree(SkeletonThing* thing);
// Frees every thing and empties the map.
void ThingsReset();

struct Map {
  SLONG Setup() { return 1; }
  SLONG Process() { return 1; }
  SLONG Reset() { return 1; }
  // The output on the credits program's screen until a key is pressed.
  void Show();
};
struct Level {
  Map Map_;
  SLONG Setup() { return 1; }
  SLONG Process() { return 1; }
  SLONG Reset() { return 1; }
  // The output on the credits program's screen until a key is pressed.
  void Show();
};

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
  // Reads the options, last to first, then checks that both pictures exist; prints and answers 0
  // on an error or the help (the tool then ends with code 1), else 1.
  SLONG Setup(int argc, const CBYTE* const* argv);
  // Loads an IFF picture into bitmap (pixels, palette with 6-bit components); 1, or 0 after a
  // message.
  SLONG LoadIff(const CBYTE* name, TemplateBitmap& bitmap);
  // Makes the tile of BlockSolution[number] and puts it into the output picture.
  void MakeBlock(ULONG number);
  // Loads both pictures, makes the tiles, saves the output and shows it on the credits program's
  // screen until a key is pressed (a run without a window does not wait); 1, or 0 after a
  // message.
  SLONG Process();
  SLONG Reset() { return 1; }
  // The output on the credits program's screen until a key is pressed.
  void Show();
  TemplateRGB BlockRGB[kTemplateWorkBlock][kTemplateWorkBlock] = {};
  std::vector<std::array<UBYTE, 4>> BlockSolution = std::vector<std::array<UBYTE, 4>>(65536);
  ULONG BlockSolutionAmount = 0;
  std::vector<UBYTE> store[9];  // the buffers behind the three bitmaps
  // The layers of a block with corner colours c[0..3] (top left, top right, bottom left, bottom
  // right): the number of distinct layers the corners call for, with their kinds in kinds
  // (4 solid, 3, 2 or 1 corners alike).
  static SLONG Layers(const UBYTE c[4], SLONG kinds[4]);
};

// The tile tool as a program: 0 after the output is made, 1 after an error or the help.
int template_main(int argc, const CBYTE* const* argv);

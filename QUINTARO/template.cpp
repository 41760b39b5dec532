// Skeleton things on their map and the option reading and corner analysis of the tile tool.
#include "QUINTARO/template.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "LIBRARY7/DOS/lqfile.h"
#include "LIBRARY7/GENERAL/lqiff.h"
#include "LIBRARY7/DOS/lqkeyboard.h"
#include "LIBRARY7/DOS/lqscreen.h"
#include "LIBRARY7/DOS/lqtime.h"
#include "LIBRARY7/GENERAL/lqdisplay.h"
#include "QUINTARO/game.h"
#include "QUINTARO/qlibrary.h"
#include "kal/smemory.h"

// Keeps skeleton things in a table of numbered slots, threads each one onto a linked list for its
// cell of a square map, and carries a command-line tool that paints corner blocks from a block
// picture and a template picture. Slot numbers serve as links: 0 means none, so slot 0 is never
// handed out. Each map cell holds the number of its first thing, and each thing names its Parent
// and Child neighbours. ThingAllocate fills a slot, the MapChild methods keep the lists, and
// ThingFree unlinks a thing before freeing it. The tool runs Setup to read options, then Process,
// which loads both pictures, makes blocks, saves them and shows them.
SkeletonThing* thingPointers[kSkeletonThings];
ULONG mapCells[kMapCells][kMapCells];
UBYTE skeleton_status;

// Every packet entry whose Action is 2 clears bit value 2 of skeleton_status; other actions leave
// it alone, and the result is always 1.
SLONG Packet::Process() {
  for (const PacketData& d : Data)
    if (d.Action == 2) skeleton_status = UBYTE(skeleton_status & ~2u);
  return 1;
}

namespace {

// Index 0 and anything at or past the table end give null, so a zero link in a map list reads as
// the end of the list.
SkeletonThing* thingAt(ULONG index) { return index > 0 && index < ULONG(kSkeletonThings) ? thingPointers[index] : nullptr; }

}  // namespace

// Takes the lowest empty slot from 1 upward and builds the thing in place in library memory,
// recording its slot. Returns null when every slot is taken or the allocation fails.
template <class T>
T* ThingAllocate() {
  for (ULONG i = 1; i < ULONG(kSkeletonThings); ++i) {
    if (thingPointers[i]) continue;
    void* memory = LqMemoryAlloc(ULONG(sizeof(T)));
    if (!memory) return nullptr;
    T* thing = new (memory) T();
    thing->Slot = i;
    thingPointers[i] = thing;
    return thing;
  }
  return nullptr;
}
template SkeletonThing* ThingAllocate<SkeletonThing>();
template Effect* ThingAllocate<Effect>();
template Explosion1* ThingAllocate<Explosion1>();

// Unlinks the thing from its map cell before its slot is cleared and its memory released. The slot
// is cleared only if it still points at this thing.
void ThingFree(SkeletonThing* thing) {
  if (!thing) return;
  thing->MapChildDelete();
  if (thingAt(thing->Slot) == thing) thingPointers[thing->Slot] = nullptr;
  thing->~SkeletonThing();
  LqMemoryFree(thing);
}

// Frees every live thing, then zeroes every cell head, so no cell refers to a freed slot.
void ThingsReset() {
  for (SkeletonThing*& t : thingPointers)
    if (t) ThingFree(t);
  std::memset(mapCells, 0, sizeof mapCells);
}

// Each cell spans 256 units on X and Y. For example, X of 0x0312 gives cell column 3.
bool MapCellOf(CoordinateXYZ p, SLONG& cx, SLONG& cy) {
  cx = p.X >> 8;
  cy = p.Y >> 8;
  return cx < kMapCells && cy < kMapCells;
}

// Takes the other thing's position, angle and ID. It returns 0, copying nothing, when this thing
// has no slot or the position lies outside the map.
SLONG SkeletonThing::Initialise(const SkeletonThing& other) {
  if (MapChildAdd(other.Position) != 1) return 0;
  Angle = other.Angle;
  ID = other.ID;
  return 1;
}

SLONG SkeletonThing::Remove() {
  MapChildDelete();
  return 1;
}

// Pushes the thing onto the front of its cell's list. It has no parent, its child is the old head,
// the old head's parent becomes this thing, and the cell head becomes this thing. If the thing is
// already on a list, it is unlinked first.
SLONG SkeletonThing::MapChildAdd(CoordinateXYZ position) {
  SLONG cx, cy;
  if (!Slot || !MapCellOf(position, cx, cy)) return 0;
  if (MapChildOn) MapChildDelete();
  Position = position;
  MapChild.Parent = 0;
  MapChild.Child = mapCells[cy][cx];
  if (SkeletonThing* next = thingAt(MapChild.Child)) next->MapChild.Parent = Index();
  mapCells[cy][cx] = Index();
  MapChildOn = 1;
  return 1;
}

// Finds the cell head from Position, so Position must still name the cell the thing was added in.
// A thing with a parent is mid-list, and its parent is given this thing's child. Without a parent
// it was the head, and the cell head passes to its child.
SLONG SkeletonThing::MapChildDelete() {
  if (!MapChildOn) return 0;
  SLONG cx, cy;
  if (SkeletonThing* parent = thingAt(MapChild.Parent))
    parent->MapChild.Child = MapChild.Child;
  else if (MapCellOf(Position, cx, cy))
    mapCells[cy][cx] = MapChild.Child;
  if (SkeletonThing* next = thingAt(MapChild.Child)) next->MapChild.Parent = MapChild.Parent;
  MapChild = {};
  MapChildOn = 0;
  return 1;
}

// Within the same 256-unit cell only the position changes and MapChildModify is 0. A change of
// cell moves the thing between lists and sets it to 1.
SLONG SkeletonThing::MapChildUpdate(CoordinateXYZ position) {
  SLONG cx, cy;
  if (!MapCellOf(position, cx, cy)) return 0;
  if ((position.X >> 8) == (Position.X >> 8) && (position.Y >> 8) == (Position.Y >> 8)) {
    Position = position;
    MapChildModify = 0;
    return 1;
  }
  // Off the old cell's list first, then onto the new one: added first, the unlink would take it
  // off the new cell and leave it on no list at all.
  MapChildDelete();
  MapChildAdd(position);
  MapChildModify = 1;
  return 1;
}

namespace {

void help() {
  std::printf("I<name>\t:\tBlock file name( default: block.lbm)\n");
  std::printf("O<name>\t:\tOutput file name( default: output.lbm)\n");
  std::printf("T<name>\t:\tTemplate file name( default: template.lbm)\n");
  std::printf("S<number>\t:\tTemplate and block size( default: 32)\n");
  std::printf("R<number>\t:\tRestrict palette colors( default: 256)\n");
  std::printf("B<number>\t:\tNumber of blocks to generate from( default: 8)\n");
}

// Copies at most 63 characters and always terminates, so each name buffer needs 64 bytes.
void copyName(CBYTE* out, const CBYTE* in) {
  std::strncpy(out, in, 63);
  out[63] = 0;
}

}  // namespace

// Reads options from the last argument to the first, so of two repeats the earlier one is applied
// last and wins. With -S8 -S16, BlockSize ends as 8. Arguments not starting with - or / are
// skipped, and the option letter may be either case.
SLONG Template::Setup(int argc, const CBYTE* const* argv) {
  for (int i = argc - 1; i >= 1; --i) {
    const CBYTE* a = argv[i];
    if (!a || (a[0] != '-' && a[0] != '/')) continue;
    const CBYTE* rest = a + 2;
    switch (std::toupper(UBYTE(a[1]))) {
      case 'I': copyName(BlockFileName, rest); break;
      case 'T': copyName(TemplateFileName, rest); break;
      case 'O': copyName(OutputFileName, rest); break;
      case 'S': {
        // The work block holds 32 x 32 pixels: larger blocks would be made past it.
        const SLONG s = std::atoi(rest);
        if ((s != 8 && s != 16 && s != 32) || s > kTemplateWorkBlock) {
          std::printf("ERROR: Block size invalid.( 8, 16, 32, 64, 128)\n");
          return 0;
        }
        BlockSize = s;
        break;
      }
      case 'R': {
        const SLONG r = std::atoi(rest);
        if (r < 16 || r > 255) {
          std::printf("ERROR: Not enough/ too many colors.( 16 - 256)\n");
          return 0;
        }
        PaletteColorAmount = r;
        break;
      }
      case 'B': {
        const SLONG b = std::atoi(rest);
        if (b < 4 || b > 8) {
          std::printf("ERROR: Not enough/ too many blocks.( 4 - 8)\n");
          return 0;
        }
        BlockAmount = b;
        break;
      }
      case '?': help(); return 0;
      default: std::printf("ERROR: Invalid command.\n"); return 0;
    }
  }
  // Both input files are checked so that each missing one prints its own error before failure.
  bool found = true;
  for (const CBYTE* name : {BlockFileName, TemplateFileName})
    if (LqFileExists(name) != 1) {
      std::printf("ERROR: Unable to open block file\n");
      found = false;
    }
  return found ? 1 : 0;
}

// Groups corners by colour and returns the group count, with each group's size in order of its
// first corner. For {5,5,7,5}, corner 0 marks corners 0, 1 and 3, giving 3, and corner 2 gives 1.
// The result is 2 with kinds {3,1}.
SLONG Template::Layers(const UBYTE c[4], SLONG kinds[4]) {
  // Solid when all four agree; otherwise each colour group of 3, 2 or 1 corners is a layer.
  SLONG n = 0;
  bool seen[4] = {};
  for (SLONG i = 0; i < 4; ++i) {
    if (seen[i]) continue;
    SLONG same = 0;
    for (SLONG j = 0; j < 4; ++j)
      if (c[j] == c[i]) seen[j] = true, ++same;
    kinds[n++] = same;
  }
  return n;
}

SLONG Template::LoadIff(const CBYTE* name, TemplateBitmap& bitmap) {
  UBYTE h[40];
  const TqFileHandle f = LqFileOpen(name, Lq_FILE_MODE_READ_ONLY);
  if (f == -1) return 0;
  const SLONG got = LqFileRead(f, h, 40);
  LqFileClose(f);
  if (got != 40) return 0;
  // Width and height are read big-endian from bytes 20 to 23 of the header.
  const SLONG w = h[20] << 8 | h[21], ht = h[22] << 8 | h[23];
  if (w == 0) return std::printf("ERROR: Can't have width of 0.\n"), 0;
  if (ht == 0) return std::printf("ERROR: Can't have height of 0.\n"), 0;
  std::printf("%d, %d\n", w, ht);
  // Block uses store vectors 0 to 2, Template_ uses 3 to 5, and any other bitmap uses 6 to 8. The
  // bitmap points into these vectors, so it stays valid until the next load into the same bitmap.
  const size_t slot = &bitmap == &Block ? 0 : &bitmap == &Template_ ? 3 : 6;
  std::vector<UBYTE>& pixels = store[slot];
  std::vector<UBYTE>& work = store[slot + 1];
  std::vector<UBYTE>& palette = store[slot + 2];
  const SLONG length = LqFileLength(name);
  pixels.assign(size_t(w) * size_t(ht), 0);
  work.assign(size_t(length > 0 ? length : 0), 0);
  palette.assign(768, 0);
  TqIffPalette pal{};
  TqIff info{};
  info.Palette = &pal;
  if (QLqIffLoad(name, pixels.data(), ULONG(pixels.size()), work.data(), ULONG(work.size()), &info) != 1) return 0;
  // Palette entries are divided by 4 on load; Process multiplies them by 4 before saving.
  for (size_t i = 0; i < 768; ++i) palette[i] = UBYTE(pal.Palette[i] / 4);
  bitmap = {pixels.data(), palette.data(), w, ht};
  return 1;
}

namespace {

// Pixel (x, y) of square number n of a picture cut into squares of size side by side in rows.
UBYTE square(const TemplateBitmap& b, SLONG n, SLONG size, SLONG x, SLONG y) {
  const SLONG perRow = size ? b.Width / size : 0;
  if (perRow <= 0) return 0;
  // With width 256 and size 32 there are 8 squares to a row, so square 10 starts at (64, 32).
  const SLONG sx = (n % perRow) * size + x, sy = (n / perRow) * size + y;
  if (sx < 0 || sy < 0 || sx >= b.Width || sy >= b.Height) return 0;
  return b.Data[size_t(sy) * size_t(b.Width) + size_t(sx)];
}

}  // namespace

// Each pixel is painted with the palette index of the block square named by that corner group's
// colour. The template shape, mirrored or transposed, decides which pixels the group covers. Count
// holds the index that is written out.
void Template::MakeBlock(ULONG number) {
  const SLONG n = std::min<SLONG>(BlockSize, kTemplateWorkBlock);
  std::memset(BlockRGB, 0, sizeof BlockRGB);
  const std::array<UBYTE, 4>& c = BlockSolution[number % BlockSolution.size()];
  // Corners: 0 top left, 1 top right, 2 bottom left, 3 bottom right. The template's shapes are
  // drawn for the top-left corner: 0 three corners, 1 the top edge, 2 a diagonal, 3 one corner.
  auto paint = [&](SLONG shape, bool mirrorX, bool mirrorY, bool transpose, UBYTE colour) {
    std::printf(" %d", shape);
    for (SLONG y = 0; y < n; ++y)
      for (SLONG x = 0; x < n; ++x) {
        SLONG tx = mirrorX ? n - 1 - x : x, ty = mirrorY ? n - 1 - y : y;
        if (transpose) std::swap(tx, ty);
        // Only template pixels of value 1 belong to the shape.
        if (square(Template_, shape, BlockSize, tx, ty) != 1) continue;
        const UBYTE p = square(Block, colour, BlockSize, x, y);
        TemplateRGB& e = BlockRGB[y][x];
        if (Block.Palette) e.Red += Block.Palette[3 * p], e.Green += Block.Palette[3 * p + 1], e.Blue += Block.Palette[3 * p + 2];
        e.Count = p;
      }
  };
  SLONG kinds[4];
  if (Layers(c.data(), kinds) == 1) {
    for (SLONG y = 0; y < n; ++y)
      for (SLONG x = 0; x < n; ++x) BlockRGB[y][x].Count = square(Block, c[0], BlockSize, x, y);
  } else {
    bool done[4] = {};
    for (SLONG i = 0; i < 4; ++i) {
      if (done[i]) continue;
      SLONG same[4], k = 0;
      for (SLONG j = 0; j < 4; ++j)
        if (c[j] == c[i]) same[k++] = j, done[j] = true;
      if (k == 3) {
        // The corner numbers add to 6. For example, same {0,1,3} leaves corner 2, which gives
        // mirrorX true and mirrorY false.
        const SLONG odd = 6 - same[0] - same[1] - same[2];  // the corner that differs
        paint(0, !(odd & 1), !(odd & 2), false, c[i]);
      } else if (k == 2) {
        const SLONG a = same[0], b = same[1];
        // Opposite pairs XOR to 3. Pair (1,2) mirrors the (0,3) diagonal.
        if ((a ^ b) == 3) paint(2, a == 1, false, false, c[i]);              // opposite corners
        else if ((a ^ b) == 1) paint(1, false, a == 2, false, c[i]);         // a top or bottom edge
        else paint(1, a == 1, false, true, c[i]);                            // a left or right edge
      } else {
        // A lone corner mirrors shape 3 across X when its number is odd and across Y when it is 2
        // or 3.
        paint(3, i & 1, i & 2, false, c[i]);
      }
    }
  }
  std::printf("\n");
  // Blocks are laid four to a row in 64-pixel cells. Block 5 lands at (64, 64), and anything past
  // the output's edges is dropped.
  const SLONG ox = SLONG(number % 4) * 64, oy = SLONG(number / 4) * 64;
  for (SLONG y = 0; y < n; ++y)
    for (SLONG x = 0; x < n; ++x)
      if (ox + x < Output.Width && oy + y < Output.Height)
        Output.Data[size_t(oy + y) * size_t(Output.Width) + size_t(ox + x)] = BlockRGB[y][x].Count;
}

SLONG Template::Process() {
  if (!LoadIff(BlockFileName, Block))
    return std::printf("ERROR: ( Block) Allocating/ Open/ Reading iff header or size of 0.\n"), 0;
  if (!LoadIff(TemplateFileName, Template_))
    return std::printf("ERROR: ( Template) Allocating/ Open/ Reading iff header or size of 0.\n"), 0;
  // With BlockSize 32 and 8 blocks, this is 32 × (4096 / 8 + 1) = 16416 rows.
  const SLONG height = BlockSize * (BlockAmount * BlockAmount * BlockAmount * BlockAmount / (256 / BlockSize) + 1);
  std::printf("width %d, height %d\n", 256, height);
  // At least the 256 rows that are saved; the output lives until it is saved and shown.
  const SLONG rows = std::max<SLONG>(height, 256);
  UBYTE* output = static_cast<UBYTE*>(LqMemoryAlloc(ULONG(256 * rows)));
  if (!output) return std::printf("ERROR: ( Output) Unable to allocate output data.\n"), 0;
  std::memset(output, 0, size_t(256) * size_t(rows));
  Output = {output, nullptr, 256, rows};
  // Frees the output on every return after this point, and on a thrown exit too.
  struct Release {
    TemplateBitmap& b;
    ~Release() {
      LqMemoryFree(b.Data);
      b = {};
    }
  } release{Output};
  BlockSolutionAmount = 0;
  bool stop = false;
  for (SLONG i = 0; i < BlockAmount && !stop; ++i)
    for (SLONG j = 0; j < BlockAmount && !stop; ++j)
      for (SLONG k = 0; k < BlockAmount && !stop; ++k)
        for (SLONG l = 0; l < BlockAmount && !stop; ++l) {
          BlockSolution[BlockSolutionAmount] = {UBYTE(i), UBYTE(j), UBYTE(k), UBYTE(l)};
          MakeBlock(BlockSolutionAmount);
          // The count of blocks made so far, after this one.
          stop = ++BlockSolutionAmount == 2;
          std::printf("Block %04u\n", BlockSolutionAmount);
        }
  TqIffPalette pal{};
  for (size_t i = 0; i < 768; ++i) pal.Palette[i] = UBYTE(Block.Palette[i] * 4);
  pal.Loaded = 1;
  TqIff info{};
  info.Width = 256;
  info.Height = 256;
  info.Palette = &pal;
  // Only the top 256 rows are saved.
  if (LqIffSave(OutputFileName, Output.Data, &info) != 1) return std::printf("ERROR: Saving output iff file.\n"), 0;
  std::printf("count %d..%u\n", 0, BlockSolutionAmount);
  Show();
  return 1;
}

// Waits for a key only when the program may wait for keys, and stops early if the window control
// call returns 0.
void Template::Show() {
  // The credits program's screen, in the template's colours.
  Game.Host.Setup();
  if (Template_.Palette) std::memcpy(Game.Screen.Palette.Bytes(), Template_.Palette, sizeof Game.Screen.Palette);
  Game.Screen.SetMode(Lq_SCREEN_MODE_640_480_8);
  // The copy goes ahead only on a screen of at least 640 × 480. Up to 256 rows are copied, each
  // clipped to 640 pixels.
  if (_lqDisplay.WScreen && _lqDisplay.GraphicsScreenWidth == 640 && _lqDisplay.GraphicsScreenHeight >= 480) {
    std::memset(_lqDisplay.WScreen, 0, 640 * 480);
    for (SLONG y = 0; y < std::min<SLONG>(Output.Height, 256); ++y)
      std::memcpy(_lqDisplay.WScreen + y * 640, Output.Data + size_t(y) * size_t(Output.Width),
                  size_t(std::min<SLONG>(Output.Width, 640)));
    LqScreenSwap();
  }
  if (ProgramCanWaitForKeys()) {
    _lqInkey = 0;
    while (!_lqInkey && LqWindowsControl()) LqTimerClock();
  }
  Game.Host.Reset();
}

int template_main(int argc, const CBYTE* const* argv) {
  static Template tool;  // its tables are too large for the stack
  // Assigning a fresh Template resets every option to its default on each call.
  tool = Template{};
  try {
    if (!tool.Setup(argc, argv) || !tool.Process()) return 1;
  } catch (const ProgramEnd& end) {
    Game.Host.Reset();
    return end.code;
  }
  tool.Reset();
  return 0;
}

// Skeleton things on their map and the option reading and corner analysis of the tile tool.
#include "QUINTARO/template.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

SkeletonThing things[kSkeletonThings];
ULONG mapCells[kMapCells][kMapCells];

ULONG SkeletonThing::Index() const { return ULONG(this - things); }

bool MapCellOf(CoordinateXYZ p, SLONG& cx, SLONG& cy) {
  cx = p.X >> 8;
  cy = p.Y >> 8;
  return cx < kMapCells && cy < kMapCells;
}

SLONG SkeletonThing::MapChildAdd(CoordinateXYZ position) {
  SLONG cx, cy;
  if (!MapCellOf(position, cx, cy)) return 0;
  Position = position;
  MapChild.Parent = 0;
  MapChild.Child = mapCells[cy][cx];
  if (MapChild.Child && MapChild.Child < ULONG(kSkeletonThings)) things[MapChild.Child].MapChild.Parent = Index();
  mapCells[cy][cx] = Index();
  MapChildOn = 1;
  return 1;
}

SLONG SkeletonThing::MapChildDelete() {
  if (!MapChildOn) return 0;
  SLONG cx, cy;
  if (MapChild.Parent && MapChild.Parent < ULONG(kSkeletonThings))
    things[MapChild.Parent].MapChild.Child = MapChild.Child;
  else if (MapCellOf(Position, cx, cy))
    mapCells[cy][cx] = MapChild.Child;
  if (MapChild.Child && MapChild.Child < ULONG(kSkeletonThings)) things[MapChild.Child].MapChild.Parent = MapChild.Parent;
  MapChild = {};
  MapChildOn = 0;
  return 1;
}

SLONG SkeletonThing::MapChildUpdate(CoordinateXYZ position) {
  SLONG cx, cy;
  if (!MapCellOf(position, cx, cy)) return 0;
  if ((position.X >> 8) == (Position.X >> 8) && (position.Y >> 8) == (Position.Y >> 8)) {
    Position = position;
    MapChildModify = 0;
    return 1;
  }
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

void copyName(CBYTE* out, const CBYTE* in) {
  std::strncpy(out, in, 63);
  out[63] = 0;
}

}  // namespace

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
  return 1;
}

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

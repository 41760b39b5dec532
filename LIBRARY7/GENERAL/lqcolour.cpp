// The colour tables: the fade-table builder shared by every tint, the library's own fade and
// ghost table generators, and the game's tables loaded from their cache files or built.
#include "LIBRARY7/GENERAL/lqcolour.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "LIBRARY7/DOS/lqfile.h"
#include "LIBRARY7/DOS/lqpalette.h"
#include "LIBRARY7/GENERAL/lqdisplay.h"

UBYTE _fade_table[kFadeLevels][256];
UBYTE _ghost_table[256][256];
UBYTE cyanTables[2][256];
UBYTE redTables[2][256];
UBYTE iceTables[24][256];

namespace {

// Room an RNC-packed file needs beyond its unpacked length to unpack in place.
constexpr ULONG kUnpackLeeway = 512;
constexpr int kOwnerBandStart = 192;

// Loads a table file through a scratch buffer and takes it only when it holds exactly `size`
// bytes, so a short or long cache file is never used in part.
bool loadTable(const CBYTE* name, void* table, ULONG size) {
  std::vector<UBYTE> scratch(size + kUnpackLeeway);
  if (LqFileLoadAt(name, scratch.data(), ULONG(scratch.size())) != SLONG(size)) return false;
  std::memcpy(table, scratch.data(), size);
  return true;
}

bool saveTable(const CBYTE* name, const void* table, ULONG size) {
  return LqFileSaveAt(name, table, size) == SLONG(size);
}

void buildFadeTable(const UBYTE* palette) {
  for (int level = 0; level < kFadeNeutral; ++level) {
    const UWORD w = UWORD(256 - 8 * level);
    make_fade_table(palette, _fade_table[level], palette[0], palette[1], palette[2], w, w, w);
  }
  for (int level = kFadeNeutral; level < kFadeLevels; ++level) {
    const UWORD w = UWORD(4 * (level - kFadeNeutral));
    make_fade_table(palette, _fade_table[level], 63, 63, 63, w, w, w);
  }
}

void buildCyanTables(const UBYTE* palette) {
  make_fade_table(palette, cyanTables[0], 0, 63, 63, 100, 100, 100);
  make_fade_table(palette, cyanTables[1], 0, 63, 63, 164, 164, 164);
}

void buildRedTables(const UBYTE* palette) {
  make_fade_table(palette, redTables[0], 63, 0, 0, 100, 100, 100);
  make_fade_table(palette, redTables[1], 63, 0, 0, 164, 164, 164);
  // Colour 0 is the transparent background of the drawers that use these tints.
  redTables[0][0] = 0;
  redTables[1][0] = 0;
}

// Each owner's colour band at three strengths of ice: row l of a table is the band (and colours
// 131-134) moved toward the colour that colour 32 takes at fade level 4l.
void buildIceTables(const UBYTE* palette) {
  UBYTE t[256];
  for (int j = 0; j < 4; ++j) {
    for (int k = 0; k < 3; ++k) {
      const UWORD howfar = UWORD(200 - 60 * k);
      UBYTE* table = &iceTables[0][0] + kIceTableBytes * (3 * j + k);
      for (int l = 0; l < 16; ++l) {
        const UBYTE c = _fade_table[4 * l][32];
        make_fade_table(palette, t, palette[3 * c], palette[3 * c + 1], palette[3 * c + 2], howfar,
                        howfar, howfar);
        UBYTE* row = table + 32 * l;
        std::memcpy(row, t + kOwnerBandStart + 16 * j, 16);
        std::memcpy(row + 16, t + 131, 4);
        std::memset(row + 20, 0, 12);
      }
    }
  }
}

// Loads a game table, or builds it and writes the cache file; a failed write only means the
// table is built again at the next start.
void loadOrBuild(const CBYTE* name, void* table, ULONG size, void (*build)(const UBYTE*), const UBYTE* palette) {
  if (loadTable(name, table, size)) return;
  build(palette);
  saveTable(name, table, size);
}

}  // namespace

void make_fade_table(const UBYTE* palette, UBYTE* dest, UBYTE r, UBYTE g, UBYTE b, UWORD wr, UWORD wg,
                     UWORD wb) {
  // 8- and 16-bit arithmetic, which the cached tables of every installation depend on: a signed
  // 8-bit difference, a signed 16-bit product and an arithmetic shift (toward minus infinity).
  auto toward = [](UBYTE from, UBYTE target, UWORD weight) {
    const SWORD product = SWORD(SBYTE(target - from) * SLONG(weight));
    return UBYTE(from + (product >> 8));
  };
  for (int i = 0; i < 256; ++i) {
    const UBYTE tr = toward(palette[3 * i], r, wr);
    const UBYTE tg = toward(palette[3 * i + 1], g, wg);
    const UBYTE tb = toward(palette[3 * i + 2], b, wb);
    SWORD best = 0x7FFF;
    int chosen = 0;
    for (int c = 0; c < 256; ++c) {
      const SLONG dr = SBYTE(palette[3 * c] - tr);
      const SLONG dg = SBYTE(palette[3 * c + 1] - tg);
      const SLONG db = SBYTE(palette[3 * c + 2] - tb);
      const SWORD dist = SWORD(2 * dr * dr + 2 * dg * dg + db * db);
      if (dist < best) {
        best = dist;
        chosen = c;
      }
    }
    dest[i] = UBYTE(chosen);
  }
}

SLONG LqFadeTableGenerate(const UBYTE* palette, const CBYTE* filename) {
  SLONG result = 1;
  if (!loadTable(filename, _fade_table, sizeof _fade_table)) {
    for (int level = 0; level < kFadeLevels; ++level)
      for (int c = 0; c < 256; ++c)
        _fade_table[level][c] = UBYTE(LqPaletteFindColour(palette, UBYTE((level * palette[3 * c]) >> 5),
                                                          UBYTE((level * palette[3 * c + 1]) >> 5),
                                                          UBYTE((level * palette[3 * c + 2]) >> 5)));
    if (!saveTable(filename, _fade_table, sizeof _fade_table)) result = -1;
  }
  // The table is good whether or not its cache file could be written.
  _lqDisplay.FadeTable = &_fade_table[0][0];
  return result;
}

SLONG LqGhostTableGenerate(const UBYTE* palette, UBYTE percent, const CBYTE* filename) {
  SLONG result = 1;
  if (!loadTable(filename, _ghost_table, sizeof _ghost_table)) {
    auto mix = [percent](SLONG a, SLONG b) { return UBYTE(a + SLONG(percent) * (b - a) / 100); };
    for (int a = 0; a < 256; ++a) {
      const UBYTE* pa = palette + 3 * a;
      for (int b = 0; b < 256; ++b) {
        const UBYTE* pb = palette + 3 * b;
        _ghost_table[a][b] = UBYTE(
            LqPaletteFindColour(palette, mix(pa[0], pb[0]), mix(pa[1], pb[1]), mix(pa[2], pb[2])));
      }
    }
    if (!saveTable(filename, _ghost_table, sizeof _ghost_table)) result = -1;
  }
  // Pointed at whether or not the cache file was written: the table in memory is good, and
  // without it the drawers would copy where they are asked to blend.
  _lqDisplay.GlassMap = &_ghost_table[0][0];
  return result;
}

SLONG BuildColourTables(const UBYTE* palette) {
  // The tables' 8-bit differences hold only for the VGA's 6-bit components: a palette beyond them
  // would give tables that shade to nonsense and then be cached as if they were good.
  for (int n = 0; n < 768; ++n) {
    if (palette[n] > 63) {
      std::fprintf(stderr, "ERROR: the game palette's colour %d has a component of %d, above 63.\n",
                   n / 3, palette[n]);
      return -1;
    }
  }
  SLONG result = 1;
  loadOrBuild("data/fade.dat", _fade_table, sizeof _fade_table, buildFadeTable, palette);
  // The translucency table is only ever loaded, never built: without it every blend would draw
  // through a table of zeros, so a missing or damaged file is reported for the start-up to stop.
  if (!loadTable("data/main.gla", _ghost_table, sizeof _ghost_table)) {
    const SLONG length = LqFileLengthRnc("data/main.gla");
    if (length < 0)
      std::fprintf(stderr, "ERROR: cannot read the translucency table data/main.gla.\n");
    else if (length != SLONG(sizeof _ghost_table))
      std::fprintf(stderr, "ERROR: the translucency table data/main.gla holds %d bytes, not %u.\n",
                   length, unsigned(sizeof _ghost_table));
    else
      std::fprintf(stderr, "ERROR: the translucency table data/main.gla is damaged (it cannot be unpacked).\n");
    result = -1;
  }
  loadOrBuild("data/cyan.dat", cyanTables, sizeof cyanTables, buildCyanTables, palette);
  loadOrBuild("data/red.dat", redTables, sizeof redTables, buildRedTables, palette);
  loadOrBuild("data/ice.dat", iceTables, sizeof iceTables, buildIceTables, palette);
  _lqDisplay.FadeTable = &_fade_table[0][0];
  _lqDisplay.GlassMap = &_ghost_table[0][0];
  return result;
}

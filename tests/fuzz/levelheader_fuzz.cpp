// Fuzz target for level headers: any byte stream given to LevelHeader::FromImage is either refused
// or gives a planet whose placed items the level loader can build and whose Ethereal zones it can
// take over without reading outside any table.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "kal/state/kalgame.h"
#include "kal/screens/levelfile.h"
#include "tests/fuzz/driver/fuzz_driver.h"

void fuzzSeeds(std::vector<std::vector<uint8_t>>& seeds) {
  LevelHeader h;
  h.planet = ::planet;
  h.planet.stuff[0] = Stuff{XY(3000, 3000), STUFF_FOREST, FOREST_BY_TERRAIN, 0, 20};
  h.planet.stuff[1] = Stuff{XY(5000, 3000), STUFF_HERD, UBYTE(4 << 5 | 24), 120, 9};
  h.planet.stuff[2] = Stuff{XY(9000, 9000), STUFF_BUILDING, 13, 0x32, 100};
  h.planet.stuff[3] = Stuff{XY(7000, 7000), STUFF_COMP_GPOINT, 15, 6 << 3 | 3, 0};
  h.planet.stuff[4] = Stuff{XY(2000, 8000), STUFF_EZTEMPLE, 255, 5, 128};
  h.planet.stuff[5] = Stuff{XY(2000, 9000), STUFF_EZDINO, 10, 4, 64};
  const auto* p = reinterpret_cast<const uint8_t*>(&h);
  seeds.emplace_back(p, p + sizeof h);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static long accepted = 0;
  static const int reported = std::atexit([] { std::fprintf(stderr, "levelheader_fuzz: %ld headers accepted\n", accepted); });
  (void)reported;
  static std::FILE* quiet = std::freopen("/dev/null", "w", stdout);
  (void)quiet;
  LevelHeader h;
  if (!h.FromImage(data, ULONG(size))) return 0;
  ++accepted;
  CBYTE name[19], date[13], time[13];
  h.Name(name);
  h.Date(date);
  h.Time(time);
  kal.planet = h.planet;
  kal.planet.MakeStuff();
  kal.ezHandler.InitFromPlanet(kal.planet);
  return 0;
}

// Fuzz target for SOUND.DAT: every input is the sound data of a freshly started sound library;
// the type is sized from its trailer, each bank is loaded, and every sample it gives is played
// and mixed. Nothing may crash, hang or read outside the blocks; an accepted bank must give
// images that lie inside its data block.
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "SOUNDLIB/sound.h"
#include "kal/smemory.h"
#include "platform/pc.h"
#include "tests/fuzz/driver/fuzz_driver.h"
#include "tests/fuzz/driver/restart_audio.h"
#include "tests/fuzz/driver/sound_machine.h"
#include "tools/lib/sound_writer.h"

namespace {

struct Machine : SoundFuzzMachine {
  Machine() : SoundFuzzMachine("sounddat_fuzz_", [] { unsetenv("MDSOUND"); }) {
    write("sound/DIG.INI", tools::digIni("F.DIG", "Fuzz"));
    write("sound/F.DIG", "d");
  }
};

Machine& machine() {
  static Machine m;
  return m;
}

std::vector<tools::SoundDatSample> someSamples(int n, int bits) {
  std::vector<tools::SoundDatSample> v;
  for (int i = 1; i <= n; ++i)
    v.push_back({"f" + std::to_string(i) + ".wav",
                 tools::wavImage(tools::synthSound(i, 22050, 20 + 7 * i), 22050, 1 + (i & 1), bits)});
  return v;
}

}  // namespace

void fuzzSeeds(std::vector<std::vector<uint8_t>>& seeds) {
  std::vector<tools::SoundDatBank> banks(2);
  banks[0][2] = someSamples(4, 16);
  banks[1][2] = someSamples(2, 8);
  banks[1][4] = someSamples(3, 16);
  seeds.push_back(tools::soundDat(banks, false));
  seeds.push_back(tools::soundDat(banks, true));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Machine& m = machine();
  if (size > (1u << 20)) return 0;
  m.write("sound/SOUND.DAT", std::string(reinterpret_cast<const char*>(data), size));
  restartAudio(2);
  if (!GetSoundInstalled()) return 0;
  for (UBYTE bank = 0; bank < 3; ++bank) {
    if (LoadSounds(bank) != 0) continue;
    for (SWORD n = 0; n <= SWORD(GetNumberOfSamples()) + 1; ++n) {
      ULONG length = 0;
      const UBYTE* image = SampleImage(n, &length);
      if (image && (image < _SfxData || image + length > _SfxData + largest_dat_size + 256)) {
        std::fprintf(stderr, "sounddat_fuzz: sample %d lies outside its data block\n", n);
        std::abort();
      }
      PlaySample(SoundSourceID(n + 1), n, 127, 64, 100, 0, 1);
    }
    pc::audio::serve();
  }
  return 0;
}

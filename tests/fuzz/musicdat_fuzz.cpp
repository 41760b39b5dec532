// Fuzz target for MUSIC.DAT and the XMIDI songs in it: every input is the music data of a freshly
// started sound library with a General MIDI driver; the type is sized from the trailer, each bank
// is loaded, every song it gives is played and mixed for a moment, then stopped. Nothing may
// crash, hang or read outside the blocks; an accepted bank must give songs inside its data block.
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "SOUNDLIB/sound.h"
#include "kal/smemory.h"
#include "platform/clock.h"
#include "platform/pc.h"
#include "tests/fuzz/driver/fuzz_driver.h"
#include "tests/fuzz/driver/restart_audio.h"
#include "tests/fuzz/driver/sound_machine.h"
#include "tools/lib/sound_writer.h"

namespace {

struct Machine : SoundFuzzMachine {
  Machine()
      : SoundFuzzMachine("musicdat_fuzz_", [] {
          // The songs are checked and sequenced without a sound font: the fuzzing is of the formats.
          setenv("SOLTARIX_SOUNDFONT", "/nonexistent.sf2", 1);
          unsetenv("MDMUSIC");
        }) {
    write("sound/MDI.INI", "DRIVER_NAME=MPU401.MDI\r\nDEVICE_NAME=Fuzz\r\n");
    write("sound/MPU401.MDI", "KIND=GM\r\n");
  }
};

Machine& machine() {
  static Machine m;
  return m;
}

}  // namespace

void fuzzSeeds(std::vector<std::vector<uint8_t>>& seeds) {
  std::vector<tools::SoundDatSample> songs;
  for (auto& s : tools::placeholderSongs()) songs.push_back({s.name, s.image});
  tools::MusicDatBank bank;
  bank[0] = songs;
  tools::MusicDatBank other;
  other[0] = std::vector<tools::SoundDatSample>{songs[2]};
  seeds.push_back(tools::musicDat({bank, other}, false));
  seeds.push_back(tools::musicDat({bank}, true));
  seeds.push_back(songs[1].image);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Machine& m = machine();
  if (size > (1u << 20)) return 0;
  m.write("sound/MUSIC.DAT", std::string(reinterpret_cast<const char*>(data), size));
  restartAudio(1);
  if (!GetMusicInstalled()) return 0;
  for (UWORD bank = 0; bank < 3; ++bank) {
    if (LoadMusic(bank) != 0) continue;
    for (SWORD n = 0; n <= SWORD(GetNumberOfSongs()) + 1; ++n) {
      ULONG length = 0;
      const UBYTE* image = SongImage(n, &length);
      if (image && (image < _MusicData || length == 0 || image + length > _MusicData + (8 << 20) + 256)) {
        std::fprintf(stderr, "musicdat_fuzz: song %d lies outside its data block\n", n);
        std::abort();
      }
      PlaySong(UWORD(n));
      pc::waitTicks(3);
      StopMusic();
    }
  }
  // The input as a song image of its own.
  if (AIL_init_sequence(GetSongHandle(), data, 0, uint32_t(size))) {
    AIL_start_sequence(GetSongHandle());
    pc::waitTicks(3);
    AIL_end_sequence(GetSongHandle());
  }
  FreeAudio();
  return 0;
}

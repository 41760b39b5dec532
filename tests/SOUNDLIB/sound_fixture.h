// A machine for the sound library's tests: a scripted clock (so timer ticks are exact), an empty
// temporary folder as drive C:, the library reset to its initial state, helpers to write sound
// data and to capture the progress messages.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"
#include "SOUNDLIB/sound.h"
#include "kal/smemory.h"
#include "platform/drivers/ail.h"
#include "platform/pc.h"
#include "platform/test_machine.h"
#include "tools/lib/sound_writer.h"

class SoundTest : public ::testing::Test {
 public:
  // Puts what must exist before the machine boots (the CD folder).
  virtual void prepareRoot() {}
  void SetUp() override {
    root_ = testsupport::makeScratchFolder(
        "snd_" + testsupport::folderSafe(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_");
    ASSERT_FALSE(root_.empty()) << "no temporary folder";
    prepareRoot();
    host = pctest::bootScripted(root_.string());
    unsetenv("MDSOUND");
    unsetenv("MDMUSIC");
    unsetenv("SOLTARIX_WAV");
    setenv("SOLTARIX_AUDIO", "null", 1);
    setenv("DEBUG_MW_AUDIO", "1", 1);
    ResetSoundLibrary();
  }
  void TearDown() override {
    if (capturing_) ::testing::internal::GetCapturedStdout();
    ResetSoundLibrary();
    unsetenv("DEBUG_MW_AUDIO");
    unsetenv("MDSOUND");
    LqMemoryReset();
    pc::shutdown();
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }

  void put(const std::string& relative, const std::vector<uint8_t>& bytes) const {
    std::filesystem::create_directories((root_ / relative).parent_path());
    std::ofstream out(root_ / relative, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  void put(const std::string& relative, const std::string& text) const {
    put(relative, std::vector<uint8_t>(text.begin(), text.end()));
  }

  // A driver choice and its driver file in sound/.
  void putDriver(const std::string& device = "Test Card") const {
    put("sound/DIG.INI", tools::digIni("TEST.DIG", device));
    put("sound/TEST.DIG", "driver");
  }

  // A sample image: `frames` frames of 16-bit mono at 22050 Hz of a constant level.
  static std::vector<uint8_t> image(int frames = 2205, int16_t level = 8000) {
    return tools::wavImage(std::vector<int16_t>(size_t(frames), level), 22050, 1, 16);
  }
  static std::vector<tools::SoundDatSample> samples(int n, int frames = 2205) {
    std::vector<tools::SoundDatSample> v;
    for (int i = 1; i <= n; ++i) v.push_back({"s" + std::to_string(i) + ".wav", image(frames)});
    return v;
  }
  // SOUND.DAT with `banks` banks of `n` samples each, for the 1622 type only.
  void putSoundDat(int banks = 2, int n = 5, bool pack = false) const {
    std::vector<tools::SoundDatBank> b;
    b.resize(size_t(banks));
    for (auto& bank : b) bank[2] = samples(n);
    put("sound/SOUND.DAT", tools::soundDat(b, pack));
  }

  AudioInitOptions options(UWORD type = 1622) const {
    AudioInitOptions o;
    SetupAudioOptionDefaults(&o);
    o.IniPath = "sound";
    o.SoundDriverPath = "sound";
    o.SoundDataPath = "sound";
    o.SoundType = type;
    o.AbleFlags = 2;
    return o;
  }

  void capture() {
    ::testing::internal::CaptureStdout();
    capturing_ = true;
  }
  std::string captured() {
    capturing_ = false;
    return ::testing::internal::GetCapturedStdout();
  }
  // Starts the library with the given options (sound on) and takes the messages away.
  void start(AudioInitOptions o) {
    capture();
    InitAudio(&o);
    captured();
  }

  // A driver, SOUND.DAT holding `banks`, the library started and bank 0 loaded (its messages taken
  // away), and the kit served once.
  void startWithBank(const std::vector<tools::SoundDatBank>& banks) {
    putDriver();
    put("sound/SOUND.DAT", tools::soundDat(banks));
    start(options());
    capture();
    LoadSounds(0);
    captured();
    pc::audio::serve();
  }

  // Moves the clock on by n ticks of the 20 Hz fade timer (5 hundredths each) and serves the kit.
  void fadeTicks(int n) {
    for (int i = 0; i < n; ++i) {
      host->ticks += 5;
      pc::audio::serve();
    }
  }

  pctest::ScriptedHost* host = nullptr;
  std::filesystem::path root_;
  bool capturing_ = false;
};

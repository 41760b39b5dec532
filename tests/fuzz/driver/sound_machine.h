// The machine a sound fuzz target runs on: booted headless over a temporary folder with an empty
// "sound" folder, the null sound device chosen and no debug traces or WAV capture; the folder goes
// when the machine does.
#pragma once
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "platform/pc.h"

struct SoundFuzzMachine {
  std::filesystem::path root;
  // `name` begins the folder's name; `environment` sets what the target needs besides, before
  // the boot reads it.
  SoundFuzzMachine(const std::string& name, void (*environment)()) {
    root = std::filesystem::temp_directory_path() / (name + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(root / "sound");
    setenv("SOLTARIX_AUDIO", "null", 1);
    unsetenv("DEBUG_MW_AUDIO");
    unsetenv("SOLTARIX_WAV");
    environment();
    pc::bootHeadless(root.string());
  }
  ~SoundFuzzMachine() {
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
  SoundFuzzMachine(const SoundFuzzMachine&) = delete;
  SoundFuzzMachine& operator=(const SoundFuzzMachine&) = delete;

  // Writes `bytes` to the file at `rel` below the machine's root.
  void write(const std::string& rel, const std::string& bytes) const {
    std::ofstream(root / rel, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
  }
};

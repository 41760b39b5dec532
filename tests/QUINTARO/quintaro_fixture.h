// A fresh headless machine over a temporary folder holding the credits program's placeholder
// data, with the program's state reset and its sound calls logged.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"
#include "LIBRARY7/DOS/lqkeyboard.h"
#include "LIBRARY7/DOS/lqmouse.h"
#include "LIBRARY7/DOS/lqpalette.h"
#include "LIBRARY7/DOS/lqscreen.h"
#include "LIBRARY7/GENERAL/lqdisplay.h"
#include "QUINTARO/credits.h"
#include "SOUNDLIB/sound.h"
#include "QUINTARO/game.h"
#include "QUINTARO/qsound.h"
#include "QUINTARO/space.h"
#include "kal/smemory.h"
#include "platform/pc.h"
#include "tests/support/placeholder_data.h"

class QuintaroTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    root_ = testsupport::makeScratchFolder("qt_" + testsupport::folderSafe(info->name()) + "_");
    ASSERT_FALSE(root_.empty()) << "no temporary folder";
    ASSERT_TRUE(testsupport::writeQuintaroData(root_.string()));
    setenv("SOLTARIX_AUDIO", "null", 1);
    pc::bootHeadless(root_.string());
    resetLibrary();
    QuintaroResetState();
    std::srand(1);
    qsoundLogging = true;
    qsoundLog.clear();
  }
  void TearDown() override {
    qsoundLogging = false;
    QuintaroResetState();
    ResetSoundLibrary();
    LqMemoryReset();
    resetLibrary();
    pc::shutdown();
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }

  void put(const std::string& relative, const std::string& bytes) const {
    std::filesystem::create_directories((root_ / relative).parent_path());
    std::ofstream out(root_ / relative, std::ios::binary | std::ios::trunc);
    out << bytes;
  }

  static void resetLibrary() {
    LqScreenResetState();
    LqMouseResetState();
    LqKeyboardResetState();
    LqPaletteResetState();
    _lqDisplay = TqDisplayStruct{};
    ResetSoundLibrary();
  }

  // The first set-up of the program without its title/credits loop; what it prints is kept in
  // printed_.
  void prepare() {
    ::testing::internal::CaptureStdout();
    try {
      Game.Prepare();
    } catch (...) {
      printed_ = ::testing::internal::GetCapturedStdout();
      throw;
    }
    printed_ = ::testing::internal::GetCapturedStdout();
    CreditsPictures();
  }
  std::string printed_;

  // Samples played (sample numbers) since the log was last cleared, in order.
  static std::vector<SLONG> played() {
    std::vector<SLONG> v;
    for (const SoundEvent& e : qsoundLog)
      if (e.kind == SoundEvent::Play) v.push_back(e.sample);
    return v;
  }
  static bool playedSample(SLONG sample, SLONG pitch = -1) {
    return std::any_of(qsoundLog.begin(), qsoundLog.end(), [&](const SoundEvent& e) {
      return e.kind == SoundEvent::Play && e.sample == sample && (pitch < 0 || e.pitch == pitch);
    });
  }

  std::filesystem::path root_;
};

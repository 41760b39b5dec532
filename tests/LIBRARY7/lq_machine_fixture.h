// A test fixture for the system library: a fresh headless machine over an empty temporary folder
// (drive C:, the current directory), with helpers to put and read host files in it.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "kal/smemory.h"
#include "platform/pc.h"
#include "tests/support/temp_folder.h"

// SetUp boots the machine over a new scratch folder; TearDown resets library memory and shuts the
// machine down before deleting that folder.
class LqMachineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // The test's name, made folder-safe, goes into the prefix so each test's files stay apart.
    root_ = testsupport::makeScratchFolder("lq_" + testsupport::folderSafe(name) + "_");
    // A failed ASSERT returns from SetUp, so the machine is never booted without a folder.
    ASSERT_FALSE(root_.empty()) << "no temporary folder";
    pc::bootHeadless(root_.string());
  }
  void TearDown() override {
    LqMemoryReset();
    pc::shutdown();
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing, and an empty root_ skips
    // removal.
    if (!root_.empty()) std::filesystem::remove_all(root_, ec);
  }

  std::filesystem::path host(const std::string& relative) const { return root_ / relative; }

  void put(const std::string& relative, const std::vector<uint8_t>& bytes) const {
    // Parent folders are made first so paths like "data/main.gla" work in a fresh root, and trunc
    // replaces any earlier contents.
    std::filesystem::create_directories(host(relative).parent_path());
    std::ofstream out(host(relative), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  void put(const std::string& relative, const std::string& text) const {
    put(relative, std::vector<uint8_t>(text.begin(), text.end()));
  }
  std::string text(const std::string& relative) const {
    // Reads the whole file as raw bytes; a missing file gives an empty string.
    std::ifstream in(host(relative), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

  std::filesystem::path root_;
};

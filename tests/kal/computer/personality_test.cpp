// Reading the personality files the placeholder installation writes, and refusing others.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "kal/computer/computer.h"
#include "tests/LIBRARY7/lq_machine_fixture.h"
#include "tools/lib/personality_data.h"

namespace {

// Each test works on computer player 2's record, which is reset both before and after, so that one
// test's reads cannot leak into the next.
class PersonalityFileTest : public LqMachineTest {
 protected:
  void SetUp() override {
    LqMachineTest::SetUp();
    ::testing::internal::CaptureStdout();
    computers[2].Reset(2);
  }
  void TearDown() override {
    // The captured output is printed only when the test has failed, so passing runs stay quiet.
    const std::string out = ::testing::internal::GetCapturedStdout();
    if (HasFailure()) std::fputs(out.c_str(), stdout);
    computers[2].Reset(2);
    LqMachineTest::TearDown();
  }
  // This copies the raw bytes of a Personality, so that a record can be written as a file or
  // compared byte for byte.
  static std::vector<uint8_t> Bytes(const Personality& p) {
    const uint8_t* b = reinterpret_cast<const uint8_t*>(&p);
    return std::vector<uint8_t>(b, b + sizeof p);
  }
};

TEST_F(PersonalityFileTest, AWrittenPersonalityIsReadIntoThePlayersRecord) {
  std::filesystem::create_directories(host("levels"));
  ASSERT_TRUE(tools::writePersonalities(root_.string()));
  ASSERT_TRUE(ReadComputerPersonality(2, 3));
  EXPECT_STREQ(computers[2].personality.name, "Raider");
  EXPECT_EQ(computers[2].personality.triggers[0].type, TRIGGER_BUILDINGS);
  // Only the first 142 bytes are compared with the default personality for slot 3.
  EXPECT_EQ(std::memcmp(&computers[2].personality, Bytes(tools::defaultPersonality(3)).data(), 142), 0);
}

TEST_F(PersonalityFileTest, AMissingShortOrLongFileLeavesTheRecordAlone) {
  const std::vector<uint8_t> good = Bytes(tools::defaultPersonality(1));
  // File 7 is one byte short and file 8 one byte long. File 9 is never written.
  put("levels/plr7.dat", std::vector<uint8_t>(good.begin(), good.end() - 1));
  std::vector<uint8_t> longer = good;
  longer.push_back(0);
  put("levels/plr8.dat", longer);
  const Personality before = computers[2].personality;
  EXPECT_FALSE(ReadComputerPersonality(2, 7));
  EXPECT_FALSE(ReadComputerPersonality(2, 8));
  EXPECT_FALSE(ReadComputerPersonality(2, 9));
  EXPECT_FALSE(ReadComputerPersonality(4, 1));
  // The whole record still matches its earlier copy, so every failed read left it untouched.
  EXPECT_EQ(std::memcmp(&computers[2].personality, &before, sizeof before), 0);
}

}  // namespace

// Booting the machine: drives C: and the CD mapped as the settings say, a fresh machine each time.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/dos/files.h"
#include "platform/pc.h"
#include "tests/platform/host/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// Drive numbers count A: as 1, so C: is 3 and D: is 4. The file written as config.ini is found
// under its upper-case DOS name.
TEST(Boot, MapsTheRootAsCurrentDriveAndTheCdFolderAsD) {
  testing_host::TempFolder folder;
  fs::create_directories(folder.path() / "cd" / "Anims");
  std::ofstream(folder.path() / "config.ini") << "x";
  pc::bootHeadless(folder.str());
  EXPECT_EQ(pc::dos::currentDrive(), 3);
  char cwd[pc::dos::kMaxPath];
  ASSERT_EQ(pc::dos::getcwd(cwd, sizeof cwd), 0);
  EXPECT_STREQ(cwd, "C:\\");
  EXPECT_TRUE(pc::dos::fileExists("CONFIG.INI"));
  EXPECT_TRUE(pc::dos::isMounted(4));
  EXPECT_TRUE(pc::dos::directoryExists("D:\\ANIMS"));
  EXPECT_EQ(pc::framesPresented(), 0);

  // A second boot starts afresh: directories back at the root, frame count at 0.
  ASSERT_EQ(pc::dos::chdir("D:\\anims"), 0);
  // Presents one frame so the count is 1 before the reboot, and the 0 after it shows a reset.
  pc::endFrame();
  pc::HostSettings s;
  s.root = folder.str();
  s.headless = true;
  s.cdRoot = (folder.path() / "cd" / "Anims").string();
  // The CD goes on drive 5 (E:), so D: must no longer be mounted after this boot.
  s.cdDrive = 5;
  pc::boot(s);
  EXPECT_EQ(pc::framesPresented(), 0);
  EXPECT_FALSE(pc::dos::isMounted(4));
  EXPECT_EQ(pc::dos::hostRoot(5), (folder.path() / "cd" / "Anims").string());
  EXPECT_EQ(pc::settings().cdDrive, 5);
  pc::shutdown();
}

TEST(Boot, WithoutACdFolderThereIsNoCdDrive) {
  testing_host::TempFolder folder;
  pc::bootHeadless(folder.str());
  EXPECT_FALSE(pc::dos::isMounted(4));
  EXPECT_TRUE(pc::dos::isMounted(3));
  pc::shutdown();
}

TEST(BootDeathTest, AMissingRootStopsWithAMessage) {
  // The threadsafe style runs the death test in a re-executed child. The child must exit with code
  // 1 and print text containing "does not exist".
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(pc::bootHeadless("/nonexistent/soltarix/root"), ::testing::ExitedWithCode(1),
              "does not exist");
}

}  // namespace

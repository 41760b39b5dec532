// The computer editors' screens cannot run without their sprite banks: plugging one in on a
// machine whose data folder lacks the bank stops the program, naming the file.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "kal/screens/ifcbase.h"
#include "platform/pc.h"
#include "tests/support/temp_folder.h"

namespace ceditortest {

// Boots a machine over an empty folder in a death-test child and plugs `screen` in there: the
// child must exit with code 1 and print a message that `named` (a regular expression) matches.
inline void ExpectMissingBankStops(IFCBase& screen, const char* named) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        const std::string dir = testsupport::scratchFolderRemovedAtExit("soltarix_core_");
        pc::bootHeadless(dir);
        screen.PlugIn();
      },
      ::testing::ExitedWithCode(1), named);
}

}  // namespace ceditortest

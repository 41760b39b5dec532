// Every test of the game runs in a program wired as the game's start-up wires it: the hooks that
// connect the modules are the program's own, installed by the same call when the run starts and
// again before each test, so that a recorder or a fake one test put in a hook never reaches the next.
#include <gtest/gtest.h>

#include "kal/app/wiring.h"

namespace {

class WiredProgram : public testing::Environment {
 public:
  void SetUp() override { WireProgram(); }
};

class WiredTest : public testing::EmptyTestEventListener {
 public:
  // Runs before the test's fixture is made, so a fixture's own hooks go in after the wiring.
  void OnTestStart(const testing::TestInfo&) override { WireProgram(); }
};

testing::Environment* const wired = testing::AddGlobalTestEnvironment(new WiredProgram);
const bool wiredEachTest = (testing::UnitTest::GetInstance()->listeners().Append(new WiredTest), true);

}  // namespace

// Every test of the game runs in a program wired as the game's start-up wires it: the hooks that
// connect the modules are the program's own, installed by the same call.
#include <gtest/gtest.h>

#include "kal/app/wiring.h"

namespace {

class WiredProgram : public testing::Environment {
 public:
  void SetUp() override { WireProgram(); }
};

testing::Environment* const wired = testing::AddGlobalTestEnvironment(new WiredProgram);

}  // namespace

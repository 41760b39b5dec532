// Shared set-up of the game-core tests: a fresh headless machine over a temporary folder, and
// the core's globals back at their start values, with the turn's tables restored afterwards.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "LIBRARY7/DOS/lqkeyboard.h"
#include "kal/core/control.h"
#include "kal/state/kalgame.h"
#include "kal/core/packet.h"
#include "kal/core/random.h"
#include "kal/core/seats.h"
#include "kal/display/mapdisplay.h"
#include "platform/pc.h"
#include "NETWORK2/DOS/lqnetwork.h"
#include "kal/app/turn.h"
#include "kal/screens/ifcbase.h"
#include "kal/sim/handlers.h"
#include "kal/screens/planetside.h"

namespace coretest {

inline std::string makeTempDir() {
  static int counter = 0;
  std::filesystem::path p = std::filesystem::temp_directory_path() /
                            ("soltarix_core_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
  std::filesystem::remove_all(p);
  std::filesystem::create_directories(p);
  return p.string();
}

inline std::vector<unsigned char> readHostFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<unsigned char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void writeHostFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), std::streamsize(bytes.size()));
}

// No key held, none waiting, and the game's inputs (pointer, buttons, keys read) as at start.
inline void clearInputs() {
  std::memset(_lqKeyOn, 0, sizeof _lqKeyOn);
  _lqInkey = 0;
  ResetAllInputs();
}

// The lockstep globals as a fresh program has them, with every player a live human.
inline void resetCoreGlobals() {
  std::memset(&control, 0, sizeof control);
  runFlags = RunTimeGameFlags{};
  localPlayer = 0;
  std::memset(packets, 0, sizeof packets);
  std::memset(&localController, 0, sizeof localController);
  for (Player& p : kal.players) {
    p.dead = 0;
    p.computer = 0;
    p.ControlType = 2;
  }
  kal.etherealVisit = 0;
  RndResetRing();
  thingProcessing = 0;
  localRndSeed = 0;
  pktTotalTime = 0;
  IFCBase::plugIn = IFCBase::pullOut = nullptr;
  IFCBase::packet = &packets[0];
  currentIFC = nullptr;
  sessionSeats.Clear();
}

class CoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = makeTempDir();
    pc::bootHeadless(root);
    std::memcpy(savedHandlers, packetHandlers, sizeof savedHandlers);
    std::memcpy(savedStages, simulationStages, sizeof savedStages);
    resetCoreGlobals();
  }
  void TearDown() override {
    std::memcpy(packetHandlers, savedHandlers, sizeof savedHandlers);
    std::memcpy(simulationStages, savedStages, sizeof savedStages);
    networkExchangeHook = nullptr;
    mapDisplay.Free();  // the map view of an in-game screen the test brought up
    resetCoreGlobals();
    pc::shutdown();
    std::filesystem::remove_all(root);
  }

  std::string root;
  PacketHandler savedHandlers[PA_COUNT];
  SimulationStage savedStages[SIMULATION_STAGES];
};

}  // namespace coretest

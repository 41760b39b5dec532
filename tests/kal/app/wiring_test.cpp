// Every hook through which one module of the game reaches another: the list below names each one
// with the part of the program that installs it. The game started as `main` starts it leaves every
// start-up hook pointing at the program's own function or object, and the sources declare no hook
// that the list does not name, so a hook added later and left unwired fails here.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "NETWORK2/DOS/lqnetwork.h"
#include "../core/core_fixture.h"
#include "kal/ceditor/compdev.h"
#include "kal/computer/computer.h"
#include "kal/app/game.h"
#include "kal/state/kalgame.h"
#include "kal/state/savegame.h"
#include "kal/state/computerrecords.h"
#include "kal/state/screenhooks.h"
#include "kal/display/mapdisplay.h"
#include "kal/display/video.h"
#include "kal/screens/custom.h"
#include "kal/screens/editor.h"
#include "kal/screens/ifcbase.h"
#include "kal/screens/planetside.h"
#include "kal/sim/creature.h"
#include "kal/sim/effect.h"
#include "kal/sim/plant.h"
#include "kal/sound/soundmanager.h"
#include "kal/world/ezone.h"
#include "kal/world/gridtile.h"
#include "kal/world/planet.h"
#include "launcher/launcher.h"
#include "newmylib/gadgets.h"
#include "platform/pc.h"
#include "support/source_dir.h"
#include "tests/support/placeholder_data.h"

namespace {

enum HookKind {
  AT_START_UP,  // installed by the program's start-up: set once the game has started
  BY_A_SCREEN,  // installed by a screen while it is up, and taken away when it goes
  LEFT_UNSET,   // the program's own path runs while it is unset (or at its default); a test may
                // put a recorder or a fake in its place
  A_TABLE,      // an entry of a fixed table of the program's functions, not a hook
};

struct Hook {
  const char* declared;   // the name as the sources declare it
  const char* what;       // the hook in full
  HookKind kind;
  const char* installer;  // where the program installs it
  bool (*isProgramOwn)();  // after the start-up: the program's own function or object is in place
  void (*clear)();        // takes the hook away, so that only the start-up can put it back
};

#define START_UP(name, hook, installer) \
  {name, #hook, AT_START_UP, installer, [] { return hook != nullptr; }, [] { hook = nullptr; }}
#define SCREEN(name, hook, installer) {name, #hook, BY_A_SCREEN, installer, nullptr, nullptr}
#define UNSET(name, hook, installer) \
  {name, #hook, LEFT_UNSET, installer, [] { return hook == nullptr; }, nullptr}
#define KIT(name, field) \
  {name, "smackKit." #field, LEFT_UNSET, "defaultSmackKit (kal/display/video.cpp)", \
   [] { return smackKit.field == defaultSmackKit.field; }, nullptr}

const Hook kHooks[] = {
    // The game state tells the rest of the program of things that go.
    START_UP("thingLeaving", gameStateHooks.thingLeaving, "kal/screens/groupselect.cpp:InstallGroupHooks"),
    START_UP("gameReset", gameStateHooks.gameReset, "kal/computer/computer.cpp:InstallComputerHooks"),
    START_UP("releaseAllocs", gameStateHooks.releaseAllocs, "kal/app/wiring.cpp:WireProgram"),
    START_UP("viewForget", gameStateHooks.viewForget, "kal/display/mapdisplay.cpp:WireMapDisplay"),
    START_UP("interfaceForget", gameStateHooks.interfaceForget, "kal/app/wiring.cpp:WireProgram"),
    // Planet generation places real plants, creatures and buildings.
    START_UP("createPlant", planetHooks.createPlant, "kal/sim/plant.cpp:HookPlanetGeneration"),
    START_UP("createCreature", planetHooks.createCreature, "kal/sim/plant.cpp:HookPlanetGeneration"),
    START_UP("freeCreature", planetHooks.freeCreature, "kal/sim/plant.cpp:HookPlanetGeneration"),
    START_UP("freeBuilding", planetHooks.freeBuilding, "kal/sim/building_life.cpp:HookLevelBuildings"),
    START_UP("startFoundation", planetHooks.startFoundation, "kal/sim/building_life.cpp:HookLevelBuildings"),
    START_UP("addNewBuilding", planetHooks.addNewBuilding, "kal/sim/building_life.cpp:HookLevelBuildings"),
    START_UP("finishBuilding", planetHooks.finishBuilding, "kal/sim/building_life.cpp:HookLevelBuildings"),
    START_UP("disableBuilding", planetHooks.disableBuilding, "kal/sim/building_life.cpp:HookLevelBuildings"),
    // The map view hears of terrain changes, plants that go and things to file.
    START_UP("pointChange", mapViewHooks.pointChange, "kal/display/mapdisplay.cpp:WireMapDisplay"),
    START_UP("topoPointChange", mapViewHooks.topoPointChange, "kal/display/mapdisplay.cpp:WireMapDisplay"),
    START_UP("blockChange", mapViewHooks.blockChange, "kal/display/mapdisplay.cpp:WireMapDisplay"),
    START_UP("showsArea", mapViewHooks.showsArea, "kal/display/mapdisplay.cpp:WireMapDisplay"),
    START_UP("topoAreaChange", mapViewHooks.topoAreaChange, "kal/display/mapdisplay.cpp:WireMapDisplay"),
    START_UP("blockAreaChange", mapViewHooks.blockAreaChange, "kal/display/mapdisplay.cpp:WireMapDisplay"),
    START_UP("eraseImage", plantHooks.eraseImage, "kal/display/mapdisplay.cpp:WireMapDisplay"),
    START_UP("putThingInBucketHook", putThingInBucketHook, "kal/display/mapdisplay.cpp:WireMapDisplay"),
    // The computer players and the group selection hear of monoliths, deaths and births.
    START_UP("registerMonolith", effectHooks.registerMonolith, "kal/computer/computer.cpp:InstallComputerHooks"),
    START_UP("leaveGroup", creatureHooks.leaveGroup, "kal/screens/groupselect.cpp:InstallGroupHooks"),
    START_UP("registerDeath", creatureHooks.registerDeath, "kal/computer/computer.cpp:InstallComputerHooks"),
    START_UP("registerBirth", creatureHooks.registerBirth, "kal/computer/computer.cpp:InstallComputerHooks"),
    START_UP("computerShowWorkScreen", computerShowWorkScreen,
             "kal/ceditor/compdev.cpp:InstallComputerScreenHooks"),
    // The sound manager asks the map view and the team circles.
    START_UP("exploredTerrainInView", SoundManager::exploredTerrainInView, "kal/app/wiring.cpp:WireProgram"),
    START_UP("startTeamStatic", SoundManager::startTeamStatic, "kal/screens/groupselect.cpp:InstallGroupHooks"),
    START_UP("stopTeamStatic", SoundManager::stopTeamStatic, "kal/screens/groupselect.cpp:InstallGroupHooks"),
    // The gadgets' help box, and the map view's part of the in-game screen.
    START_UP("MyGadgetHelpDraw", MyGadgetHelpDraw, "kal/app/wiring.cpp:WireProgram"),
    START_UP("plugIn", planetsideMapView.plugIn, "kal/screens/planetview.cpp:InstallPlanetsideView"),
    START_UP("pullOut", planetsideMapView.pullOut, "kal/screens/planetview.cpp:InstallPlanetsideView"),
    START_UP("update", planetsideMapView.update, "kal/screens/planetview.cpp:InstallPlanetsideView"),
    START_UP("draw", planetsideMapView.draw, "kal/screens/planetview.cpp:InstallPlanetsideView"),
    // The game state, the actors, the map view and the sound manager ask the screens.
    START_UP("inGameScreenShown", screenHooks.inGameScreenShown, "kal/screens/screenhooks.cpp:InstallScreenHooks"),
    START_UP("thingsFiled", screenHooks.thingsFiled, "kal/screens/screenhooks.cpp:InstallScreenHooks"),
    START_UP("buildingFinished", screenHooks.buildingFinished, "kal/screens/screenhooks.cpp:InstallScreenHooks"),
    START_UP("creatureOrderShown", screenHooks.creatureOrderShown, "kal/screens/screenhooks.cpp:InstallScreenHooks"),
    START_UP("specialistActionStarted", screenHooks.specialistActionStarted, "kal/screens/screenhooks.cpp:InstallScreenHooks"),
    START_UP("specialistActionAborted", screenHooks.specialistActionAborted, "kal/screens/screenhooks.cpp:InstallScreenHooks"),
    START_UP("specialistPaletteRenewed", screenHooks.specialistPaletteRenewed, "kal/screens/screenhooks.cpp:InstallScreenHooks"),
    START_UP("customSetupStuff", screenHooks.customSetupStuff, "kal/screens/screenhooks.cpp:InstallScreenHooks"),
    START_UP("groupTargetShown", screenHooks.groupTargetShown, "kal/screens/screenhooks.cpp:InstallScreenHooks"),
    START_UP("leaveToTitle", screenHooks.leaveToTitle, "kal/screens/screenhooks.cpp:InstallScreenHooks"),
    START_UP("showWinLevel", screenHooks.showWinLevel, "kal/screens/screenhooks.cpp:InstallScreenHooks"),
    START_UP("showLocalLoss", screenHooks.showLocalLoss, "kal/screens/screenhooks.cpp:InstallScreenHooks"),
    START_UP("showEventHelp", screenHooks.showEventHelp, "kal/screens/screenhooks.cpp:InstallScreenHooks"),
    START_UP("keyHeld", screenHooks.keyHeld, "kal/screens/screenhooks.cpp:InstallScreenHooks"),
    // The save stream carries the computer players' records.
    START_UP("reset", computerRecords.reset, "kal/computer/computer.cpp:InstallComputerHooks"),
    START_UP("recordIsSound", computerRecords.recordIsSound, "kal/computer/computer.cpp:InstallComputerHooks"),
    START_UP("started", computerRecords.started, "kal/computer/computer.cpp:InstallComputerHooks"),
    {"", "computerRecords.records", AT_START_UP, "kal/computer/computer.cpp:InstallComputerHooks",
     [] { return computerRecords.records == static_cast<void*>(computers); }, [] { computerRecords.records = nullptr; }},
    // And their per-creature records.
    START_UP("resetCreatures", computerRecords.resetCreatures, "kal/computer/computer.cpp:InstallComputerHooks"),
    START_UP("creatureRecordIsSound", computerRecords.creatureRecordIsSound,
             "kal/computer/computer.cpp:InstallComputerHooks"),
    {"", "computerRecords.creatureRecords", AT_START_UP, "kal/computer/computer.cpp:InstallComputerHooks",
     [] { return computerRecords.creatureRecords == static_cast<void*>(creatureInfo); },
     [] { computerRecords.creatureRecords = nullptr; }},
    // Bound to objects: the sound manager's ear and the saved view origin.
    {"", "snd.origin", AT_START_UP, "kal/app/wiring.cpp:snd", [] { return &snd.origin == &mapDisplay.center; }, nullptr},
    {"", "viewWindow", AT_START_UP, "kal/display/mapdisplay.cpp:WireMapDisplay",
     [] { return viewWindow == &mapDisplay.win; }, [] { viewWindow = nullptr; }},
    // The in-game screen's gadgets, whose map area the view's mode sets.
    {"", "inGameGadgets", AT_START_UP, "kal/screens/screenhooks.cpp:InstallScreenHooks",
     [] { return inGameGadgets == static_cast<MyGadget*>(ifcPls_gads); }, [] { inGameGadgets = nullptr; }},
    // Installed by a screen while it is up.
    SCREEN("scrollHeld", mapDisplay.scrollHeld, "kal/screens/planetside.cpp:IFCPlanetside::PlugIn"),
    SCREEN("mainPanelPicture", mainPanelPicture, "kal/screens/planetside.cpp:IFCPlanetside::LoadPanelArt"),
    SCREEN("showStatus", ifcEditor.level.showStatus, "kal/screens/editor.cpp:IFCEditor::PlugIn"),
    SCREEN("redrawMap", ifcEditor.level.redrawMap, "kal/screens/editor.cpp:IFCEditor::PlugIn"),
    SCREEN("drawScreen", ifcEditor.level.drawScreen, "kal/screens/editor.cpp:IFCEditor::PlugIn"),
    // The program's own path runs while these are unset; tests put fakes in their place.
    UNSET("createEffect", ezHooks.createEffect, "unset: Effect::Create (kal/world/ezone.cpp)"),
    UNSET("customSessionClockMs", customSessionClockMs, "unset: the machine's clock (kal/screens/custom.cpp)"),
    UNSET("networkExchangeHook", networkExchangeHook, "unset: the IPX exchange (NETWORK2/DOS/lqnetwork.cpp)"),
    UNSET("networkPlayerNumberHook", networkPlayerNumberHook, "unset: the session's number"),
    UNSET("networkHostPlayerNumberHook", networkHostPlayerNumberHook, "unset: the session's host"),
    UNSET("networkMessageSendHook", networkMessageSendHook, "unset: the IPX send"),
    UNSET("networkSessionStopHook", networkSessionStopHook, "unset: the session's stop"),
    UNSET("networkSendHook", networkSendHook, "unset: the block send (scripted play may withhold it)"),
    UNSET("networkReceiveHook", networkReceiveHook, "unset: the block receive"),
    KIT("soundUseMss", soundUseMss),
    KIT("open", open),
    KIT("toBuffer", toBuffer),
    KIT("doFrame", doFrame),
    KIT("nextFrame", nextFrame),
    KIT("wait", wait),
    KIT("close", close),
    // Fixed tables of the program's own functions.
    {"run", "simulationStages[].run", A_TABLE, "kal/core/packet.cpp:simulationStages", nullptr, nullptr},
    {"test", "the specialists' job tests", A_TABLE, "kal/sim/spjobs.cpp", nullptr, nullptr},
};

// Starts the game as `main` does, over the generated installation, with every start-up hook taken
// away first; then names each hook that is not the program's own and ends the process.
[[noreturn]] void StartAsMainAndReport(const std::string& root) {
  for (const Hook& h : kHooks)
    if (h.kind == AT_START_UP && h.clear) h.clear();
  setenv("SOLTARIX_IPX", "0", 1);
  pc::HostSettings s;
  s.root = root;
  s.headless = true;
  s.frames = 3;
  pc::boot(s);
  char word[] = "main";
  char* argv[] = {word, nullptr};
  const int rc = launcher_main(1, argv, game_main);
  int wrong = 0;
  for (const Hook& h : kHooks)
    if ((h.kind == AT_START_UP || h.kind == LEFT_UNSET) && !h.isProgramOwn()) {
      std::fprintf(stderr, "not the program's own: %s (%s)\n", h.what, h.installer);
      ++wrong;
    }
  if (rc != 0) std::fprintf(stderr, "the game ended with code %d\n", rc);
  if (wrong == 0 && rc == 0) std::fprintf(stderr, "every hook is the program's own\n");
  std::fflush(stderr);
  std::_Exit(wrong == 0 && rc == 0 ? 0 : 1);
}

TEST(ProgramWiringTest, TheStartUpInstallsEveryHook) {
  // The child that runs the game is this program run again: it finds the installation that this
  // run made through the environment, and leaves the folder to this run.
  const char* given = std::getenv("SOLTARIX_WIRING_ROOT");
  std::string root = given ? given : "";
  if (root.empty()) {
    root = coretest::makeTempDir();
    ASSERT_TRUE(testsupport::writeInstallation(root));
    setenv("SOLTARIX_WIRING_ROOT", root.c_str(), 1);
  }
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(StartAsMainAndReport(root), testing::ExitedWithCode(0), "every hook is the program's own");
  unsetenv("SOLTARIX_WIRING_ROOT");
  std::filesystem::remove_all(root);
}

// A function-pointer variable or member, as the sources declare or define it: the first bracket
// of the line opens "(*name)(" (a typedef names a type, not a hook).
std::set<std::string> DeclaredHooks(const std::filesystem::path& source, std::vector<std::string>& where) {
  static const std::regex declaration(R"(^[^(;/{}"]*\(\s*\*\s*([A-Za-z_]\w*(?:::\w+)*)\s*\)\s*\()");
  std::set<std::string> names;
  for (const char* folder : {"kal", "LIBRARY7", "SOUNDLIB", "NETWORK2", "newmylib", "QUINTARO"}) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(source / folder)) {
      const std::string ext = entry.path().extension().string();
      if (ext != ".h" && ext != ".cpp") continue;
      std::ifstream in(entry.path());
      std::string line;
      for (int n = 1; std::getline(in, line); ++n) {
        std::smatch m;
        if (line.find("typedef") != std::string::npos || !std::regex_search(line, m, declaration)) continue;
        std::string name = m[1].str();
        const size_t colons = name.rfind("::");
        if (colons != std::string::npos) name = name.substr(colons + 2);
        names.insert(name);
        where.push_back(std::filesystem::relative(entry.path(), source).string() + ":" + std::to_string(n) + " " +
                        name);
      }
    }
  }
  return names;
}

TEST(ProgramWiringTest, EveryHookTheSourcesDeclareIsListed) {
  std::vector<std::string> where;
  const std::set<std::string> declared = DeclaredHooks(testsupport::sourceDir, where);
  ASSERT_FALSE(declared.empty()) << "no source found under " << testsupport::sourceDir;
  std::set<std::string> listed;
  for (const Hook& h : kHooks)
    if (*h.declared) listed.insert(h.declared);
  for (const std::string& w : where)
    EXPECT_TRUE(listed.count(w.substr(w.rfind(' ') + 1)))
        << w << ": a hook that the list above does not name; install it at start-up and list it";
  for (const std::string& name : listed)
    EXPECT_TRUE(declared.count(name)) << name << " is listed but no longer declared";
}

// The list's own sense: a start-up hook taken away is seen as not the program's own.
TEST(ProgramWiringTest, TheListTellsAHookTakenAway) {
  const Hook* forget = nullptr;
  for (const Hook& h : kHooks)
    if (std::string(h.declared) == "viewForget") forget = &h;
  ASSERT_NE(forget, nullptr);
  void (*const kept)(Thing*) = gameStateHooks.viewForget;
  WireMapDisplay();
  EXPECT_TRUE(forget->isProgramOwn());
  forget->clear();
  EXPECT_FALSE(forget->isProgramOwn());
  gameStateHooks.viewForget = kept;
}

}  // namespace

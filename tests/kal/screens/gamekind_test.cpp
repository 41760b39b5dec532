// A game's kind, custom or campaign, as its player meets it through the real screens frame by
// frame: the briefing the Ethereal scope shows names the goal the game judges, at every tech level
// of a custom game; a game saved and loaded again is the game that was saved, with its goal
// line, its briefing and, after its win, its way on (the title after a custom game, the next
// planet after a campaign one), whatever kind of game the screens were set for when it was loaded;
// and a custom game played alone pauses as a game on one machine does, while one played with a
// second machine keeps the pause the machines share.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kal/app/frame.h"
#include "kal/app/game.h"
#include "kal/app/turn.h"
#include "kal/ceditor/compdev.h"
#include "kal/screens/custom.h"
#include "kal/screens/goalline.h"
#include "kal/screens/levelselect.h"
#include "kal/screens/options.h"
#include "kal/screens/planetside.h"
#include "kal/screens/requester.h"
#include "kal/screens/title.h"
#include "kal/screens/winlose.h"
#include "kal/sim/building.h"
#include "kal/display/mapdisplay.h"
#include "campaign_fixture.h"
#include "tests/NETWORK2/fake_launcher.h"
#include "tests/kal/support/scan_codes.h"
#include "tests/support/placeholder_data.h"
#include "tools/lib/help_pictures.h"
#include "tools/lib/text_data.h"

namespace gamekindtest {

// Where the screens take their clicks.
constexpr int kMultiPlayer[2] = {150, 166}, kOptions[2] = {150, 237}, kSinglePlayer[2] = {150, 95};
constexpr int kCreate[2] = {197, 153}, kGo[2] = {268, 427}, kCancel[2] = {346, 427}, kNextLevel[2] = {507, 96};
constexpr int kLoad[2] = {150, 215}, kSave[2] = {450, 215}, kAbandon[2] = {355, 334};
constexpr int kScopeBriefing[2] = {100, 330};
constexpr int kSlot = 2;

class GameKindTest : public screenstest::CampaignFixture {
 protected:
  void SetUp() override {
    CampaignFixture::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(testsupport::writeCustomLevels(root));
    fixtures::ResetWorld(1);
    ASSERT_TRUE(nettest::installFakeDriver(net));
    ASSERT_EQ(LqNetworkSetupIPXAddress(net.block), 1);
    // The installation's own text table: its briefings, its goal formats, its won notice.
    const std::vector<uint8_t> bytes = tools::textTable();
    text.assign(bytes.begin(), bytes.end());
    std::memcpy(keptStrings, strings, sizeof keptStrings);
    ASSERT_EQ(setup_strings(text.data(), ULONG(text.size()), strings, MAX_STRINGS), MAX_STRINGS);
    // And its briefing pictures, the campaign's planets by tech level.
    const std::vector<uint8_t> pictures = tools::briefingPictures();
    std::filesystem::create_directories(std::filesystem::path(root) / "data" / "req");
    std::ofstream(std::filesystem::path(root) / "data" / "req" / "preq.dat", std::ios::binary)
        .write(reinterpret_cast<const char*>(pictures.data()), std::streamsize(pictures.size()));
    kal.players[localPlayer].ControlType = 2;
    kal.players[localPlayer].techLevel = 0;
    ifcTitle.PlugIn();
    MainLoopFrame();
  }
  void TearDown() override {
    if (currentIFC) currentIFC->PullOut();
    currentIFC = nullptr;
    request.Invalidate();
    networkExchangeHook = nullptr;
    networkSendHook = nullptr;
    runFlags.Paused = 0;
    if (runFlags.Network) LqNetworkSessionStop(LqNetworkPlayerNumber());
    runFlags.Network = 0;
    LqNetworkReset();
    _IPXHandler = nullptr;
    nettest::g_net = nullptr;
    CampaignFixture::TearDown();
    std::memcpy(strings, keptStrings, sizeof keptStrings);
  }

  // From the title: Multi Player, S to the tech level, Create, the level arrows, Go, and the
  // landing team made ready as the launch makes it.
  void StartCustom(int level, int tech) {
    ASSERT_EQ(currentIFC, &ifcTitle);
    Click(kMultiPlayer[0], kMultiPlayer[1]);
    RunUntilCurrent(&ifcCustom);
    ASSERT_EQ(currentIFC, &ifcCustom);
    while (kal.players[localPlayer].techLevel < tech) Key(K_S);
    ASSERT_EQ(kal.players[localPlayer].techLevel, tech);
    Click(kCreate[0], kCreate[1]);
    ASSERT_EQ(runFlags.Network, 1);
    while (ifcCustom.level < level) Click(kNextLevel[0], kNextLevel[1]);
    ASSERT_EQ(ifcCustom.level, level);
    Click(kGo[0], kGo[1]);
    RunUntilCurrent(&ifcPls, 40);
    ASSERT_EQ(currentIFC, &ifcPls);
    ASSERT_FALSE(control.Flags.Has(GF_CONQUEST));
    kal.players[localPlayer].PrepTeamForPlanetside(-1);
    MainLoopFrame();
    ASSERT_TRUE(control.Flags.Has(GF_GAME_START));
  }

  // The briefing as the scope's lower part opens it, its line breaks made spaces again; picture
  // tells whether the box shows a picture (the campaign's are its planets by tech level).
  std::string Briefing(bool* picture = nullptr) {
    for (int i = 0; i < 4 && request.IsUp(); ++i) Click(600, 400);
    if (request.IsUp()) return "(a box stays up)";
    Click(kScopeBriefing[0], kScopeBriefing[1]);
    if (!request.IsUp() || request.style != IFRQ_BRIEFING) return "(no briefing)";
    if (picture) *picture = request.picActive;
    std::string b = request.text;
    for (char& c : b)
      if (c == '\n') c = ' ';
    std::string joined;
    for (char c : b)
      if (c != ' ' || joined.empty() || joined.back() != ' ') joined += c;
    while (!joined.empty() && joined.back() == ' ') joined.pop_back();
    Click(600, 400);  // put away
    return joined;
  }

  std::string GoalLine() {
    CBYTE line[48];
    FormatGoalProgress(line, sizeof line);
    return line;
  }

  // Save into the slot under its default name, through the options screen, back to the game.
  void SaveGame() {
    for (int i = 0; i < 4 && request.IsUp(); ++i) Click(600, 400);
    Key(K_O);
    RunUntilCurrent(&ifcOptions);
    ASSERT_EQ(currentIFC, &ifcOptions);
    Click(240, 197 + 12 * kSlot + 5);
    Click(kSave[0], kSave[1]);
    Key(K_ENTER);
    MainLoopFrame();
    char name[16] = {};
    ASSERT_TRUE(kal.ReadName("save\\save2.sav", name));
    ASSERT_STREQ(name, "Save 3");
  }

  // From the options screen: Abandon, and the lose screen's click, to the title.
  void AbandonToTheTitle() {
    ASSERT_EQ(currentIFC, &ifcOptions);
    Click(kAbandon[0], kAbandon[1]);
    RunUntilCurrent(&ifcLoseLevel);
    ASSERT_EQ(currentIFC, &ifcLoseLevel);
    Click(300, 300);
    RunUntilCurrent(&ifcTitle);
    ASSERT_EQ(currentIFC, &ifcTitle);
  }

  // From the title: Options, the slot, Load.
  void LoadFromTheTitle() {
    ASSERT_EQ(currentIFC, &ifcTitle);
    Click(kOptions[0], kOptions[1]);
    RunUntilCurrent(&ifcOptions);
    ASSERT_EQ(currentIFC, &ifcOptions);
    Click(240, 197 + 12 * kSlot + 5);
    Click(kLoad[0], kLoad[1]);
    RunUntilCurrent(&ifcPls);
    ASSERT_EQ(currentIFC, &ifcPls);
    ASSERT_TRUE(control.Flags.Has(GF_GAME_START));
  }

  // LEVEL COMPLETE on the map, Enter (a help box that is up put away first) to the win screen.
  void TakeTheWin() {
    for (int i = 0; i < 3; ++i) MainLoopFrame();
    ASSERT_TRUE(KalGame::WonHere());
    for (int i = 0; i < 4 && request.IsUp(); ++i) Click(600, 400);
    Key(K_ENTER);
    RunUntilCurrent(&ifcWinLevel);
    ASSERT_EQ(currentIFC, &ifcWinLevel);
    for (int i = 0; i < 10; ++i) MainLoopFrame();
    Click(300, 300);
  }

  // From the title: Multi Player, Create, and a second machine joins the session (its join
  // request admitted by the session, its join order going round); then Go on custom level 1, and
  // both players' teams land. From then on the other machine's orders are the packets the test
  // puts in `peer`, one turn each.
  void StartCustomWithASecondMachine() {
    ASSERT_EQ(currentIFC, &ifcTitle);
    Click(kMultiPlayer[0], kMultiPlayer[1]);
    RunUntilCurrent(&ifcCustom);
    ASSERT_EQ(currentIFC, &ifcCustom);
    Click(kCreate[0], kCreate[1]);
    ASSERT_EQ(runFlags.Network, 1);
    net.inbox.push_back(nettest::datagram(nettest::header(IPXT_JOIN, 1, 0, control.SessionName)));
    MainLoopFrame();
    ASSERT_EQ(LqNetworkSessionNumberPlayers(), 2);
    networkExchangeHook = peerExchange;
    // The other machine takes the blocks the host sends (the game's seed).
    networkSendHook = [](UWORD, void*, ULONG size) { return SLONG(size); };
    peer = Packet{};
    peer.Action = PA_JOINSESSION;
    MainLoopFrame();
    ASSERT_EQ(control.NoPlayers, 2);
    Click(kGo[0], kGo[1]);
    RunUntilCurrent(&ifcPls, 40);
    ASSERT_EQ(currentIFC, &ifcPls);
    kal.players[localPlayer].PrepTeamForPlanetside(-1);
    peer.SetPacket(PA_LANDING, 1, -1);
    MainLoopFrame();
    ASSERT_TRUE(control.Flags.Has(GF_GAME_START));
  }
  // The other machine of the session, as this machine's exchange hears it: player 1's packet of
  // the turn is `peer` (with this machine's sync fields), which then goes back to no order.
  static Packet peer;
  static SLONG peerExchange(void* packets, SLONG size) {
    if (size != SLONG(sizeof(Packet))) return -1;
    Packet* slots = static_cast<Packet*>(packets);
    slots[1] = peer;
    slots[1].seed = slots[localPlayer].seed;
    slots[1].turn = slots[localPlayer].turn;
    peer = Packet{};
    return 1;
  }

  // What P, then F4 to the developer screen and F4 back to the map, leave: whether the game is
  // paused there and back, and the simulation steps of three frames there and three back.
  struct SwitchSeen {
    bool pausedThere;
    int stepsThere;
    bool pausedBack;
    int stepsBack;
  };
  SwitchSeen PauseAndSwitch() {
    SwitchSeen seen{};
    void (*const keptStage)() = simulationStages[SIMULATION_STAGES - 1].run;
    simulationStages[SIMULATION_STAGES - 1].run = [] { ++stepsRun; };
    Key(0x19);  // P
    for (int i = 0; i < 3 && !runFlags.Paused; ++i) MainLoopFrame();
    EXPECT_TRUE(runFlags.Paused);
    // F4 to `screen`: whether the game is paused there, and the steps of three frames there.
    const auto switchTo = [this](IFCBase* screen, bool& paused, int& steps) {
      Key(0x3E);  // F4
      RunUntilCurrent(screen);
      EXPECT_EQ(currentIFC, screen);
      paused = runFlags.Paused;
      stepsRun = 0;
      for (int i = 0; i < 3; ++i) MainLoopFrame();
      steps = stepsRun;
    };
    switchTo(&ifcComputer, seen.pausedThere, seen.stepsThere);
    switchTo(&ifcPls, seen.pausedBack, seen.stepsBack);
    simulationStages[SIMULATION_STAGES - 1].run = keptStage;
    return seen;
  }
  static int stepsRun;

  nettest::FakeNet net;
  std::vector<CBYTE> text;
  CBYTE* keptStrings[MAX_STRINGS];
};

// Custom level 1 (no rivals, 1600 goop) and level 11 (one rival, 2600 goop), at tech levels 0, 1, 4
// and 5: the briefing is the goal of the level played, never a campaign planet's (nor its
// picture), and names the last base standing where a rival shares the planet. Each round is
// abandoned back to the title.
TEST_F(GameKindTest, ACustomGameIsBriefedOnItsOwnGoalAtEveryTechLevel) {
  struct Case {
    int level, tech, goal;
    bool rivals;
  } const cases[] = {{1, 0, 1600, false}, {1, 1, 1600, false}, {11, 4, 2600, true}, {11, 5, 2600, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level) + " tech " + std::to_string(c.tech));
    StartCustom(c.level, c.tech);
    if (HasFatalFailure()) return;
    EXPECT_EQ(control.NoPlayers, c.rivals ? 2 : 1);
    bool picture = true;
    const std::string b = Briefing(&picture);
    EXPECT_FALSE(picture) << "a campaign planet's picture";
    EXPECT_NE(b.find("Store " + std::to_string(c.goal) + " goop"), std::string::npos) << b;
    if (c.rivals) {
      EXPECT_NE(b.find("last base standing"), std::string::npos) << b;
    }
    for (const char* campaign : {"Arrakor", "Belthane", "Corvo", "Dunmere", "Essik", "solar panels", "ustom"})
      EXPECT_EQ(b.find(campaign), std::string::npos) << b;
    EXPECT_EQ(GoalLine(), "Goop stored 0/" + std::to_string(c.goal));
    Key(K_O);
    RunUntilCurrent(&ifcOptions);
    AbandonToTheTitle();
    if (HasFatalFailure()) return;
  }
}

// The campaign keeps its briefings by tech level: the first planet's names its solar panels, at
// the level select (reached after the custom screen, which sets the screens for a custom game)
// and in the game, and none of the first five speaks of custom planets.
TEST_F(GameKindTest, TheCampaignsBriefingsAreItsPlanetsAlone) {
  Click(kMultiPlayer[0], kMultiPlayer[1]);
  RunUntilCurrent(&ifcCustom);
  ASSERT_EQ(currentIFC, &ifcCustom);
  Click(kCancel[0], kCancel[1]);
  RunUntilCurrent(&ifcTitle);
  ASSERT_FALSE(control.Flags.Has(GF_CONQUEST));
  Click(kSinglePlayer[0], kSinglePlayer[1]);
  RunUntilCurrent(&ifcLevel);
  ASSERT_EQ(currentIFC, &ifcLevel);
  ConfirmLevelAndLand();
  if (HasFatalFailure()) return;
  std::string typed = ifcLevel.briefingBuffer;
  for (char& c : typed)
    if (c == '\n') c = ' ';
  EXPECT_EQ(typed.rfind("Win Arrakor: a mine on the violet", 0), 0u) << typed;
  EXPECT_TRUE(control.Flags.Has(GF_CONQUEST));
  bool picture = false;
  const std::string b = Briefing(&picture);
  EXPECT_TRUE(picture) << "the first planet's picture";
  EXPECT_NE(b.find("Win Arrakor"), std::string::npos) << b;
  EXPECT_NE(b.find("three solar panels"), std::string::npos) << b;
  EXPECT_EQ(b.find("ustom"), std::string::npos) << b;
  for (int l = 451; l <= 455; ++l) EXPECT_EQ(std::strstr(strings[l], "ustom"), nullptr) << strings[l];
}

// A custom game at tech level 0 saved, left for the title, the campaign's first planet landed on
// and abandoned (which leaves the screens set for a campaign), then loaded: it is the custom game still, with
// its goop goal on the goal line and in its briefing, and its win leads to the title.
TEST_F(GameKindTest, ALoadedCustomGameKeepsItsGoalAndLeadsToTheTitle) {
  StartCustom(1, 0);
  if (HasFatalFailure()) return;
  SaveGame();
  if (HasFatalFailure()) return;
  AbandonToTheTitle();
  if (HasFatalFailure()) return;
  Click(kSinglePlayer[0], kSinglePlayer[1]);
  RunUntilCurrent(&ifcLevel);
  ASSERT_EQ(currentIFC, &ifcLevel);
  ConfirmLevelAndLand();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(control.Flags.Has(GF_CONQUEST));
  for (int i = 0; i < 4 && request.IsUp(); ++i) Click(600, 400);
  Key(K_O);
  RunUntilCurrent(&ifcOptions);
  AbandonToTheTitle();
  if (HasFatalFailure()) return;

  LoadFromTheTitle();
  if (HasFatalFailure()) return;
  EXPECT_FALSE(control.Flags.Has(GF_CONQUEST));
  EXPECT_STREQ(kal.planet.name, "Tessaly");
  EXPECT_EQ(kal.players[localPlayer].techLevel, 0);
  for (int i = 0; i < 10; ++i) MainLoopFrame();
  EXPECT_EQ(GoalLine(), "Goop stored 0/1600");
  const std::string b = Briefing();
  EXPECT_NE(b.find("Store 1600 goop"), std::string::npos) << b;
  EXPECT_EQ(b.find("solar panels"), std::string::npos) << b;

  // Three solar panels win a campaign's first planet, not this one.
  Player& me = kal.players[localPlayer];
  me.theBase.builtStuff[BCID_SOLAR] = 3;
  for (int i = 0; i < 3; ++i) MainLoopFrame();
  EXPECT_FALSE(KalGame::WonHere());
  // Three mines by the landing zone hold the goal.
  const XY site = me.dropSite;
  for (const SWORD d : {SWORD(-1280), SWORD(1280)})
    for (const SWORD e : {SWORD(-1280), SWORD(1280)})
      if (me.theBase.numBuildings < 3) kal.planet.SlapBuildingDown(site + XY(d, e), BCID_MINE, 0, 100, localPlayer);
  me.theBase.goop = 1600;
  TakeTheWin();
  if (HasFatalFailure()) return;
  RunUntilCurrent(&ifcTitle);
  EXPECT_EQ(currentIFC, &ifcTitle);
}

// A campaign game on its first planet saved, left for the title, the custom screen opened and left
// (which sets the screens for a custom game), then loaded: it is the campaign planet still, with
// its solar panels on the goal line and in its briefing, and its win leads on to the next planet.
TEST_F(GameKindTest, ALoadedCampaignGameLeadsOnToTheNextPlanet) {
  Click(kSinglePlayer[0], kSinglePlayer[1]);
  RunUntilCurrent(&ifcLevel);
  ASSERT_EQ(currentIFC, &ifcLevel);
  ConfirmLevelAndLand();
  if (HasFatalFailure()) return;
  SaveGame();
  if (HasFatalFailure()) return;
  AbandonToTheTitle();
  if (HasFatalFailure()) return;
  Click(kMultiPlayer[0], kMultiPlayer[1]);
  RunUntilCurrent(&ifcCustom);
  ASSERT_EQ(currentIFC, &ifcCustom);
  ASSERT_FALSE(control.Flags.Has(GF_CONQUEST));
  Click(kCancel[0], kCancel[1]);
  RunUntilCurrent(&ifcTitle);

  LoadFromTheTitle();
  if (HasFatalFailure()) return;
  EXPECT_TRUE(control.Flags.Has(GF_CONQUEST));
  EXPECT_STREQ(kal.planet.name, "Arrakor");
  for (int i = 0; i < 10; ++i) MainLoopFrame();
  EXPECT_EQ(GoalLine(), "Solar panels 0/3");
  const std::string b = Briefing();
  EXPECT_NE(b.find("three solar panels"), std::string::npos) << b;

  kal.players[localPlayer].theBase.builtStuff[BCID_SOLAR] = 3;
  TakeTheWin();
  if (HasFatalFailure()) return;
  RunUntilCurrent(&ifcLevel);
  ASSERT_EQ(currentIFC, &ifcLevel);
  EXPECT_EQ(ifcLevel.currentPlanet, 2);
  EXPECT_STREQ(ifcLevel.currentLevel.planet.name, "Belthane");
}

Packet GameKindTest::peer;
int GameKindTest::stepsRun = 0;

// P, then F4 to the developer screen, which cannot pause, and F4 back. A custom game played alone
// (Create, Go with no one joined) is a session of this machine alone, which no one can join once
// the game has started: the pause ends at the switch as in a game on one machine, and the world
// moves on, three steps in three frames on the developer screen and three back on the map.
TEST_F(GameKindTest, APauseInACustomGameAloneEndsAtASwitchToAScreenThatCannotPause) {
  StartCustom(1, 0);
  if (HasFatalFailure()) return;
  ASSERT_EQ(runFlags.Network, 1);
  ASSERT_EQ(LqNetworkSessionNumberPlayers(), 1);
  ASSERT_TRUE(testsupport::writeEditorData(root));  // the developer screen's pictures
  const SwitchSeen seen = PauseAndSwitch();
  EXPECT_FALSE(seen.pausedThere);
  EXPECT_EQ(seen.stepsThere, 3);
  EXPECT_FALSE(seen.pausedBack);
  EXPECT_EQ(seen.stepsBack, 3) << "the world moves again";
}

// The same with a second machine in the session: a switch happens on one machine only, so the
// pause both share stays, the world stands on the developer screen and back on the map, and the
// other machine's pause order (its P) lifts it on the turn it goes round.
TEST_F(GameKindTest, APauseInACustomGameWithASecondMachineStaysOverASwitch) {
  StartCustomWithASecondMachine();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(testsupport::writeEditorData(root));
  const SwitchSeen seen = PauseAndSwitch();
  EXPECT_TRUE(seen.pausedThere);
  EXPECT_EQ(seen.stepsThere, 0);
  EXPECT_TRUE(seen.pausedBack);
  EXPECT_EQ(seen.stepsBack, 0);
  peer.Action = PA_PAUSE;
  MainLoopFrame();
  EXPECT_FALSE(runFlags.Paused);
}

}  // namespace gamekindtest

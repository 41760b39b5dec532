// The planet generation screen on the campaign path, driven as a player drives it: the level
// select's last click, the screen switches of the main loop, the level of the tech level read with
// the player's own progress kept, the crews and teams by tech level, and the in-game screen with
// its first pad; the computer players' tech levels; a level that cannot be read.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "kal/computer/computer.h"
#include "kal/core/control.h"
#include "kal/state/kalgame.h"
#include "kal/core/packet.h"
#include "kal/screens/genplanet.h"
#include "kal/screens/joining.h"
#include "kal/screens/levelselect.h"
#include "kal/screens/planetside.h"
#include "kal/screens/title.h"
#include "kal/world/planet.h"
#include "planetside_fixture.h"
#include "screens_fixture.h"
#include "tests/kal/sim/team_fixture.h"
#include "tests/kal/world/fixtures.h"
#include "kal/app/turn.h"
#include "tests/support/placeholder_data.h"

namespace {

class GeneratePlanetTest : public screenstest::FrontEndScreenTest {
 protected:
  void SetUp() override {
    FrontEndScreenTest::SetUp();
    generated_.Keep();
    // The levels are written from an empty world: what an earlier test left standing would be
    // freed by the planet generation against bases that never counted it.
    fixtures::ResetWorld(1);
    ASSERT_TRUE(testsupport::writeCampaignLevels(root, 8));
    fixtures::ResetWorld(1);
    coretest::resetCoreGlobals();
    control.NoPlayers = 1;
    IFCBase::plugIn = IFCBase::pullOut = nullptr;
  }
  void TearDown() override {
    if (currentIFC) currentIFC->PullOut();
    IFCBase::plugIn = IFCBase::pullOut = nullptr;
    ifcPls.ResetForNewGame();
    generated_.Restore();
    FrontEndScreenTest::TearDown();
  }
  // One frame of the main loop: the pending switch, the screen's step and the turn.
  std::string Turn() {
    SwitchScreens();
    ::testing::internal::CaptureStdout();
    control_game();
    process_packets();
    return ::testing::internal::GetCapturedStdout();
  }
  // The level select on its last confirmation for a player on this tech level, and the click.
  std::string ChooseCampaignLevel(SBYTE techLevel) {
    kal.players[localPlayer].techLevel = techLevel;
    ::testing::internal::CaptureStdout();
    ifcLevel.PlugIn();
    ::testing::internal::GetCapturedStdout();
    ifcLevel.phase = LDP_ORBIT;
    MoveTo(300, 200);
    Button(true);
    std::string out = Turn();
    Button(false);
    return out;
  }
  fixtures::GeneratedWorld generated_;
};

// Tech level 0 plays the first campaign level with a new crew and its default team readied, and
// the in-game screen starts the game at once; the campaign stays a campaign although the level
// file was written outside one.
TEST_F(GeneratePlanetTest, TheFirstCampaignPlanetStartsWithANewCrewAndTeam) {
  ChooseCampaignLevel(0);
  ASSERT_EQ(IFCBase::plugIn, &ifcGeneratePlanet);
  const std::string out = Turn();
  ASSERT_EQ(IFCBase::plugIn, &ifcPls) << out;
  EXPECT_NE(out.find("holding p=1\nLoading levels\\conq001.dat\n"), std::string::npos) << out;
  EXPECT_NE(out.find("done (players=1) (I am 0)\n"), std::string::npos) << out;
  EXPECT_NE(out.find("p(0)c=0\nGenerating new crew...\n"), std::string::npos) << out;
  EXPECT_STREQ(kal.planet.name, "Arrakor");
  EXPECT_TRUE(control.Flags.Has(GF_CONQUEST));
  EXPECT_TRUE(control.Flags.Has(GF_WORLD_GENERATED));
  EXPECT_EQ(UWORD(kal.etherealVisit), 800);
  // Copies of the packed fields, which a reference may not bind to.
  const SLONG goop0 = kal.players[0].theBase.startingGoop, goop1 = kal.players[1].theBase.startingGoop;
  const XY site = kal.players[0].dropSite, want = kal.planet.dropSites[0];
  EXPECT_EQ(goop0, 2000);
  EXPECT_EQ(site.x, want.x);
  EXPECT_EQ(site.y, want.y);
  EXPECT_EQ(goop1, 0) << "a player not in the game gets no goop";
  Turn();
  ASSERT_EQ(currentIFC, &ifcPls);
  EXPECT_EQ(ifcPls.PadNow(), PAD_BASIC);
  EXPECT_TRUE(control.Flags.Has(GF_GAME_START));
  EXPECT_EQ(ULONG(control.Turn), 0u);
}

// From the fifth planet on the player keeps the crew carried over and chooses the landing team.
TEST_F(GeneratePlanetTest, ALaterPlanetKeepsTheCrewAndLetsThePlayerChooseTheTeam) {
  Specialist veteran{};
  std::snprintf(veteran.name, sizeof veteran.name, "Veteran");
  veteran.strength = 77;
  kal.players[0].theShip.crew[3] = veteran;
  ChooseCampaignLevel(6);
  const std::string out = Turn();
  ASSERT_EQ(IFCBase::plugIn, &ifcPls) << out;
  EXPECT_NE(out.find("Loading levels\\conq007.dat\n"), std::string::npos) << out;
  EXPECT_NE(out.find("p(0)c=0\n"), std::string::npos) << out;
  EXPECT_STREQ(kal.planet.name, "Gethra");
  EXPECT_STREQ(kal.players[0].theShip.crew[3].name, "Veteran");
  EXPECT_EQ(kal.players[0].theShip.crew[3].strength, 77);
  EXPECT_EQ(kal.players[0].techLevel, 6);
  EXPECT_EQ(kal.players[0].teamNum, 0);
  Turn();
  EXPECT_EQ(ifcPls.PadNow(), PAD_CLONE);
  EXPECT_FALSE(control.Flags.Has(GF_GAME_START));
}

// A campaign level that is missing or refused is named and the title comes back; nothing of the
// running game is replaced.
TEST_F(GeneratePlanetTest, ALevelThatCannotBeReadReturnsToTheTitle) {
  std::filesystem::resize_file(std::filesystem::path(root) / "levels" / "conq002.dat", 5000);
  for (const SBYTE tech : {SBYTE(1), SBYTE(20)}) {
    std::snprintf(kal.planet.name, sizeof kal.planet.name, "Before");
    ChooseCampaignLevel(tech);
    ASSERT_EQ(IFCBase::plugIn, &ifcGeneratePlanet);
    const std::string out = Turn();
    EXPECT_EQ(IFCBase::plugIn, &ifcTitle) << out;
    char file[40];
    std::snprintf(file, sizeof file, "Could not load levels\\conq%03d.dat: ", int(tech) + 1);
    EXPECT_NE(out.find(file), std::string::npos) << out;
    EXPECT_STREQ(kal.planet.name, "Before");
    SwitchScreens();
  }
}

// What the computer rivals have done after a number of turns of play: for each player 1 to 3
// its computer flag, its own turn count, its one-time steps, its landing team and its buildings,
// creatures, goop and war flags, and where its team members stand.
std::vector<long> RivalsState() {
  std::vector<long> v;
  for (UBYTE i = 1; i < NO_PLAYERS; ++i) {
    Player& p = kal.players[i];
    const Computer& c = computers[i];
    for (long x : {long(p.computer), long(c.computerTurn), long(c.oneTimeSteps), long(p.teamNum),
                   long(p.theBase.numBuildings), long(p.theBase.numCreatures), long(p.theBase.Goop()),
                   long(c.atWarWith), long(c.lastBuildingBuilt)})
      v.push_back(x);
    for (UBYTE m = 0; m < MAX_TEAM; ++m)
      if (PlSpec* s = p.GetTeam(m)) v.insert(v.end(), {long(s->loc.x), long(s->loc.y)});
  }
  return v;
}

// Runs play() in a child process started from this process's state and returns what it wrote
// back; the child's exit code says whether its own checks held. Each game thus starts from the
// very same state, as two machines or two sessions would.
std::vector<long> InChild(const std::function<std::vector<long>()>& play, int& status) {
  int fd[2];
  if (pipe(fd) != 0) return {};
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    close(fd[0]);
    const std::vector<long> v = play();
    const char* p = reinterpret_cast<const char*>(v.data());
    for (size_t left = v.size() * sizeof(long); left > 0;) {
      const ssize_t n = write(fd[1], p, left);
      if (n <= 0) break;
      p += n, left -= size_t(n);
    }
    _exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  close(fd[1]);
  std::vector<long> v;
  long x;
  while (read(fd[0], &x, sizeof x) == ssize_t(sizeof x)) v.push_back(x);
  close(fd[0]);
  waitpid(pid, &status, 0);
  return v;
}

// The fourth campaign planet has two computer rivals. Started as a player starts it (the level
// select's last click, with the crew the player brings along), both come into the game with the
// player and run in every turn of it: within some hundreds of turns each has set itself up and
// landed its team, whose members walk off to their work, and the first has built; the third
// player is not in the game and does nothing. The same start played twice gives the same game.
TEST_F(GeneratePlanetTest, ACampaignPlanetsComputerRivalsPlayFromTheFirstTurn) {
  constexpr int kTurns = 1500;
  const auto play = [this] {
    const teamfix::NameTable names;  // crew members need names to be crew members
    runFlags.RecorderActive = 1;     // the seed comes from localRndSeed, not the time of day
    localRndSeed = 1234;
    control.Seed = 77;
    ::testing::internal::CaptureStdout();
    kal.players[0].theShip.MakeInitialCrew(0);  // the crew the player brings from the last planets
    ::testing::internal::GetCapturedStdout();
    ChooseCampaignLevel(3);
    const std::string out = Turn();
    EXPECT_EQ(IFCBase::plugIn, &ifcPls) << out;
    EXPECT_NE(out.find("Loading levels\\conq004.dat\n"), std::string::npos) << out;
    EXPECT_NE(out.find("done (players=3) (I am 0)\n"), std::string::npos) << out;
    EXPECT_NE(out.find("p(0)c=0\n"), std::string::npos) << out;
    EXPECT_NE(out.find("p(1)c=1\n"), std::string::npos) << out;
    EXPECT_NE(out.find("p(2)c=1\n"), std::string::npos) << out;
    EXPECT_EQ(kal.players[1].techLevel, 6) << "the local tech level 3 and the personality's 3";
    XY landed[3] = {};
    for (int t = 0; t < kTurns; ++t) Turn();
    EXPECT_TRUE(control.Flags.Has(GF_GAME_START));
    for (UBYTE i = 1; i <= 2; ++i) {
      Player& p = kal.players[i];
      const Computer& c = computers[i];
      EXPECT_TRUE(+p.computer) << int(i);
      EXPECT_EQ(+c.computerTurn, ULONG(kTurns)) << int(i) << ": a computer player steps once a turn";
      EXPECT_EQ(+c.oneTimeSteps, Computer::SET_UP | Computer::INITIAL_ACTIONS | Computer::INITIAL_CREATURE_ACTIONS)
          << int(i);
      EXPECT_EQ(+p.theShip.rocketLandings, 1u) << int(i);
      EXPECT_EQ(+p.teamNum, 5) << int(i) << ": the personality's two architects and one of each other class";
      landed[i] = p.dropSite;
    }
    for (UBYTE i = 1; i <= 2; ++i) {
      int walked = 0;
      for (UBYTE m = 0; m < MAX_TEAM; ++m)
        if (PlSpec* s = kal.players[i].GetTeam(m)) walked += s->loc.x != landed[i].x || s->loc.y != landed[i].y;
      EXPECT_GT(walked, 0) << int(i) << ": its team went to work";
    }
    EXPECT_GT(+kal.players[1].theBase.numBuildings, 0) << "the first rival has built";
    EXPECT_LT(kal.players[1].theBase.Goop(), 2000) << "and paid for it";
    EXPECT_FALSE(+kal.players[3].computer);
    EXPECT_EQ(+computers[3].computerTurn, 0u);
    return RivalsState();
  };
  int status[2] = {-1, -1};
  const std::vector<long> first = InChild(play, status[0]), second = InChild(play, status[1]);
  for (int st : status) EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << "the game's own checks failed";
  EXPECT_FALSE(first.empty());
  EXPECT_EQ(first, second);
}

TEST_F(GeneratePlanetTest, AMissingPictureStopsWithItsName) {
  std::filesystem::remove(std::filesystem::path(root) / "data" / "cre8plt.dat");
  EXPECT_EXIT(ifcGeneratePlanet.PlugIn(), ::testing::ExitedWithCode(1), "ERROR: cannot load data/cre8plt.dat");
}

// The joining screen returns to play for a joining player or after the planet generation, else
// to the screen it was entered from; with nobody joining it transfers nothing and goes back.
TEST_F(GeneratePlanetTest, TheJoiningScreenGoesBackWhereItShould) {
  struct Case { IFCBase* from; ULONG joining; IFCBase* back; };
  for (const Case& c : {Case{&ifcGeneratePlanet, 0, &ifcPls}, Case{&ifcTitle, 0, &ifcTitle},
                        Case{&ifcTitle, 1u << 0, &ifcPls}, Case{&ifcTitle, 1u << 2, &ifcTitle}}) {
    IFCBase::pullOut = c.from;
    ifcJoiningPlayer.joiningPlayers = c.joining;
    ::testing::internal::CaptureStdout();
    ifcJoiningPlayer.PlugIn();
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(ifcJoiningPlayer.previousIFC, c.back);
    IFCBase::pullOut = nullptr;
    ifcJoiningPlayer.PullOut();
  }
  ifcJoiningPlayer.joiningPlayers = 0;
  IFCBase::pullOut = &ifcTitle;
  ::testing::internal::CaptureStdout();
  ifcJoiningPlayer.PlugIn();
  ::testing::internal::GetCapturedStdout();
  control.Seed = 1234;
  control.RndCount = 56;
  control.Turn = 7;
  const std::string out = Turn();
  EXPECT_NE(out.find("Sending game to clients loop jp=0x0\nTransaction @ 0\n"), std::string::npos) << out;
  // The last pass ends with one line for each player number.
  EXPECT_NE(out.find("0) 1234 56 7\n1) 1234 56 7\n2) 1234 56 7\n3) 1234 56 7\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("Get new player"), std::string::npos) << out;
  EXPECT_EQ(IFCBase::plugIn, &ifcTitle);
  EXPECT_EQ(IFCBase::pullOut, &ifcJoiningPlayer);
}

// The joining screen shows the whole text held in the scratch buffer in font 1 from the top left,
// its second line too, although that starts past the first 127 characters.
TEST_F(GeneratePlanetTest, TheJoiningScreenShowsTheWholeScratchText) {
  screenstest::FixtureFont font;
  font.Build();
  const FontInfo kept = font_info[1];
  FontInitialize(&font_info[1], &font.set, nullptr, nullptr);
  font_info[1].PenColour = 7;
  std::vector<UBYTE> text(SCRATCH_SIZE, 0);
  const std::string lines = std::string(130, 'A') + "\nBB";
  std::memcpy(text.data(), lines.data(), lines.size());
  UBYTE* const keptScratch = scratch;
  scratch = text.data();
  std::fill(work.begin(), work.end(), UBYTE(0xEE));
  IFCBase::pullOut = &ifcTitle;
  SaveTextWindow();
  SetTxtWindow(0, 0, 640, 480);  // as the start-up leaves it
  ::testing::internal::CaptureStdout();
  ifcJoiningPlayer.PlugIn();
  ::testing::internal::GetCapturedStdout();
  RestoreTextWindow();
  scratch = keptScratch;
  font_info[1] = kept;
  font.Free();
  IFCBase::pullOut = nullptr;
  ifcJoiningPlayer.PullOut();
  // The screen was cleared to colour 0. Each glyph is a 3-pixel block 8 high, 3 pixels on from the
  // last: the first line's 130 glyphs fill x 0 to 389 of the top 8 rows, and the second line, "BB",
  // x 0 to 5 of the 8 rows under it.
  auto inked = [this](int x0, int x1, int y0, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += work[size_t(y) * 640 + size_t(x)] != 0;
    return n;
  };
  EXPECT_EQ(inked(0, 390, 0, 8), 390 * 8) << "the first line";
  EXPECT_EQ(inked(390, 640, 0, 8), 0);
  EXPECT_EQ(inked(0, 6, 8, 16), 6 * 8) << "the second line";
  EXPECT_EQ(inked(6, 640, 8, 16) + inked(0, 640, 16, 480), 0) << "nothing more";
}

// A computer player plays at the local player's tech level plus its personality's, at most 30
// for a personality that adds and at least 0 for one that takes away.
TEST(ComputerTechLevel, IsKeptWithinTheCampaign) {
  struct Case { SBYTE local, personality, expected; };
  for (const Case& c : {Case{28, 5, 30}, Case{1, -3, 0}, Case{10, 2, 12}, Case{3, -1, 2}, Case{30, 0, 30},
                        Case{25, -4, 21}}) {
    EXPECT_EQ(ComputerTechLevel(c.local, c.personality), c.expected) << int(c.local) << " " << int(c.personality);
  }
}

}  // namespace

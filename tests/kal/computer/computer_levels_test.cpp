// The placeholder levels played as a player starts them, with their computer rivals on: every
// rival builds its base, a custom level played alone plays its rivals too, a second game in one
// process plays as the first did, and a game of computer players on every seat written again and
// again passes the load check every time.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "kal/computer/computer.h"
#include "kal/core/control.h"
#include "kal/app/frame.h"
#include "kal/state/kalgame.h"
#include "kal/core/packet.h"
#include "kal/core/random.h"
#include "kal/screens/custom.h"
#include "kal/screens/genplanet.h"
#include "kal/screens/levelfile.h"
#include "kal/screens/planetside.h"
#include "kal/world/gridtile.h"
#include "kal/world/topomorph.h"
#include "tests/LIBRARY7/lq_machine_fixture.h"
#include "tests/kal/sim/team_fixture.h"
#include "tests/kal/support/level_rivals.h"
#include "tests/kal/support/saves_soak.h"
#include "tests/kal/world/fixtures.h"
#include "tests/support/placeholder_data.h"

namespace {

class LevelRivals : public LqMachineTest {
 protected:
  void SetUp() override {
    LqMachineTest::SetUp();
    generated_.Keep();
    fixtures::ResetWorld(1);
    runFlags = RunTimeGameFlags{};
    localPlayer = 0;
  }
  void TearDown() override {
    for (UBYTE i = 0; i < 4; ++i) computers[i].Reset(i), kal.players[i].computer = 0;
    IFCBase::plugIn = IFCBase::pullOut = nullptr;
    ifcPls.ResetForNewGame();
    runFlags = RunTimeGameFlags{};
    localRndSeed = 0;
    localPlayer = 0;
    ifcCustom.level = 0;
    generated_.Restore();
    LqMachineTest::TearDown();
  }

  // Starts level n of the kind as the planet generation screen starts it for one player on tech
  // level 3 (the seed fixed), then plays up to `turns` turns of the computer players and the
  // simulation. Gives, for players 1 to 3, the turn of each one's first building (-1: none yet or
  // not in the game).
  std::vector<long> Play(bool campaign, int n, ULONG turns, bool untilAllBuilt = true) {
    levelrivals::StartAlone(campaign, n);
    return levelrivals::PlayUntilRivalsBuild(turns, untilAllBuilt);
  }
  // What the computers made of a game: each player's buildings and creatures, the four computer
  // records and the per-creature records, byte for byte.
  static std::vector<long> Outcome() {
    std::vector<long> v;
    for (const Player& p : kal.players) v.push_back(p.theBase.numBuildings), v.push_back(p.theBase.numCreatures);
    const auto bytes = [&v](const void* p, size_t n) {
      const UBYTE* b = static_cast<const UBYTE*>(p);
      v.insert(v.end(), b, b + n);
    };
    bytes(computers, sizeof computers);
    bytes(creatureInfo, sizeof creatureInfo);
    return v;
  }
  // Runs f in a child process, which leaves this process's game state (the screens, the pools,
  // the level files it read) as it was for the tests after this one; true when the child's
  // checks held.
  static bool InChild(const std::function<void()>& f) {
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
      f();
      std::fflush(nullptr);
      _exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = -1;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  fixtures::GeneratedWorld generated_;
  teamfix::NameTable names_;
};

// Levels whose rivals once never built (the first mine's site scan proposed a place with minerals
// near it but none under it, which the site check refused on every pass; custom levels 16 and 19
// put a landing zone on a speck of land), and custom levels with one, two and three rivals, played
// alone. Each rival builds within the first five thousand turns.
TEST_F(LevelRivals, EveryRivalOfALevelBuilds) {
  struct Case {
    bool campaign;
    int n;
    int rivals;
  } const cases[] = {{true, 4, 2},   {true, 17, 3},  {true, 23, 3}, {false, 11, 1},
                     {false, 13, 3}, {false, 16, 3}, {false, 19, 3}};
  const bool held = InChild([&] {
    ASSERT_TRUE(testsupport::writeCampaignLevels(root_.string()));
    ASSERT_TRUE(testsupport::writeCustomLevels(root_.string()));
    for (const Case& c : cases) {
      SCOPED_TRACE((c.campaign ? "campaign " : "custom ") + std::to_string(c.n));
      const std::vector<long> first = Play(c.campaign, c.n, 5000);
      EXPECT_EQ(+control.NoPlayers, c.rivals + 1);
      for (int p = 1; p <= 3; ++p) {
        EXPECT_EQ(bool(kal.players[p].computer), p <= c.rivals) << p;
        if (p <= c.rivals) {
          EXPECT_GE(first[p - 1], 0) << "rival " << p << " never built";
        }
      }
    }
  });
  EXPECT_TRUE(held) << "the checks above failed";
}

// A game ended as the statistics screen ends it, then the same level started again in the same
// process: the second game plays exactly as the first, which started in a fresh process.
TEST_F(LevelRivals, ASecondGameInOneProcessPlaysAsTheFirst) {
  const bool held = InChild([&] {
    ASSERT_TRUE(testsupport::writeCustomLevels(root_.string()));
    Play(false, 13, 1500, false);
    const std::vector<long> first = Outcome();
    EXPECT_GT(first[2] + first[4] + first[6], 0) << "the rivals built";
    Play(false, 13, 1500, false);
    EXPECT_EQ(Outcome(), first);
  });
  EXPECT_TRUE(held) << "the checks above failed";
}

// The short form of the checked-saves soak (scripts/saves_soak.sh plays every level): computer
// players on every seat, the game written through the save writer's stream after every 100th turn
// and put through the load check, which accepts every one. The games are those where a creature
// hurt by an explosion once kept a save from loading within their first 6,100 turns. It runs in
// the optimised build's suite only (tests/CMakeLists.txt).
TEST_F(LevelRivals, EveryGameWrittenOnTheWayPassesTheLoadCheck) {
  struct Case {
    bool campaign;
    int n;
    SBYTE tech;
  } const cases[] = {{true, 23, 0}, {true, 23, 30}, {true, 17, 30}, {false, 16, 0}, {false, 11, 0}};
  const bool held = InChild([&] {
    ASSERT_TRUE(testsupport::writeCampaignLevels(root_.string()));
    ASSERT_TRUE(testsupport::writeCustomLevels(root_.string()));
    savessoak::Tally tally;
    for (const Case& c : cases) savessoak::Play(c.campaign, c.n, c.tech, 8000, 100, tally, nullptr);
    for (const savessoak::Refusal& r : tally.refusals)
      ADD_FAILURE() << r.level << " at tech " << int(r.tech) << ", turn " << r.turn << ": " << r.why;
    EXPECT_EQ(tally.saves, 5u * 80u);
  });
  EXPECT_TRUE(held) << "the checks above failed";
}

}  // namespace

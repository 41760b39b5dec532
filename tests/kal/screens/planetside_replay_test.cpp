// A short game on the in-game screen played from a recorded input file by the game program
// itself, headless: the map scrolled at the edge, things clicked, a band dragged, cheats at the
// cursor. The same recording gives the same game every time: the printed run and the last
// frame's picture are the same byte for byte on two runs, and differ from a run without input.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "../app/game_program_fixture.h"
#include "tests/support/build_programs.h"
#include "tests/support/placeholder_data.h"

namespace {

namespace fs = std::filesystem;


// Recorder records: pointer x and y, button and shift flags, the scan code held.
enum : char { LEFT = 0x01, RIGHT = 0x02, KEY = 0x20 };

struct Rec {
  int x, y;
  char flags;
  unsigned char key;
};

std::string recording(const std::vector<Rec>& frames) {
  std::string r("\x07\x00", 2);  // the seed
  for (const Rec& f : frames) {
    const char rec[6] = {char(f.x & 0xFF), char(f.x >> 8), char(f.y & 0xFF), char(f.y >> 8), f.flags, char(f.key)};
    r.append(rec, 6);
  }
  return r;
}

// A player's first seconds: looks round, scrolls right at the screen's edge, clicks on the map,
// plants a tree and throws a grenade at the cursor, drags a band, right-clicks, opens the
// mini-map's view and jumps the view to the cursor.
std::vector<Rec> aShortGame() {
  std::vector<Rec> f;
  auto hold = [&](int n, Rec r) {
    for (int i = 0; i < n; ++i) f.push_back(r);
  };
  hold(5, {400, 240, 0, 0});
  hold(12, {639, 240, 0, 0});   // the right edge scrolls the map
  hold(2, {380, 260, 0, 0});
  hold(1, {380, 260, LEFT, 0});  // a click on the map
  hold(2, {380, 260, 0, 0});
  hold(1, {380, 260, KEY, 63});  // F5: a tree at the cursor
  hold(2, {380, 260, 0, 0});
  hold(1, {420, 300, KEY, 64});  // F6: a grenade at the cursor
  hold(2, {420, 300, 0, 0});
  for (int i = 0; i < 8; ++i) f.push_back({300 + 20 * i, 200 + 15 * i, LEFT, 0});  // a band
  hold(2, {460, 320, 0, 0});
  hold(1, {460, 320, RIGHT, 0});  // back to the basic pad
  hold(2, {460, 320, 0, 0});
  hold(1, {90, 60, LEFT, 0});  // the mini-map
  hold(2, {90, 60, 0, 0});
  hold(1, {300, 300, KEY, 49});  // N: the view to the cursor
  hold(30, {300, 300, 0, 0});
  return f;
}

class PlanetsideReplayTest : public coretest::GameProgramTest {
 protected:
  void SetUp() override {
    GameProgramTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(testsupport::writeScreensData(root));
  }
  // Plays the file back for the given frames; the picture of the last frame goes to png.
  // Returns the printed run without its timing line.
  std::string Play(const std::string& rec, int frames, const std::string& png) {
    std::string out;
    EXPECT_EQ(Run("-p" + rec, frames, &out, "SOLTARIX_DUMP='" + png + "' SOLTARIX_START=planet:3"), 0) << out;
    const size_t timing = out.rfind("total time = ");
    if (timing != std::string::npos) out.erase(timing, out.find('\n', timing) - timing);
    return out;
  }
  static std::vector<UBYTE> Picture(const std::string& png) { return coretest::readHostFile(png); }
};

TEST_F(PlanetsideReplayTest, TheSameRecordingPlaysTheSameGame) {
  const std::vector<Rec> game = aShortGame();
  coretest::writeHostFile(root + "/game.rec", recording(game));
  const int frames = int(game.size()) + 10;
  const std::string first = Play("game.rec", frames, root + "/a.png");
  ASSERT_NE(first.find("Playing back game.rec\n"), std::string::npos) << first;
  EXPECT_NE(first.find("Playback finished\n"), std::string::npos) << first;
  EXPECT_EQ(first.find("ERROR"), std::string::npos) << first;
  const std::string second = Play("game.rec", frames, root + "/b.png");
  EXPECT_EQ(first, second);
  const std::vector<UBYTE> a = Picture(root + "/a.png"), b = Picture(root + "/b.png");
  ASSERT_GT(a.size(), 64u);
  EXPECT_TRUE(a == b) << "the last frames differ";

  // The same frames without input end elsewhere: the recording did play the game.
  std::vector<Rec> idle(game.size(), Rec{400, 240, 0, 0});
  coretest::writeHostFile(root + "/idle.rec", recording(idle));
  Play("idle.rec", frames, root + "/c.png");
  EXPECT_FALSE(a == Picture(root + "/c.png"));
}

}  // namespace

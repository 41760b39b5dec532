// The credits sequence against its script: which page each frame draws and through which wipe,
// the rocket's landing, the ships' animation, the sounds of the scenes and the run's end.
#include <algorithm>
#include <cstring>
#include <map>

#include "quintaro_fixture.h"
#include "tools/lib/quintaro_art.h"
#include "tools/lib/rnc_pack.h"

namespace {

struct PageRow {
  ULONG from, to;
  UBYTE first, count, wipe, justify;
};
// The thirteen pages as the script lays them out.
const PageRow kPages[] = {
    {0, 149, 0, 12, 2, 1},       {221, 369, 12, 12, 4, 1},    {451, 649, 24, 12, 1, 1},
    {931, 1059, 36, 11, 5, 1},   {1086, 1239, 47, 11, 4, 1},  {1426, 1539, 58, 12, 2, 3},
    {1671, 1789, 93, 12, 1, 2},  {2041, 2129, 70, 12, 5, 1},  {2241, 2349, 82, 11, 1, 1},
    {2501, 2649, 105, 11, 3, 1}, {3251, 3499, 129, 34, 0, 1}, {3961, 4099, 116, 13, 5, 1},
    {4141, 4349, 163, 12, 3, 1},
};

struct Clip {
  SLONG x, y, w, h;
  bool operator==(const Clip& o) const { return x == o.x && y == o.y && w == o.w && h == o.h; }
};

class CreditsTest : public QuintaroTest {};

TEST_F(CreditsTest, AWholeRunDrawsEveryPageInItsFramesThroughItsWipe) {
  prepare();
  credit_setup = 1;
  credit_count = 0;
  credit_sequence_flag = 1;
  std::map<ULONG, Clip> clips;
  std::vector<SLONG> shipPictures;
  SLONG rocketAfter98 = -1;
  ULONG endedAt = 0;
  for (ULONG f = 0; f <= 4500; ++f) {
    if (f < 30) shipPictures.push_back(frame_count + 1);
    DoCreditSequence();
    ASSERT_EQ(credit_count, f + 1);
    if (f == 97) rocketAfter98 = rocket_Y;
    const PageRow* expected = nullptr;
    for (const PageRow& p : kPages)
      if (f >= p.from && f <= p.to) expected = &p;
    if (!expected) {
      ASSERT_NE(lastPage.frame, f) << "frame " << f << " drew a page";
    } else {
      ASSERT_EQ(lastPage.frame, f) << "frame " << f;
      ASSERT_EQ(lastPage.first, expected->first) << "frame " << f;
      ASSERT_EQ(lastPage.count, expected->count) << "frame " << f;
      ASSERT_EQ(lastPage.wipe, expected->wipe) << "frame " << f;
      ASSERT_EQ(lastPage.justify, expected->justify) << "frame " << f;
      clips[f] = {lastPage.clipX, lastPage.clipY, lastPage.clipW, lastPage.clipH};
    }
    if (!credit_sequence_flag && !endedAt) endedAt = f;
  }
  EXPECT_EQ(endedAt, 4500u);
  EXPECT_EQ(rocketAfter98, 392);
  // Page 1 wipes from the right edge at 7 a frame; the others start from their own edge.
  const std::pair<ULONG, Clip> boxes[] = {
      {0, {640, 0, 0, 480}},     {1, {633, 0, 7, 480}},       {10, {570, 0, 70, 480}},
      {221, {0, 480, 640, 0}},   {222, {0, 465, 640, 15}},    {451, {0, 0, 0, 480}},
      {452, {0, 0, 8, 480}},     {531, {0, 0, 639, 480}},     {931, {320, 240, 0, 0}},
      {941, {200, 120, 240, 240}}, {1086, {0, 480, 640, 0}},  {1426, {640, 0, 0, 480}},
      {1427, {628, 0, 12, 480}}, {1671, {0, 0, 0, 480}},      {2041, {320, 240, 0, 0}},
      {2241, {0, 0, 0, 480}},    {2242, {0, 0, 18, 480}},     {2501, {0, 0, 640, 0}},
      {2502, {0, 0, 640, 10}},   {3961, {320, 240, 0, 0}},    {4141, {0, 0, 640, 0}},
      {4142, {0, 0, 640, 8}},
  };
  for (const auto& [f, box] : boxes) EXPECT_TRUE(clips[f] == box) << "frame " << f << ": " << clips[f].x << ","
                                                                  << clips[f].y << " " << clips[f].w << "x" << clips[f].h;
  // The scrolling page starts at y 480 and climbs 12 a frame.
  EXPECT_EQ(clips[3251].y, 480);
  EXPECT_EQ(clips[3252].y, 468);
  EXPECT_EQ(clips[3260].y, 480 - 9 * 12);
  const std::vector<SLONG> ships = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1,
                                    9, 8, 7, 6, 5, 4, 3, 2, 1, 9, 8};
  EXPECT_EQ(shipPictures, ships);
}

TEST_F(CreditsTest, ScenesPlayTheirSoundsOnTheirFrames) {
  prepare();
  credit_setup = 1;
  credit_count = 0;
  credit_sequence_flag = 1;
  std::map<SLONG, std::vector<ULONG>> at;  // sample -> frames
  for (ULONG f = 0; f <= 3300; ++f) {
    qsoundLog.clear();
    DoCreditSequence();
    for (const SoundEvent& e : qsoundLog)
      if (e.kind == SoundEvent::Play && e.sample != 11 && e.sample != 1 && e.sample != 7) at[e.sample].push_back(f);
    if (f == 0) {
      ASSERT_FALSE(qsoundLog.empty());
      EXPECT_EQ(qsoundLog[0].kind, SoundEvent::CDPlay);
      EXPECT_TRUE(playedSample(11, 700));
    }
  }
  EXPECT_EQ(at[12], (std::vector<ULONG>{100, 2990}));
  EXPECT_EQ(at[13], (std::vector<ULONG>{220, 1085, 3200}));
  EXPECT_EQ(at[79], (std::vector<ULONG>{3090}));
}

TEST_F(CreditsTest, TheEngineNoteFallsBySevenToZeroWhileLanding) {
  prepare();
  credit_setup = 1;
  for (int f = 0; f < 100; ++f) DoCreditSequence();
  EXPECT_EQ(rocket_pitch, 0);  // 700 - 7 x 100
  EXPECT_EQ(rocket_Y, 392);
}

TEST_F(CreditsTest, ShipsTurnClockwiseInStepsOfTwoWithinTheirSpeed) {
  spaceship_matrix[0] = {0, 0, 5, -1, 0, 1};   // up and right: both down by 2
  spaceship_matrix[1] = {0, 0, 3, 0, 0, 1};    // right: dy - 2, dx + 2
  spaceship_matrix[2] = {0, 0, -1, 4, 0, 1};   // down and left: both up by 2
  spaceship_matrix[3] = {0, 0, -16, -3, 0, 1}; // left and up: dy + 2, dx - 2, cut to -16
  spaceship_matrix[4] = {0, 0, 9, 9, 0, 0};    // not in use
  DoLoopEtherealClockwise(16, 8);
  EXPECT_EQ(spaceship_matrix[0].dx, 3);
  EXPECT_EQ(spaceship_matrix[0].dy, -3);
  EXPECT_EQ(spaceship_matrix[1].dx, 5);
  EXPECT_EQ(spaceship_matrix[1].dy, -2);
  EXPECT_EQ(spaceship_matrix[2].dx, 1);
  EXPECT_EQ(spaceship_matrix[2].dy, 6);
  EXPECT_EQ(spaceship_matrix[3].dx, -16);
  EXPECT_EQ(spaceship_matrix[3].dy, -1);
  EXPECT_EQ(spaceship_matrix[4].dx, 9);
}

// Only the scenes from the right (frame 1560 on) and the last dive (frame 2410 on) start their
// ships' frame counters at 0; the others go on counting. Ship 0: 115 frames of the second scene
// (5 after counting to 9 and over), 30 of the third (35), so in the pairs' scene it is 36 on
// its first frame 2155 and reaches 61, where its speed grows to 2, at frame 2180. Ship 1 also
// moves on the frames it is launched: 111 frames from 1570 (1), 26 from 1860 (27), 28 at 2155,
// 61 at frame 2188.
TEST_F(CreditsTest, ShipsLaunchedAgainGoOnCountingTheirFrames) {
  prepare();
  credit_setup = 1;
  credit_count = 0;
  credit_sequence_flag = 1;
  std::map<ULONG, std::pair<SLONG, SLONG>> dx;  // frame -> dx of ships 0 and 1 after it
  for (ULONG f = 0; f <= 2188; ++f) {
    DoCreditSequence();
    if (f >= 2155) dx[f] = {spaceship_matrix[0].dx, spaceship_matrix[1].dx};
  }
  EXPECT_EQ(dx[2155], std::make_pair(1, -1));
  EXPECT_EQ(dx[2179], std::make_pair(1, -1));
  EXPECT_EQ(dx[2180], std::make_pair(2, -1));
  EXPECT_EQ(dx[2187], std::make_pair(2, -1));
  EXPECT_EQ(dx[2188], std::make_pair(2, -2));
  EXPECT_EQ(spaceship_matrix[0].count, 8);  // from 0 at 2180
  EXPECT_EQ(spaceship_matrix[1].count, 0);
}

// The last dive (frames 2410 on): a ship from the left flies 7 a frame for 40 frames, then slows
// by 1 a frame: 280, 287, 293, 298, 302, where it stops at 300 and stays there till it explodes.
// One from the right (360, 353, ..., 333, 332) slows to a halt before it reaches 300.
TEST_F(CreditsTest, TheLastDiveStopsShipsFromTheLeftAtTheMiddle) {
  prepare();
  credit_setup = 1;
  credit_count = 0;
  credit_sequence_flag = 1;
  std::map<ULONG, SLONG> blastX;  // frame -> x of the explosion it starts
  const std::pair<ULONG, SLONG> hits[] = {{2485, 0}, {2495, 1}, {2505, 2}, {2515, 3}, {2520, 4}};
  for (ULONG f = 0; f <= 2520; ++f) {
    DoCreditSequence();
    if (f == 2454 || f == 2470) {
      EXPECT_EQ(spaceship_matrix[0].x, 300) << "frame " << f;
    }
    for (const auto& [at, j] : hits)
      if (f == at) blastX[f] = explosion_matrix[j].x;
  }
  EXPECT_EQ(blastX[2485], 300);  // ship 0
  EXPECT_EQ(blastX[2495], 332);  // ship 1
  EXPECT_EQ(blastX[2505], 300);  // ship 2
  EXPECT_EQ(blastX[2515], 332);  // ship 3
  EXPECT_EQ(blastX[2520], 300);  // ship 4
}

TEST_F(CreditsTest, TheWalkToTheRocketEndsAfterStandingElevenFrames) {
  prepare();
  xpos = 60;
  wait_frames = 0;
  animate_specialist = 1;
  initialise_player = 1;
  int frames = 0;
  while (!DrawMoveSpecialistToRocket()) ASSERT_LT(++frames, 100);
  // 60 + 3k reaches 130 on the 24th call; it then stands until wait_frames passes 10.
  EXPECT_EQ(frames + 1, 24 + 10);
  EXPECT_EQ(xpos, 130);
  EXPECT_EQ(initialise_player, 0);
  EXPECT_EQ(animate_specialist, 1);
}

// A missing title picture ends the program naming it, before anything of the screen changes.
TEST_F(CreditsTest, AMissingTitlePictureEndsTheProgramAndKeepsTheScreenAsItWas) {
  prepare();
  std::filesystem::remove(root_ / "s/data/title0-1.dat");
  std::memset(_lqDisplay.WScreen, 7, 640 * 480);
  ::testing::internal::CaptureStdout();
  EXPECT_THROW(DrawTitle(), ProgramEnd);
  EXPECT_NE(::testing::internal::GetCapturedStdout().find("ERROR: cannot load s/data/title0-1.dat"), std::string::npos);
  EXPECT_TRUE(std::all_of(_lqDisplay.WScreen, _lqDisplay.WScreen + 640 * 480, [](UBYTE p) { return p == 7; }));
}

TEST_F(CreditsTest, TheTitlePictureFillsTheScreen) {
  prepare();
  std::memset(_lqDisplay.WScreen, 7, 640 * 480);
  DrawTitle();
  // The whole screen is the installation's title picture, byte for byte.
  const std::vector<uint8_t> title = tools::quintaroTitlePicture();
  EXPECT_TRUE(std::equal(title.begin(), title.end(), _lqDisplay.WScreen));
}

}  // namespace


namespace {

class PackedDataTest : public QuintaroTest {};

TEST_F(PackedDataTest, PackedPicturesLoadIntoTheirBuffersAndOversizedOnesAreRefused) {
  prepare();
  std::vector<uint8_t> pal(768, 7);
  const std::vector<uint8_t> packed = tools::rncPacked(pal);
  ASSERT_FALSE(packed.empty());
  put("s/data/Palet0-1.dat", std::string(packed.begin(), packed.end()));
  std::vector<UBYTE> into(768, 0);
  EXPECT_TRUE(LoadWholeFile("s/data/Palet0-1.dat", into.data(), 768));
  EXPECT_EQ(into[767], 7);
  put("s/data/big.dat", std::string(769, 'x'));
  std::vector<UBYTE> small(768, 1);
  EXPECT_FALSE(LoadWholeFile("s/data/big.dat", small.data(), 768));
  EXPECT_EQ(small[0], 1);
}

}  // namespace

// The shooter on scripted input: the ship's movement and fire, collisions and scoring, energy and
// shield, power-ups, the end of a wave and the level change through the tally.
#include <cstring>

#include "QUINTARO/zone.h"
#include "quintaro_fixture.h"

namespace {

class SpaceTest : public QuintaroTest {
 protected:
  void SetUp() override {
    QuintaroTest::SetUp();
    prepare();
    std::memset(_lqKeyOn, 0, sizeof _lqKeyOn);
  }
  // A ship ready to play: walk over, no invincibility.
  SpaceThing* ship() {
    EXPECT_EQ(space.InitialisePlayer(0), 1);
    initialise_player = 0;
    invincible_count = 0;
    return space.Player[0].Thing;
  }
  static SLONG countType(SLONG type) {
    SLONG n = 0;
    for (SLONG i = 1; i < kSpaceThings; ++i) n += space.Thing[i].Type == type;
    return n;
  }
  static SpaceThing* firstOf(SLONG type) {
    for (SLONG i = 1; i < kSpaceThings; ++i)
      if (space.Thing[i].Type == type) return &space.Thing[i];
    return nullptr;
  }
};

TEST_F(SpaceTest, TheShipStartsAtTheRocketWithTheNextSpecialistWalking) {
  struct Case {
    SLONG lifes, xpos, start;
  };
  for (const Case c : {Case{4, 60, 29}, Case{3, 40, 38}, Case{2, 20, 47}, Case{1, 0, 56}}) {
    space.Player[0].Lifes = c.lifes;
    space.Player[0].Thing = nullptr;
    for (SLONG i = 1; i < kSpaceThings; ++i) space.Thing[i] = {};
    ASSERT_EQ(space.InitialisePlayer(0), 1);
    SpaceThing* s = space.Player[0].Thing;
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Type, 3);
    EXPECT_EQ(s->X, 120);
    EXPECT_EQ(s->Y, 391);
    // Picture 24 is 20 x 40.
    EXPECT_EQ(s->X1, 110);
    EXPECT_EQ(s->Y1, 371);
    EXPECT_EQ(s->X2, 130);
    EXPECT_EQ(s->Y2, 411);
    EXPECT_EQ(invincible_count, 200u);
    EXPECT_EQ(initialise_player, 1);
    EXPECT_EQ(xpos, c.xpos) << c.lifes;
    EXPECT_EQ(specialist_start_frame, c.start) << c.lifes;
  }
  EXPECT_EQ(space.InitialisePlayer(1), 0);
}

// A thing made in a record that the frame's update has already passed is drawn before its first
// update: it shows its own first picture from the start, never picture 0.
TEST_F(SpaceTest, AThingShowsItsOwnPictureFromTheFrameItIsMade) {
  struct Case {
    SLONG type, dx, dy, picture;
  } cases[] = {{4, 0, 0, 11}, {5, 0, 0, 65}, {7, 0, 0, 130}, {9, 0, 0, 88}, {16, 0, 0, 11}, {17, 8, -8, 149}};
  for (const Case& c : cases) {
    SpaceThing* t = space.GetVacant(c.type, 300, 200, 9, c.dx, c.dy);
    ASSERT_NE(t, nullptr) << c.type;
    EXPECT_EQ(t->CurrentSpriteNumber, c.picture) << c.type;
    t->Remove();
  }
}

TEST_F(SpaceTest, CursorKeysAccelerateByEightAndReleasedKeysSlowByOne) {
  SpaceThing* s = ship();
  _lqKeyOn[205] = 1;
  s->Process();
  EXPECT_EQ(s->DX, 8);
  EXPECT_EQ(s->X, 128);
  s->Process();
  EXPECT_EQ(s->DX, 8);
  EXPECT_EQ(s->X, 136);
  _lqKeyOn[205] = 0;
  s->Process();
  EXPECT_EQ(s->DX, 7);
  EXPECT_EQ(s->X, 143);
  _lqKeyOn[200] = 1;
  s->Process();
  EXPECT_EQ(s->DY, -8);
  EXPECT_EQ(s->Y, 383);
  EXPECT_EQ(s->DX, 7);  // a held key stops the slowing of both
  // At the left edge the ship stops rather than leave the screen.
  _lqKeyOn[200] = 0;
  _lqKeyOn[203] = 1;
  s->X = 12;
  s->Box();
  s->DX = 0;
  s->Process();
  EXPECT_EQ(s->DX, 0);
  EXPECT_EQ(s->X, 12);
}

TEST_F(SpaceTest, FireMakesOneShotAPressAndRapidFireEveryFourthFrame) {
  SpaceThing* s = ship();
  _lqKeyOn[82] = 1;
  s->Process();
  ASSERT_EQ(countType(1), 1);
  const SpaceThing* shotMade = firstOf(1);
  EXPECT_EQ(shotMade->X, 117);
  EXPECT_EQ(shotMade->Y, 371);
  EXPECT_EQ(shotMade->DY, -12);
  EXPECT_EQ(shotMade->SpriteNumber, 108);
  EXPECT_EQ(shotMade->PlayerNumber, 1);
  EXPECT_TRUE(playedSample(1));
  EXPECT_EQ(number_of_shots, 1u);
  s->Process();
  EXPECT_EQ(countType(1), 1);  // held: no second shot
  _lqKeyOn[82] = 0;
  s->Process();
  _lqKeyOn[157] = 1;  // right Ctrl fires too
  s->Process();
  EXPECT_EQ(countType(1), 2);

  for (SLONG i = 1; i < kSpaceThings; ++i)
    if (space.Thing[i].Type == 1) space.Thing[i] = {};
  _lqKeyOn[157] = 0;
  s->Process();
  rapid_powerup = 1;
  _lqKeyOn[157] = 1;
  for (int f = 0; f < 8; ++f) s->Process();
  EXPECT_EQ(countType(1), 2);

  for (SLONG i = 1; i < kSpaceThings; ++i)
    if (space.Thing[i].Type == 1) space.Thing[i] = {};
  rapid_powerup = 0;
  _lqKeyOn[157] = 0;
  s->Process();
  double_powerup = side_powerup = 1;
  _lqKeyOn[157] = 1;
  qsoundLog.clear();
  s->Process();
  EXPECT_EQ(countType(1), 4);
  EXPECT_TRUE(playedSample(2));
  EXPECT_TRUE(playedSample(5));
}

TEST_F(SpaceTest, AShotKillsAOneHitEtherealForTwentyPoints) {
  ship();
  SpaceThing* e = space.GetVacant(2, 300, 100, 2, 0, 0);
  ASSERT_NE(e, nullptr);
  e->X = 300, e->Y = 100, e->DX = e->XDirection = 0;
  e->Box();
  EXPECT_EQ(e->Life, 1);
  EXPECT_EQ(space.EtherealCount, 1);
  SpaceThing* s = space.GetVacant(1, 300, 116, 1, 0, 0);
  ASSERT_NE(s, nullptr);
  qsoundLog.clear();
  EXPECT_EQ(s->Process(), 0);  // moves to y 104 and hits
  EXPECT_EQ(s->Type, 0);
  EXPECT_EQ(space.Player[0].Score, 20);
  EXPECT_EQ(highscore_counter, 20);
  EXPECT_EQ(high_score, 20);
  EXPECT_EQ(e->Life, 0);
  EXPECT_EQ(number_of_kills, 1u);
  EXPECT_TRUE(playedSample(8, 150));
  EXPECT_EQ(e->Process(), 0);
  EXPECT_EQ(space.EtherealCount, 0);
  EXPECT_EQ(space.EtherealKilled, 1);
  EXPECT_EQ(countType(4), 1);  // its explosion
}

TEST_F(SpaceTest, AShipRammingAnEtherealShotDownThisFrameLetsItExplode) {
  // The Ethereal lies in a lower record than the ship: it has had its update this frame when a
  // shot takes its last hit point, and the ship then runs into it.
  SpaceThing* e = space.GetVacant(2, 120, 391, 2, 0, 0);
  ASSERT_NE(e, nullptr);
  SpaceThing* s = ship();
  ASSERT_NE(s, nullptr);
  ASSERT_LT(e, s);
  e->X = 120, e->Y = 391, e->DX = e->XDirection = 0;
  e->Box();
  e->Life = 0;
  EXPECT_EQ(s->ColideEthereal(), 1);
  EXPECT_EQ(e->Life, 0);
  // Its next update makes its explosion and frees it.
  EXPECT_EQ(e->Process(), 0);
  EXPECT_EQ(e->Type, 0);
  EXPECT_EQ(space.EtherealCount, 0);
  EXPECT_EQ(space.EtherealKilled, 1);
  EXPECT_EQ(countType(4), 1);
}

TEST_F(SpaceTest, AShotFromAnotherTagPassesThingsOfItsOwnTag) {
  ship();
  SpaceThing* e = space.GetVacant(2, 300, 100, 2, 0, 0);
  e->X = 300, e->Y = 100, e->DX = e->XDirection = 0;
  e->Box();
  SpaceThing* s = space.GetVacant(1, 300, 116, 2, 0, 0);  // same tag as the Ethereal
  EXPECT_EQ(s->Process(), 1);
  EXPECT_EQ(e->Life, 1);
}

// The general hit test: the first thing in use of another tag whose box overlaps, whatever it is.
TEST_F(SpaceTest, AThingCollidesWithAnyOverlappingThingOfAnotherTag) {
  auto place = [](SLONG slot, SLONG type, SLONG id, SLONG x1, SLONG y1, SLONG x2, SLONG y2) {
    SpaceThing& t = space.Thing[slot];
    std::memset(&t, 0, sizeof t);
    t.Type = type, t.ID = id, t.X1 = x1, t.Y1 = y1, t.X2 = x2, t.Y2 = y2;
    return &t;
  };
  struct Case {
    SLONG type, id, x1, y1, x2, y2, hit;
  } cases[] = {
      {7, 7, 110, 110, 130, 130, 1},  // a POW inside
      {4, 2, 119, 90, 140, 101, 1},   // an explosion of another tag over one corner
      {2, 2, 120, 100, 140, 120, 0},  // touching the right edge only: x1 is not below x2
      {5, 5, 100, 100, 120, 120, 0},  // the same tag, on top of it
      {2, 2, 60, 60, 100, 100, 0},    // touching the top left corner only
  };
  for (const Case& c : cases) {
    SpaceThing* me = place(10, 5, 5, 100, 100, 120, 120);
    place(3, c.type, c.id, c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(me->Colide(), c.hit) << "type " << c.type << " tag " << c.id;
    space.Thing[3].Type = 0;
    EXPECT_EQ(me->Colide(), 0) << "a free record never hits";
  }
}

// The shooter's own reset hands back its fonts, pictures, background and palette.
TEST_F(SpaceTest, TheShootersResetFreesItsFilesBackgroundAndPalette) {
  ASSERT_NE(space.BScreen, nullptr);
  ASSERT_NE(space.TqSprite.Start, nullptr);
  LqMemoryCheck();
  const ULONG before = _lqMemoryAvailable.TotalBytesUsed;
  EXPECT_EQ(space.Reset(), 1);
  LqMemoryCheck();
  EXPECT_GE(before - _lqMemoryAvailable.TotalBytesUsed, 640u * 480u + 768u);
  EXPECT_EQ(space.BScreen, nullptr);
  EXPECT_EQ(space.Palette, nullptr);
  EXPECT_EQ(refreshBackground, nullptr);
  for (const SpritePointers* b : {&space.TqSprite, &space.Font[0], &space.Font[1]}) {
    EXPECT_EQ(b->Start, nullptr);
    EXPECT_EQ(b->End, nullptr);
    EXPECT_EQ(b->Data, nullptr);
  }
  RefreshFromBScreenNormal();  // nothing left to restore from: restores nothing
}

TEST_F(SpaceTest, TheShieldTopsUpTheEnergy) {
  ship();
  fuel_level = 60;
  shield_level = 15;
  qsoundLog.clear();
  Game.Process();
  EXPECT_EQ(fuel_level, 75);
  EXPECT_EQ(shield_level, 0);
  EXPECT_TRUE(playedSample(29));
  fuel_level = 60;
  shield_level = 100;
  Game.Process();
  EXPECT_EQ(fuel_level, 80);
  EXPECT_EQ(shield_level, 80);
}

TEST_F(SpaceTest, RunningOutOfEnergyCostsALifeAndThePowerUps) {
  SpaceThing* s = ship();
  double_powerup = rapid_powerup = y_powerup = side_powerup = 1;
  invulnerable_powerup = 500;
  fuel_level = 0;
  Game.Process();
  EXPECT_EQ(space.Player[0].Lifes, 3);
  EXPECT_EQ(double_powerup + rapid_powerup + y_powerup + side_powerup, 0);
  EXPECT_EQ(invulnerable_powerup, 0u);
  EXPECT_EQ(fuel_level, 80);
  // The ship blew up in the same frame's update, clearing the screen of all but small
  // explosions (its own big one too), and a new one waits for its specialist.
  EXPECT_EQ(countType(16), 0);
  EXPECT_EQ(ship_dead, 0);
  EXPECT_EQ(ship_dead_count, 30);
  ASSERT_NE(space.Player[0].Thing, nullptr);
  EXPECT_EQ(initialise_player, 1);
  (void)s;
  EXPECT_EQ(xpos, 40);  // three lives left: the shepherd walks
}

TEST_F(SpaceTest, TheTenThousandAndFirstPointGivesAnExtraLife) {
  space.Player[0].Lifes = 4;
  AddScore(10000);
  EXPECT_EQ(space.Player[0].Lifes, 4);
  AddScore(1);
  EXPECT_EQ(space.Player[0].Lifes, 5);
  EXPECT_EQ(highscore_counter, 1);
  ship();
  qsoundLog.clear();
  Game.Process();
  EXPECT_STREQ(message, "EXTRA LIFE!");
  EXPECT_EQ(powerup_message, 100);
  EXPECT_TRUE(playedSample(15));
}

TEST_F(SpaceTest, POWsRaiseThePowerUpLevelUpToSixThenScore) {
  SpaceThing* s = ship();
  powerup_level = 5;
  SpaceThing* pow = space.GetVacant(7, s->X, s->Y, 7, 0, 0);
  EXPECT_EQ(pow->Process(), 0);
  EXPECT_EQ(powerup_level, 6);
  EXPECT_EQ(shield_level, 100);
  EXPECT_EQ(box_position, 6);
  EXPECT_EQ(number_of_pickups, 1u);
  pow = space.GetVacant(7, s->X, s->Y, 7, 0, 0);
  pow->Process();
  EXPECT_EQ(powerup_level, 6);
  EXPECT_EQ(space.Player[0].Score, 2000);
  EXPECT_STREQ(message, "2000 POINTS");
  EXPECT_EQ(powerup_message, 100);
}

TEST_F(SpaceTest, DuringTheLevelMessageNothingHitsTheShipAndNoEtherealComes) {
  SpaceThing* s = ship();
  set_up_message = 50;
  SpaceThing* e = space.GetVacant(5, s->X, s->Y - 8, 4, 0, 0);
  fuel_level = 80;
  e->Process();
  EXPECT_EQ(fuel_level, 80);
  EXPECT_EQ(space.GetVacant(2, 200, -40, 2, 0, 0), nullptr);
}

TEST_F(SpaceTest, AnEnemyShotBouncesOffAnInvulnerableShip) {
  SpaceThing* s = ship();
  invulnerable_powerup = 1000;
  SpaceThing* e = space.GetVacant(5, s->X, s->Y - 8, 4, 0, 0);
  EXPECT_EQ(e->Process(), 1);
  EXPECT_EQ(e->Type, 1);
  EXPECT_EQ(e->DY, -8);
  EXPECT_EQ(fuel_level, 80);
}

// An enemy shot or a POW that moves off the screen is gone before the frame's hit test, though the
// box it had on the screen still touches the ship: it neither hurts the ship nor is picked up. One
// step earlier, still on the screen, the same thing hits.
TEST_F(SpaceTest, AnEnemyShotOrPOWLeavingTheScreenNeitherHitsNorIsPickedUp) {
  struct Case {
    const char* name;
    SLONG type, dx, dy;
    SLONG shipX, shipY;
    SLONG offX, offY;  // where one step takes it off the screen
    SLONG onX, onY;    // where one step leaves it on the screen
    SLONG fuelOnHit, powerupOnHit;
  } cases[] = {
      {"Ethereal shot past the bottom", 5, 0, 0, 300, 459, 300, 476, 300, 466, 70, 0},
      {"mothership shot past the bottom", 15, 0, 0, 300, 459, 300, 476, 300, 466, 70, 0},
      {"spread shot past the left edge", 17, -12, 0, 12, 391, 3, 391, 15, 391, 60, 0},
      {"spread shot past the bottom", 17, 0, 12, 300, 459, 300, 476, 300, 466, 60, 0},
      {"POW past the bottom", 7, 0, 0, 300, 459, 300, 478, 300, 470, 80, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const bool off : {true, false}) {
      for (SLONG i = 1; i < kSpaceThings; ++i) space.Thing[i] = {};
      space.Player[0].Thing = nullptr;
      SpaceThing* s = ship();
      s->X = c.shipX;
      s->Y = c.shipY;
      s->Box();
      fuel_level = 80;
      powerup_level = 0;
      SpaceThing* t = space.GetVacant(c.type, off ? c.offX : c.onX, off ? c.offY : c.onY, c.type, c.dx, c.dy);
      ASSERT_NE(t, nullptr);
      if (c.type == 15) t->DX = 0;
      ASSERT_TRUE(t->X1 < s->X2 && t->X2 > s->X1 && t->Y1 < s->Y2 && t->Y2 > s->Y1) << "it touches the ship";
      EXPECT_EQ(t->Process(), 0) << off;
      EXPECT_EQ(t->Type, 0) << off;
      EXPECT_EQ(fuel_level, off ? 80 : c.fuelOnHit) << off;
      EXPECT_EQ(powerup_level, off ? 0 : c.powerupOnHit) << off;
    }
  }
}

TEST_F(SpaceTest, AWaveOfFortyOneEtherealsEndsWithAMothership) {
  ship();
  ethereals_spawned = 41;
  Game.Process();
  EXPECT_EQ(mothership_active_flag, 1);
  EXPECT_EQ(mothership_count, 1);
  EXPECT_EQ(number_of_ethereals, 41u);
  EXPECT_EQ(ethereals_spawned, 0u);
  ASSERT_NE(firstOf(9), nullptr);
  EXPECT_EQ(firstOf(9)->Life, 36);
  EXPECT_EQ(countType(9), 1);
  // Forty are not yet a wave's end; on level 6 two motherships come.
  for (SLONG i = 1; i < kSpaceThings; ++i)
    if (space.Thing[i].Type == 9) space.Thing[i] = {};
  level_number = 6;
  ethereals_spawned = 90;
  Game.Process();
  EXPECT_EQ(countType(9), 0);
  ethereals_spawned = 91;
  Game.Process();
  EXPECT_EQ(countType(9), 2);
  EXPECT_EQ(firstOf(9)->Life, 126);
}

TEST_F(SpaceTest, TheTallyScoresItsFourStagesAndTheNextLevelBegins) {
  ship();
  initialise_player = 0;
  level_complete_flag = 1;
  number_of_shots = 10;
  number_of_kills = 5;
  number_of_ethereals = 41;
  fuel_level = 80;
  number_of_pows = 0;
  space.Player[0].Score = 0;
  highscore_counter = 0;
  int frames = 0;
  while (level_complete_flag) {
    Game.Draw();
    ASSERT_LT(++frames, 500);
    if (level_complete_flag) {
      EXPECT_EQ(stats_flag, 1);
    }
  }
  // 50 % accuracy: 17 steps of 15; 12 % kills: 4 of 10; 100 % shield: 34 of 10; no POWs.
  EXPECT_EQ(space.Player[0].Score, 17 * 15 + 4 * 10 + 34 * 10);
  EXPECT_EQ(highscore_counter, 0);
  EXPECT_EQ(frames, 18 + 5 + 35 + 1 + 51);
  EXPECT_EQ(level_number, 2);
  EXPECT_STREQ(message, "LEVEL 2");
  EXPECT_EQ(set_up_message, 80);
  EXPECT_EQ(get_ready_flag, 1);
  EXPECT_EQ(stats_flag, 0);
  EXPECT_EQ(number_of_shots, 0u);
}

TEST_F(SpaceTest, AfterLevelTenComesLevelOneOfTheNextCycleWithTougherEthereals) {
  ship();
  level_number = 10;
  level_complete_flag = 1;
  while (level_complete_flag) Game.Draw();
  EXPECT_EQ(level_number, 1);
  EXPECT_EQ(clocked_game, 1);
  set_up_message = 0;
  SpaceThing* e = space.GetVacant(2, 200, -40, 2, 0, 0);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->Life, 3);
}

TEST_F(SpaceTest, TheLastLifeEndsTheGameAfterEightyEightFramesOfGameOver) {
  space.Player[0].Lifes = 0;
  space.Process();
  EXPECT_EQ(game_over_count, 88);
  EXPECT_TRUE(playedSample(33));
  Game.ActiveFlag = 1;
  int frames = 0;
  while (Game.ActiveFlag) {
    Game.Process();
    Game.Draw();
    ASSERT_LT(++frames, 200);
  }
  EXPECT_EQ(frames, 88);
}

TEST_F(SpaceTest, EtherealsComeAtMostOneAtATimeOnTheFirstLevel) {
  space.Player[0].Lifes = 4;
  ship();
  space.EtherealRebirthCount = -1;
  for (int f = 0; f < 60; ++f) space.Process();
  EXPECT_LE(space.EtherealCount, 1);
  EXPECT_GE(ethereals_spawned, 1u);
}

}  // namespace

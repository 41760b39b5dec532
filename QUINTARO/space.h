// The space shooter: the ship along the bottom of the screen against waves of Ethereals and their
// motherships, power-ups bought with POW boxes, ten levels a cycle and the end-of-wave tally.
#pragma once
#include "LIBRARY7/GENERAL/lqsprite.h"
#include "LIBRARY7/GENERAL/lqtypes.h"
#include "QUINTARO/game.h"

constexpr ULONG kScreenBytes = 640 * 480;
// Pictures the credits and the shooter draw from "s/data/spr0-1" (numbers 0 to 168).
constexpr SLONG kSpacePictures = 169;
constexpr SLONG kSpaceThings = 200;

struct SpaceThing {
  SLONG Type, X, Y, X1, Y1, X2, Y2, DX, DY;
  SLONG SpriteNumber, FrameNumber, FrameAmount, FrameDirection, CurrentSpriteNumber;
  SLONG ID, Life, PlayerNumber;
  UBYTE FlightPath, DoFlightPath, FlightPathDone;
  SBYTE XDirection, YDirection, ShootFlag;
  UBYTE MonoDrawFlag, ExplosionCount, DyingFlag;

  SLONG Initialise(SLONG type, SLONG x, SLONG y, SLONG id, SLONG dx, SLONG dy);
  SLONG Process();
  SLONG Draw();
  SLONG Remove();
  SLONG PlaySound(SLONG sample, SLONG pan, SLONG pitch);
  SLONG ColideAndAffect();
  SLONG ColideEthereal();
  SLONG ColideShip();
  // Whether any thing of another tag overlaps this one (the first found counts); nothing calls it.
  SLONG Colide();
  SLONG DoWhirlyEtherealClockwise(SLONG speed, SLONG divisor);
  SLONG DoWhirlyEtherealAntiClockwise(SLONG speed, SLONG divisor);
  void Box();
};

struct SpacePlayer {
  SpaceThing* Thing;
  SLONG Score, Lifes;
};

struct Space {
  SpaceThing Thing[kSpaceThings];
  SpacePlayer Player[1];
  SpritePointers TqSprite;
  SpritePointers Font[2];
  SLONG EtherealCount, EtherealMaximumCount, EtherealRebirthCount, EtherealKilled, EtherealX;
  UBYTE* BScreen;
  UBYTE* Palette;
  SLONG Setup();
  SLONG Process();
  SLONG Draw();
  SpaceThing* GetVacant(SLONG type, SLONG x, SLONG y, SLONG id, SLONG dx, SLONG dy);
  SLONG InitialisePlayer(SLONG player);
  // Frees the shooter's load list (its fonts and pictures), the background and the palette;
  // nothing calls it.
  SLONG Reset();
};
extern Space space;

// Picture n of the shooter's bank, or null when the bank has no such picture.
TqSprite* SpacePicture(SLONG n);

extern UBYTE level_number, clocked_game, level_complete_flag, stats_flag;
extern ULONG number_of_kills, number_of_shots, number_of_pows, number_of_pickups, number_of_ethereals,
    ethereals_spawned;
extern SLONG fuel_level;
extern UBYTE single_shot_available_flag, rapid_shot_count;
extern SLONG high_score, highscore_counter;
extern UBYTE get_extra_life, high_score_flag;
extern ULONG invincible_count;
extern UBYTE ship_dead, ship_dead_count, mothership_active_flag, mothership_count;
extern SLONG set_up_message, powerup_message;
extern UBYTE get_ready_flag;
extern CBYTE message[32];
extern SLONG game_over_count;

// The scoring rule: points to the score and toward the next extra life.
void AddScore(SLONG points);
// The start of a new game (every Game::Setup).
void SpaceNewGame();
SLONG DrawStats();
SLONG DrawFuelBar();
void SpaceResetState();

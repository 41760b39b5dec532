// The space shooter: things in one fixed table, their rules, collisions and drawing, the panel,
// the level flow and the end-of-wave tally.
#include "QUINTARO/space.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "LIBRARY7/DOS/lqkeyboard.h"
#include "LIBRARY7/DOS/lqpalette.h"
#include "LIBRARY7/DOS/lqscreen.h"
#include "LIBRARY7/GENERAL/lqdisplay.h"
#include "LIBRARY7/GENERAL/lqtext.h"
#include "QUINTARO/credits.h"
#include "QUINTARO/qlibrary.h"
#include "QUINTARO/qsound.h"
#include "QUINTARO/zone.h"
#include "kal/smemory.h"

// The one shooter world: the thing table, the player, the picture bank, fonts, background and
// palette.
Space space;

// level_number runs 1 to 10 and then starts again at 1 with clocked_game counted up; clocked_game
// makes Ethereals and motherships take more hits and motherships come later.
UBYTE level_number = 1, clocked_game, level_complete_flag, stats_flag;
// The wave's tally, read by DrawStats and cleared after it; ethereals_spawned also decides when
// the mothership comes.
ULONG number_of_kills, number_of_shots, number_of_pows, number_of_pickups, number_of_ethereals, ethereals_spawned;
// Fuel runs up to 80: hits take 10 or 20, the shield refills it, and below 1 a life is lost.
SLONG fuel_level = 80;
UBYTE single_shot_available_flag = 1, rapid_shot_count;
SLONG high_score, highscore_counter;
UBYTE get_extra_life, high_score_flag;
ULONG invincible_count;
UBYTE ship_dead, ship_dead_count, mothership_active_flag, mothership_count;
SLONG set_up_message, powerup_message;
UBYTE get_ready_flag;
CBYTE message[32];
SLONG game_over_count;

namespace {

// Frames spent with fuel under 25; the low-fuel warning plays on every 100th.
SLONG play_shield_low_count;
// The course saved while a mothership stops to fire, held here rather than in the thing, so every
// mothership shares it.
SBYTE OldXDirection, OldYDirection;
// delay_count paces a dying mothership's explosions to one every third frame; inv_ship_count
// cycles the invulnerable ship's three pictures.
SLONG delay_count, inv_ship_count;
// flash_box swings 0 to 5 and back for the flashing power-up box.
SLONG flash_box, flash_direction = 1;

// Type 0 marks a free record.
enum : SLONG { kShot = 1, kEthereal = 2, kShip = 3, kExplosion = 4, kEtherealShot = 5, kPow = 7, kMothership = 9,
               kMothershipShot = 15, kBigExplosion = 16, kSpreadShot = 17 };

// The eight directions of a spread shot and their pictures.
struct Spread {
  SLONG dx, dy, picture;
};
// The order runs clockwise from straight up; a spread shot's picture is found by matching its dx
// and dy here.
constexpr Spread kSpread[8] = {{0, -12, 148}, {8, -8, 149}, {12, 0, 150}, {8, 8, 151},
                               {0, 12, 152},  {-8, 8, 153}, {-12, 0, 154}, {-8, -8, 155}};

// Screen x 0..639 to pan 0..127: x 320 gives 63.
SLONG panOf(SLONG x) { return x * 127 / 639; }

void text(SLONG x, SLONG y, const CBYTE* s) { QLqTextDraw(x, y, s); }

void messageWindow() { SetTextClipWindowAndRefresh(300, 240, 150, 50); }

// Touching edges do not count. Things with the same ID never hit each other, so the ship's shots,
// made with the ship's ID, pass through the ship.
bool overlaps(const SpaceThing& a, const SpaceThing& b) {
  return b.X1 < a.X2 && b.X2 > a.X1 && b.Y1 < a.Y2 && b.Y2 > a.Y1 && a.ID != b.ID;
}

// The first thing in use (of the given types) that overlaps t, or null.
template <class Pred>
SpaceThing* firstHit(const SpaceThing& t, Pred pred) {
  // Record 0 is never used: this search, like every loop over the table here, starts at 1.
  for (SLONG i = 1; i < kSpaceThings; ++i) {
    SpaceThing& o = space.Thing[i];
    if (o.Type && &o != &t && pred(o) && overlaps(t, o)) return &o;
  }
  return nullptr;
}

void animate(SpaceThing& t) {
  // Frames run back and forth, each end shown twice: with FrameAmount 3 the numbers go 0, 1, 2, 2,
  // 1, 0, 0, 1 and on.
  t.FrameNumber += t.FrameDirection;
  if (t.FrameNumber >= t.FrameAmount || t.FrameNumber < 0) {
    t.FrameDirection = -t.FrameDirection;
    t.FrameNumber += t.FrameDirection;
  }
}

// The edges 640 and 480 themselves still count as on screen.
bool offScreen(const SpaceThing& t) { return t.X < 0 || t.X > 640 || t.Y < 0 || t.Y > 480; }

void stepToward0(SBYTE& v) {
  if (v > 0) --v;
  else if (v < 0) ++v;
}

}  // namespace

TqSprite* SpacePicture(SLONG n) {
  // Null before the bank is loaded or for a number outside it; Box takes null as a picture of size
  // 0.
  if (!space.TqSprite.Start || n < 0 || n >= space.TqSprite.End - space.TqSprite.Start) return nullptr;
  return space.TqSprite.Start + n;
}

// highscore_counter runs beside the score: every time it passes 10000 a life is added and the rest
// carried, so 10020 gives a life and leaves 20.
void AddScore(SLONG points) {
  SpacePlayer& p = space.Player[0];
  p.Score += points;
  highscore_counter += points;
  if (highscore_counter > 10000) {
    ++p.Lifes;
    get_extra_life = 1;
    highscore_counter -= 10000;
  }
  if (p.Score > high_score) high_score = p.Score, high_score_flag = 1;
}

// Resets the run's counters for a new shooter game; lives and the powerups other than rapid fire
// are not touched here.
void SpaceNewGame() {
  level_number = 1;
  clocked_game = 0;
  level_complete_flag = 0;
  number_of_kills = number_of_shots = number_of_pows = number_of_pickups = number_of_ethereals = ethereals_spawned = 0;
  stats_flag = 0;
  fuel_level = 80;
  set_up_message = 0;
  single_shot_available_flag = 1;
  rapid_powerup = 0;
  rapid_shot_count = 0;
  get_ready_flag = 0;
  highscore_counter = 0;
  mothership_active_flag = 0;
  space.EtherealCount = 0;
  high_score_flag = 0;
  game_over_count = 0;
  pause_mode_flag = 0;
  space.Player[0].Score = 0;
  ship_dead = 0;
  ship_dead_count = 0;
  powerup_level = 0;
  box_position = 0;
  // The specialist's walk starts as for four lives (walkers[4] in InitialisePlayer).
  xpos = 60;
  specialist_start_frame = 29;
}

// ---- Space -------------------------------------------------------------------------------

SLONG Space::Setup() {
  // Both files must fill their buffers exactly or the program ends; they load into BScreen and
  // Palette as those stand.
  LoadExactFile("s/data/back0-1.dat", BScreen, kScreenBytes);
  LoadExactFile("s/data/Palet0-1.dat", Palette, 768);
  LqPaletteSet(Palette);
  // A ship's record survives a new set-up, so Player[0].Thing still points at a live ship; every
  // other record is cleared.
  for (SLONG i = 1; i < kSpaceThings; ++i)
    if (Thing[i].Type != kShip) std::memset(&Thing[i], 0, sizeof Thing[i]);
  // One Ethereal at a time to start; the cap grows as kills mount.
  EtherealMaximumCount = 1;
  Player[0].Lifes = 4;
  LqScreenSetGraphicsWindow(0, 0, 640, 480);
  SetTextWindowAndRefresh(0, 0, 640, 480);
  SetRefreshZones(0, 0, 640, 480, 3);
  return 1;
}

SLONG Space::Reset() {
  LqDataFreeAll(space_load_files);
  TqSprite = {};
  Font[0] = Font[1] = {};
  // refreshBackground is let go before BScreen is freed, so no refresh reads the freed buffer.
  if (refreshBackground == BScreen) refreshBackground = nullptr;
  if (BScreen) LqMemoryFree(BScreen);
  if (Palette) LqMemoryFree(Palette);
  BScreen = Palette = nullptr;
  return 1;
}

// The first free record is filled; null when the table is full, or for an Ethereal while a set-up
// message shows.
SpaceThing* Space::GetVacant(SLONG type, SLONG x, SLONG y, SLONG id, SLONG dx, SLONG dy) {
  for (SLONG i = 1; i < kSpaceThings; ++i)
    if (Thing[i].Type == 0) {
      if (type == kEthereal && set_up_message) return nullptr;
      Thing[i].Initialise(type, x, y, id, dx, dy);
      return &Thing[i];
    }
  return nullptr;
}

SLONG Space::InitialisePlayer(SLONG player) {
  if (player != 0) return 0;
  // The ship's record takes ID 1, which its shots share.
  SpaceThing* t = GetVacant(kShip, 0, 0, 1, 0, 0);
  Player[0].Thing = t;
  if (!t) return 0;
  t->PlayerNumber = 1;
  initialise_player = 1;
  // 200 frames of blinking invincibility; Draw counts them down only while not paused.
  invincible_count = 200;
  // The specialist's start by lives left: 4 lives start at x 60 with frame 29, 1 life at x 0 with
  // frame 56. Row 0 is never read.
  static const SLONG walkers[5][2] = {{0, 0}, {0, 56}, {20, 47}, {40, 38}, {60, 29}};
  if (Player[0].Lifes >= 1 && Player[0].Lifes <= 4) {
    xpos = walkers[Player[0].Lifes][0];
    specialist_start_frame = walkers[Player[0].Lifes][1];
  }
  mothership_active_flag = 0;
  return 1;
}

SLONG Space::Process() {
  // Ethereals enter at a new x each frame: after the first pass it cycles 160, 224, 288, 352, 416,
  // since 480 wraps to 160.
  EtherealX += 64;
  if (EtherealX >= 480) EtherealX = 160;
  for (SLONG i = 1; i < kSpaceThings; ++i)
    if (Thing[i].Type) Thing[i].Process();
  // A ship lost this frame is replaced at once while lives remain.
  if (!Player[0].Thing && Player[0].Lifes > 0) InitialisePlayer(0);
  // No lives left: GAME OVER runs 88 frames, and GameObject::Process stops calling here while it
  // counts.
  if (Player[0].Lifes < 1) {
    game_over_count = 88;
    PlayCreditSound(33, 100);
    return 1;
  }
  // No new Ethereals while a mothership flies or the tally shows; otherwise one every eleven
  // frames (9 counted down past 0), up to the lesser of the cap and level_number + 2.
  if (!mothership_active_flag && !stats_flag) {
    if (EtherealCount < EtherealMaximumCount && EtherealCount < level_number + 2) {
      if (EtherealRebirthCount < 0) {
        GetVacant(kEthereal, EtherealX, -40, 2, 0, 0);
        EtherealRebirthCount = 9;
      } else {
        --EtherealRebirthCount;
      }
    }
  }
  return 1;
}

// The gauge's frame, then one row per unit of fuel from y 470 upward: the lowest 20 rows use
// picture 28, the rest 27, so full fuel reaches y 391.
SLONG DrawFuelBar() {
  DrawMySpriteHR(621, 390, SpacePicture(26));
  for (SLONG i = 0; i < fuel_level; ++i) DrawMySpriteHR(625, SWORD(470 - i), SpacePicture(i < 20 ? 28 : 27));
  return 0;
}

SLONG Space::Draw() {
  RefreshFromBScreenNormal();
  // Text colour: the palette entry nearest 63, 63, 63 on the 6-bit scale.
  _lqDisplay.DrawColour = UBYTE(LqPaletteFindColour(Palette, 63, 63, 63));
  LqTextSetFont(Font[0].Start, Font[0].End);
  CBYTE line[40];
  // Score and high score both drawn at 0, 0 in the top 50 rows, placed left and right by the
  // alignment flag.
  SetTextClipWindowAndRefresh(0, 0, 640, 50);
  _lqDisplay.DrawFlags = Lq_DRAW_TEXT_LEFT;
  std::snprintf(line, sizeof line, "SCORE %07d", Player[0].Score);
  text(0, 0, line);
  _lqDisplay.DrawFlags = Lq_DRAW_TEXT_RIGHT;
  std::snprintf(line, sizeof line, "HIGH %07d", high_score);
  text(0, 0, line);
  _lqDisplay.DrawFlags = 0;
  // Spare lives as the specialist's pictures: one fewer than Lifes, at most 8, 20 pixels apart,
  // the four pictures in turn.
  static const SLONG lives[4] = {56, 47, 38, 29};
  for (SLONG i = 1; i <= std::min<SLONG>(Player[0].Lifes - 1, 8); ++i)
    DrawMySpriteHR(SWORD((i - 1) * 20), 445, SpacePicture(lives[(i - 1) % 4]));
  messageWindow();
  // One message slot: a running set-up message wins and cancels any power-up message; GET READY
  // starts a 50-frame one; a power-up message shows on odd counts only, so it blinks.
  if (set_up_message) {
    text(300, 240, message);
    --set_up_message;
    powerup_message = 0;
  } else if (get_ready_flag) {
    std::snprintf(message, sizeof message, "GET READY");
    set_up_message = 50;
    get_ready_flag = 0;
    PlayCreditSound(35, 100);
  } else if (powerup_message) {
    if (powerup_message & 1) text(300, 240, message);
    --powerup_message;
  }
  DrawFuelBar();
  // Motherships are drawn after everything else so they lie on top; two slots are enough, as
  // GameObject::Process makes no more than two.
  SpaceThing* motherships[2] = {};
  for (SLONG i = 1; i < kSpaceThings; ++i) {
    SpaceThing& t = Thing[i];
    if (!t.Type) continue;
    if (t.Type == kMothership) {
      if (!motherships[0]) motherships[0] = &t;
      else if (!motherships[1]) motherships[1] = &t;
      continue;
    }
    // While a message shows only the ship and its shots are drawn.
    if (set_up_message && t.Type != kShip && t.Type != kShot) continue;
    t.Draw();
  }
  for (SpaceThing* m : motherships)
    if (m && !set_up_message) m->Draw();
  // Six power-up boxes from x 235, 35 apart; each power not held is covered by picture 141 drawn
  // through the glass table.
  static const SLONG boxes[6] = {66, 87, 105, 140, 139, 156};
  for (SLONG k = 0; k < 6; ++k) DrawMySpriteHR(SWORD(235 + 35 * k), 436, SpacePicture(boxes[k]));
  const bool held[6] = {double_powerup != 0, rapid_powerup != 0,  y_powerup != 0,
                        side_powerup != 0,   shield_level != 0,   invulnerable_powerup != 0};
  _lqDisplay.DrawFlags = Lq_DRAW_GLASS;
  for (SLONG k = 0; k < 6; ++k)
    if (!held[k]) DrawMySpriteHR(SWORD(235 + 35 * k), 436, SpacePicture(141));
  _lqDisplay.DrawFlags = 0;
  // The box at box_position (1 to 6, following powerup_level) gets a flashing frame, pictures 142
  // to 147.
  if (powerup_level) {
    DrawMySpriteHR(SWORD(235 + 35 * (box_position - 1)), 436, SpacePicture(142 + flash_box));
    flash_box += flash_direction;
    if (flash_box > 5) flash_box = 5, flash_direction = -1;
    if (flash_box < 0) flash_box = 0, flash_direction = 1;
  }
  // The time or store left picks one of the pictures from 160: 500 frames of invulnerability give
  // 164, as does a shield of 50.
  if (invulnerable_powerup) DrawMySpriteHR(410, 436, SpacePicture(160 + SLONG(invulnerable_powerup * 8 / 1000)));
  if (shield_level) DrawMySpriteHR(375, 436, SpacePicture(160 + shield_level * 8 / 100));
  _lqDisplay.DrawFlags = 0;
  SetTextClipWindowAndRefresh(0, 0, 640, 100);
  return 1;
}

// ---- Things ------------------------------------------------------------------------------

void SpaceThing::Box() {
  // The box is centred on X, Y at half the picture's size each way; an odd width loses a pixel, so
  // width 31 gives X - 15 to X + 15.
  const TqSprite* s = SpacePicture(SpriteNumber + FrameNumber);
  const SLONG w = s ? s->SWidth : 0, h = s ? s->SHeight : 0;
  X1 = X - w / 2;
  X2 = X + w / 2;
  Y1 = Y - h / 2;
  Y2 = Y + h / 2;
}

SLONG SpaceThing::PlaySound(SLONG sample, SLONG pan, SLONG pitch) {
  // Samples 20 to 22 get a random pitch from 80 to 140 in steps of 10.
  if (sample >= 20 && sample <= 22) pitch = 80 + 10 * (std::rand() % 7);
  QSoundPlay(sample, ID, 127, pan, pitch, 0, 3);
  return 1;
}

SLONG SpaceThing::Initialise(SLONG type, SLONG x, SLONG y, SLONG id, SLONG dx, SLONG dy) {
  // The whole record is cleared first, so every field not set below starts at 0.
  std::memset(this, 0, sizeof *this);
  X = x;
  Y = y;
  ID = id;
  Life = 1;
  FrameDirection = 1;
  Type = type;
  const SLONG pan = panOf(X);
  switch (type) {
    case kShot:
      FrameAmount = 1;
      DX = dx;
      DY = -8;
      // A shot's picture and sound follow its dx: -10 and 10 fly level, -4 and 4 at an angle, 0
      // straight up at 12; the -10 and -4 shots play no sound.
      if (dx == -10) SpriteNumber = 25, DY = 0;
      else if (dx == -4) SpriteNumber = 106;
      else if (dx == 0) {
        DY = -12;
        if (double_powerup) SpriteNumber = 25, PlaySound(2, pan, 100);
        else SpriteNumber = 108, PlaySound(1, pan, 100);
      } else if (dx == 4) SpriteNumber = 107, PlaySound(3, pan, 100);
      else if (dx == 10) SpriteNumber = 25, DY = 0, PlaySound(5, pan, 100);
      // Every shot made counts toward the tally's accuracy.
      ++number_of_shots;
      break;
    case kEthereal: {
      SpriteNumber = 1;
      FrameAmount = 10;
      ShootFlag = 0;
      DY = 4;
      // Hits to bring one down: 1 in the first round of levels, 3 in the second, 5 in the third.
      Life = clocked_game * 2 + 1;
      // From a cap of 8 on the fall quickens by one for every two cap steps, at most 15: a cap of
      // 12 gives DY 6.
      if (space.EtherealMaximumCount / 2 >= 4) DY = std::min<SLONG>(DY + space.EtherealMaximumCount / 2 - 4, 15);
      // One roll picks the behaviour: 0 and 1 drift sideways by level_number, 3 and 4 whirl from
      // level 3, 5 and 6 dive in from a side from level 6; every other roll falls straight.
      const SLONG r = std::rand() % 10;
      if (r == 0) XDirection = SBYTE(level_number), --Y;
      if (r == 1) XDirection = SBYTE(-level_number), --Y;
      if (level_number > 2 && r == 3) FlightPath = 1;
      if (level_number > 2 && r == 4) FlightPath = 2;
      if (level_number > 5 && (r == 5 || r == 6)) {
        // Starting at 670 or -30, off the screen, the side clamp in Process brings it to the edge
        // on its first update.
        X = r == 5 ? 670 : -30;
        Y = 50 + std::rand() % 50;
        const SLONG speed = std::rand() % (2 * level_number) + 5;
        DX = r == 5 ? -speed : speed;
        DY = std::rand() % (2 * level_number) + 3;
      }
      // EtherealCount counts the live Ethereals; Remove takes each one off again.
      ++space.EtherealCount;
      ++ethereals_spawned;
      break;
    }
    case kShip:
      SpriteNumber = 24;
      FrameAmount = 1;
      // The ship always starts at 120, 391, whatever position is passed.
      X = 120;
      Y = 391;
      break;
    case kExplosion:
      SpriteNumber = 11;
      FrameAmount = 12;
      PlayCreditSound(6, 80 + std::rand() % 40);
      break;
    case kEtherealShot:
      SpriteNumber = 65;
      FrameAmount = 1;
      DX = dx;
      DY = 8;
      PlaySound(4, pan, 100);
      break;
    case kPow:
      SpriteNumber = 130;
      FrameAmount = 5;
      DX = 0;
      DY = 6;
      PlaySound(9, pan, 120);
      ++number_of_pows;
      break;
    case kMothership:
      SpriteNumber = 88;
      FrameAmount = 11;
      ShootFlag = 0;
      FlightPath = 0;
      // Sideways speed 3 to 6 either way: a roll of -2 to 2 is rolled again.
      do XDirection = SBYTE(std::rand() % 13 - 6);
      while (XDirection >= -2 && XDirection <= 2);
      YDirection = 4;
      // Hits to bring it down: (1 + 0 + 1) * 18 = 36 at level 1 of the first round.
      Life = (level_number + clocked_game + 1) * 18;
      break;
    case kMothershipShot:
      SpriteNumber = 65;
      FrameAmount = 1;
      // Sideways drift from -level_number to +level_number.
      DX = std::rand() % (2 * level_number + 1) - level_number;
      DY = 8;
      PlaySound(18, pan, 100);
      break;
    case kBigExplosion:
      SpriteNumber = 11;
      FrameAmount = 8;
      PlayCreditSound(7, 80 + std::rand() % 40);
      break;
    case kSpreadShot:
      FrameAmount = 1;
      DX = dx;
      DY = dy;
      for (const Spread& s : kSpread)
        if (s.dx == dx && s.dy == dy) SpriteNumber = s.picture;
      if (dx == 0) PlaySound(2, pan, 100);
      break;
    default: return 1;
  }
  // The picture drawn is known from the start: a thing made in a record that this frame's update
  // has already passed is drawn before its first update, and would otherwise show picture 0.
  CurrentSpriteNumber = SpriteNumber + FrameNumber;
  Box();
  return 1;
}

SLONG SpaceThing::Remove() {
  // Keeps EtherealCount in step with the live Ethereals.
  if (Type == kEthereal) --space.EtherealCount;
  // Losing the ship clears the whole table but explosions, each removal counting down as above, so
  // the wave starts over; a cap of 10 or more is set to 20.
  if (Type == kShip) {
    space.Player[0].Thing = nullptr;
    for (SLONG i = 1; i < kSpaceThings; ++i) {
      SpaceThing& o = space.Thing[i];
      if (&o != this && o.Type && o.Type != kExplosion) o.Remove();
    }
    if (space.EtherealMaximumCount / 2 >= 5) space.EtherealMaximumCount = 20;
  }
  // The mothership's looping engine sample stops with it.
  if (Type == kMothership) QSoundStop(19, 0);
  // Type 0 frees the record for GetVacant.
  std::memset(this, 0, sizeof *this);
  return 1;
}

// A player shot's hit scores 20 whether or not it kills; a target already at Life 0 loses nothing
// more.
SLONG SpaceThing::ColideAndAffect() {
  SpaceThing* o = firstHit(*this, [](const SpaceThing& t) { return t.Type == kEthereal || t.Type == kMothership; });
  if (!o) return 0;
  AddScore(20);
  if (o->Type == kEthereal) {
    if (o->Life > 0 && --o->Life == 0) ++number_of_kills;
    // Hit Ethereals are drawn in one colour for a frame only after the first round; motherships
    // always are.
    if (clocked_game) o->MonoDrawFlag = 1;
    PlaySound(8, panOf(X), 150);
  } else {
    if (o->Life > 0) --o->Life;
    o->MonoDrawFlag = 1;
    PlaySound(8, panOf(X), 70);
  }
  return 1;
}

SLONG SpaceThing::ColideEthereal() {
  if (set_up_message) return 0;
  SpaceThing* o = firstHit(*this, [](const SpaceThing& t) { return t.Type == kEthereal; });
  if (!o) return 0;
  // An Ethereal already shot down this frame stays at 0: below it, it would never explode and
  // would fly on as a ghost that shots cannot touch.
  if (o->Life > 0) --o->Life;
  return 1;
}

SLONG SpaceThing::Colide() {
  return firstHit(*this, [](const SpaceThing&) { return true; }) ? 1 : 0;
}

SLONG SpaceThing::ColideShip() {
  if (set_up_message) return 0;
  return firstHit(*this, [](const SpaceThing& t) { return t.Type == kShip; }) ? 1 : 0;
}

SLONG SpaceThing::DoWhirlyEtherealClockwise(SLONG speed, SLONG divisor) {
  // A divisor of 0 turns nothing rather than divide by zero.
  const SLONG step = divisor ? speed / divisor : 0;
  // Each call moves DX and DY by speed / divisor (2 for 32 and 16) by quadrant, keeps both within
  // the speed and ends the path once it points straight down: from DY 1, DX 0 the next step gives
  // DY -1, DX -2.
  if (DY < 0 && DX >= 0) DY += step, DX += step;
  else if (DY >= 0 && DX > 0) DY += step, DX -= step;
  else if (DY > 0 && DX <= 0) DY -= step, DX -= step;
  else if (DY <= 0 && DX < 0) DY -= step, DX += step;
  DX = std::clamp(DX, -speed, speed);
  DY = std::clamp(DY, -speed, speed);
  if (DY > 0 && DX == 0) DoFlightPath = 0, FlightPathDone = 1;
  return 0;
}

SLONG SpaceThing::DoWhirlyEtherealAntiClockwise(SLONG speed, SLONG divisor) {
  // As the clockwise step: a divisor of 0 turns nothing.
  const SLONG step = divisor ? speed / divisor : 0;
  // The mirror of the clockwise step, with each sign turned round.
  if (DY < 0 && DX >= 0) DY -= step, DX -= step;
  else if (DY >= 0 && DX > 0) DY -= step, DX += step;
  else if (DY > 0 && DX <= 0) DY += step, DX += step;
  else if (DY <= 0 && DX < 0) DY += step, DX -= step;
  DX = std::clamp(DX, -speed, speed);
  DY = std::clamp(DY, -speed, speed);
  if (DY > 0 && DX == 0) DoFlightPath = 0, FlightPathDone = 1;
  return 0;
}

SLONG SpaceThing::Process() {
  switch (Type) {
    case kShot:
      X += DX;
      Y += DY;
      // A shot that leaves the screen or hits something is removed; a 0 answer from Process always
      // means the record was freed.
      if (offScreen(*this) || ColideAndAffect()) return Remove(), 0;
      break;
    case kEthereal: {
      // Life 0: it explodes, counts toward the cap, may drop a POW and is removed in the same
      // update.
      if (Life == 0) {
        space.GetVacant(kExplosion, X, Y, ID, 0, 0);
        ++space.EtherealKilled;
        // Neither divisor is 0 in play (the count is 1 from every set-up on, the chance 16 or more);
        // the guards keep an Ethereal shot down before any set-up from dividing by zero.
        if (space.EtherealMaximumCount && (space.EtherealKilled / space.EtherealMaximumCount) % 8 == 7)
          ++space.EtherealMaximumCount;
        // One chance in 36 - 2 * level_number + 3 * powerup_level: level 1 with no POWs collected
        // gives 1 in 34.
        const UBYTE chance = UBYTE(36 - 2 * level_number + 3 * powerup_level);
        if (chance && std::rand() % chance == 0) space.GetVacant(kPow, X, Y, 7, 0, 0);
        return Remove(), 0;
      }
      // While the ship is brought in, Ethereals hold still.
      if (initialise_player) break;
      // A whirling Ethereal starts its turn once it passes a random depth of 100 to 199, slowed
      // first to DY 1.
      if ((FlightPath == 1 || FlightPath == 2) && !FlightPathDone && !DoFlightPath && Y > 100 + std::rand() % 100)
        DoFlightPath = 1, DY = 1;
      if (DoFlightPath) {
        if (FlightPath == 1) DoWhirlyEtherealClockwise(32, 16);
        else DoWhirlyEtherealAntiClockwise(32, 16);
      } else {
        X += XDirection;
      }
      Y += DY;
      X += DX;
      if (Y < 0) {
        Y = 0;
        if (YDirection < 0) YDirection = SBYTE(-YDirection);
      }
      // Falling past the bottom removes it with no explosion and no kill.
      if (Y > 480) {
        FlightPath = DoFlightPath = FlightPathDone = 0;
        return Remove(), 0;
      }
      if (X < 0 || X > 639) X = X < 0 ? 0 : 639, XDirection = SBYTE(-XDirection);
      animate(*this);
      // Each Ethereal fires once, with one chance in five a frame once below y 20.
      if (ShootFlag == 0 && Y > 20 && std::rand() % 5 == 0) {
        space.GetVacant(kEtherealShot, X, Y, 4, 0, 0);
        ShootFlag = 1;
      }
      break;
    }
    case kShip: {
      bool fire = false;
      // Steering and firing only for player 1, and not while the ship is being brought in.
      if (PlayerNumber == 1 && !initialise_player) {
        const bool left = _lqKeyOn[203], right = _lqKeyOn[205], up = _lqKeyOn[200], down = _lqKeyOn[208];
        // Either of two keys fires; letting go makes the single shot available again.
        fire = _lqKeyOn[157] || _lqKeyOn[82];
        if (!fire) single_shot_available_flag = 1;
        // A held direction adds 8, clamped to 8 either way, so steering reaches full speed at
        // once; with no key held each speed falls by 1 a frame, 8 to 0 in eight frames.
        if (left) DX -= 8;
        if (right) DX += 8;
        if (up) DY -= 8;
        if (down) DY += 8;
        if (!left && !right && !up && !down) {
          DX -= DX > 0 ? 1 : DX < 0 ? -1 : 0;
          DY -= DY > 0 ? 1 : DY < 0 ? -1 : 0;
        }
        DX = std::clamp<SLONG>(DX, -8, 8);
        DY = std::clamp<SLONG>(DY, -8, 8);
        if (fire) {
          // With rapid fire a held key fires on every fourth frame (count 0) without being pressed
          // again.
          if (rapid_powerup) {
            single_shot_available_flag = rapid_shot_count == 0;
            if (++rapid_shot_count > 3) rapid_shot_count = 0;
          }
          if (single_shot_available_flag) {
            auto shoot = [&](SLONG x, SLONG y, SLONG dx) {
              if (SpaceThing* s = space.GetVacant(kShot, x, y, ID, dx, 0)) s->PlayerNumber = PlayerNumber;
            };
            // Double fire makes two straight shots in place of the single centre one; the Y and
            // side powerups add angled and level pairs.
            if (double_powerup) shoot(X - 17, Y1 + 40, 0), shoot(X + 13, Y1 + 40, 0);
            if (y_powerup) shoot(X - 17, Y1 + 40, -4), shoot(X + 13, Y1 + 40, 4);
            if (side_powerup) shoot(X - 17, Y1 + 50, -10), shoot(X + 13, Y1 + 50, 10);
            if (!double_powerup) shoot(X - 3, Y1, 0);
            single_shot_available_flag = 0;
          }
        } else {
          rapid_shot_count = 0;
        }
      }
      // A move that would take the box past an edge is dropped for that frame.
      if (X2 + DX >= 640 || X1 + DX < 0) DX = 0;
      if (Y2 + DY >= 480 || Y1 + DY < 0) DY = 0;
      X += DX;
      Y += DY;
      // An Ethereal touching the ship loses a hit either way, and costs 20 fuel unless the ship is
      // invincible; fuel landing on exactly 0 makes no small explosion.
      if (ColideEthereal() && !invincible_count && !invulnerable_powerup) {
        fuel_level -= 20;
        if (fuel_level != 0) {
          space.GetVacant(kExplosion, X, Y, ID, 0, 0);
          PlayCreditSound(8, 100);
        }
      }
      // ship_dead comes from GameObject::Process when fuel ran out; the 30-frame ship_dead_count
      // holds back the specialist's walk.
      if (ship_dead) {
        space.GetVacant(kBigExplosion, X, Y, ID, 0, 0);
        PlayCreditSound(8, 100);
        ship_dead_count = 30;
        ship_dead = 0;
        return Remove(), 0;
      }
      break;
    }
    case kExplosion:
    case kBigExplosion:
      // Explosions play their frames once, then go.
      if (++FrameNumber >= FrameAmount) return Remove(), 0;
      break;
    case kEtherealShot:
    case kMothershipShot:
    case kSpreadShot: {
      X += DX;
      Y += DY;
      // A shot that has left the screen is gone before the hit test: it can no longer hit.
      if (offScreen(*this)) return Remove(), 0;
      // A hit costs 20 fuel for a spread shot, 10 for the others, unless invincible; with
      // invulnerability the shot is turned back as a player shot that can hit Ethereals and
      // motherships.
      if (ColideShip()) {
        if (!invincible_count && !invulnerable_powerup) {
          space.GetVacant(kExplosion, X, Y, ID, 0, 0);
          fuel_level -= Type == kSpreadShot ? 20 : 10;
        }
        if (invulnerable_powerup) {
          DX = -DX;
          DY = -DY;
          Type = kShot;
          PlaySound(20 + std::rand() % 3, panOf(X), 100);
        } else {
          return Remove(), 0;
        }
      }
      break;
    }
    case kPow: {
      X += DX;
      Y += DY;
      // The POW's frame number runs 0 to 5 and wraps.
      if (++FrameNumber > 5) FrameNumber = 0;
      // A POW that has left the screen is gone before the pick-up test.
      if (offScreen(*this)) return Remove(), 0;
      if (ColideShip()) {
        PlaySound(10, panOf(X), 100);
        // Each POW raises powerup_level, which box_position follows; the sixth also fills the
        // shield to 100, and each one beyond pays 2000 points with a blinking message.
        ++powerup_level;
        if (powerup_level == 6) shield_level = 100;
        if (powerup_level > 6) {
          powerup_level = 6;
          AddScore(2000);
          std::snprintf(message, sizeof message, "2000 POINTS");
          powerup_message = 100;
        }
        box_position = powerup_level;
        ++number_of_pickups;
        return Remove(), 0;
      }
      break;
    }
    case kMothership: {
      // The engine loop is asked for again on every update, dying or not.
      QSoundPlay(19, 0, 127, panOf(X), 100, 1, 2);
      // Dying: a big explosion within 40 pixels every third frame; after ten it drops a POW and is
      // removed, and the level ends once the last mothership is gone.
      if (Life == 0) {
        if (delay_count == 0) {
          space.GetVacant(kBigExplosion, X + std::rand() % 80 - 40, Y + std::rand() % 80 - 40, ID, 0, 0);
          PlayCreditSound(7, 100);
          ++ExplosionCount;
        }
        if (++delay_count > 2) delay_count = 0;
        if (ExplosionCount > 9) {
          ExplosionCount = 0;
          space.GetVacant(kPow, X, Y, 7, 0, 0);
          Remove();
          if (--mothership_count < 1) mothership_active_flag = 0, level_complete_flag = 1;
          return 0;
        }
        break;
      }
      // Under 20 hits left it shows the hurt picture 103 on about one frame in 25.
      if (Life < 20 && std::rand() % 25 == 0) DyingFlag = 1;
      if (initialise_player) break;
      if (DyingFlag) {
        SpriteNumber = 103, FrameAmount = 1, FrameNumber = 0;
        PlaySound(14, panOf(X), 100);
        DyingFlag = 0;
      } else {
        SpriteNumber = 88, FrameAmount = 11;
      }
      // Under 10 it shakes by up to 2 pixels each way.
      if (Life < 10) X += std::rand() % 5 - 2, Y += std::rand() % 5 - 2;
      Y += YDirection;
      X += XDirection;
      // Held to x 40..600 and y 20..250, turning back at those lines.
      if (X < 40 || X > 600) X = std::clamp<SLONG>(X, 40, 600), XDirection = SBYTE(-XDirection);
      if (Y < 20 || Y > 250) Y = std::clamp<SLONG>(Y, 20, 250), YDirection = SBYTE(-YDirection);
      animate(*this);
      // Between volleys FlightPath counts frames; past 220 - 20 * level_number (200 at level 1) it
      // slows one step a frame per axis, keeping its fastest speed in the Old directions, and
      // starts a 100-frame volley once stopped.
      if (ShootFlag == 0) {
        if (++FlightPath > 220 - 20 * level_number) {
          if (XDirection < 0 && X < 590) OldXDirection = std::min(OldXDirection, XDirection), stepToward0(XDirection);
          else if (XDirection > 0 && X > 50) OldXDirection = std::max(OldXDirection, XDirection), stepToward0(XDirection);
          if (YDirection < 0 && Y > 150) OldYDirection = std::min(OldYDirection, YDirection), stepToward0(YDirection);
          else if (YDirection > 0 && Y > 50) OldYDirection = std::max(OldYDirection, YDirection), stepToward0(YDirection);
          if (XDirection == 0 && YDirection == 0) ShootFlag = 100, FlightPath = 0;
        }
      } else {
        // Up to level 5 a single shot every third frame, later all eight spread shots every
        // eighth; the volley ends below 3 * level_number and the saved course returns.
        if (level_number <= 5) {
          if (ShootFlag % 3 == 0) space.GetVacant(kMothershipShot, X + 8, Y + 52, 5, 0, 0);
        } else if (ShootFlag % 8 == 0) {
          for (const Spread& s : kSpread) space.GetVacant(kSpreadShot, X + 2, Y + 22, 17, s.dx, s.dy);
        }
        if (--ShootFlag < 3 * level_number) {
          XDirection = OldXDirection;
          YDirection = OldYDirection;
          OldXDirection = OldYDirection = 0;
          ShootFlag = 0;
        }
      }
      // Ramming costs the mothership 5 hits and the ship 10 fuel, unless the ship is invincible.
      if (ColideShip() && !invincible_count && !invulnerable_powerup) {
        space.GetVacant(kExplosion, X, Y, ID, 0, 0);
        // Five off, but never below 0: below it the mothership would never start dying, shots
        // could not bring it back to 0, and the level would never end.
        Life = std::max<SLONG>(Life - 5, 0);
        fuel_level -= 10;
      }
      break;
    }
    default: break;
  }
  // A removed thing skips the box update.
  if (!Type) return 0;
  CurrentSpriteNumber = SpriteNumber + FrameNumber;
  Box();
  return 1;
}

SLONG SpaceThing::Draw() {
  // While the ship is brought in only explosions show, each drawn with random DrawFlags 0 to 3.
  if (initialise_player) {
    if (Type != kExplosion) return 1;
    _lqDisplay.DrawFlags = UWORD(std::rand() % 4);
    DrawMySpriteHR(SWORD(X1), SWORD(Y1), SpacePicture(CurrentSpriteNumber));
    _lqDisplay.DrawFlags = 0;
    return 1;
  }
  // The one-colour hit flash lasts a single frame.
  if ((Type == kEthereal || Type == kMothership) && MonoDrawFlag) {
    DrawMyColorSpriteHR(SWORD(X1), SWORD(Y1), SpacePicture(CurrentSpriteNumber), 223);
    MonoDrawFlag = 0;
    return 1;
  }
  if (Type == kShip) {
    // Invincibility is counted down here, in drawing, and shows the ship on every other frame.
    if (invincible_count && !pause_mode_flag) {
      if (--invincible_count & 1) DrawMySpriteHR(SWORD(X1), SWORD(Y1), SpacePicture(CurrentSpriteNumber));
      return 1;
    }
    // Invulnerability also counts down here, with its loop sound, warnings at 200 and 100 frames
    // left and an end sound at 0; the ship cycles pictures 157 to 159.
    if (invulnerable_powerup && !pause_mode_flag) {
      QSoundPlay(23, 0, 127, 64, 100, 1, 2);
      --invulnerable_powerup;
      if (invulnerable_powerup == 200 || invulnerable_powerup == 100) PlayCreditSound(30, 100);
      if (invulnerable_powerup == 0) PlayCreditSound(31, 100);
      DrawMySpriteHR(SWORD(X1), SWORD(Y1), SpacePicture(157 + inv_ship_count));
      if (++inv_ship_count > 2) inv_ship_count = 0;
      return 1;
    }
    // Without invulnerability its loop sound is stopped on each frame the ship is drawn.
    QSoundStop(23, 0);
  }
  DrawMySpriteHR(SWORD(X1), SWORD(Y1), SpacePicture(CurrentSpriteNumber));
  return 1;
}

// ---- Frame rules -------------------------------------------------------------------------

SLONG GameObject::Process() {
  // A mothership comes after more than (level_number + clocked_game) * 10 + 30 Ethereals, 40 at
  // level 1 of the first round, and two from level 6; the spawn count moves to number_of_ethereals
  // for the tally.
  if (ethereals_spawned > ULONG((level_number + clocked_game) * 10 + 30)) {
    mothership_active_flag = 1;
    number_of_ethereals = ethereals_spawned;
    ethereals_spawned = 0;
    play_shield_low_count = 0;
    space.GetVacant(kMothership, std::rand() % 640, 0, 9, 0, 0);
    mothership_count = 1;
    if (level_number > 5) {
      space.GetVacant(kMothership, std::rand() % 640, 0, 9, 0, 0);
      mothership_count = 2;
    }
  }
  if (fuel_level < 25 && ++play_shield_low_count % 100 == 0) PlayCreditSound(32, 100);
  // Fuel gone: a life and every powerup but the shield are lost, fuel refills, and ship_dead makes
  // the ship explode on its next update.
  if (fuel_level < 1) {
    --space.Player[0].Lifes;
    double_powerup = rapid_powerup = y_powerup = side_powerup = 0;
    invulnerable_powerup = 0;
    rapid_shot_count = 0;
    ship_dead = 1;
    fuel_level = 80;
  } else if (fuel_level < 80 && shield_level != 0) {
    // The shield fills missing fuel from its own store: fuel 60 with shield 30 becomes 80 and
    // leaves 10; with shield 15 it becomes 75 and the shield is gone.
    const SLONG missing = 80 - fuel_level;
    if (shield_level < missing) {
      fuel_level += shield_level;
      shield_level = 0;
      PlayCreditSound(29, 100);
    } else {
      fuel_level = 80;
      shield_level -= missing;
    }
  }
  if (ship_dead_count) --ship_dead_count;
  if (get_extra_life) {
    std::snprintf(message, sizeof message, "EXTRA LIFE!");
    set_up_message = 0;
    powerup_message = 100;
    PlayCreditSound(15, 100);
    get_extra_life = 0;
  }
  Control.Process();
  // Pause and GAME OVER freeze the world; Control.Process runs on every frame regardless.
  if (!pause_mode_flag && !game_over_count) space.Process();
  // 0 once GAME OVER has run out, which ends the shooter.
  return ActiveFlag;
}

SLONG DrawStats() {
  static SLONG stage = 0, counts[4], hold = 0;
  SetTextClipWindowAndRefresh(150, 150, 350, 300);
  const SLONG percent[4] = {
      number_of_shots ? SLONG(number_of_kills * 100 / number_of_shots) : 0,
      number_of_ethereals ? SLONG(number_of_kills * 100 / number_of_ethereals) : 0,
      fuel_level * 100 / 80,
      number_of_pows ? SLONG(number_of_pickups * 100 / number_of_pows) : 0,
  };
  static const CBYTE* const formats[4] = {"%03d%% SHOT ACCURACY: %03d points", "%03d%% KILL BONUS: %03d points",
                                          "%03d%% SHIELD BONUS: %03d points", "%03d%% POWS COLLECTED: %03d points"};
  static const SLONG points[4] = {15, 10, 10, 10};
  bool justDone = false;
  if (stage < 4) {
    SLONG& c = counts[stage];
    if (c < percent[stage]) {
      // A tick on every other step.
      if (c % 6 == 0) PlayCreditSound(16, 100);
      c += 3;
      space.Player[0].Score += points[stage];
      if (space.Player[0].Score > high_score) high_score = space.Player[0].Score;
    } else {
      c = percent[stage];
      PlayCreditSound(17, 100);
      // The frame the last line completes still answers 0 and does not start the hold.
      justDone = ++stage == 4;
    }
  }
  _lqDisplay.DrawFlags = Lq_DRAW_TEXT_CENTRE;
  LqTextSetJustifyWindow(0, 0, 640);
  // The lines reached so far, centred across the screen 30 pixels apart; the one counting shows
  // its running value.
  for (SLONG k = 0; k <= std::min<SLONG>(stage, 3); ++k) {
    CBYTE line[64];
    std::snprintf(line, sizeof line, formats[k], counts[k], counts[k] * 5);
    QLqTextDraw(0, 210 + 30 * k, line);
  }
  _lqDisplay.DrawFlags = 0;
  if (stage < 4 || justDone) return 0;
  // The lines stay 50 frames, then the tally ends.
  if (hold++ == 0) PlayCreditSound(17, 100);
  if (hold <= 50) return 0;
  hold = 0;
  stage = 0;
  std::fill(std::begin(counts), std::end(counts), 0);
  return 1;
}

SLONG GameObject::Draw() {
  // No frame is drawn while the screen cannot be locked; the frame's timing starts after the lock.
  if (LqScreenLock() != 1) return 0;
  OldTime = HundredthsClock();
  space.Draw();
  messageWindow();
  if (pause_mode_flag && !stats_flag) text(300, 240, "PAUSED");
  if (game_over_count > 0) {
    set_up_message = 0;
    text(300, 240, "GAME OVER");
    // When its count runs out the shooter ends and credit_sequence_flag is cleared.
    if (--game_over_count < 1) ActiveFlag = 0, credit_sequence_flag = 0;
  }
  // After a death's 30 frames the specialist walks to the rocket; the text says LEVEL n until xpos
  // reaches 120, then GET READY, with its sound while xpos is 120 to 122.
  if (initialise_player && ship_dead_count == 0) {
    DrawMoveSpecialistToRocket();
    messageWindow();
    CBYTE line[16];
    if (xpos < 120) {
      std::snprintf(line, sizeof line, "LEVEL %01d", level_number);
      text(300, 240, line);
    } else {
      text(300, 240, "GET READY");
      if (xpos <= 122) PlayCreditSound(35, 100);
    }
  }
  if (level_complete_flag) {
    // The tally runs while level_complete_flag holds; its 1 clears the counts and starts the next
    // level, with level 1 of the next round after level 10.
    if (DrawStats()) {
      number_of_kills = number_of_shots = number_of_pows = number_of_pickups = number_of_ethereals =
          ethereals_spawned = 0;
      stats_flag = 0;
      if (++level_number > 10) level_number = 1, ++clocked_game;
      std::snprintf(message, sizeof message, "LEVEL %01d", level_number);
      get_ready_flag = 1;
      // The LEVEL message shows 80 frames; Space::Draw reaches get_ready_flag only after it,
      // giving GET READY its 50.
      set_up_message = 80;
      level_complete_flag = 0;
    } else {
      stats_flag = 1;
    }
  }
  LqScreenUnlock();
  RefreshToVRAM();
  NewTime = HundredthsClock();
  LimitGameSpeed(1);
  return 1;
}

// Puts every shooter value back to its start, including what SpaceNewGame keeps: the table, the
// powerups, the high score and the private counters.
void SpaceResetState() {
  std::memset(space.Thing, 0, sizeof space.Thing);
  space.Player[0] = {};
  space.TqSprite = {};
  space.Font[0] = space.Font[1] = {};
  space.EtherealCount = space.EtherealMaximumCount = space.EtherealRebirthCount = space.EtherealKilled = 0;
  space.EtherealX = 0;
  SpaceNewGame();
  double_powerup = y_powerup = side_powerup = 0;
  invulnerable_powerup = 0;
  shield_level = 0;
  high_score = 0;
  invincible_count = 0;
  mothership_count = 0;
  powerup_message = 0;
  message[0] = 0;
  play_shield_low_count = 0;
  OldXDirection = OldYDirection = 0;
  delay_count = inv_ship_count = 0;
  flash_box = 0;
  flash_direction = 1;
}

// The credits sequence. Every frame applies the rules whose frame windows hold credit_count, in a
// fixed order: restore, standing specialists, the rocket, the scripted scenes, ships, shots,
// explosions, then the copy of the marked cells to the screen.
#include "QUINTARO/credits.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "LIBRARY7/DOS/lqpalette.h"
#include "LIBRARY7/DOS/lqscreen.h"
#include "LIBRARY7/DOS/lqtime.h"
#include "LIBRARY7/GENERAL/lqdisplay.h"
#include "LIBRARY7/GENERAL/lqtext.h"
#include "QUINTARO/game.h"
#include "QUINTARO/qlibrary.h"
#include "QUINTARO/qsound.h"
#include "QUINTARO/space.h"
#include "QUINTARO/zone.h"
#include "kal/smemory.h"

// Ship slots. The battle loops move only slots 0 to 5, but every slot that exists is drawn each
// frame. resetScript puts slot 0 at (100, -100), and the early scenes steer it by hand.
spaceship spaceship_matrix[20];
// Each live shot rises 12 pixels a frame and is dropped once its y goes below 0. Slot k is tied to
// explosion slot k whenever explode takes it.
shot shot_matrix[20];
// A small explosion plays frames 0 to 11 and a big one frames 0 to 8, both drawn 10 pixels up and
// left of their point. Then the slot is freed.
explosion explosion_matrix[20], big_explosion_matrix[10];
// Three star layers that fall 5, 10 and 20 pixels a frame. Each star goes back to y 0 once it
// passes 479.
star star_matrix1[20], star_matrix2[10], star_matrix3[10];

// rocket_pitch is the engine note given to PlayCreditSound(11, …) every frame. During a landing it
// falls by 7 a frame and never goes below 0.
SLONG rocket_X, rocket_Y, rocket_pitch, scientist_Y, mothership_X, MothershipY;
// frame_count picks each ship's picture (frame_count + 1). It counts 0 to 9, then is set to 8 with
// an increment of 255, which as a UBYTE counts down. Going down from 0 wraps to 255, which is
// above 9, so it jumps back to 8. After the first pass the frames therefore run 8, 7, …, 0, 8, …
UBYTE mothership_frame_count, hit_mothership_flag, dying_mothership_flag, frame_count, frame_increment;
// While ethereal_around_flag is set, each look flag has a 1 in 20 chance per frame of being set to
// 40. A nonzero look flag counts down by one a frame and draws that figure's looking-up picture.
UBYTE ethereal_around_flag, farmer_lookup_flag, scientist_lookup_flag, shepherd_lookup_flag;
UBYTE archie_X;
// specialist_delay lets walkingSpecialist step on every third call. TextY is the top line of the
// scrolling page: it starts at 480 and moves by ScrollSpeed on each DrawScrollText call.
SLONG specialist_frame, specialist_delay, TextY;
// Cleared by the script on the frame before a page begins, so the next DrawCreditText call resets
// its wipe box. The call then sets it to 1 so later frames keep growing the same box.
UBYTE end_wipe_flag;
// State of the walk to the rocket. CreditsResetState puts back these same starting values.
SLONG xpos = 60, specialist_start_frame = 29, walk_frame;
// Written by trace on every DrawCreditText or DrawScrollText call.
PageTrace lastPage;

namespace {

// Starting star positions, copied into the layers at start-up and by CreditsResetState.
constexpr star kStars1[20] = {{2, 300},   {29, 200},  {48, 270},  {135, 410}, {180, 330}, {210, 120}, {238, 0},
                              {270, 150}, {279, 210}, {310, 460}, {340, 100}, {352, 190}, {390, 260}, {400, 20},
                              {475, 380}, {488, 200}, {511, 310}, {526, 340}, {553, 180}, {636, 40}};
constexpr star kStars2[10] = {{7, 201},   {127, 319}, {192, 198}, {252, 82},  {325, 10},
                              {440, 280}, {500, 432}, {569, 274}, {590, 193}, {610, 0}};
constexpr star kStars3[10] = {{16, 17},   {93, 272},  {174, 364}, {218, 87},  {370, 261},
                              {413, 13},  {427, 434}, {540, 382}, {581, 129}, {618, 291}};

// The wipe box. BoxX and BoxY are the moving edge for wipes 1 to 4; wipe 5 also uses BoxX2 and
// BoxY2 and grows from the centre.
SLONG BoxX, BoxY, BoxX2, BoxY2;

// Draws space picture n with its top left at (x, y), with both coordinates narrowed to SWORD.
void picture(SLONG n, SLONG x, SLONG y) { DrawMySpriteHR(SWORD(x), SWORD(y), SpacePicture(n)); }

template <class T>
void atMost(T& v, SLONG limit) {
  if (v > limit) v = T(limit);
}
template <class T>
void atLeast(T& v, SLONG limit) {
  if (v < limit) v = T(limit);
}

// Overwrites whatever was in shot slot k, so refiring a slot cancels a shot that is still rising.
void fireAt(SLONG k, SLONG x, SLONG y) {
  shot_matrix[k] = {x, y, 1};
  PlayCreditSound(1, 100);
}
// Shots from the rocket leave 10 pixels right of rocket_X, at its current y.
void fire(SLONG k) { fireAt(k, rocket_X + 10, rocket_Y); }

// Ship k explodes where it is, taking shot j with it.
void explode(SLONG k, SLONG j, bool sound = true) {
  // The shot index is reused as the explosion slot, so explosion j replaces any explosion still
  // playing in that slot.
  shot_matrix[j].exists = 0;
  explosion_matrix[j] = {spaceship_matrix[k].x, spaceship_matrix[k].y, 0, 1};
  spaceship_matrix[k].exists = 0;
  if (sound) PlayCreditSound(7, 100);
}

// Puts ship k in use at (x, y) with its speed. Its frame counter goes on from where the ship left
// it (the scenes that want it from 0 say so), so a ship that comes back after an earlier scene
// changes its speed sooner in a scene that counts its frames.
void launch(SLONG k, SLONG x, SLONG y, SLONG dx, SLONG dy) {
  spaceship& s = spaceship_matrix[k];
  s.x = x;
  s.y = y;
  s.dx = dx;
  s.dy = dy;
  s.exists = 1;
}

// Inclusive at both ends: in(f, 1311, 1539) holds for 1311 and for 1539.
bool in(ULONG f, ULONG a, ULONG b) { return f >= a && f <= b; }

// Fires shot k at the k-th of the given frames; a hit at the k-th of hits takes the shot.
template <size_t N>
void fireAtFrames(ULONG f, const ULONG (&frames)[N]) {
  for (size_t k = 0; k < N; ++k)
    if (f == frames[k]) fire(SLONG(k));
}

// Puts every scripted value back to its frame-0 state. It also clears the walk-to-rocket counters
// shared with DrawMoveSpecialistToRocket. Ship 0 starts 100 pixels above the top, ready for the
// first scene's hand-steered moves.
void resetScript() {
  rocket_X = 120;
  rocket_Y = 0;
  rocket_pitch = 700;
  scientist_Y = 445;
  mothership_X = 100;
  MothershipY = 500;
  mothership_frame_count = 0;
  hit_mothership_flag = dying_mothership_flag = 0;
  frame_count = 0;
  frame_increment = 1;
  ethereal_around_flag = 0;
  farmer_lookup_flag = scientist_lookup_flag = shepherd_lookup_flag = 0;
  specialist_frame = 0;
  TextY = 480;
  wait_frames = 0;
  initialise_player = 0;
  animate_specialist = 1;
  spaceship_matrix[0].x = 100;
  spaceship_matrix[0].y = -100;
  spaceship_matrix[0].exists = 1;
}

// Justify 0 or any value above 3 adds no flag. The draw functions set DrawFlags back to 0 after
// drawing, so flags from one page never carry into the next.
void setJustify(UBYTE Justify) {
  static const UWORD flags[4] = {0, Lq_DRAW_TEXT_CENTRE, Lq_DRAW_TEXT_LEFT, Lq_DRAW_TEXT_RIGHT};
  if (Justify >= 1 && Justify <= 3) _lqDisplay.DrawFlags |= flags[Justify];
}

// Taken after the clip call of the same frame, so the recorded window is the box used for this
// frame's strings.
void trace(UBYTE wipe, UBYTE first, UBYTE count, UBYTE justify) {
  lastPage = {credit_count,
              wipe,
              first,
              count,
              justify,
              _lqTextClipWindow.x,
              _lqTextClipWindow.y,
              SLONG(_lqTextClipWindow.width),
              SLONG(_lqTextClipWindow.height)};
}

// Called only for frames 1280 to 2849. Each numbered scene acts on its own frame window, and all
// of them read the same ship slots.
void spaceBattle(ULONG f) {
  // 1 and 2: five ships come in from the left and are shot down.
  if (f == 1320) ethereal_around_flag = 1;
  // Ships 0 to 4 enter at frames 1320, 1330, …, 1360. Their count is not reset here, unlike in the
  // later scenes.
  for (SLONG k = 0; k < 5; ++k)
    if (f == 1320 + 10 * ULONG(k)) launch(k, 0, 0, 8, 6);
  if (in(f, 1311, 1539)) {
    for (SLONG k = 0; k < 6; ++k) {
      spaceship& s = spaceship_matrix[k];
      if (!s.exists) continue;
      s.x += s.dx;
      s.y += s.dy;
      // Every tenth frame dy falls by 2, bending the path upward. A ship launched with dy 6 goes
      // 6, 4, 2, 0, −2, …
      if (++s.count > 9) s.dy -= 2, s.count = 0;
      // Past x 550 a ship stops moving sideways and drops at 6. Each such ship also nudges the
      // rocket down one pixel a frame, no lower than 371.
      if (s.x > 550) {
        s.dx = 0;
        s.dy = 6;
        ++rocket_Y;
        atMost(rocket_Y, 371);
      }
    }
    rocket_X += 4;
    atMost(rocket_X, 560);
    fireAtFrames(f, {1415, 1420, 1425, 1430, 1435});
    // Shot 0, fired at 1415, is taken here. Clearing end_wipe_flag makes the page that starts at
    // 1426 open with a fresh wipe from the right.
    if (f == 1420) explode(0, 0), end_wipe_flag = 0;
    if (f == 1425) explode(1, 1);
    if (f == 1432) explode(2, 2);
    if (f == 1441) explode(3, 3);
    if (f == 1452) explode(4, 4);
    if (f >= 1426) DrawCreditText(2, 12, 58, 12, 3);
  }
  // 3 and 4: four from the right.
  for (SLONG k = 0; k < 4; ++k)
    if (f == 1560 + 10 * ULONG(k)) launch(k, 640, 0, -8, 6), spaceship_matrix[k].count = 0;
  if (in(f, 1561, 1789)) {
    for (SLONG k = 0; k < 6; ++k) {
      spaceship& s = spaceship_matrix[k];
      if (!s.exists) continue;
      s.x += s.dx;
      s.y += s.dy;
      if (++s.count > 9) s.dy -= 2, s.count = 0;
      if (s.x < 50) s.dx = 0, s.dy = 6;
    }
    // The rocket rises one pixel a frame until 1629, then sinks back toward 371.
    rocket_Y += f >= 1630 ? 1 : -1;
    atMost(rocket_Y, 371);
    rocket_X -= 8;
    atLeast(rocket_X, 50);
    if (f == 1665) end_wipe_flag = 0;
    fireAtFrames(f, {1665, 1670, 1675, 1680, 1685});
    if (f == 1675) explode(0, 0);
    if (f == 1680) explode(1, 1);
    if (f == 1687) explode(2, 2);
    if (f == 1696) explode(3, 3);
    if (f >= 1671) {
      DrawCreditText(1, 12, 93, 12, 2);
      // Together with the −8 above, the rocket moves left by 4 a frame from 1671. Near the edge,
      // 50 − 8 = 42 is raised to 50, then +4 gives 54, so it settles at x 54.
      rocket_X += 4;
      atMost(rocket_X, 300);
    }
  }
  // 5: the rocket weaves.
  if (in(f, 1821, 1869)) --rocket_Y, rocket_X = std::min<SLONG>(rocket_X + 8, 450);
  if (in(f, 1871, 1919)) rocket_X -= 8, rocket_Y = std::min<SLONG>(rocket_Y + 1, 371);
  if (in(f, 1920, 1979)) rocket_X = std::min<SLONG>(rocket_X + 8, 400);
  if (in(f, 2001, 2099)) rocket_X = std::max<SLONG>(rocket_X - 4, 300);
  // 6 and 7: ships from both sides in turn.
  if (f == 1820) launch(0, 0, 0, 8, 6);
  if (f == 1860) launch(1, 640, 0, -8, 6);
  if (f == 1920) launch(2, 0, 0, 8, 6);
  if (f == 1960) launch(3, 640, 0, -8, 6);
  if (f == 2000) launch(4, 0, 0, 8, 6), launch(5, 640, 0, -8, 6);
  // In this scene ships keep falling at dy 6 and only their sideways speed stops, at x 50 or 550.
  if (in(f, 1821, 2129)) {
    for (SLONG k = 0; k < 6; ++k) {
      spaceship& s = spaceship_matrix[k];
      if (!s.exists) continue;
      s.x += s.dx;
      s.y += s.dy;
      ++s.count;
      if (s.dx < 0 && s.x < 50) s.x = 50, s.dx = 0;
      if (s.dx > 0 && s.x > 550) s.x = 550, s.dx = 0;
    }
    fireAtFrames(f, {1845, 1870, 1950, 1980, 2030});
    if (f == 1850) explode(0, 0);
    if (f == 1885) explode(1, 1);
    if (f == 1960) explode(2, 2), end_wipe_flag = 0;
    if (f == 1990) explode(3, 3);
    // Ship 4 explodes silently and ship 5 plays the sound, so the pair gives one bang.
    if (f == 2040) explode(4, 4, false), explode(5, 5);
    if (f >= 2041) DrawCreditText(5, 12, 70, 12, 1);
    if (f >= 2101) rocket_X = std::max<SLONG>(rocket_X - 8, 50);
  }
  // 8 and 9: pairs from the top that spread apart.
  for (SLONG p = 0; p < 3; ++p)
    if (f == 2155 + 30 * ULONG(p)) {
      // Ships 2p and 2p+1 start just above the top at x 340 and 300 and drift apart. The three
      // pairs enter at 2155, 2185 and 2215.
      launch(2 * p, 340, -40, 1, 3);
      launch(2 * p + 1, 300, -40, -1, 3);
      if (p == 0) end_wipe_flag = 0;
    }
  if (in(f, 2151, 2349)) {
    for (SLONG k = 0; k < 6; ++k) {
      spaceship& s = spaceship_matrix[k];
      if (!s.exists) continue;
      s.x += s.dx;
      s.y += s.dy;
      // When the count reaches exactly 61, the sideways speed grows by one away from the middle
      // and the count restarts. A ship at dx 0 never starts moving sideways.
      if (++s.count == 61 && s.dx != 0) s.dx += s.dx > 0 ? 1 : -1, s.count = 0;
    }
    if (f >= 2221) rocket_X = std::min<SLONG>(rocket_X + 12, 570);
    fireAtFrames(f, {2225, 2229, 2233, 2237, 2241, 2245, 2249, 2253, 2257, 2261});
    const ULONG hits[6] = {2240, 2245, 2250, 2255, 2260, 2265};
    // Hit j takes shot j and ship ships[j]: at frame 2240, shot 0 (fired at 2225) destroys ship 1.
    const SLONG ships[6] = {1, 3, 5, 4, 2, 0};
    for (SLONG j = 0; j < 6; ++j)
      if (f == hits[j]) explode(ships[j], j);
    if (f >= 2241) DrawCreditText(1, 18, 82, 11, 1);
  }
  // 10 to 12: six ships that swing down to the middle.
  if (in(f, 2411, 2499)) rocket_X = std::max<SLONG>(rocket_X - 4, 320);
  for (SLONG k = 0; k < 6; ++k)
    if (f == 2410 + 10 * ULONG(k)) launch(k, (k & 1) ? 640 : 0, 0, (k & 1) ? -7 : 7, 0), spaceship_matrix[k].count = 0;
  if (in(f, 2411, 2699)) {
    for (SLONG k = 0; k < 6; ++k) {
      spaceship& s = spaceship_matrix[k];
      if (!s.exists) continue;
      s.x += s.dx;
      s.y += s.dy;
      // After 40 frames each ship falls one pixel a frame faster, up to 8, and its sideways speed
      // shrinks by one toward 0. Any ship still moving sideways is stopped at x 300 below.
      if (++s.count > 40) {
        s.dy = std::min<SLONG>(s.dy + 1, 8);
        if (s.dx) s.dx += s.dx > 0 ? -1 : 1;
      }
      if (s.dx < 0 && s.x < 300) s.x = 300, s.dx = 0;
      if (s.dx > 0 && s.x > 300) s.x = 300, s.dx = 0;
    }
    if (f == 2470) end_wipe_flag = 0;
    fireAtFrames(f, {2470, 2480, 2490, 2500, 2505, 2510});
    const ULONG hits[5] = {2485, 2495, 2505, 2515, 2520};
    for (SLONG j = 0; j < 5; ++j)
      if (f == hits[j]) explode(j, j);
    // Ship 5 takes shot 5 without a sound, straight after ship 4's bang at 2520.
    if (f == 2525) explode(5, 5, false);
    if (in(f, 2501, 2649)) {
      DrawCreditText(3, 10, 105, 11, 1);
      // Cleared on every frame of the page, so the standing figures stop looking up.
      ethereal_around_flag = 0;
    }
  }
  // 13: the rocket goes down to land.
  if (f >= 2751) {
    rocket_Y = std::min<SLONG>(rocket_Y + 2, 500);
    rocket_X = std::max<SLONG>(rocket_X - 2, 120);
  }
}

// A salvo: shot k fired at fires[k], taken at hits[k] with the mothership flashing.
void salvo(ULONG f, const ULONG (&fires)[6], const ULONG* hits, SLONG hitCount) {
  for (SLONG k = 0; k < 6; ++k)
    if (f == fires[k]) fire(k);
  for (SLONG k = 0; k < hitCount; ++k)
    if (f == hits[k]) shot_matrix[k].exists = 0, hit_mothership_flag = 1;
}

// Drawing comes first and uses flags set by the previous frame. The dying picture outranks a hit
// flash, and each flag is cleared once it has been shown.
void mothershipBattle(ULONG f) {
  if (dying_mothership_flag == 1) {
    picture(103, mothership_X, MothershipY);
    PlayCreditSound(14, 100);
    dying_mothership_flag = 0;
  } else if (hit_mothership_flag == 1) {
    DrawMyColorSpriteHR(SWORD(mothership_X), SWORD(MothershipY), SpacePicture(88 + mothership_frame_count), 223);
    PlayCreditSound(8, 100);
    hit_mothership_flag = 0;
  } else {
    picture(88 + mothership_frame_count, mothership_X, MothershipY);
  }
  // The mothership's animation cycles through 11 pictures, 88 to 98.
  if (++mothership_frame_count > 10) mothership_frame_count = 0;

  if (f < 3650) --rocket_Y, rocket_X += 2, mothership_X -= 2;
  const ULONG hits1[6] = {3585, 3590, 3595, 3600, 3605, 3610};
  // Each shot of the first salvo is taken 15 frames after it is fired: shot 0 leaves at 3570 and
  // is taken at 3585.
  salvo(f, {3570, 3575, 3580, 3585, 3590, 3595}, hits1, 6);
  if (in(f, 3611, 3639)) {
    rocket_Y += f <= 3619 ? -2 : 2;
    mothership_X += 2;
    MothershipY += 3;
  } else if (in(f, 3641, 3739)) {
    rocket_Y = std::min<SLONG>(rocket_Y + 3, 391);
    rocket_X -= 2;
    mothership_X += 3;
    MothershipY = std::max<SLONG>(MothershipY - 3, 20);
  }
  const ULONG hits2[6] = {3665, 3670, 3675, 3680, 3685, 3690};
  salvo(f, {3650, 3655, 3660, 3665, 3670, 3675}, hits2, 6);
  // Each of these frames makes the next frame draw the dying picture with its sound.
  for (ULONG d : {3700u, 3735u, 3775u, 3800u, 3820u, 3850u})
    if (f == d) dying_mothership_flag = 1;
  if (f >= 3741) {
    if (f < 3780) {
      rocket_X += 3;
      rocket_Y -= 3;
      if (f >= 3761) MothershipY -= 3, mothership_X -= 1;
    }
    // From 3741 the mothership shakes by −2 to +2 on each axis every frame.
    mothership_X += std::rand() % 5 - 2;
    MothershipY += std::rand() % 5 - 2;
  }
  if (in(f, 3781, 3839)) {
    if (f >= 3810) mothership_X -= 3;
    MothershipY += 2;
    // Shots leave from the rocket's x before this frame's move, plus 13.
    const SLONG before = rocket_X;
    rocket_X += 3;
    const ULONG fires3[6] = {3810, 3815, 3820, 3825, 3830, 3835};
    for (SLONG k = 0; k < 6; ++k)
      if (f == fires3[k]) fireAt(k, before + 13, rocket_Y);
    // Only shots 0 to 3 hit. Shots 4 and 5 keep rising until they leave the top, unless the next
    // salvo refires their slots first.
    const ULONG hits3[4] = {3820, 3825, 3830, 3835};
    for (SLONG k = 0; k < 4; ++k)
      if (f == hits3[k]) shot_matrix[k].exists = 0, hit_mothership_flag = 1;
  }
  if (in(f, 3881, 3989)) {
    rocket_X -= 3;
    rocket_Y = std::min<SLONG>(rocket_Y + 3, 371);
    mothership_X -= 2;
    MothershipY += 2;
    const ULONG hits4[6] = {3910, 3915, 3920, 3925, 3930, 3935};
    salvo(f, {3900, 3905, 3910, 3915, 3920, 3925}, hits4, 6);
  }
  const ULONG bigs[10] = {3935, 3940, 3945, 3950, 3953, 3956, 3958, 3960, 3962, 3964};
  for (SLONG k = 0; k < 10; ++k)
    if (f == bigs[k]) {
      // rand() % 117 − 40 spreads x from −40 to +76 around the mothership, and rand() % 103 − 40
      // spreads y from −40 to +62. Each of the ten frames fills its own big-explosion slot.
      const SLONG x = mothership_X + std::rand() % 117 - 40;
      const SLONG y = MothershipY + std::rand() % 103 - 40;
      big_explosion_matrix[k] = {x, y, 0, 1};
      PlayCreditSound(7, 100);
      if (f == 3958) end_wipe_flag = 0;
    }
  // The last bang moves the mothership to y 500, where it stays while the page and the rocket's
  // descent play.
  if (f == 3966) PlayCreditSound(7, 100), MothershipY = 500;
  if (in(f, 3961, 4099)) {
    DrawCreditText(5, 12, 116, 13, 1);
    rocket_Y = std::min<SLONG>(rocket_Y + 2, 500);
    rocket_X = std::max<SLONG>(rocket_X - 2, 120);
  }
  if (in(f, 4101, 4139)) ethereal_around_flag = 0;
}

// A landing: the engine note falls and the rocket comes down until y 391.
void landing(bool descend) {
  PlayCreditSound(11, rocket_pitch);
  rocket_pitch = std::max<SLONG>(rocket_pitch - 7, 0);
  // Starting from y 0 the rocket steps 0, 4, …, 388, 392, and stops at 392, the first value not
  // below 391.
  if (descend && rocket_Y < 391) rocket_Y += 4;
}

// Called for frames 2991 to 3199. The specialist walks left with frames counting down, turns
// through frames 0 to 2 and holds, shows one picture with a sound from 3090, then walks right up
// to x 130. After 3149 nothing of him is drawn.
void walkingSpecialist(ULONG f) {
  // specialist_delay runs 1, 2, 3, and on reaching 3 it is reset, so the specialist steps on every
  // third frame.
  const bool step = ++specialist_delay > 2;
  if (step) specialist_delay = 0;
  if (f < 3050) {
    picture(113 + specialist_frame, archie_X, 445);
    if (step) {
      archie_X = UBYTE(archie_X - 2);
      // specialist_frame starts at 0, set at 2990, so the first step shows frame 7.
      if (--specialist_frame < 0) specialist_frame = 7;
    }
  } else if (f == 3050) {
    specialist_frame = 0;
  } else if (in(f, 3051, 3069)) {
    picture(109 + specialist_frame, archie_X, 445);
    if (step) specialist_frame = std::min<SLONG>(specialist_frame + 1, 2);
  } else if (in(f, 3070, 3089)) {
    picture(109 + specialist_frame, archie_X, 445);
  }
  if (f == 3090) PlayCreditSound(79, 100);
  if (in(f, 3090, 3109)) picture(112, archie_X, 445);
  if (f == 3110) specialist_frame = 0;
  if (in(f, 3110, 3149)) {
    picture(30 + specialist_frame, archie_X, 445);
    if (step) {
      if (++specialist_frame > 7) specialist_frame = 0;
      archie_X = UBYTE(std::min<SLONG>(archie_X + 6, 130));
    }
  }
}

}  // namespace

// Draws one frame of the credits per call. f is read before credit_count is increased at the end,
// so every test in the call sees the same frame number. The background is restored first, and the
// finished frame is copied out last.
SLONG DoCreditSequence() {
  OldTime = HundredthsClock();
  QSoundPlayCDTrack(5);
  // The script is reset only on the first call after credit_setup is raised.
  if (credit_setup) {
    resetScript();
    credit_setup = 0;
  }
  const ULONG f = credit_count;
  RefreshFromBScreenNormal();

  if (ethereal_around_flag) {
    for (UBYTE* look : {&farmer_lookup_flag, &scientist_lookup_flag, &shepherd_lookup_flag})
      if (std::rand() % 20 == 0) *look = 40;
  }
  struct Standing {
    UBYTE* look;
    SLONG x, up, down;
  };
  // Each figure has an x position and two pictures: the first while its look flag counts down, the
  // second otherwise. All three are drawn at scientist_Y.
  const Standing standing[3] = {{&farmer_lookup_flag, 0, 136, 56},
                                {&scientist_lookup_flag, 20, 138, 47},
                                {&shepherd_lookup_flag, 40, 137, 38}};
  for (const Standing& s : standing) {
    if (*s.look) {
      --*s.look;
      // scientist_Y is read here before any scene changes it this frame. When a window moves the
      // figures to y 500, that takes effect from the next frame.
      picture(s.up, s.x, scientist_Y);
    } else {
      picture(s.down, s.x, scientist_Y);
    }
  }
  if (f <= 100) picture(29, 60, 445);
  picture(24, rocket_X, rocket_Y);
  PlayCreditSound(11, rocket_pitch);
  // The engine note and the rocket's first descent run only before frame 100. The note is still
  // played at its final pitch every frame.
  if (f < 100) {
    rocket_pitch = std::max<SLONG>(rocket_pitch - 7, 0);
    if (rocket_Y < 391) rocket_Y += 4;
  }
  if (f == 100) PlayCreditSound(12, 100);
  if (f < 150) {
    // The walk's return value is ignored; the page window alone decides when the scene ends.
    if (f >= 101) DrawMoveSpecialistToRocket();
    DrawCreditText(2, 7, 0, 12, 1);
  }
  if (f == 220) PlayCreditSound(13, 100), end_wipe_flag = 0;
  if (in(f, 221, 369)) {
    // Over frames 221 to 239 the rocket rises 30 a frame, 19 steps in all, taking it off the top.
    if (f < 240) rocket_Y -= 30;
    DrawCreditText(4, 15, 12, 12, 1);
  }
  // Ship 0 is steered directly here rather than by its dx and dy, except from frame 796 to 839.
  spaceship& s0 = spaceship_matrix[0];
  if (in(f, 411, 599)) {
    rocket_Y = std::min<SLONG>(rocket_Y + 4, 371);
    rocket_X = std::min<SLONG>(rocket_X + 4, 560);
    if (f >= 481) {
      ethereal_around_flag = 1;
      s0.y = std::min<SLONG>(s0.y + 2, 200);
      s0.x = std::min<SLONG>(s0.x + 4, 540);
    }
  }
  if (in(f, 451, 679)) {
    if (f < 650) DrawCreditText(1, 8, 24, 12, 1);
    if (f == 540) fire(0);
    if (f == 550) fire(1);
    if (f == 600) fire(2);
    if (in(f, 601, 629)) s0.x -= 2;
    if (in(f, 631, 659)) rocket_X -= 2;
    if (f == 655) fire(1), rocket_Y -= 10;
    if (in(f, 656, 679)) s0.x += 3;
  }
  if (in(f, 666, 689)) rocket_X += 2;
  if (in(f, 691, 759)) {
    if (f == 715)
      fire(2), rocket_Y -= 10;
    else if (in(f, 711, 729))
      s0.x -= 5;
    else if (in(f, 730, 739))
      rocket_X -= 4;
    if (f == 740) fire(3), rocket_Y -= 10;
    if (in(f, 741, 759)) rocket_X -= 5, s0.x += 5;
    s0.y -= 1;
    // Set on every frame of the window, so the loop from 796 starts from velocity (5, 2).
    s0.dx = 5;
    s0.dy = 2;
  }
  if (in(f, 796, 839)) {
    s0.x -= s0.dx;
    s0.y += s0.dy;
    // The turn acts on every ship that exists, not just ship 0. With 16 and 8 the velocity turns
    // by 2 on each axis per frame.
    DoLoopEtherealClockwise(16, 8);
    s0.x = std::max<SLONG>(s0.x - 12, 0);
    rocket_X += 2;
    if (f == 804 || f == 816) fireAt(0, rocket_X, rocket_Y), fireAt(1, rocket_X, rocket_Y);
  }
  if (f == 840) s0.dx = 1, s0.dy = 2;
  if (in(f, 861, 939)) {
    rocket_X -= 3;
    rocket_Y = std::min<SLONG>(rocket_Y + 1, 371);
    DoLoopEtherealClockwise(16, 8);
    s0.x += 5;
    s0.y += 2;
  }
  // Every existing ship among all 20 slots is drawn with the same animation picture.
  for (SLONG k = 0; k < 20; ++k)
    if (spaceship_matrix[k].exists) picture(frame_count + 1, spaceship_matrix[k].x, spaceship_matrix[k].y);
  for (SLONG k = 0; k < 20; ++k) {
    shot& s = shot_matrix[k];
    if (!s.exists) continue;
    picture(108, s.x, s.y);
    s.y -= 12;
    if (s.y < 0) s.exists = 0;
  }
  frame_count = UBYTE(frame_count + frame_increment);
  if (frame_count > 9) frame_count = 8, frame_increment = 255;
  if (f == 890) fireAt(0, rocket_X + 16, rocket_Y);
  for (SLONG k = 1; k <= 4; ++k)
    if (f == 890 + 10 * ULONG(k)) fire(k);
  if (f == 925) {
    shot_matrix[1].exists = 0;
    // Ship 0 is destroyed by shot 1, which left the rocket at frame 900. The sound for it plays at
    // 930.
    explosion_matrix[0] = {s0.x, s0.y, 0, 1};
    s0.exists = 0;
  }
  if (f == 930) PlayCreditSound(7, 100), end_wipe_flag = 0;
  if (in(f, 931, 1059)) {
    DrawCreditText(5, 12, 36, 11, 1);
  } else {
    if (f == 1085) PlayCreditSound(13, 100), end_wipe_flag = 0;
    if (in(f, 1086, 1239)) {
      ethereal_around_flag = 0;
      if (f < 1150) rocket_Y -= 30;
      DrawCreditText(4, 15, 47, 11, 1);
    }
  }
  if (f == 1280) rocket_Y = 300;
  // scientist_Y 500 takes the standing figures down to y 500 while the battle plays.
  if (in(f, 1280, 2849)) {
    DoStarField();
    scientist_Y = 500;
    spaceBattle(f);
  }
  if (f == 2890) rocket_Y = 0, scientist_Y = 445, rocket_pitch = 700;
  // The landing runs from 2891 to 3099, and the rocket descends only until frame 2989.
  if (in(f, 2891, 3099)) landing(f < 2990);
  if (f == 2990) PlayCreditSound(12, 100), archie_X = 120, specialist_frame = 0;
  if (in(f, 2991, 3199)) walkingSpecialist(f);
  if (f == 3200) PlayCreditSound(13, 100), end_wipe_flag = 0;
  if (in(f, 3201, 3539)) {
    if (f < 3220) rocket_Y -= 30;
    if (f >= 3231) {
      picture(88 + mothership_frame_count, mothership_X, MothershipY);
      if (++mothership_frame_count > 10) mothership_frame_count = 0;
      // From 3231 the mothership, starting from y 500, rises 12 a frame, drawn behind the page.
      MothershipY -= 12;
    }
    if (in(f, 3251, 3499)) {
      ethereal_around_flag = 1;
      // Speed −12 moves the page up by 12 each frame. It is drawn first at TextY 480, then at 468,
      // and so on.
      DrawScrollText(-12, 129, 34, 1);
    }
    if (in(f, 3501, 3539)) ethereal_around_flag = 0;
  }
  // Places the rocket and the mothership for the battle that starts on the next frame.
  if (f == 3540) rocket_Y = 391, mothership_X = 300, MothershipY = 100;
  if (in(f, 3541, 4139)) {
    DoStarField();
    scientist_Y = 500;
    ethereal_around_flag = 1;
    mothershipBattle(f);
  }
  if (f == 4140) rocket_Y = 0, scientist_Y = 445, rocket_pitch = 700, end_wipe_flag = 0;
  if (in(f, 4141, 4349)) {
    landing(f < 4240);
    if (f == 4240) PlayCreditSound(12, 100);
    DrawCreditText(3, 8, 163, 12, 1);
  }
  // Frames 4350 to 4500 draw only the background, the figures, the rocket and any effects still
  // alive.
  if (f == 4500) credit_sequence_flag = 0;
  for (explosion& e : explosion_matrix) {
    if (!e.exists) continue;
    picture(11 + e.frame_number, e.x - 10, e.y - 10);
    if (++e.frame_number > 11) e.frame_number = 0, e.exists = 0;
  }
  for (explosion& e : big_explosion_matrix) {
    if (!e.exists) continue;
    picture(121 + e.frame_number, e.x - 10, e.y - 10);
    if (++e.frame_number > 8) e.frame_number = 0, e.exists = 0;
  }
  // Increased after all the tests so the next call sees the next frame.
  ++credit_count;
  RefreshToVRAM();
  NewTime = HundredthsClock();
  LimitGameSpeed(1);
  return 0;
}

SLONG DrawTitle() {
  // Either allocation may fail; the picture is shown only when both exist.
  UBYTE* pic = static_cast<UBYTE*>(LqMemoryAlloc(kScreenBytes));
  UBYTE* pal = static_cast<UBYTE*>(LqMemoryAlloc(768));
  // Without memory for them the screen keeps showing what it showed. A title picture or palette
  // that is missing or cut short ends the program naming the file rather than leaving the picture
  // before it on the screen: a damaged installation gets a clear error, as every other data file
  // that cannot be used does.
  try {
    if (pic && pal) {
      LoadExactFile("s/data/title0-1.dat", pic, kScreenBytes);
      LoadExactFile("s/data/tpalt0-1.dat", pal, 768);
      if (_lqDisplay.WScreen) {
        // The palette is set before the picture is copied and the screens swapped. With no
        // WScreen, neither is changed.
        LqPaletteSet(pal);
        std::memcpy(_lqDisplay.WScreen, pic, kScreenBytes);
        LqScreenSwap();
      }
    }
  } catch (...) {
    // Both buffers are freed before the error from LoadExactFile is passed on, so a failed load
    // keeps no memory.
    if (pic) LqMemoryFree(pic);
    if (pal) LqMemoryFree(pal);
    throw;
  }
  if (pic) LqMemoryFree(pic);
  if (pal) LqMemoryFree(pal);
  return 0;
}

// Always returns 1. If the screen lock fails nothing is drawn and the wipe box does not move, but
// DrawFlags is still cleared. A wipe type outside 1 to 5 sets no clip, though the page is still
// recorded and its strings drawn.
SLONG DrawCreditText(UBYTE WipeType, UBYTE WipeSpeed, UBYTE FirstString, UBYTE StringCount, UBYTE Justify) {
  setJustify(Justify);
  if (LqScreenLock() == 1) {
    if (!end_wipe_flag) {
      switch (WipeType) {
        // Each wipe starts at the edge it opens from; wipe 5 starts as an empty box at (320, 240).
        case 1: BoxX = 0; break;
        case 2: BoxX = 640; break;
        case 3: BoxY = 0; break;
        case 4: BoxY = 480; break;
        case 5: BoxX = BoxX2 = 320, BoxY = BoxY2 = 240; break;
      }
      LqScreenSetGraphicsWindow(0, 0, 640, 480);
      end_wipe_flag = 1;
    }
    switch (WipeType) {
      case 1:
        SetTextClipWindowAndRefresh(0, 0, BoxX, 480);
        // The clip uses the box before it grows, so the first frame of wipe 1 at speed 12 is 0
        // wide, the next 12, then 24, up to 639.
        BoxX = std::min<SLONG>(BoxX + WipeSpeed, 639);
        break;
      case 2:
        SetTextClipWindowAndRefresh(BoxX, 0, 640, 480);
        BoxX = std::max<SLONG>(BoxX - WipeSpeed, 0);
        break;
      case 3:
        SetTextClipWindowAndRefresh(0, 0, 640, BoxY);
        BoxY = std::min<SLONG>(BoxY + WipeSpeed, 479);
        break;
      case 4:
        SetTextClipWindowAndRefresh(0, BoxY, 640, 480);
        BoxY = std::max<SLONG>(BoxY - WipeSpeed, 0);
        break;
      case 5:
        // With speed 12, the first frame of wipe 5 is 0 by 0. The second is 24 by 24 at (308,
        // 228).
        SetTextClipWindowAndRefresh(BoxX, BoxY, BoxX2 - BoxX, BoxY2 - BoxY);
        BoxX = std::max<SLONG>(BoxX - WipeSpeed, 0);
        BoxY = std::max<SLONG>(BoxY - WipeSpeed, 0);
        BoxX2 = std::min<SLONG>(BoxX2 + WipeSpeed, 639);
        BoxY2 = std::min<SLONG>(BoxY2 + WipeSpeed, 479);
        break;
    }
    trace(WipeType, FirstString, StringCount, Justify);
    for (SLONG i = 0; i < StringCount; ++i) {
      const SLONG n = FirstString + i;
      // Strings are 40 pixels apart from y 10. An index past kCreditStrings or a null entry leaves
      // its line empty.
      if (n < kCreditStrings && strings[n]) QLqTextDraw(0, 10 + 40 * i, strings[n]);
    }
    LqScreenUnlock();
  }
  _lqDisplay.DrawFlags = 0;
  return 1;
}

SLONG DrawScrollText(SBYTE ScrollSpeed, UBYTE FirstString, UBYTE StringCount, UBYTE Justify) {
  setJustify(Justify);
  // The whole screen is the clip, and the page moves by TextY instead of a wipe.
  LqScreenLock();
  LqScreenSetGraphicsWindow(0, 0, 640, 480);
  SetTextClipWindowAndRefresh(0, 0, 640, 480);
  trace(0, FirstString, StringCount, Justify);
  // Replaces the clip y recorded by trace with TextY, so the record shows where the page's first
  // line was drawn.
  lastPage.clipY = TextY;  // the scrolling page's top line
  for (SLONG i = 0; i < StringCount; ++i) {
    const SLONG n = FirstString + i;
    if (n < kCreditStrings && strings[n]) QLqTextDraw(0, TextY + 40 * i, strings[n]);
  }
  TextY += ScrollSpeed;
  LqScreenUnlock();
  _lqDisplay.DrawFlags = 0;
  return 1;
}

SLONG DoStarField() {
  for (star& s : star_matrix1) {
    DrawPixelAndRefresh(s.x, s.y, 147);
    // A star at y 477 in this layer moves to 482, which is past 479, so it restarts at 0.
    if ((s.y += 5) > 479) s.y = 0;
  }
  for (star& s : star_matrix2) {
    DrawPixelAndRefresh(s.x, s.y, 146);
    if ((s.y += 10) > 479) s.y = 0;
  }
  for (star& s : star_matrix3) {
    DrawBoxAndRefresh(s.x, s.y, 2, 2, 145);
    if ((s.y += 20) > 479) s.y = 0;
  }
  return 0;
}

namespace {
void limitShip(spaceship& s, SLONG speed) {
  // Keeps each velocity component within −speed to +speed.
  s.dx = std::clamp<SLONG>(s.dx, -speed, speed);
  s.dy = std::clamp<SLONG>(s.dy, -speed, speed);
}
}  // namespace

SLONG DoLoopEtherealClockwise(SBYTE speed, UBYTE divisor) {
  // A divisor of 0 turns nothing instead of dividing by zero; the script always passes 8.
  const SLONG step = divisor ? speed / divisor : 0;
  for (spaceship& s : spaceship_matrix) {
    if (!s.exists) continue;
    // Each quadrant of (dx, dy) adds step to both axes with its own signs. With step 2, (5, 2)
    // becomes (7, 0), then (9, −2), then (7, −4). A ship at rest, (0, 0), matches no case and
    // stays still.
    if (s.dy < 0 && s.dx >= 0)
      s.dy -= step, s.dx -= step;
    else if (s.dy >= 0 && s.dx > 0)
      s.dy -= step, s.dx += step;
    else if (s.dy > 0 && s.dx <= 0)
      s.dy += step, s.dx += step;
    else if (s.dy <= 0 && s.dx < 0)
      s.dy += step, s.dx -= step;
    limitShip(s, speed);
  }
  return 0;
}

SLONG DoLoopEtherealAntiClockwise(SBYTE speed, UBYTE divisor) {
  // A divisor of 0 turns nothing, as in the clockwise turn.
  const SLONG step = divisor ? speed / divisor : 0;
  for (spaceship& s : spaceship_matrix) {
    if (!s.exists) continue;
    // The same quadrant steps as the clockwise turn, with the signs mirrored. A ship at rest is
    // again left still.
    if (s.dy > 0 && s.dx <= 0)
      s.dy -= step, s.dx -= step;
    else if (s.dy <= 0 && s.dx < 0)
      s.dy -= step, s.dx += step;
    else if (s.dy < 0 && s.dx >= 0)
      s.dy += step, s.dx += step;
    else if (s.dy >= 0 && s.dx > 0)
      s.dy += step, s.dx -= step;
    limitShip(s, speed);
  }
  return 0;
}

SLONG DrawMoveSpecialistToRocket() {
  // The walking specialist is drawn at xpos, and the second picture always at (120, 391).
  picture(specialist_start_frame + walk_frame, xpos, 445);
  picture(24, 120, 391);
  xpos += 3;
  if (animate_specialist) ++walk_frame;
  const ULONG start = LqTimerClock();
  // Holds each frame for 50 ticks of LqTimerClock, ending early as soon as LqWindowsControl
  // returns 0.
  while (LqTimerClock() - start < 50 && LqWindowsControl()) {
  }
  // walk_frame starts at 0 and, after passing 8, restarts at 1.
  if (walk_frame > 8) walk_frame = 1;
  // From 60 at 3 per call, the 24th call reaches 132, which is held at 130. The 34th call, the
  // 11th at 130, returns 1 and clears the wait.
  if (xpos >= 130) {
    xpos = 130;
    ++wait_frames;
    animate_specialist = 0;
    if (wait_frames > 10) {
      wait_frames = 0;
      initialise_player = 0;
      animate_specialist = 1;
      return 1;
    }
  }
  return 0;
}

void CreditsResetState() {
  // All effect slots are zeroed; resetScript then brings ship 0 back.
  std::memset(spaceship_matrix, 0, sizeof spaceship_matrix);
  std::memset(shot_matrix, 0, sizeof shot_matrix);
  std::memset(explosion_matrix, 0, sizeof explosion_matrix);
  std::memset(big_explosion_matrix, 0, sizeof big_explosion_matrix);
  std::copy(std::begin(kStars1), std::end(kStars1), star_matrix1);
  std::copy(std::begin(kStars2), std::end(kStars2), star_matrix2);
  std::copy(std::begin(kStars3), std::end(kStars3), star_matrix3);
  end_wipe_flag = 0;
  xpos = 60;
  specialist_start_frame = 29;
  walk_frame = 0;
  BoxX = BoxY = BoxX2 = BoxY2 = 0;
  lastPage = {};
  resetScript();
}

namespace {
// The star layers start where the program starts them.
struct StarsAtStart {
  // Fills the star layers at program start without needing a call to CreditsResetState.
  StarsAtStart() {
    std::copy(std::begin(kStars1), std::end(kStars1), star_matrix1);
    std::copy(std::begin(kStars2), std::end(kStars2), star_matrix2);
    std::copy(std::begin(kStars3), std::end(kStars3), star_matrix3);
  }
} starsAtStart;
}  // namespace

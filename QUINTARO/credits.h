// The credits sequence: one frame counter drives a scripted scene of landings, take-offs and
// space battles under thirteen pages of credit text revealed by wipes; also the title picture and
// the specialist's walk to the rocket that the shooter uses between lives.
#pragma once
#include "LIBRARY7/GENERAL/lqtypes.h"

struct spaceship {
  SLONG x, y, dx, dy;
  UBYTE count, exists;
};
struct shot {
  SLONG x, y;
  UBYTE exists;
};
struct explosion {
  SLONG x, y;
  UBYTE frame_number, exists;
};
struct star {
  SLONG x, y;
};

extern spaceship spaceship_matrix[20];
extern shot shot_matrix[20];
extern explosion explosion_matrix[20], big_explosion_matrix[10];
extern star star_matrix1[20], star_matrix2[10], star_matrix3[10];

extern SLONG rocket_X, rocket_Y, rocket_pitch, scientist_Y, mothership_X, MothershipY;
extern UBYTE mothership_frame_count, hit_mothership_flag, dying_mothership_flag, frame_count, frame_increment;
extern UBYTE ethereal_around_flag, farmer_lookup_flag, scientist_lookup_flag, shepherd_lookup_flag;
extern UBYTE archie_X;
extern SLONG specialist_frame, specialist_delay, TextY;
extern UBYTE end_wipe_flag;
extern SLONG xpos, specialist_start_frame, walk_frame;

// The page drawn last: which wipe, its box and its strings (for tests and dumps).
struct PageTrace {
  ULONG frame;  // credit_count of the frame that drew it
  UBYTE wipe, first, count, justify;
  SLONG clipX, clipY, clipW, clipH;
};
extern PageTrace lastPage;

SLONG DoCreditSequence();
SLONG DrawTitle();
SLONG DrawCreditText(UBYTE WipeType, UBYTE WipeSpeed, UBYTE FirstString, UBYTE StringCount, UBYTE Justify);
SLONG DrawScrollText(SBYTE ScrollSpeed, UBYTE FirstString, UBYTE StringCount, UBYTE Justify);
SLONG DoStarField();
SLONG DoLoopEtherealClockwise(SBYTE speed, UBYTE divisor);
SLONG DoLoopEtherealAntiClockwise(SBYTE speed, UBYTE divisor);
SLONG DrawMoveSpecialistToRocket();
void CreditsResetState();

// The 5-byte animation cursor `MyMinSprite` that every thing keeps, and the anim-bank types that
// things point at (defined with the anim-bank library).
#pragma once
#include "LIBRARY7/GENERAL/lqtypes.h"

struct MySprite;
struct MyFrame;

#pragma pack(push, 1)
struct MyMinSprite {
  UBYTE frameDelay;
  UBYTE current;
  SBYTE delta;
  SBYTE fullDelay;
  SBYTE fullDelayCount;
};
#pragma pack(pop)
static_assert(sizeof(MyMinSprite) == 5);

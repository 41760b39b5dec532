#include "newmylib/animbank.h"  // MyMinSprite, the animation cursor things keep, lives with the anim banks

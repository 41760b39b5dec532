// The keyboard's scan codes (the PC's set 1) of the keys the tests press, by the key's name. K_UP
// is the grey cursor-up key's entry in the key table: its code 48h plus 128 for the E0h prefix.
#pragma once
#include "LIBRARY7/GENERAL/lqtypes.h"

enum : UBYTE {
  K_ESC = 1, K_1 = 2, K_2 = 3, K_BACK = 14, K_TAB = 15, K_Q = 16, K_W = 17, K_E = 18, K_Y = 21, K_U = 22,
  K_O = 24, K_ENTER = 28, K_LCTRL = 29, K_A = 30, K_S = 31, K_D = 32, K_H = 35, K_L = 38,
  K_LSHIFT = 42, K_C = 46, K_B = 48, K_N = 49, K_SLASH = 53, K_LALT = 56, K_SPACE = 57, K_F3 = 61,
  K_F7 = 65, K_F8 = 66, K_UP = 0xC8
};

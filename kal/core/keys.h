// Scan codes of the keys the game reads by name.
#pragma once
#include "LIBRARY7/GENERAL/lqtypes.h"

enum : UBYTE {
  KEY_Q = 16,
  KEY_P = 25,
  KEY_ENTER = 28,
  KEY_LCTRL = 29,
  KEY_LSHIFT = 42,
  KEY_V = 47,
  KEY_RSHIFT = 54,
  KEY_LALT = 56,
  KEY_F1 = 59,
  KEY_F2 = 60,
  KEY_F4 = 62,
  KEY_PAD7 = 71,
  KEY_PAD8 = 72,
  KEY_PAD9 = 73,
  KEY_PAD_MINUS = 74,
  KEY_PAD4 = 75,
  KEY_PAD6 = 77,
  KEY_PAD1 = 79,
  KEY_PAD2 = 80,
  KEY_PAD3 = 81,
  KEY_RALT = 184,
};

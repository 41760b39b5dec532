// A core header that reaches up into the program on top: the check must refuse it.
#pragma once
#include "kal/app/game.h"

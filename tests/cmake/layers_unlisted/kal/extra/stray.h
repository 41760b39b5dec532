// A header in a folder that has no layer: the check must refuse it.
#pragma once
#include "kal/core/control.h"

// The one display state of the program.
#include "LIBRARY7/GENERAL/lqdisplay.h"

TqDisplayStruct _lqDisplay;

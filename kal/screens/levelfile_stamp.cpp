// The build's date and time, which every level file written carries in its header. They stand in
// this one small file: a file that uses the compile time compiles anew every build, and the level
// file code itself is then served by the compiler cache.
#include "kal/screens/levelfile.h"

// __DATE__ is "Mmm dd yyyy" (11 characters), __TIME__ "hh:mm:ss" (8): each with its NUL fits.
const UBYTE project_date[12] = __DATE__;
const UBYTE project_time[12] = __TIME__;

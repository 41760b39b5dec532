// The players seated in the network session being set up.
#include "kal/core/seats.h"

// The one seat record this machine keeps. Count and Slots scan the four seat bits, and Unseat
// hands hosting on when the host leaves.
SessionSeats sessionSeats;

UBYTE SessionSeats::Count() const {
  UBYTE n = 0;
  for (SLONG i = 0; i < MAX_PLAYERS; ++i) n = UBYTE(n + (Has(i) ? 1 : 0));
  return n;
}

UBYTE SessionSeats::Slots() const {
  UBYTE slots = 1;
  // Seats 0 and 2 (mask 5) give 3; no seats give 1.
  for (SLONG i = 0; i < MAX_PLAYERS; ++i)
    if (Has(i)) slots = UBYTE(i + 1);
  return slots;
}

void SessionSeats::Unseat(UBYTE n) {
  if (n >= MAX_PLAYERS) return;
  mask = UBYTE(mask & ~(1 << n));
  if (n == host) HandOn();
}

void SessionSeats::HandOn() {
  host = -1;
  for (SLONG i = 0; i < MAX_PLAYERS && host < 0; ++i)
    if (Has(i)) host = SBYTE(i);
}

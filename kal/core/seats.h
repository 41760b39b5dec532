// The players seated in the network session being set up at the custom screen, a bit per player
// number, which of them hosts it, and whether the session still takes players in or lets them go.
// Every machine in the session keeps them alike: the join and leave orders of the lockstep turn
// change them, and the host's start order settles them and closes the session.
#pragma once
#include "LIBRARY7/GENERAL/lqtypes.h"
#include "kal/core/packet.h"

struct SessionSeats {
  UBYTE mask = 0;  // bit n: player n sits in the session
  BBOOL open = 0;  // entered and not yet started: join and leave orders are taken
  // The player whose set-up orders (the level, the start) every machine takes; -1: none.
  SBYTE host = -1;

  static constexpr UBYTE ALL = UBYTE((1 << MAX_PLAYERS) - 1);

  BBOOL Has(SLONG n) const { return n >= 0 && n < MAX_PLAYERS && ((mask >> n) & 1) != 0; }
  void Seat(UBYTE n) {
    if (n < MAX_PLAYERS) mask = UBYTE(mask | (1 << n));
  }
  // A host who leaves hands the session on to the first player still seated (HandOn), as the
  // network session itself makes the first player seated its host.
  void Unseat(UBYTE n);
  // The first player seated hosts the session; none: -1.
  void HandOn();
  // The players seated.
  UBYTE Count() const;
  // The player records the session fills: up to the highest player seated, and never fewer than
  // one, the machine's own.
  UBYTE Slots() const;
  // This machine has entered a session in which `seated` sit, hosted by `hostPlayer`.
  void Open(UBYTE seated, SLONG hostPlayer = 0) {
    mask = UBYTE(seated & ALL);
    host = SBYTE(hostPlayer >= 0 && hostPlayer < MAX_PLAYERS ? hostPlayer : -1);
    open = 1;
  }
  // Whether player n's set-up orders are taken: n hosts the session being set up.
  BBOOL IsHost(SLONG n) const { return open && n >= 0 && n == host; }
  // The start order: from here on the game's own rules say who plays.
  void Close() { open = 0; }
  // Out of any session.
  void Clear() {
    mask = 0;
    open = 0;
    host = -1;
  }
};

extern SessionSeats sessionSeats;

// The parts of the player record that the game state needs: validity, reset and overlay.
#include "kal/player.h"

#include <cstring>
#include "kal/kalgame.h"

void TheShip::Reset() {
  rocketCounter = 0;
  rocketLandings = 0;
  rocket.Invalidate();
}

void TheBase::Reset() {
  const UBYTE owner = player;
  // Zeroes every byte of the base; the owner is saved first and restored, so only player survives.
  std::memset(static_cast<void*>(this), 0, sizeof *this);
  player = owner;
}

void Player::MakeValid() {
  idx = 0;
  // idx becomes this record's place in kal.players, found by address; a record outside that array
  // gets 0.
  for (SLONG i = 0; i < NO_PLAYERS; ++i)
    if (&kal.players[i] == this) idx = UBYTE(i);
  dead = 0;
}

void Player::Reset() {
  theBase.Reset();
  theShip.Reset();
  ePoints = 0;
  ePointsGoodBad = 0;
  MakeValid();
}

void Player::OverlayInto(Player* other) const {
  const UBYTE* from = reinterpret_cast<const UBYTE*>(this);
  UBYTE* to = reinterpret_cast<UBYTE*>(other);
  // Copies the bytes before theBase, then those from grid to the end; other's bytes from theBase
  // up to grid keep their values.
  std::memcpy(to, from, offsetof(Player, theBase));
  std::memcpy(to + offsetof(Player, grid), from + offsetof(Player, grid), sizeof(Player) - offsetof(Player, grid));
}

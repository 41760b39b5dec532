// The joining screen: players who join a game already running send their player records to the
// host, the host sends each of them the whole game and the control record, the others learn the
// new players' records, and the joiners land.
#pragma once
#include "kal/screens/ifcbase.h"

class Player;

class IFCJoiningPlayer : public IFCBase {
 public:
  IFCJoiningPlayer() : IFCBase("joining") {}
  void PlugIn() override;
  void PullOut() override;
  void Update() override;
  void Draw() override {}

  ULONG joiningPlayers = 0;  // a bit for each player number 0-3 that is joining
  IFCBase* previousIFC = nullptr;

 private:
  BBOOL Joining(UBYTE i) const { return (joiningPlayers >> i) & 1; }
  // A player record from a machine: taken only when it arrived whole and is one a game can hold.
  static BBOOL ReceivePlayer(UWORD from, Player& into);
};

extern IFCJoiningPlayer ifcJoiningPlayer;

// The brain of a scripted player: a slot a person would command, played by the computer
// opponent's own decisions, whose orders leave only as that player's packets.
#pragma once
#include <deque>
#include <vector>

#include "kal/computer/computer.h"

// While set, the computer opponent's orders are appended here instead of being carried out: the
// brain of a scripted player, whose orders travel as that player's packets.
extern std::vector<Packet>* computerOrderSink;
// Whether an order with this action and X waits in the sink.
BBOOL ComputerOrderQueued(UBYTE action, SWORD x);
// Whether an order sending an architect to upgrade b waits in the sink.
BBOOL UpgradeOrderQueued(const Building& b);

class ScriptedBrain {
 public:
  // Starts afresh for player `player` with the personality given: a fresh computer record of its
  // own, nothing decided yet and no order waiting.
  void Start(UBYTE player, const Personality& p);
  BBOOL Started() const { return started_; }

  // One frame of the player. The decisions due this frame are taken on the shared game state,
  // which is left exactly as it was (the synchronised generator and the creature records
  // included); their orders wait in a queue, and the first waiting order goes into `out` when
  // `out` holds none yet. No decision is taken while orders wait, since those not yet carried
  // out would be given again.
  void Frame(Packet& out);

  size_t Waiting() const { return queue_.size(); }
  const Computer& Record() const { return record_; }

 private:
  // A field of the shared state that the decisions write directly. The brain sees what it wrote
  // there for as long as the game holds the value it saw then; the game's own value is put back.
  struct Watch {
    void* at = nullptr;
    size_t size = 0;
    bool has = false;
    UBYTE seen[4] = {};
    UBYTE wrote[4] = {};
    UBYTE real[4] = {};
    UBYTE shown[4] = {};
  };
  void Decide();
  void Steps(Computer& c);
  void Watch_(void* at, size_t size);
  // An order going out to a team member: from here the game's own error and construction type
  // of that member hold again, since the order's handler and step write them afresh.
  void OrderSent(const Packet& order);

  UBYTE player_ = 0;
  bool started_ = false;
  Computer record_;
  CreatureInfo info_[300];
  std::deque<Packet> queue_;
  std::vector<Watch> watches_;
};

// The personality a scripted player's brain plays with: personality file 1 + player % 3 when it
// reads, else a steady builder.
Personality ScriptedPersonality(UBYTE player);

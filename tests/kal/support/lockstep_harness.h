// Runs several machines' game states in one process, turn by turn, as a lockstep network game:
// each machine's state is swapped into the program's globals for its part of a turn, the packets
// go from every machine to every other, and the shared state is compared byte for byte.
#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "kal/core/packet.h"

namespace lockstep {

class Harness {
 public:
  // A state held by every machine. Compared regions must agree between machines after each
  // turn; the others (input, diagnostics, local flags) are only kept apart.
  struct Region {
    void* address;
    size_t size;
    std::string name;
    bool compared;
    // Bytes of a compared region that belong to one machine alone and are left out of the check.
    size_t ownFrom = 0;
    size_t ownSize = 0;
  };

  // The machines start as copies of the globals as they are now. With network set they play a
  // network game of `machines` players (machine m is player m); without it every machine still
  // hears the others' packets, but nothing goes into the sync fields and nothing is checked.
  explicit Harness(int machines, bool network = true);
  ~Harness();
  Harness(const Harness&) = delete;
  Harness& operator=(const Harness&) = delete;

  // Adds a region of the program's globals (a module's own lockstep state) before the first turn;
  // every machine gets a copy of its present contents.
  void AddRegion(void* address, size_t size, const std::string& name, bool compared = true);

  // Gives machine m's local input of a turn: fill the packet (the frame has cleared it).
  using Input = std::function<void(int machine, ULONG turn, Packet& local)>;

  // One turn: every machine's input phase (local packet, computer players), then every machine's
  // turn processing with the packets of all, then the turn counter.
  void RunTurn(const Input& input);
  void RunTurns(int turns, const Input& input);

  // Runs f with machine m's state in the globals (to inspect or to disturb one machine).
  void With(int machine, const std::function<void()>& f);

  // "" when every compared region is the same on every machine (or on the machines named);
  // otherwise the first difference: region, byte offset and the two values.
  std::string Compare() const;
  std::string Compare(const std::vector<int>& among) const;

  // The session as machine m holds it: whether it still exchanges turns with machine j. A machine
  // that stops its own player's session (LqNetworkSessionStop) leaves it and exchanges with no
  // one; one that stops another player's no longer exchanges with that machine.
  bool InSession(int m, int j) const { return inSession_[size_t(m)][size_t(j)]; }

  int machines() const { return int(images_.size()); }

 private:
  void Enter(int m);
  void Leave(int m);
  static SLONG Exchange(void* packets, SLONG size);
  static SLONG SendBlock(UWORD to, void* data, ULONG size);
  static SLONG ReceiveBlock(UWORD from, void* data, ULONG size);
  static SLONG Stop(SLONG player);

  std::vector<Region> regions_;
  std::vector<std::vector<std::vector<unsigned char>>> images_;  // [machine][region]
  std::vector<std::vector<unsigned char>> outside_;  // the globals before the harness, per region
  std::vector<Packet> outgoing_;
  // The data block each machine's order of this turn carries (a group order's list), as it left.
  std::vector<std::vector<unsigned char>> blocks_;
  int current_ = -1;
  SLONG (*savedHook_)(void*, SLONG) = nullptr;
  SLONG (*savedStop_)(SLONG) = nullptr;
  std::vector<std::vector<bool>> inSession_;  // [machine][machine]
  std::vector<std::vector<bool>> linked_;     // this turn's exchange: [machine][machine]
};

}  // namespace lockstep

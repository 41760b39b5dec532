// Several machines in one process: each one's globals are kept as byte images and swapped in for
// its share of a turn; the exchange hands every machine the others' packets.
#include "lockstep_harness.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "kal/core/control.h"
#include "kal/app/frame.h"
#include "kal/state/kalgame.h"
#include "kal/core/random.h"
#include "NETWORK2/DOS/lqnetwork.h"
#include "kal/app/turn.h"
#include "kal/computer/computer.h"

namespace lockstep {

static Harness* active = nullptr;
static Harness* sessions = nullptr;  // the harness whose machines' sessions are being kept
constexpr size_t kRunFlagsRegion = 3;  // its place in the list the constructor makes

Harness::Harness(int machines, bool network) {
  // The state of `kal` and `computers` is copied as raw bytes: every machine runs it at the same
  // address in the same process, so any pointers inside stay valid in each copy.
  // The event help log is saved with the game but records the help this machine's own player was
  // shown (a zone scoring against the local player, the local player's hybrid): machines differ
  // there by design.
  const size_t help = size_t(reinterpret_cast<const char*>(&kal.evHelp) - reinterpret_cast<const char*>(&kal));
  regions_.push_back({static_cast<void*>(&kal), sizeof kal, "kal", true, help, sizeof kal.evHelp});
  regions_.push_back({&control, sizeof control, "control", true});
  regions_.push_back({computers, sizeof computers, "computers", true});
  regions_.push_back({&runFlags, sizeof runFlags, "runFlags", false});
  regions_.push_back({&localPlayer, sizeof localPlayer, "localPlayer", false});
  regions_.push_back({packets, sizeof packets, "packets", false});
  regions_.push_back({&localController, sizeof localController, "localController", false});
  regions_.push_back({&localRndSeed, sizeof localRndSeed, "localRndSeed", false});
  regions_.push_back({&debugIndex, sizeof debugIndex, "debugIndex", false});
  regions_.push_back({debugFile, sizeof debugFile, "debugFile", false});
  regions_.push_back({debugLine, sizeof debugLine, "debugLine", false});
  regions_.push_back({debugTurn, sizeof debugTurn, "debugTurn", false});
  regions_.push_back({&thingProcessing, sizeof thingProcessing, "thingProcessing", false});
  regions_.push_back({&pktTotalTime, sizeof pktTotalTime, "pktTotalTime", false});
  // What each machine's handles may name follows that machine's own writes.
  regions_.push_back({&heldNames, sizeof heldNames, "heldNames", false});

  for (const Region& r : regions_) {
    const unsigned char* p = static_cast<const unsigned char*>(r.address);
    outside_.emplace_back(p, p + r.size);
  }
  images_.assign(size_t(machines), outside_);
  for (int m = 0; m < machines; ++m) {
    // Each machine's own settings for a game of `machines` players.
    Enter(m);
    runFlags.Network = network ? 1 : 0;
    localPlayer = UBYTE(m);
    control.NoPlayers = UBYTE(machines);
    Leave(m);
  }
  for (size_t r = 0; r < regions_.size(); ++r) std::memcpy(regions_[r].address, outside_[r].data(), regions_[r].size);
  outgoing_.resize(size_t(machines));
  inSession_.assign(size_t(machines), std::vector<bool>(size_t(machines), true));
  sessions = this;
  savedStop_ = networkSessionStopHook;
  networkSessionStopHook = &Harness::Stop;
}

// The program's globals go back to what they were before the harness.
Harness::~Harness() {
  for (size_t r = 0; r < regions_.size(); ++r) std::memcpy(regions_[r].address, outside_[r].data(), regions_[r].size);
  networkSessionStopHook = savedStop_;
  sessions = nullptr;
}

SLONG Harness::Stop(SLONG player) {
  Harness* h = sessions;
  if (!h || h->current_ < 0 || player < 0 || player >= h->machines()) return -1;
  std::vector<bool>& mine = h->inSession_[size_t(h->current_)];
  if (player == h->current_)
    mine.assign(mine.size(), false);
  else
    mine[size_t(player)] = false;
  return 1;
}

void Harness::AddRegion(void* address, size_t size, const std::string& name, bool compared) {
  regions_.push_back({address, size, name, compared});
  const unsigned char* p = static_cast<const unsigned char*>(address);
  outside_.emplace_back(p, p + size);
  for (auto& image : images_) image.emplace_back(p, p + size);
}

void Harness::Enter(int m) {
  current_ = m;
  for (size_t r = 0; r < regions_.size(); ++r)
    std::memcpy(regions_[r].address, images_[size_t(m)][r].data(), regions_[r].size);
}

void Harness::Leave(int m) {
  for (size_t r = 0; r < regions_.size(); ++r)
    std::memcpy(images_[size_t(m)][r].data(), regions_[r].address, regions_[r].size);
  current_ = -1;
}

void Harness::With(int machine, const std::function<void()>& f) {
  if (machine < 0) {
    f();
    return;
  }
  Enter(machine);
  f();
  Leave(machine);
}

SLONG Harness::Exchange(void* pk, SLONG size) {
  Harness* h = active;
  if (!h || size != SLONG(sizeof(Packet))) return -1;
  Packet* slots = static_cast<Packet*>(pk);
  const int m = h->current_;
  for (int j = 0; j < h->machines(); ++j)
    if (j != m && h->linked_[size_t(m)][size_t(j)]) slots[j] = h->outgoing_[size_t(j)];
  return 1;
}

// A block goes from its sender to every machine with the turn's packets; the sender's part is
// done once it has its own copy.
SLONG Harness::SendBlock(UWORD, void*, ULONG) { return active ? 1 : -1; }

SLONG Harness::ReceiveBlock(UWORD from, void* data, ULONG size) {
  Harness* h = active;
  if (!h || from >= h->blocks_.size()) return -1;
  const std::vector<unsigned char>& b = h->blocks_[from];
  const size_t n = std::min<size_t>(b.size(), size);
  if (n) std::memcpy(data, b.data(), n);
  std::memset(static_cast<unsigned char*>(data) + n, 0, size - n);
  return 1;
}

void Harness::RunTurn(const Input& input) {
  for (int m = 0; m < machines(); ++m) {
    Enter(m);
    Packet& local = packets[localPlayer];
    local.Action = PA_NULL;
    local.X = local.Y = local.Z = local.A = local.B = 0;
    computer_players_update();
    if (input) input(m, control.Turn, local);
    if (runFlags.Network) fill_sync_fields(local);
    outgoing_[size_t(m)] = local;
    blocks_.resize(size_t(machines()));
    blocks_[size_t(m)].clear();
    if (local.Action == PA_GROUP && Packet::dataBlast) {
      const unsigned char* b = static_cast<const unsigned char*>(Packet::dataBlast);
      blocks_[size_t(m)].assign(b, b + Packet::dataBlastSize);
    }
    Leave(m);
  }
  // The turn's packets go round before any machine carries them out: a machine that leaves the
  // session while it does so has still sent and heard this turn's.
  linked_.assign(size_t(machines()), std::vector<bool>(size_t(machines()), false));
  for (int m = 0; m < machines(); ++m)
    for (int j = 0; j < machines(); ++j) linked_[size_t(m)][size_t(j)] = InSession(m, j) && InSession(j, m);
  active = this;
  savedHook_ = networkExchangeHook;
  networkExchangeHook = &Harness::Exchange;
  networkSendHook = &Harness::SendBlock;
  networkReceiveHook = &Harness::ReceiveBlock;
  for (int m = 0; m < machines(); ++m) {
    Enter(m);
    if (!runFlags.Network) Exchange(packets, sizeof(Packet));
    process_packets();
    control.Turn += 1;
    Leave(m);
  }
  networkExchangeHook = savedHook_;
  networkSendHook = nullptr;
  networkReceiveHook = nullptr;
  active = nullptr;
}

void Harness::RunTurns(int turns, const Input& input) {
  for (int t = 0; t < turns; ++t) RunTurn(input);
}

std::string Harness::Compare() const {
  std::vector<int> all;
  for (int m = 0; m < machines(); ++m) all.push_back(m);
  return Compare(all);
}

std::string Harness::Compare(const std::vector<int>& among) const {
  if (among.empty()) return "";
  const int first = among[0];
  for (size_t r = 0; r < regions_.size(); ++r) {
    if (!regions_[r].compared) continue;
    for (int m : among) {
      const auto& a = images_[size_t(first)][r];
      const auto& b = images_[size_t(m)][r];
      for (size_t i = 0; i < a.size(); ++i) {
        if (i - regions_[r].ownFrom < regions_[r].ownSize) continue;
        if (a[i] != b[i]) {
          char text[160];
          std::snprintf(text, sizeof text, "%s differs at byte %zu: machine %d has %u, machine %d has %u",
                        regions_[r].name.c_str(), i, first, unsigned(a[i]), m, unsigned(b[i]));
          return text;
        }
      }
    }
  }
  // Paused is a local flag in a shared meaning: every machine must agree on it.
  for (int m : among) {
    const auto& a = images_[size_t(first)][kRunFlagsRegion];
    const auto& b = images_[size_t(m)][kRunFlagsRegion];
    size_t at = offsetof(RunTimeGameFlags, Paused);
    if (a[at] != b[at]) return "runFlags.Paused differs between machines";
  }
  return "";
}

}  // namespace lockstep

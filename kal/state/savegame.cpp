// The save stream of the game state: writing it to a file (safely, through a temporary file) or
// to a peer, reading it from either into a checked scratch image before it replaces the running
// game, the save name of a slot, and the network comparison of whole games.
#include "kal/state/savegame.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>
#include "LIBRARY7/DOS/lqfile.h"
#include "kal/core/control.h"
#include "kal/kalassert.h"
#include "platform/dos/files.h"
#include "NETWORK2/DOS/lqnetwork.h"

ComputerRecords computerRecords;

namespace {

// The view origin that saves carry, kept here in a program without a map view (the tools, the
// world's tests); the map view points viewWindow at its own window when it starts.
XY viewWindowWithoutMapView;
std::string lastError;

// Where the stream's pieces go: appended to a file image, or one message each to a peer.
struct Sink {
  std::vector<UBYTE>* image = nullptr;
  SLONG peer = -1;
  bool ok = true;
  void Put(const void* p, ULONG n) {
    if (!ok) return;
    if (image != nullptr) {
      const UBYTE* b = static_cast<const UBYTE*>(p);
      image->insert(image->end(), b, b + n);
    } else if (LqNetworkSend(UWORD(peer), const_cast<void*>(p), n) < 0) {
      ok = false;
    }
  }
};

template <typename T>
void PutRecords(Sink& sink, T* first, T* end) {
  UBYTE chunk[SAVE_CHUNK_SIZE];
  for (T* cursor = first; cursor < end && sink.ok;) sink.Put(chunk, WriteBuffer(&cursor, end, chunk, sizeof chunk));
}

// The computer players' records as they stand, then their per-creature records behind the
// block's length; in a program without a computer opponent, zero records and creature records as
// a fresh game has them (no job, base 0, no guard point).
void PutComputerRecords(Sink& sink) {
  static const UBYTE none[COMPUTER_RECORDS * COMPUTER_RECORD_SIZE] = {};
  sink.Put(computerRecords.records ? computerRecords.records : none, sizeof none);
  UBYTE block[SaveLayout::CREATURE_RECORDS_SIZE];
  const ULONG length = SaveLayout::CREATURE_RECORDS_SIZE;
  std::memcpy(block, &length, 4);
  if (computerRecords.creatureRecords) {
    std::memcpy(block + 4, computerRecords.creatureRecords, length - 4);
  } else {
    for (ULONG i = 4; i < length; i += COMPUTER_CREATURE_RECORD_SIZE) block[i] = 0, block[i + 1] = 0xFF;
  }
  sink.Put(block, length);
}

void PutStream(KalGame& g, Sink& sink) {
  sink.Put(static_cast<KalGameRaw*>(&g), SaveLayout::RAW_SIZE);
  PutRecords(sink, &g.creatures[0], &g.creatures[MAX_CREATURES]);
  PutRecords(sink, &g.plants[0], &g.plants[MAX_PLANTS]);
  PutRecords(sink, &g.team[0][0], &g.team[0][0] + NO_PLAYERS * MAX_TEAM);
  PutRecords(sink, &g.buildings[0][0], &g.buildings[0][0] + NO_PLAYERS * MAX_BUILDINGS);
  PutRecords(sink, &g.effects[0], &g.effects[MAX_EFFECTS]);
  PutRecords(sink, &g.events[0], &g.events[MAX_EVENTS]);
  PutRecords(sink, &g.drones[0], &g.drones[MAX_DRONES]);
  PutRecords(sink, &g.ethereals[0], &g.ethereals[MAX_ETHEREALS]);
  sink.Put(&control, sizeof control);
  sink.Put(viewWindow, sizeof(XY));
  PutComputerRecords(sink);
}

// The thing records of a checked stream, chunk by chunk as they travel.
template <typename T>
void TakeRecords(const UBYTE*& at, T* first, T* end) {
  const ULONG perChunk = SAVE_CHUNK_SIZE / T::RECORD_SIZE;
  for (T* cursor = first; cursor < end;) {
    const ULONG left = ULONG(end - cursor);
    const ULONG count = left < perChunk ? left : perChunk;
    at += ReadBuffer(&cursor, end, at, count * T::RECORD_SIZE);
  }
}

void TakeThings(KalGame& g, const UBYTE* at) {
  TakeRecords(at, &g.creatures[0], &g.creatures[MAX_CREATURES]);
  TakeRecords(at, &g.plants[0], &g.plants[MAX_PLANTS]);
  TakeRecords(at, &g.team[0][0], &g.team[0][0] + NO_PLAYERS * MAX_TEAM);
  TakeRecords(at, &g.buildings[0][0], &g.buildings[0][0] + NO_PLAYERS * MAX_BUILDINGS);
  TakeRecords(at, &g.effects[0], &g.effects[MAX_EFFECTS]);
  TakeRecords(at, &g.events[0], &g.events[MAX_EVENTS]);
  TakeRecords(at, &g.drones[0], &g.drones[MAX_DRONES]);
  TakeRecords(at, &g.ethereals[0], &g.ethereals[MAX_ETHEREALS]);
}

// The name with its extension replaced (8.3: at most three characters).
std::string WithExtension(const char* name, const char* ext) {
  std::string s(name);
  const size_t slash = s.find_last_of("\\/:");
  const size_t dot = s.find_last_of('.');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) s.erase(dot);
  return s + "." + ext;
}

}  // namespace

// Writes the image to a temporary file and puts it in the place of the old one only once it is
// whole and on the disk.
bool WriteFileSafely(const char* name, const std::vector<UBYTE>& image, std::string& why) {
  // The new file is written beside the slot, written through to the disk, and put in the slot's
  // place in one step: whatever ends the writing, the slot holds either the old save or the new.
  const std::string tmp = WithExtension(name, "$$$");
  pc::dos::remove(tmp.c_str());
  const int h = pc::dos::open(tmp.c_str(), pc::dos::kWrite | pc::dos::kCreate | pc::dos::kTruncate);
  if (h < 0) {
    why = "cannot create " + tmp;
    return false;
  }
  const int32_t written = pc::dos::write(h, image.data(), ULONG(image.size()));
  const int committed = pc::dos::commit(h);
  const int closed = pc::dos::close(h);
  if (written != int32_t(image.size()) || committed < 0 || closed < 0) {
    pc::dos::remove(tmp.c_str());
    why = "writing " + tmp + " failed";
    return false;
  }
  if (pc::dos::replace(tmp.c_str(), name) < 0) {
    pc::dos::remove(tmp.c_str());
    why = pc::dos::isReadOnly(name) ? std::string(name) + " is read-only"
                                    : "cannot put " + tmp + " in the place of " + name;
    return false;
  }
  return true;
}

int RemoveUnfinishedWrites(const char* folder) {
  const std::string dir = folder ? folder : "";
  // The names are gathered first: the search is not disturbed by removals under it.
  std::vector<std::string> found;
  pc::dos::FindData f{};
  for (int r = pc::dos::findFirst((dir + "*.$$$").c_str(), 0, &f); r == 0; r = pc::dos::findNext(&f))
    found.push_back(dir + f.name);
  pc::dos::findClose(&f);
  int removed = 0;
  for (const std::string& name : found)
    if (pc::dos::remove(name.c_str()) == 0) ++removed;
  return removed;
}

namespace {

void Report(const std::string& what) {
  lastError = what;
  std::printf("%s\n", what.c_str());
  std::fflush(stdout);
}

// Receives a whole stream from a peer, one message per piece, into an image.
bool ReceiveStream(UBYTE slot, std::vector<UBYTE>& image) {
  using namespace SaveLayout;
  image.assign(END, 0);
  ULONG at = 0;
  auto take = [&](ULONG n) {
    if (LqNetworkReceive(slot, image.data() + at, n) < 0) return false;
    at += n;
    return true;
  };
  auto records = [&](ULONG count, ULONG size) {
    const ULONG perChunk = SAVE_CHUNK_SIZE / size;
    for (ULONG left = count; left > 0;) {
      const ULONG n = left < perChunk ? left : perChunk;
      if (!take(n * size)) return false;
      left -= n;
    }
    return true;
  };
  return take(RAW_SIZE) && records(MAX_CREATURES, Creature::RECORD_SIZE) && records(MAX_PLANTS, Plant::RECORD_SIZE) &&
         records(NO_PLAYERS * MAX_TEAM, PlSpec::RECORD_SIZE) &&
         records(NO_PLAYERS * MAX_BUILDINGS, Building::RECORD_SIZE) && records(MAX_EFFECTS, Effect::RECORD_SIZE) &&
         records(MAX_EVENTS, Event::RECORD_SIZE) && records(MAX_DRONES, Drone::RECORD_SIZE) &&
         records(MAX_ETHEREALS, Ethereal::RECORD_SIZE) && take(sizeof(GameControl)) && take(sizeof(XY)) &&
         take(COMPUTER_RECORDS * COMPUTER_RECORD_SIZE) && take(CREATURE_RECORDS_SIZE);
}

}  // namespace

XY* viewWindow = &viewWindowWithoutMapView;

void SaveSlotName(UBYTE slot, CBYTE* out, ULONG size) { std::snprintf(out, size, "save\\save%d.sav", int(slot)); }
void CampaignLevelName(UWORD level, CBYTE* out, ULONG size) {
  std::snprintf(out, size, "levels\\conq%03d.dat", int(level));
}
void CustomLevelName(UWORD level, CBYTE* out, ULONG size) {
  std::snprintf(out, size, "levels\\cust%03d.dat", int(level));
}

const char* KalGame::LastError() { return lastError.c_str(); }

void KalGame::WriteImage(std::vector<UBYTE>& out) {
  checksum = KALGAME_CHECKSUM;
  out.clear();
  out.reserve(SaveLayout::END);
  Sink sink;
  sink.image = &out;
  PutStream(*this, sink);
}

UBYTE KalGame::Write(const char* fName, UBYTE slot) {
  checksum = KALGAME_CHECKSUM;
  if (fName == nullptr) {
    Sink sink;
    sink.peer = slot;
    PutStream(*this, sink);
    if (!sink.ok) Report("Sending the game to player " + std::to_string(slot) + " failed");
    return sink.ok ? 1 : 0;
  }
  std::vector<UBYTE> image;
  WriteImage(image);
  std::string why;
  if (!WriteFileSafely(fName, image, why)) {
    Report(std::string(fName) + ": " + why);
    return 0;
  }
  return 1;
}

UBYTE KalGame::Read(const char* fName, UBYTE slot, SBYTE overlayPlayerNum, Player* overlayPlayer) {
  if (overlayPlayerNum != -1) KAL_ASSERT(overlayPlayer, "kalgame", 190);
  std::vector<UBYTE> image;
  if (fName == nullptr) {
    if (!ReceiveStream(slot, image)) {
      Report("Receiving the game from player " + std::to_string(slot) + " failed");
      return 0;
    }
    return ReadFromMemory(image.data(), ULONG(image.size()), overlayPlayerNum, overlayPlayer, 1);
  }
  const TqFileHandle h = LqFileOpen(fName, Lq_FILE_MODE_READ_ONLY);
  if (h == -1) {
    Report(std::string(fName) + ": cannot be opened");
    return 0;
  }
  // One byte more than the longest save, so that a longer file is seen without reading it all.
  image.resize(SaveLayout::END + 1);
  const SLONG n = LqFileRead(h, image.data(), ULONG(image.size()));
  LqFileClose(h);
  if (n < 0) {
    Report(std::string(fName) + ": cannot be read");
    return 0;
  }
  if (ULONG(n) > SaveLayout::END) {
    Report(std::string(fName) + ": the file is longer than any save");
    return 0;
  }
  const UBYTE ok = ReadFromMemory(image.data(), ULONG(n), overlayPlayerNum, overlayPlayer, 0);
  if (!ok) lastError = std::string(fName) + ": " + lastError;
  return ok;
}

UBYTE KalGame::ReadFromMemory(const UBYTE* data, ULONG size, SBYTE overlayPlayerNum, Player* overlayPlayer,
                              BBOOL fromNetwork) {
  if (overlayPlayerNum != -1) KAL_ASSERT(overlayPlayer, "kalgame", 190);
  SaveFormat format;
  auto raw = std::make_unique<KalGameRaw>();
  std::string why;
  if (!CheckSaveStream(data, size, fromNetwork, format, *raw, why)) {
    Report("Refused: " + why);
    return 0;
  }
  EventHelp keptHelp = evHelp;
  ResetGameAndControl();
  std::memcpy(static_cast<KalGameRaw*>(this), raw.get(), sizeof(KalGameRaw));
  for (SLONG i = 0; i < NO_PLAYERS; ++i) {
    if (i == overlayPlayerNum) {
      overlayPlayer->OverlayInto(&players[i]);
      evHelp = keptHelp;
    }
    players[i].Resync();
  }
  const ULONG shift = format.Shift();
  TakeThings(*this, data + SaveLayout::CREATURES - shift);
  Event::RebuildFlickers();
  std::memcpy(static_cast<void*>(&control), data + SaveLayout::CONTROL - shift, sizeof control);
  std::memcpy(static_cast<void*>(viewWindow), data + SaveLayout::WINDOW - shift, sizeof(XY));
  if (format.hasComputers) {
    // The computer players keep the personalities saved in their records: they are not read
    // again from the personality files, which are each machine's own, so that every machine of a
    // network game plays the loaded game with the same rivals.
    if (computerRecords.records)
      std::memcpy(computerRecords.records, data + SaveLayout::COMPUTERS - shift, COMPUTER_RECORDS * COMPUTER_RECORD_SIZE);
  } else if (computerRecords.reset) {
    // A level saved without its computer players starts them afresh.
    for (SLONG i = 0; i < SLONG(COMPUTER_RECORDS); ++i) computerRecords.reset(UBYTE(i));
  }
  if (format.hasCreatureRecords) {
    if (computerRecords.creatureRecords)
      std::memcpy(computerRecords.creatureRecords, data + SaveLayout::CREATURE_RECORDS + 4 - shift,
                  SaveLayout::CREATURE_RECORDS_SIZE - 4);
  } else if (computerRecords.resetCreatures) {
    // A save written before the creature records were saved gives its creatures no job, base or
    // guard point, as a new game does.
    computerRecords.resetCreatures();
  }
  lastError.clear();
  return 1;
}

UBYTE KalGame::ReadName(const char* fName, char* intoBuffer) {
  intoBuffer[0] = 0;
  const TqFileHandle h = LqFileOpen(fName, Lq_FILE_MODE_READ_ONLY);
  if (h == -1) return 0;
  UBYTE head[4 + sizeof saveName];
  const SLONG n = LqFileRead(h, head, sizeof head);
  LqFileClose(h);
  if (n != SLONG(sizeof head)) return 0;
  std::memcpy(intoBuffer, head + 4, sizeof saveName);
  intoBuffer[sizeof saveName - 1] = 0;
  return 1;
}

void KalGame::CompareAllGames() {
  std::printf("Duplicating...\n");
  std::fflush(stdout);
  auto copy = std::make_unique<KalGame>();
  std::printf("Done\n");
  std::fflush(stdout);
  const SLONG me = LqNetworkPlayerNumber();
  for (SLONG i = 0; i < control.NoPlayers && i < NO_PLAYERS; ++i) {
    if (i == me) {
      for (SLONG j = 0; j < control.NoPlayers && j < NO_PLAYERS; ++j)
        if (j != me) Write(nullptr, UBYTE(j));
      continue;
    }
    std::vector<UBYTE> image;
    SaveFormat format;
    auto raw = std::make_unique<KalGameRaw>();
    std::string why;
    if (!ReceiveStream(UBYTE(i), image) || !CheckSaveStream(image.data(), ULONG(image.size()), 1, format, *raw, why)) {
      Report("Comparing with player " + std::to_string(i) + ": " + (why.empty() ? "nothing received" : why));
      continue;
    }
    std::memcpy(static_cast<KalGameRaw*>(copy.get()), raw.get(), sizeof(KalGameRaw));
    TakeThings(*copy, image.data() + SaveLayout::CREATURES);
    Compare(*copy);
  }
  std::printf("Returning\n");
  std::fflush(stdout);
}

/*
 * Builds animation banks from tool descriptions, copies them into machine memory, converts them,
 * and points the game's creature, bones and building bank globals at them. SimTest::SetUp resets a
 * fixed world and then calls InstallBanks; TearDown calls RemoveBanks before the machine is torn
 * down, because the banks live in its memory. Bank bytes are cached once per program in a
 * function-static array, while the placed copies are held in file-static pointers until
 * RemoveBanks frees them. NextDraw steps a 16-bit seed the way the header describes, and
 * StdoutToFile redirects descriptor 1 to a temporary file.
 */
#include "tests/kal/sim/sim_fixture.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "kal/core/control.h"
#include "kal/app/game.h"
#include "kal/display/nibble.h"
#include "kal/sim/species.h"
#include "kal/smemory.h"
#include "tools/lib/building_data.h"
#include "tools/lib/creature_data.h"
#include "kal/display/assets.h"

namespace simfix {

namespace {

// One placed copy is shared by every species slot. It is nullptr while not installed, which is
// what lets InstallBanks skip placing again.
MyAnimBank* creatureBank = nullptr;
MyAnimBank* bonesBank = nullptr;
MyAnimBank* buildingBanks[NUM_BUILDING_ANBS] = {};

// Bank bytes in machine memory, converted as the game converts a loaded bank.
MyAnimBank* PlaceBytes(const std::vector<uint8_t>& bytes) {
  // Allocation failure returns nullptr, and callers turn that into a test failure through
  // ASSERT_NE.
  auto* mem = static_cast<UBYTE*>(LqMemoryAlloc(ULONG(bytes.size())));
  if (mem == nullptr) return nullptr;
  std::memcpy(mem, bytes.data(), bytes.size());
  auto* bank = reinterpret_cast<MyAnimBank*>(mem);
  // The conversion acts on the placed copy, so the cached byte vector stays in file form for later
  // tests.
  InitMyAnimBank(bank);
  return bank;
}

// The file bytes of bank d; empty, with a test failure, when it cannot be built.
std::vector<uint8_t> BankBytes(const tools::AnbDescription& d) {
  std::vector<uint8_t> bytes;
  std::string why;
  if (!tools::buildAnimBank(d, bytes, &why)) {
    // ADD_FAILURE is non-fatal, and clearing guarantees an empty result even if the builder wrote
    // part of a bank.
    ADD_FAILURE() << why;
    bytes.clear();
  }
  return bytes;
}

// The generated banks every simulation test installs: their bytes are the same in every test, so
// they are built once per program; each test still places and converts its own copy.
enum : size_t { kCreatureBankBytes, kBonesBankBytes, kBuildingBankBytes };
MyAnimBank* PlaceGeneratedBank(size_t which) {
  // Slot 0 holds the creature bank, slot 1 the bones bank, and slot kBuildingBankBytes + t holds
  // building type t. An empty slot is either not built yet or a failed build, and a failed build
  // is tried again on the next call.
  static std::vector<uint8_t> built[kBuildingBankBytes + NUM_BUILDING_ANBS];
  std::vector<uint8_t>& bytes = built[which];
  if (bytes.empty())
    bytes = BankBytes(which == kCreatureBankBytes ? tools::creatureBankDescription(kFrames, 3)
                      : which == kBonesBankBytes  ? tools::bonesBankDescription()
                                                  : tools::buildingBankDescription(int(which - kBuildingBankBytes)));
  // Each call allocates a fresh placement, even when the bytes come from the cache.
  return bytes.empty() ? nullptr : PlaceBytes(bytes);
}

}  // namespace

MyAnimBank* PlaceBank(const tools::AnbDescription& d) {
  const std::vector<uint8_t> bytes = BankBytes(d);
  return bytes.empty() ? nullptr : PlaceBytes(bytes);
}

tools::AnbDescription PixelBank(uint8_t colour, int animations) {
  tools::AnbDescription d;
  d.sprites.push_back(tools::SpriteImage{1, 1, {colour}});
  d.elements.push_back({0, 0, 0, 0, 0});
  tools::AnbFrame f;
  f.numElements = 1;
  d.frames = {f};
  for (int a = 0; a < animations; ++a) d.animations.push_back({0, 0, 0});
  return d;
}

void InstallBanks() {
  LqMemorySetup();
  // Because of these guards, a second InstallBanks reuses the placed banks instead of leaking new
  // ones.
  if (!creatureBank) creatureBank = PlaceGeneratedBank(kCreatureBankBytes);
  if (!bonesBank) bonesBank = PlaceGeneratedBank(kBonesBankBytes);
  // A fatal assertion here returns only from InstallBanks, leaving the globals below unset.
  ASSERT_NE(creatureBank, nullptr);
  ASSERT_NE(bonesBank, nullptr);
  for (int s = 0; s < kCreatureBanks; ++s) {
    // Every species slot points at the same bank and its sprites.
    ani_anb[s] = creatureBank;
    ani_spr[s] = creatureBank->mySprites.get();
  }
  bones_anb = bonesBank;
  bones_spr = bonesBank->mySprites.get();
  for (int t = 0; t < NUM_BUILDING_ANBS; ++t) {
    if (!buildingBanks[t]) buildingBanks[t] = PlaceGeneratedBank(kBuildingBankBytes + size_t(t));
    ASSERT_NE(buildingBanks[t], nullptr);
    // building_anb holds raw bytes, hence the cast.
    building_anb[t] = reinterpret_cast<UBYTE*>(buildingBanks[t]);
  }
}

void InstallBuildingBank(UBYTE type, const tools::AnbDescription& d) {
  // An out-of-range type is ignored and nothing is placed.
  if (type >= NUM_BUILDING_ANBS) return;
  MyAnimBank* bank = PlaceBank(d);
  ASSERT_NE(bank, nullptr);
  // The new bank is placed before the old one is freed, so a failed build returns at the assertion
  // with the old bank still installed.
  if (buildingBanks[type]) LqMemoryFree(buildingBanks[type]);
  buildingBanks[type] = bank;
  building_anb[type] = reinterpret_cast<UBYTE*>(bank);
}

void RemoveBanks() {
  // The globals are cleared before the frees, so no global is left pointing at freed memory.
  for (int s = 0; s < kCreatureBanks; ++s) {
    ani_anb[s] = nullptr;
    ani_spr[s] = nullptr;
  }
  bones_anb = nullptr;
  bones_spr = nullptr;
  for (int t = 0; t < NUM_BUILDING_ANBS; ++t) {
    building_anb[t] = nullptr;
    if (buildingBanks[t]) LqMemoryFree(buildingBanks[t]);
    buildingBanks[t] = nullptr;
  }
  if (creatureBank) LqMemoryFree(creatureBank);
  if (bonesBank) LqMemoryFree(bonesBank);
  // Resetting to nullptr makes the next InstallBanks place fresh copies.
  creatureBank = bonesBank = nullptr;
}

SLONG NextDraw(UWORD& seed, SLONG n) {
  // The product is truncated to 16 bits. From seed 1 the seed becomes 0xE62D, seed >> 8 is 230,
  // and with n = 8 the draw is 6.
  seed = UWORD(ULONG(seed) * 0xE62Du);
  // With n == 0 the seed still steps, and the draw is 0 without a division.
  return n == 0 ? 0 : SLONG((seed >> 8) & 0x7FFF) % n;
}

StdoutToFile::StdoutToFile() {
  // The counter keeps names apart within one process, and the process id keeps them apart across
  // processes.
  static int n = 0;
  path_ = (std::filesystem::temp_directory_path() / ("soltarix_sim_out_" + std::to_string(::getpid()) + "_" +
                                                     std::to_string(n++)))
              .string();
  // Flushing first sends pending output to the old destination instead of into the capture.
  std::fflush(stdout);
  // If open fails, output stays where it was, but saved_ is still set, so Take restores and reads
  // an absent file as empty.
  saved_ = ::dup(1);
  const int fd = ::open(path_.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0600);
  if (fd >= 0) {
    ::dup2(fd, 1);
    ::close(fd);
  }
}

std::string StdoutToFile::Take() {
  // A second Take, such as the destructor's after an explicit call, returns empty and touches
  // nothing.
  if (saved_ < 0) return "";
  // Flushing before restoring puts buffered output into the file before it is read.
  std::fflush(stdout);
  ::dup2(saved_, 1);
  ::close(saved_);
  saved_ = -1;
  std::ifstream in(path_, std::ios::binary);
  std::string out((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::error_code ec;
  // The error_code overload keeps a missing file from throwing.
  std::filesystem::remove(path_, ec);
  return out;
}

std::string StdoutToFile::Arrived() const {
  std::ifstream in(path_, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Restores output if Take was never called; the captured text is discarded.
StdoutToFile::~StdoutToFile() { Take(); }

void SimTest::SetUp() {
  LqMachineTest::SetUp();
  fixtures::ResetWorld(4321);
  fixtures::FlatLand(1024, TERRAIN_TEMPERATE_FLAT);
  // Every tile gets the same mineral count.
  for (auto& row : kal.grid)
    for (GridTile& g : row) g.minerals = 40;
  Event::InitArray();
  kal.plantToUpdate = 0;
  // The banks are installed last, after the machine and world exist, since they are allocated in
  // machine memory.
  InstallBanks();
}

void SimTest::TearDown() {
  // Freed before LqMachineTest::TearDown, while the memory they live in still exists.
  RemoveBanks();
  fixtures::ResetWorld(1);
  Event::InitArray();
  LqMachineTest::TearDown();
}

void SimTest::Steps(int n) {
  for (int i = 0; i < n; ++i) {
    // Unlike PoolsStep, this loop does not update Effect.
    Creature::UpdateAll();
    Plant::UpdateAll();
    Event::UpdateAll();
    control.Turn += 1;
  }
}

void PoolsStep() {
  Creature::UpdateAll();
  Plant::UpdateAll();
  Event::UpdateAll();
  Effect::UpdateAll();
  control.Turn += 1;
}

void ClearMorphsAndZones() {
  kal.topoMorpher = TopoMorpher();
  // Raw zeroing of the whole handler, not a constructed value.
  std::memset(static_cast<void*>(&kal.ezHandler), 0, sizeof kal.ezHandler);
  kal.etherealVisit = 0;
}

}  // namespace simfix

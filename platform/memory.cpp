// Machine memory of the virtual PC and its two allocators: the extender's extended-memory heap
// and DOS's conventional-memory blocks. Their bookkeeping lives on the host, never inside machine
// memory, so a stray write by the program cannot corrupt it.
#include "platform/memory.h"

#include <sys/mman.h>

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <map>
#include <memory>

namespace pc {
namespace {

// Machine memory is mapped straight from the host: the pages are zero and committed only as the
// program touches them, and a sanitizer build does not mark and unmark the whole block (tens of
// megabytes of bookkeeping at every boot) as it would for a heap block. A pointer kept into an
// earlier machine's memory faults once that memory is unmapped.
struct UnmapDeleter {
  size_t size = 0;
  void operator()(uint8_t* p) const { ::munmap(p, size); }
};

// A first-fit allocator over one address range, in abstract units (bytes or paragraphs).
// Free runs are kept merged, so a run never touches another free run.
class RunAllocator {
 public:
  void reset(uint32_t start, uint32_t end) {
    free_.clear();
    used_.clear();
    if (end > start) free_[start] = end - start;
  }
  // Lowest-address run that fits; 0 units fail. Returns true and the start on success.
  bool alloc(uint32_t units, uint32_t& start) {
    if (units == 0) return false;
    for (auto it = free_.begin(); it != free_.end(); ++it) {
      if (it->second < units) continue;
      start = it->first;
      uint32_t rest = it->second - units;
      free_.erase(it);
      if (rest) free_[start + units] = rest;
      used_[start] = units;
      return true;
    }
    return false;
  }
  bool release(uint32_t start) {
    auto u = used_.find(start);
    if (u == used_.end()) return false;
    uint32_t size = u->second;
    used_.erase(u);
    auto next = free_.lower_bound(start);
    if (next != free_.end() && next->first == start + size) {
      size += next->second;
      next = free_.erase(next);
    }
    if (next != free_.begin()) {
      auto prev = std::prev(next);
      if (prev->first + prev->second == start) {
        prev->second += size;
        return true;
      }
    }
    free_[start] = size;
    return true;
  }
  // Grows or shrinks a used block in place; false when the following room is taken.
  bool resize(uint32_t start, uint32_t units) {
    auto u = used_.find(start);
    if (u == used_.end() || units == 0) return false;
    uint32_t old = u->second;
    if (units == old) return true;
    auto next = free_.find(start + old);
    if (units < old) {
      uint32_t rest = old - units;
      if (next != free_.end()) {
        rest += next->second;
        free_.erase(next);
      }
      free_[start + units] = rest;
      u->second = units;
      return true;
    }
    uint32_t extra = units - old;
    if (next == free_.end() || next->second < extra) return false;
    uint32_t left = next->second - extra;
    free_.erase(next);
    if (left) free_[start + units] = left;
    u->second = units;
    return true;
  }
  uint32_t sizeOf(uint32_t start) const {
    auto u = used_.find(start);
    return u == used_.end() ? 0 : u->second;
  }
  uint32_t largest() const {
    uint32_t best = 0;
    for (const auto& [s, n] : free_)
      if (n > best) best = n;
    return best;
  }
  size_t usedCount() const { return used_.size(); }

 private:
  std::map<uint32_t, uint32_t> free_;  // start -> units
  std::map<uint32_t, uint32_t> used_;
};

constexpr uint32_t kMinMemory = 0x100000;       // conventional memory, the window and the ROM area
constexpr uint32_t kXmsAlign = 16;
constexpr uint16_t kFirstSelector = 0x0200;     // DOS-block selectors: kFirstSelector + 8 * slot
constexpr uint32_t kMaxDosBlocks = 4096;

std::unique_ptr<uint8_t, UnmapDeleter> g_memory;
RunAllocator g_xms;   // in bytes, 16-byte aligned
RunAllocator g_dos;   // in paragraphs
std::map<uint16_t, uint32_t> g_selectors;  // selector -> first paragraph of its block

}  // namespace

uint8_t* detail::memoryBase = nullptr;
uint32_t detail::memorySize = 0;

void memoryInit(uint32_t size) {
  // Whole paragraphs, and never less than the first megabyte the devices and BIOS rely on.
  uint64_t want = (uint64_t(size) + 15) & ~uint64_t(15);
  if (want < kMinMemory) want = kMinMemory;
  if (want > 0xFFFFFFF0u) want = 0xFFFFFFF0u;
  g_memory.reset();
  detail::memoryBase = nullptr;
  detail::memorySize = 0;
  void* mapped = ::mmap(nullptr, size_t(want), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  auto* p = mapped == MAP_FAILED ? nullptr : static_cast<uint8_t*>(mapped);
  if (!p) {
    std::fprintf(stderr, "virtual PC: cannot allocate %llu bytes of machine memory\n",
                 static_cast<unsigned long long>(want));
    std::fflush(stderr);
    std::abort();
  }
  g_memory = std::unique_ptr<uint8_t, UnmapDeleter>(p, UnmapDeleter{size_t(want)});
  detail::memoryBase = p;
  detail::memorySize = uint32_t(want);
  g_xms.reset(kExtendedBase, detail::memorySize);
  g_dos.reset(kDosArenaStart / 16, kConventionalEnd / 16);
  g_selectors.clear();
}

uint8_t* memBase() { return g_memory.get(); }
uint32_t memSize() { return detail::memorySize; }

uint32_t memLinear(const void* p) {
  if (!p) return 0;
  auto* b = static_cast<const uint8_t*>(p);
  const uint8_t* base = g_memory.get();
  // The end of a buffer that reaches the top of memory is a valid pointer to hold, so it converts.
  if (!base || b < base || b > base + detail::memorySize) {
    std::fprintf(stderr, "virtual PC: memLinear of %p, which lies outside machine memory\n", p);
    std::fflush(stderr);
    std::abort();
  }
  return uint32_t(b - base);
}

bool memContains(const void* p) {
  auto* b = static_cast<const uint8_t*>(p);
  const uint8_t* base = g_memory.get();
  return base && b >= base && b < base + detail::memorySize;
}

uint32_t xmsAlloc(uint32_t size) {
  if (size == 0 || size > 0xFFFFFFFFu - (kXmsAlign - 1)) return 0;
  uint32_t rounded = (size + kXmsAlign - 1) & ~(kXmsAlign - 1);
  uint32_t start = 0;
  return g_xms.alloc(rounded, start) ? start : 0;
}

bool xmsFree(uint32_t linear) { return g_xms.release(linear); }

uint32_t xmsLargestFree() { return g_xms.largest(); }

bool xmsResize(uint32_t linear, uint32_t size) {
  if (size == 0 || size > 0xFFFFFFFFu - (kXmsAlign - 1)) return false;
  return g_xms.resize(linear, (size + kXmsAlign - 1) & ~(kXmsAlign - 1));
}

uint32_t xmsBlockSize(uint32_t linear) { return g_xms.sizeOf(linear); }

bool dosAllocParagraphs(uint32_t paragraphs, uint16_t& segment, uint16_t& selector, uint16_t& largest) {
  uint32_t big = g_dos.largest();
  largest = uint16_t(big > 0xFFFF ? 0xFFFF : big);
  if (paragraphs == 0 || paragraphs > big || g_selectors.size() >= kMaxDosBlocks) return false;
  // The lowest selector not in use, so a freed selector is handed out again as on the extender.
  uint16_t sel = kFirstSelector;
  for (const auto& [s, para] : g_selectors) {
    if (s != sel) break;
    sel = uint16_t(sel + 8);
  }
  uint32_t start = 0;
  if (!g_dos.alloc(paragraphs, start)) return false;
  g_selectors[sel] = start;
  segment = uint16_t(start);
  selector = sel;
  big = g_dos.largest();
  largest = uint16_t(big > 0xFFFF ? 0xFFFF : big);
  return true;
}

bool dosFreeSelector(uint16_t selector) {
  auto it = g_selectors.find(selector);
  if (it == g_selectors.end()) return false;
  g_dos.release(it->second);
  g_selectors.erase(it);
  return true;
}

bool dosSelectorBlock(uint16_t selector, uint16_t& segment, uint32_t& paragraphs) {
  auto it = g_selectors.find(selector);
  if (it == g_selectors.end()) return false;
  segment = uint16_t(it->second);
  paragraphs = g_dos.sizeOf(it->second);
  return true;
}

uint16_t dosLargestFree() {
  uint32_t big = g_dos.largest();
  return uint16_t(big > 0xFFFF ? 0xFFFF : big);
}

}  // namespace pc

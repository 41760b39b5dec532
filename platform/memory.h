// Machine memory of the virtual PC: one block addressed by 32-bit linear addresses, with
// conventional memory (and its DOS-block allocator) below 1 MB and extended memory from 16 MB.
#pragma once
#include <cstddef>
#include <cstdint>

namespace pc {

constexpr uint32_t kDosArenaStart = 0x10000;     // conventional memory free for DOS blocks...
constexpr uint32_t kConventionalEnd = 0xA0000;   // ...up to 640 KB
constexpr uint32_t kVideoWindow = 0xA0000;       // the 64 KB graphics window (A0000h-AFFFFh)
constexpr uint32_t kVideoWindowSize = 0x10000;
constexpr uint32_t kRomBase = 0xC0000;           // BIOS ROM area: VESA strings and mode list
constexpr uint32_t kExtendedBase = 0x1000000;    // 16 MB: above any offset a data file holds
constexpr uint32_t kDefaultMemorySize = 64u << 20;

// (Re)creates machine memory of the given size, all zero; drops every block handed out.
void memoryInit(uint32_t size = kDefaultMemorySize);
uint8_t* memBase();
uint32_t memSize();

namespace detail {
// Where machine memory lies (set by memoryInit), for the inline checks below: every sprite and
// frame the game steps is reached through them.
extern uint8_t* memoryBase;
extern uint32_t memorySize;
}  // namespace detail

// True when [linear, linear + length) lies inside machine memory (length 0 counts as 1 byte).
inline bool memValid(uint32_t linear, uint32_t length = 1) {
  if (length == 0) length = 1;
  return linear < detail::memorySize && length <= detail::memorySize - linear;
}
// Host pointer for a checked linear range; nullptr when the range is outside memory or linear is 0.
inline uint8_t* memPtr(uint32_t linear, uint32_t length = 1) {
  if (linear == 0 || !memValid(linear, length)) return nullptr;
  return detail::memoryBase + linear;
}
// Linear address of a host pointer into machine memory; 0 for nullptr. Aborts for a foreign pointer.
uint32_t memLinear(const void* p);
// True when p points into machine memory.
bool memContains(const void* p);

// A 4-byte linear address kept inside data (relocated sprite tables, saved pointer slots...),
// converted to a host pointer at use.
template <class T>
struct __attribute__((packed)) Ptr32 {
  uint32_t addr;
  T* get() const { return addr ? reinterpret_cast<T*>(memPtr(addr, sizeof(T))) : nullptr; }
  T* operator->() const { return get(); }
  explicit operator bool() const { return addr != 0; }
  static Ptr32 from(const T* p) { return Ptr32{memLinear(p)}; }
};
static_assert(sizeof(Ptr32<uint8_t>) == 4);

// Extended memory: the extender's run-time heap over [kExtendedBase, memSize()).
// Returns a 16-byte aligned linear address, or 0 when no free run is large enough.
uint32_t xmsAlloc(uint32_t size);
// Frees a block from xmsAlloc; false for an address that starts no block.
bool xmsFree(uint32_t linear);
// Size of the largest free run.
uint32_t xmsLargestFree();
// Grows or shrinks a block in place (the C library's _nexpand); false when the room after it is
// taken or the address starts no block. Sizes are rounded up to 16 bytes.
bool xmsResize(uint32_t linear, uint32_t size);
// Size of the block starting at linear (rounded to 16 bytes), 0 when it starts no block.
uint32_t xmsBlockSize(uint32_t linear);

// Conventional memory in 16-byte paragraphs (DPMI functions 0100h and 0101h use these).
// Allocates paragraphs; on success sets segment and selector and returns true; on failure sets
// largest to the largest block available, in paragraphs.
bool dosAllocParagraphs(uint32_t paragraphs, uint16_t& segment, uint16_t& selector, uint16_t& largest);
bool dosFreeSelector(uint16_t selector);
// The block behind a selector; false for a selector that names no block.
bool dosSelectorBlock(uint16_t selector, uint16_t& segment, uint32_t& paragraphs);
// Largest free block in paragraphs.
uint16_t dosLargestFree();

}  // namespace pc

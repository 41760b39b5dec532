#include "stack_fill.h"

namespace testsupport {

// Volatile stores and a separate, never-inlined frame: the fill is neither dropped as dead nor
// placed in the caller's own frame.
__attribute__((noinline)) void FillStack(unsigned char value) {
  constexpr unsigned kBytes = 64 * 1024;
  volatile unsigned char area[kBytes];
  for (unsigned i = 0; i < kBytes; ++i) area[i] = value;
  asm volatile("" : : "r"(area) : "memory");
}

}  // namespace testsupport

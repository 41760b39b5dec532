// Shared steps of the per-class save records: copy a packed record to or from the stream cursor,
// and compare two things by their records.
#pragma once
#include <cstring>
#include "kal/world/thing.h"

// Reads one record of class T at the cursor and advances it; a valid record re-derives its
// run-time pointers.
template <typename T, typename R>
void ReadThingRecord(T& t, const UBYTE*& mem) {
  R r;
  std::memcpy(static_cast<void*>(&r), mem, sizeof r);
  mem += sizeof r;
  t.FromRecord(r);
  if (t.Valid()) t.Resync();
}

template <typename T, typename R>
void WriteThingRecord(const T& t, UBYTE*& mem) {
  R r;
  std::memset(static_cast<void*>(&r), 0, sizeof r);
  t.ToRecord(r);
  std::memcpy(mem, &r, sizeof r);
  mem += sizeof r;
}

// The Thing parts as Thing::operator== compares them, and the class's own bytes exactly.
template <typename T, typename R>
BBOOL SameThingRecord(T& a, T* b) {
  if (!(a.Thing::operator==(b))) return 0;
  R ra, rb;
  std::memset(static_cast<void*>(&ra), 0, sizeof ra);
  std::memset(static_cast<void*>(&rb), 0, sizeof rb);
  a.ToRecord(ra);
  b->ToRecord(rb);
  return std::memcmp(reinterpret_cast<const UBYTE*>(&ra) + THING_PART_SIZE,
                     reinterpret_cast<const UBYTE*>(&rb) + THING_PART_SIZE, sizeof ra - THING_PART_SIZE) == 0;
}

// The computer players' four records as the game state sees them: a block that the save stream
// carries raw after the thing records. The computer opponent above registers its records and
// what it knows of them at start-up.
#pragma once
#include "LIBRARY7/GENERAL/lqtypes.h"

constexpr ULONG COMPUTER_RECORD_SIZE = 1726;
constexpr ULONG COMPUTER_RECORDS = 4;

struct ComputerRecords {
  void* records = nullptr;  // COMPUTER_RECORDS records of COMPUTER_RECORD_SIZE bytes, or none
  void (*reset)(UBYTE place) = nullptr;  // a record set up afresh for a game without it
  // 1 when the record read from a stream may be used; else why not, written to why.
  BBOOL (*recordIsSound)(UBYTE place, const void* record, char* why, ULONG whySize) = nullptr;
  BBOOL (*started)(UBYTE place) = nullptr;  // the player has made its first moves
};
extern ComputerRecords computerRecords;

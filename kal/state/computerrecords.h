// The computer players' four records and their per-creature records as the game state sees them:
// blocks that the save stream carries raw after the thing records. The computer opponent above
// registers its records and what it knows of them at start-up.
#pragma once
#include "LIBRARY7/GENERAL/lqtypes.h"

constexpr ULONG COMPUTER_RECORD_SIZE = 1726;
constexpr ULONG COMPUTER_RECORDS = 4;
// One per creature slot: the job, base and guard point the computer players gave the creature.
constexpr ULONG COMPUTER_CREATURE_RECORD_SIZE = 2;

struct ComputerRecords {
  void* records = nullptr;  // COMPUTER_RECORDS records of COMPUTER_RECORD_SIZE bytes, or none
  void (*reset)(UBYTE place) = nullptr;  // a record set up afresh for a game without it
  // 1 when the record read from a stream may be used; else why not, written to why.
  BBOOL (*recordIsSound)(UBYTE place, const void* record, char* why, ULONG whySize) = nullptr;
  BBOOL (*started)(UBYTE place) = nullptr;  // the player has made its first moves
  // MAX_CREATURES records of COMPUTER_CREATURE_RECORD_SIZE bytes, or none.
  void* creatureRecords = nullptr;
  void (*resetCreatures)() = nullptr;  // every one set up afresh, for a stream without them
  // 1 when the creature record read from a stream may be used; else why not, written to why.
  BBOOL (*creatureRecordIsSound)(const void* record, char* why, ULONG whySize) = nullptr;
};
extern ComputerRecords computerRecords;

// What the sample banks and the music banks share of their file format: the checked reading of a
// plain or RNC-packed block and the check of a table of 32-byte records.
#pragma once
#include "LIBRARY7/DOS/lqfile.h"
#include "LIBRARY7/GENERAL/lqtypes.h"

SLONG BankRead32(const UBYTE* p);
// Seeks to offset and reads size bytes; false on a short read.
bool BankReadAt(TqFileHandle h, SLONG offset, void* out, ULONG size);
// Reads one block (plain, or RNC packed and unpacked in place) into a buffer of `capacity`
// bytes that may hold at most `limit` unpacked bytes; the unpacked length, or -1.
SLONG BankReadBlock(TqFileHandle h, SLONG fileLength, ULONG offset, ULONG size, UBYTE* buffer, ULONG capacity,
                ULONG limit);
// Every record's name ends within its 18 bytes and every image offset lies inside the data.
bool BankTableValid(const UBYTE* table, SLONG tableSize, SLONG dataSize);

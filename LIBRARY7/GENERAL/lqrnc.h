// Unpacking of RNC method-1 packed data (the header, three Huffman tables a chunk, literal runs
// and matches, CRC-16 over the packed and the unpacked data), with every access bounded.
#pragma once
#include "LIBRARY7/GENERAL/lqtypes.h"

// The packed header: "RNC", method 1, unpacked and packed lengths, the two CRCs, leeway, chunks.
constexpr ULONG kRncHeaderSize = 18;

// True when the first bytes (at least 4 of them) announce RNC method 1.
BOOL RncIsPacked(const UBYTE* data, ULONG length);
// The unpacked length from a packed header (length must be at least 8).
ULONG RncUnpackedLength(const UBYTE* header);
// The leeway byte: how far beyond the unpacked length an in-place unpack reaches.
UBYTE RncLeeway(const UBYTE* header);
// CRC-16 (polynomial A001h reflected, start 0), the checksum of both header fields.
UWORD RncCrc(const UBYTE* data, ULONG length);

// Unpacks sourceCapacity bytes of packed data at source into destination, which has room for
// destCapacity bytes. Returns the unpacked length; 0 when the source is not RNC method 1; -1 for a
// corrupt, truncated or oversized stream (nothing is written outside the destination).
// source == destination unpacks in place: the buffer then has destCapacity bytes, the packed data
// takes its first sourceCapacity, and it must hold the unpacked length plus the header's leeway
// when the packed data has to be moved up first. Any other overlap of the two ranges is refused.
SLONG UnpackM1(const UBYTE* source, UBYTE* destination, ULONG sourceCapacity, ULONG destCapacity);

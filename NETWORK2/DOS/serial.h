// The serial back end: two machines over a serial port (a cable or a pair of modems), player 0
// the creator and player 1 the joiner, swapping checksummed frames with sequence numbers.
#pragma once
#include "LIBRARY7/GENERAL/lqtypes.h"

struct TqSerialDev;

TqSerialDev* LqCommInit(SLONG port);
SLONG LqCommDeInit(TqSerialDev* device);
SLONG LqCommSetBaud(SLONG bitsPerSecond, SLONG port);
SLONG LqCommExchange(SLONG port, void* data, SLONG size);
SLONG LqCommStopExchange(SLONG port);
// A block from one end to the other: both ends call it with the same size, the sending end with
// its data (`sending` 1), the receiving end with its buffer. 1 done, -1 refused (no device, or the
// exchange stopped), -7 given up.
SLONG LqCommTransfer(SLONG port, UBYTE sending, void* data, ULONG size);
SLONG LqCommSend(TqSerialDev* device, const UBYTE* own, SLONG n, UBYTE* received);
SLONG LqModemInit(SLONG port);
SLONG LqModemDial(SLONG port, const CBYTE* number);
SLONG LqModemAnswer(SLONG port);
SLONG LqModemHangUp(SLONG port);
SLONG LqModemRingType(SLONG port, SLONG dialType);
SLONG LqModemReadConfig(const CBYTE* fileName);

// The device's two 16-byte name slots (creator's, joiner's), as one 32-byte exchange area.
void* serial_name_slots(TqSerialDev* device);
void serial_set_creator(TqSerialDev* device, UBYTE creator);
UBYTE serial_is_creator(TqSerialDev* device);
// Copies at most 15 characters and a terminator into name slot 0 or 1.
void serial_set_name(TqSerialDev* device, SLONG slot, const CBYTE* name);
SLONG serial_get_name(TqSerialDev* device, SLONG player, CBYTE* buffer16);
SLONG serial_missing_player();

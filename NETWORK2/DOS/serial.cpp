// Serial back end: no serial port is available on this machine yet, so no port opens.
#include "NETWORK2/DOS/serial.h"

struct TqSerialDev {};

TqSerialDev* LqCommInit(SLONG) { return nullptr; }
SLONG LqCommDeInit(TqSerialDev*) { return 1; }
SLONG LqCommSetBaud(SLONG, SLONG) { return -1; }
SLONG LqCommExchange(SLONG, void*, SLONG) { return -1; }
SLONG LqCommStopExchange(SLONG) { return -1; }
SLONG LqCommSend(TqSerialDev*, const UBYTE*, SLONG, UBYTE*) { return -1; }
SLONG LqModemInit(SLONG) { return -1; }
SLONG LqModemDial(SLONG, const CBYTE*) { return -1; }
SLONG LqModemAnswer(SLONG) { return -1; }
SLONG LqModemHangUp(SLONG) { return -1; }
SLONG LqModemRingType(SLONG, SLONG) { return -1; }
SLONG LqModemReadConfig(const CBYTE* name) { return name ? 1 : -1; }
void* serial_name_slots(TqSerialDev*) { return nullptr; }
void serial_set_creator(TqSerialDev*, UBYTE) {}
UBYTE serial_is_creator(TqSerialDev*) { return 0; }
void serial_set_name(TqSerialDev*, SLONG, const CBYTE*) {}
SLONG serial_get_name(TqSerialDev*, SLONG, CBYTE*) { return -1; }
SLONG serial_missing_player() { return -1; }

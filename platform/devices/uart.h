// The four serial ports (COM1 3F8h IRQ 4, COM2 2F8h IRQ 3, COM3 3E8h IRQ 4, COM4 2E8h IRQ 3): 16550
// UARTs whose line is a TCP connection on the host, either a null-modem cable to another machine
// or a soft Hayes modem whose dial command connects over TCP.
//   SOLTARIX_COM1 .. SOLTARIX_COM4:
//     listen:<port>             a cable whose far end connects to this TCP port on the host
//     connect:[<host>:]<port>   a cable to a machine listening there (127.0.0.1 by default)
//     modem[:<port>]            a modem; ATD<T|P>[<host>:]<port> dials out, and calls to <port>
//                               ring (RING) until ATA answers
// A port without a setting has a UART and no line.
#pragma once
#include <cstdint>
#include <string>

namespace pc::uart {

constexpr uint16_t kBases[4] = {0x3F8, 0x2F8, 0x3E8, 0x2E8};
constexpr int kIrqs[4] = {4, 3, 4, 3};

// Registers the ports with the lines of the environment (or the given settings, "" for none).
void reset();
void reset(const std::string settings[4]);

// Bytes the line of a port has sent and received, for tests.
uint64_t bytesSent(int com);
bool connected(int com);
// Status reads of a port that waited on its line (about a millisecond each), for tests.
uint64_t idleWaits(int com);

}  // namespace pc::uart

// The serial back end: the device block in conventional memory (handler image, fields, two
// 2048-byte rings), the UART set-up and its interrupt handler, checksummed frames with sequence
// numbers and resends, the turn exchange of two players, and the Hayes modem commands. Every wait
// for the other end ends after the network time limit, naming its player; a modem's answer is
// awaited for 30 seconds.
#include "NETWORK2/DOS/serial.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "LIBRARY7/DOS/lqfile.h"
#include "NETWORK2/DOS/lqnetwork.h"
#include "NETWORK2/DOS/netwait.h"
#include "platform/clock.h"
#include "platform/interrupts.h"
#include "platform/memory.h"
#include "platform/ports.h"

#pragma pack(push, 1)
struct TqSerialDev {
  UBYTE jump[2];
  ULONG oldPmOffset;
  UWORD oldPmSelector;
  UWORD oldRmSegment;
  UWORD oldRmOffset;
  UWORD selector;
  UWORD base;
  UWORD vector;
  UWORD irq;
  ULONG txWrite, txRead, rxWrite, rxRead;
  ULONG bps;
  UWORD rxSegment, txSegment;
  UBYTE port;
  UBYTE creator;
  UBYTE sequence;
  UBYTE uartType;  // 1 16550, 2 8250
  UBYTE dialType;  // 1 tone, 2 pulse
  UBYTE exchangeState;
  CBYTE names[2][16];
  UBYTE code[218];
  UBYTE reserved[36];
  UBYTE tx[2048];
  UBYTE rx[2048];
};
#pragma pack(pop)
static_assert(offsetof(TqSerialDev, txWrite) == 20);
static_assert(offsetof(TqSerialDev, port) == 44);
static_assert(offsetof(TqSerialDev, exchangeState) == 49);
static_assert(offsetof(TqSerialDev, names) == 50);
static_assert(offsetof(TqSerialDev, tx) == 336);
static_assert(offsetof(TqSerialDev, rx) == 2384);
static_assert(sizeof(TqSerialDev) <= 278 * 16);

namespace {

constexpr ULONG kRing = 2048;
constexpr UWORD kKnownBases[4] = {0x3F8, 0x2F8, 0x3E8, 0x2E8};

struct ComHandlerInfo {
  TqSerialDev* device;
  UWORD base, vector, irq, flags;
  UWORD segment, selector;  // the device block, kept once allocated
};
ComHandlerInfo com_dev[4] = {
    {nullptr, 0x3F8, 0x0C, 4, 0, 0, 0},
    {nullptr, 0x2F8, 0x0B, 3, 0, 0, 0},
    {nullptr, 0x3E8, 0x0C, 4, 0, 0, 0},
    {nullptr, 0x2E8, 0x0B, 3, 0, 0, 0},
};

struct BackupSerialPacket {
  UBYTE size, sequence, data[40], valid;
};
BackupSerialPacket com_last_packet[4];

struct ModemResponse {
  CBYTE text[40];
  SLONG code;
};
const ModemResponse modem_response[8] = {{"OK", 1},    {"CONNECT", 2},    {"RING", 3},        {"BUSY", 4},
                                         {"ERROR", 5}, {"NO CARRIER", 6}, {"NO DIALTONE", 7}, {"", 0}};
CBYTE modem_str_init[80] = "ATZ", modem_str_dial[80] = "ATD", modem_str_hangup[80] = "ATH",
      modem_str_answer[80] = "ATA";
CBYTE ModemResponseString[80];
SLONG serialMissing = -1;

SLONG lastExchangeCall = 0;

void handle_com(TqSerialDev* d) {
  if (!d) return;
  for (;;) {
    UBYTE iir = UBYTE(pc::inp(UWORD(d->base + 2)) & 7);
    if (iir == 2) {
      for (int k = d->uartType == 1 ? 16 : 1; k > 0 && d->txRead != d->txWrite; --k) {
        pc::outp(d->base, d->tx[d->txRead % kRing]);
        d->txRead += 1;
      }
    } else if (iir == 4) {
      while (pc::inp(UWORD(d->base + 5)) & 1) {
        UBYTE b = pc::inp(d->base);
        // A full ring drops the byte rather than overrun what is unread.
        if (d->rxWrite - d->rxRead < kRing) {
          d->rx[d->rxWrite % kRing] = b;
          d->rxWrite += 1;
        }
        if (d->uartType != 1) break;
      }
    } else if (iir == 6) {
      pc::inp(UWORD(d->base + 5));
    } else {
      break;
    }
  }
  pc::outp(0x20, 0x20);
}

void com_handler0() { handle_com(com_dev[0].device); }
void com_handler1() { handle_com(com_dev[1].device); }
void com_handler2() { handle_com(com_dev[2].device); }
void com_handler3() { handle_com(com_dev[3].device); }
pc::IsrFn const com_handlers[4] = {com_handler0, com_handler1, com_handler2, com_handler3};

pc::Regs dpmi(UWORD function, UBYTE bl = 0) {
  pc::Regs r;
  r.setAx(function);
  r.setBl(bl);
  return r;
}

void sendTx(TqSerialDev* d) {
  for (int k = d->uartType == 1 ? 16 : 1; k > 0 && d->txRead != d->txWrite; --k) {
    pc::outp(d->base, d->tx[d->txRead % kRing]);
    d->txRead += 1;
  }
}

void write_char(TqSerialDev* d, UBYTE b) {
  d->tx[d->txWrite % kRing] = b;
  d->txWrite += 1;
  if (pc::inp(UWORD(d->base + 5)) & 0x20) sendTx(d);
}

SLONG read_byte(TqSerialDev* d) {
  if (d->rxRead == d->rxWrite) return -1;
  UBYTE b = d->rx[d->rxRead % kRing];
  d->rxRead += 1;
  return b;
}

UBYTE xorOf(const UBYTE* data, SLONG n) {
  UBYTE x = 0;
  for (SLONG i = 0; i < n; ++i) x ^= data[i];
  return x;
}

void write_packet(TqSerialDev* d, const UBYTE* data, SLONG n) {
  // The framing bytes need room too, or unsent bytes would be overwritten.
  if (d->txWrite + ULONG(n) + 4 - d->txRead > kRing) d->txRead = d->txWrite;
  write_char(d, 'P');
  write_char(d, d->creator ? 'h' : 'k');
  write_char(d, xorOf(data, n));
  write_char(d, d->sequence);
  for (SLONG i = 0; i < n; ++i) write_char(d, data[i]);
  // An idle transmitter is started with one byte; its interrupts send the rest.
  if ((pc::inp(UWORD(d->base + 5)) & 0x40) && d->txRead != d->txWrite) {
    pc::outp(d->base, d->tx[d->txRead % kRing]);
    d->txRead += 1;
  }
}

void backup_packet(TqSerialDev* d, const UBYTE* data, SLONG n) {
  BackupSerialPacket& b = com_last_packet[d->port];
  b.size = UBYTE(n);
  b.sequence = d->sequence;
  std::memcpy(b.data, data, size_t(n));
  b.valid = 1;
}

void write_last_packet(TqSerialDev* d) {
  BackupSerialPacket& b = com_last_packet[d->port];
  if (!b.valid) return;
  UBYTE keep = d->sequence;
  d->sequence = b.sequence;
  write_packet(d, b.data, b.size);
  d->sequence = keep;
}

// Runs the exchange call-back with the clock value `now` when more than 10 ticks have passed
// since its last run; its result, or 0.
SLONG run_exchange_func(SLONG now) {
  if (now - lastExchangeCall <= 10) return 0;
  lastExchangeCall = now;
  TqNetworkFunction f = _NetworkServiceFunction.SessionExchange;
  return f ? f(now) : 0;
}

// Reads the other end's frame of n data bytes. The creator answers a frame of another sequence
// number at once with that number; the joiner takes only its own number and rewrites its own
// frame every 6 ticks. The sequence number read, or -7.
SLONG read_frame(TqSerialDev* d, UBYTE* buffer, SLONG n, const UBYTE* own) {
  const UBYTE letter = d->creator ? 'k' : 'h';
  int state = 0;
  UBYTE check = 0, seq = 0;
  SLONG got = 0;
  SLONG lastSent = net_ticks();
  NetDeadline deadline;
  for (;;) {
    SLONG b = read_byte(d);
    if (b < 0) {
      const SLONG now = net_ticks();  // a poll point: the handler fills the ring
      if (!d->creator && now - lastSent > 6) {
        write_packet(d, own, n);
        lastSent = now;
        state = 0;
      }
      if (deadline.Expired()) {
        serialMissing = d->creator ? 1 : 0;
        return Lq_NETWORK_GIVEN_UP;
      }
      if (run_exchange_func(now) == Lq_NETWORK_GIVEN_UP) return Lq_NETWORK_GIVEN_UP;
      pc::inp(UWORD(d->base + 5));  // waiting on the line status, as on the hardware
      continue;
    }
    switch (state) {
      case 0:
        if (b == 'P') state = 1;
        break;
      case 1:
        if (b == letter) state = 2;
        break;
      case 2:
        check = UBYTE(b);
        state = 3;
        break;
      case 3:
        seq = UBYTE(b);
        if (d->creator && seq != d->sequence) return seq;
        got = 0;
        state = 4;
        break;
      case 4:
        buffer[got++] = UBYTE(b);
        if (got < n) break;
        state = 0;
        if (xorOf(buffer, n) == check && seq == d->sequence) return seq;
        break;
    }
  }
}

void send_string(TqSerialDev* d, const CBYTE* text) {
  for (const CBYTE* c = text; *c; ++c) write_char(d, UBYTE(*c));
  write_char(d, 13);
}

// The modem's next answer line. A modem reports a call (RING) on its own, whenever the line
// rings: such a line may already wait in the ring, or arrive, when a command is sent, and it is
// not that command's answer. A wait for a command's answer (`commandAnswer`) passes RING lines
// over and goes on waiting for the answer itself; only the wait for a call takes them.
SLONG get_modem_response(TqSerialDev* d, bool commandAnswer) {
  CBYTE line[80];
  SLONG length = 0;
  // The modem has 30 seconds to answer, 3000 ticks of the process clock, whatever the time limit
  // of the network's own waits: dialling and ringing take longer than a silent peer is given.
  // The clock runs with the wall clock in a window and on its own headless.
  const SLONG start = net_ticks();
  for (SLONG now = net_ticks(); now - start < 3000; now = net_ticks()) {
    if (TqNetworkFunction f = _NetworkServiceFunction.Current)
      if (f(now) == Lq_NETWORK_GIVEN_UP) return Lq_NETWORK_GIVEN_UP;
    SLONG b = read_byte(d);
    if (b < 0) {
      pc::inp(UWORD(d->base + 5));
      continue;
    }
    if (b >= 32 && length < 79) line[length++] = CBYTE(b);  // room stays for the terminator
    if (!((b == 10 && length > 0) || length == 79)) continue;
    line[length] = 0;
    for (const ModemResponse* r = modem_response; r->code; ++r) {
      if (strncasecmp(line, r->text, std::strlen(r->text)) != 0) continue;
      if (commandAnswer && r->code == 3) break;
      std::memcpy(ModemResponseString, line, size_t(length) + 1);
      std::printf("%s\n", ModemResponseString);
      std::fflush(stdout);
      return r->code;
    }
    length = 0;
  }
  return -1;
}

TqSerialDev* openDevice(SLONG port) {
  if (port < 0 || port > 3) return nullptr;
  TqSerialDev* d = com_dev[port].device;
  return d && (com_dev[port].flags & 1) ? d : nullptr;
}

SLONG modemCommand(SLONG port, const CBYTE* text, TqNetworkFunction callback) {
  TqSerialDev* d = openDevice(port);
  if (!d) return -1;
  send_string(d, text);
  _NetworkServiceFunction.Current = callback;
  SLONG r = get_modem_response(d, true);
  _NetworkServiceFunction.Current = nullptr;
  return r;
}

void pauseMs(SLONG ms) { pc::waitTicks(ms / 10); }

// Data terminal ready (bit 0 of the modem control register) and request to send (bit 1).
void SetDtr(TqSerialDev* d, bool on) {
  const UBYTE mcr = pc::inp(UWORD(d->base + 4));
  pc::outp(UWORD(d->base + 4), UBYTE(on ? mcr | 1 : mcr & ~1));
}

void SetRts(TqSerialDev* d, bool on) {
  const UBYTE mcr = pc::inp(UWORD(d->base + 4));
  pc::outp(UWORD(d->base + 4), UBYTE(on ? mcr | 2 : mcr & ~2));
}

// The divisor for `rate` (limited to 300-115200 bits per second), 8 data bits, no parity, one
// stop bit; the rate obtained.
ULONG SetBps(TqSerialDev* d, SLONG rate) {
  if (rate < 300) rate = 300;
  if (rate > 115200) rate = 115200;
  const ULONG divisor = 115200u / ULONG(rate);
  pc::outp(UWORD(d->base + 3), 0x83);
  pc::outp(UWORD(d->base + 1), UBYTE(divisor >> 8));
  pc::outp(d->base, UBYTE(divisor));
  pc::outp(UWORD(d->base + 3), 3);
  return 115200u / divisor;
}

void init_com_port(TqSerialDev* d) {
  pc::Regs r;
  r.setAh(0);
  r.setAl(0xF3);
  r.setDx(d->port);
  pc::int386(0x14, r);
  pc::outp(UWORD(d->base + 2), 0x41);
  if ((pc::inp(UWORD(d->base + 2)) & 0xF8) == 0xC0) {
    std::printf("STANDARD UART 16550\n");
    pc::outp(UWORD(d->base + 2), 0x41);
    d->uartType = 1;
  } else {
    std::printf("STANDARD UART 8250\n");
    pc::outp(UWORD(d->base + 2), 0);
    d->uartType = 2;
  }
  std::printf("PORT 0x%x INT 0x%x IRQ 0x%x\n", unsigned(d->base), unsigned(d->vector), unsigned(d->irq));
  pc::outp(UWORD(d->base + 1), 0);
  pc::outp(UWORD(d->base + 4), UBYTE((pc::inp(UWORD(d->base + 4)) & ~0x10) | 0x08));
  pc::inp(d->base);
  pc::inp(UWORD(d->base + 2));
  pc::outp(0x21, UBYTE(pc::inp(0x21) & ~(1u << d->irq)));
  pc::outp(UWORD(d->base + 1), 3);
  pc::outp(0x20, 0xC2);
  SetDtr(d, true);
  SetRts(d, true);
  SetDtr(d, true);
}

}  // namespace

TqSerialDev* LqCommInit(SLONG port) {
  if (port < 0 || port > 3) return nullptr;
  ComHandlerInfo& info = com_dev[port];
  if (info.flags & 1) {
    std::printf("ALREADY ALLOCATED\n");
  } else {
    pc::Regs r = dpmi(0x0100);
    r.setBx(278);
    pc::int386(0x31, r);
    if (r.carry) {
      std::printf("FAILED ALLOCATION\n");
      std::fflush(stdout);
      return nullptr;
    }
    info.segment = r.ax();
    info.selector = r.dx();
    std::printf("NEW ALLOCATION \n");
  }
  TqSerialDev* d = reinterpret_cast<TqSerialDev*>(pc::memPtr(uint32_t(info.segment) * 16u, sizeof(TqSerialDev)));
  if (!d) return nullptr;
  // The handler image: a jump over the fields to the real-mode handler, which returns at once
  // (the virtual PC delivers the port's interrupts in protected mode).
  std::memset(d, 0, 300);
  d->jump[0] = 0xEB;
  d->jump[1] = 82 - 2;
  std::memset(d->code, 0xCF, sizeof d->code);
  std::printf("size %d\n", 300);
  const uint32_t linear = uint32_t(info.segment) * 16u;
  d->rxSegment = UWORD((linear + offsetof(TqSerialDev, rx)) / 16);
  d->txSegment = UWORD((linear + offsetof(TqSerialDev, tx)) / 16);
  d->selector = info.selector;
  d->port = UBYTE(port);
  d->base = info.base;
  d->vector = info.vector;
  d->irq = info.irq;
  d->txWrite = d->txRead = d->rxWrite = d->rxRead = 0;
  d->sequence = 0;
  d->dialType = 1;
  info.device = d;
  info.flags = 1;
  std::printf("SD->ID = %d, PTR %p FLAGS = %x\n", int(port), static_cast<void*>(d), unsigned(info.flags));

  pc::Regs r = dpmi(0x0200, UBYTE(d->vector));
  pc::int386(0x31, r);
  d->oldRmSegment = r.cx();
  d->oldRmOffset = r.dx();
  r = dpmi(0x0204, UBYTE(d->vector));
  pc::int386(0x31, r);
  d->oldPmSelector = r.cx();
  d->oldPmOffset = r.edx;
  r = dpmi(0x0205, UBYTE(d->vector));
  r.setCx(0x0008);
  r.edx = pc::isrAddress(com_handlers[port]);
  pc::int386(0x31, r);
  r = dpmi(0x0201, UBYTE(d->vector));
  r.setCx(info.segment);
  r.setDx(0);
  pc::int386(0x31, r);
  r = dpmi(0x0600);
  pc::int386(0x31, r);

  init_com_port(d);
  d->bps = 9600;
  com_last_packet[port] = BackupSerialPacket{};
  d->exchangeState = 2;
  serialMissing = -1;
  std::fflush(stdout);
  return d;
}

SLONG LqCommDeInit(TqSerialDev* d) {
  if (!d) return 1;
  std::printf("SD->ID = %d, PTR %p FLAGS = %x\n", int(d->port), static_cast<void*>(d),
              unsigned(com_dev[d->port].flags));
  std::fflush(stdout);
  pc::outp(UWORD(d->base + 1), 0);
  pc::outp(UWORD(d->base + 4), 0);
  pc::outp(0x21, UBYTE(pc::inp(0x21) | (1u << d->irq)));
  pc::Regs r = dpmi(0x0201, UBYTE(d->vector));
  r.setCx(d->oldRmSegment);
  r.setDx(d->oldRmOffset);
  pc::int386(0x31, r);
  r = dpmi(0x0205, UBYTE(d->vector));
  r.setCx(d->oldPmSelector);
  r.edx = d->oldPmOffset;
  pc::int386(0x31, r);
  r = pc::Regs{};
  r.setAh(0);
  r.setAl(0xF3);
  r.setDx(d->port);
  pc::int386(0x14, r);
  return 1;
}

SLONG LqCommSetBaud(SLONG rate, SLONG port) {
  TqSerialDev* d = openDevice(port);
  if (!d) return -1;
  d->bps = SetBps(d, rate);
  return 1;
}

SLONG LqCommSend(TqSerialDev* d, const UBYTE* own, SLONG n, UBYTE* received) {
  // A frame of more than 40 data bytes would not fit the 40 bytes its backup keeps for resends.
  if (!d || n <= 0 || n > 40) return -1;
  d->sequence = UBYTE(d->sequence + 1);
  if (!d->creator) {
    write_packet(d, own, n);
    SLONG r = read_frame(d, received, n, own);
    return r == Lq_NETWORK_GIVEN_UP ? r : 1;
  }
  // A joiner that only ever repeats an older frame is answered each time, but not for longer
  // than the time limit: it is not taking the answers.
  NetDeadline deadline;
  for (;;) {
    SLONG r = read_frame(d, received, n, own);
    if (r == Lq_NETWORK_GIVEN_UP) return r;
    if (r == d->sequence) break;
    if (deadline.Expired()) {
      serialMissing = 1;
      return Lq_NETWORK_GIVEN_UP;
    }
    write_last_packet(d);  // the joiner missed the last answer
  }
  write_packet(d, own, n);
  backup_packet(d, own, n);
  return 1;
}

SLONG LqCommExchange(SLONG port, void* data, SLONG size) {
  TqSerialDev* d = openDevice(port);
  if (!d || size < 0) return -1;
  if (d->exchangeState <= 1) return 1;
  serialMissing = -1;
  UBYTE* slots = static_cast<UBYTE*>(data);
  UBYTE* own = slots + (d->creator ? 0 : size);
  UBYTE* other = slots + (d->creator ? size : 0);
  for (SLONG at = 0; at < size; at += 11) {
    SLONG n = size - at < 11 ? size - at : 11;
    if (LqCommSend(d, own + at, n, other + at) == Lq_NETWORK_GIVEN_UP) return Lq_NETWORK_GIVEN_UP;
  }
  return 1;
}

// The block goes as the turn exchange's slots do, in frames of 11 bytes each way: the receiving
// end sends zeros in its frames, and the sending end passes over what comes back.
SLONG LqCommTransfer(SLONG port, UBYTE sending, void* data, ULONG size) {
  TqSerialDev* d = openDevice(port);
  if (!d || !data || d->exchangeState <= 1) return -1;
  serialMissing = -1;
  UBYTE* block = static_cast<UBYTE*>(data);
  for (ULONG at = 0; at < size; at += 11) {
    const SLONG n = SLONG(size - at < 11 ? size - at : 11);
    UBYTE own[11] = {}, other[11];
    if (sending) std::memcpy(own, block + at, size_t(n));
    if (LqCommSend(d, own, n, other) == Lq_NETWORK_GIVEN_UP) return Lq_NETWORK_GIVEN_UP;
    if (!sending) std::memcpy(block + at, other, size_t(n));
  }
  return 1;
}

SLONG LqCommStopExchange(SLONG port) {
  TqSerialDev* d = openDevice(port);
  if (!d) return -1;
  if (d->creator && d->exchangeState > 1) {
    const SLONG start = net_ticks();
    NetDeadline deadline;
    while (net_ticks() - start <= 400 && !deadline.Expired()) write_last_packet(d);
  }
  d->sequence = 0;
  // The state is one byte: a stop of a link already stopped twice would wrap it to 255, which
  // reads as a running exchange, and the next turn would wait on a peer that has left.
  if (d->exchangeState > 0) d->exchangeState -= 1;
  return 1;
}

SLONG LqModemInit(SLONG port) { return modemCommand(port, modem_str_init, _NetworkServiceFunction.Init); }

SLONG LqModemDial(SLONG port, const CBYTE* number) {
  TqSerialDev* d = openDevice(port);
  if (!d || !number || std::strlen(number) > 75) return -1;
  CBYTE line[160];
  std::snprintf(line, sizeof line, "%s%s%s", modem_str_dial, d->dialType == 2 ? "P" : "T", number);
  if (std::strlen(line) > 79) return -1;  // the modem takes one 80-byte line
  return modemCommand(port, line, _NetworkServiceFunction.Dial);
}

SLONG LqModemAnswer(SLONG port) {
  TqSerialDev* d = openDevice(port);
  if (!d) return -1;
  _NetworkServiceFunction.Current = _NetworkServiceFunction.Answer;
  SLONG r = get_modem_response(d, false);
  _NetworkServiceFunction.Current = nullptr;
  if (r != 3) return r;
  std::printf("ITS RINGING\n");
  std::fflush(stdout);
  return modemCommand(port, modem_str_answer, _NetworkServiceFunction.Answer);
}

SLONG LqModemHangUp(SLONG port) {
  TqSerialDev* d = openDevice(port);
  if (!d) return -1;
  SetDtr(d, false);
  pauseMs(1250);
  SetDtr(d, true);
  pauseMs(1300);
  for (const CBYTE* c = "+++"; *c; ++c) write_char(d, UBYTE(*c));
  write_char(d, 13);
  pauseMs(1300);
  _NetworkServiceFunction.Current = _NetworkServiceFunction.HangUp;
  SLONG r = get_modem_response(d, true);
  _NetworkServiceFunction.Current = nullptr;
  send_string(d, modem_str_hangup);
  pauseMs(1300);
  return r;
}

SLONG LqModemRingType(SLONG port, SLONG dialType) {
  if (TqSerialDev* d = openDevice(port)) d->dialType = UBYTE(dialType);
  return -1;
}

namespace {

// One line of at most size - 1 characters; the rest of a longer line is passed over. A line ends
// at a carriage return or a line feed, and a carriage return and line feed pair ends one line, so
// an empty line (an empty label) is a line of its own. False at the end of the file.
bool read_a_line(TqFileHandle f, CBYTE* buffer, SLONG size) {
  SLONG n = 0;
  CBYTE c;
  bool any = false;
  while (LqFileRead(f, &c, 1) == 1) {
    any = true;
    if (c == '\n') break;
    if (c == '\r') {
      // The line feed of a pair is passed over; anything else begins the next line.
      if (LqFileRead(f, &c, 1) == 1 && c != '\n') LqFileSeek(f, -1, Lq_FILE_SEEK_CURRENT);
      break;
    }
    if (n < size - 1) buffer[n++] = c;
  }
  buffer[n] = 0;
  return any;
}

}  // namespace

SLONG LqModemReadConfig(const CBYTE* name) {
  if (!name) return -1;
  TqFileHandle f = LqFileOpen(name, Lq_FILE_MODE_READ_ONLY);
  if (f < 0) return 1;  // no file: the built-in settings stay
  CBYTE line[80];
  UWORD bases[4];
  UWORD irqs[4];
  bool ok = true;
  for (int p = 0; p < 4 && ok; ++p) {
    ok = read_a_line(f, line, sizeof line);
    std::printf("%s\n", line);
    unsigned base = 0, irq = 0;
    ok = ok && read_a_line(f, line, sizeof line) && std::sscanf(line, "%x", &base) == 1;
    ok = ok && read_a_line(f, line, sizeof line) && std::sscanf(line, "%u", &irq) == 1;
    bool known = false;
    for (UWORD k : kKnownBases) known = known || k == base;
    if (ok && (!known || irq < 2 || irq > 7)) {
      std::printf("Modem configuration %s: port %d needs a serial port address and an IRQ from 2 to 7\n", name,
                  p + 1);
      ok = false;
    }
    bases[p] = UWORD(base);
    irqs[p] = UWORD(irq);
    if (ok) std::printf("%x\n%d\n", base, int(irq));
  }
  CBYTE strings[4][80];
  ok = ok && read_a_line(f, line, sizeof line);
  if (ok) std::printf("%s\n", line);
  for (int s = 0; s < 4 && ok; ++s) ok = read_a_line(f, strings[s], sizeof strings[s]);
  LqFileClose(f);
  std::fflush(stdout);
  if (!ok) return -1;  // nothing of a damaged file is used
  for (int p = 0; p < 4; ++p) {
    com_dev[p].base = bases[p];
    com_dev[p].irq = irqs[p];
    com_dev[p].vector = UWORD(8 + irqs[p]);  // the IRQ's own vector
  }
  std::memcpy(modem_str_init, strings[0], 80);
  std::memcpy(modem_str_dial, strings[1], 80);
  std::memcpy(modem_str_hangup, strings[2], 80);
  std::memcpy(modem_str_answer, strings[3], 80);
  return 1;
}

void* serial_name_slots(TqSerialDev* d) { return d ? d->names : nullptr; }
void serial_set_creator(TqSerialDev* d, UBYTE creator) {
  if (d) d->creator = creator;
}
UBYTE serial_is_creator(TqSerialDev* d) { return d ? d->creator : 0; }

void serial_set_name(TqSerialDev* d, SLONG slot, const CBYTE* name) {
  if (!d || slot < 0 || slot > 1 || !name) return;
  std::memset(d->names[slot], 0, 16);
  std::strncpy(d->names[slot], name, 15);
}

SLONG serial_get_name(TqSerialDev* d, SLONG player, CBYTE* buffer16) {
  if (!d || player < 0 || player > 1) return -1;
  std::memcpy(buffer16, d->names[player], 16);
  buffer16[15] = 0;  // a peer's name may come unterminated
  return 1;
}

SLONG serial_missing_player() { return serialMissing; }

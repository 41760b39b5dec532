// 16550 UARTs over TCP: the registers the serial code uses, the received-data and transmitter-
// empty interrupts through the interrupt controller, and the line behind each port (a cable or
// a soft modem). Bytes written to the transmitter leave at once, so the transmitter is always
// empty again when the program looks.
#include "platform/devices/uart.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>

#include "platform/interrupts.h"
#include "platform/ports.h"

namespace pc::uart {
namespace {

enum class Line { kNone, kListen, kConnect, kModem };

struct Port {
  Line line = Line::kNone;
  uint32_t peerIp = 0x7F000001;
  uint16_t peerPort = 0;
  int listenFd = -1;
  int fd = -1;  // the connection when online
  bool online = false;  // modem: connected and in data mode
  std::string command;  // modem: the command line being typed
  int plusses = 0;
  int64_t lastRing = 0, lastConnectTry = 0;
  std::deque<uint8_t> rx;
  uint8_t ier = 0, lcr = 0, mcr = 0, dll = 12, dlm = 0, fcr = 0, scratch = 0;
  bool threPending = false;
  int idleReads = 0;  // status reads of an empty receiver in a row, with no other use of the port
  uint64_t sent = 0;
  uint64_t idleWaits = 0;  // status reads that gave the line a millisecond
};
Port g_ports[4];

int64_t nowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void closeFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

void nonBlocking(int fd) { ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK); }

int listenOn(uint16_t port) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return -1;
  int on = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(port);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 1) != 0) {
    ::close(fd);
    return -1;
  }
  nonBlocking(fd);
  return fd;
}

// A blocking connect of at most `waitMs`; -1 when nobody answers.
// Each byte goes out as it is written, as on a serial line.
void noDelay(int fd) {
  int on = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

int connectTo(uint32_t ip, uint16_t port, int waitMs) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return -1;
  nonBlocking(fd);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(ip);
  a.sin_port = htons(port);
  int r = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  if (r != 0 && errno == EINPROGRESS) {
    pollfd p{fd, POLLOUT, 0};
    if (::poll(&p, 1, waitMs) == 1) {
      int err = 0;
      socklen_t len = sizeof err;
      ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len);
      r = err == 0 ? 0 : -1;
    }
  }
  if (r != 0) {
    ::close(fd);
    return -1;
  }
  noDelay(fd);
  return fd;
}

// "[<host>:]<port>" into an address; false when it is not one.
bool parseAddress(const std::string& text, uint32_t& ip, uint16_t& port) {
  std::string host = "127.0.0.1", p = text;
  size_t colon = text.rfind(':');
  if (colon != std::string::npos) {
    host = text.substr(0, colon);
    p = text.substr(colon + 1);
  }
  if (p.empty() || p.size() > 5) return false;
  for (char c : p)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  long n = std::strtol(p.c_str(), nullptr, 10);
  in_addr a{};
  if (n < 1 || n > 65535 || ::inet_pton(AF_INET, host.c_str(), &a) != 1) return false;
  ip = ntohl(a.s_addr);
  port = uint16_t(n);
  return true;
}

void reply(Port& u, const char* text) {
  for (const char* c : {"\r\n", text, "\r\n"})
    for (const char* t = c; *t; ++t) u.rx.push_back(uint8_t(*t));
}

void hangUp(Port& u) {
  closeFd(u.fd);
  u.online = false;
}

void modemCommand(Port& u, std::string cmd) {
  for (char& c : cmd) c = char(std::toupper(static_cast<unsigned char>(c)));
  if (cmd.rfind("AT", 0) != 0) return;
  std::string rest = cmd.substr(2);
  if (rest.empty() || rest[0] == 'Z' || rest[0] == 'E' || rest[0] == 'S' || rest[0] == '&') {
    reply(u, "OK");
  } else if (rest[0] == 'H') {
    hangUp(u);
    reply(u, "OK");
  } else if (rest[0] == 'A') {
    int fd = u.listenFd >= 0 ? ::accept(u.listenFd, nullptr, nullptr) : -1;
    if (fd < 0) {
      reply(u, "NO CARRIER");
      return;
    }
    noDelay(fd);
    u.fd = fd;
    u.online = true;
    reply(u, "CONNECT 9600");
  } else if (rest[0] == 'D') {
    std::string number = rest.substr(1);
    if (!number.empty() && (number[0] == 'T' || number[0] == 'P')) number = number.substr(1);
    uint32_t ip = 0;
    uint16_t port = 0;
    if (!parseAddress(number, ip, port)) {
      reply(u, "NO CARRIER");
      return;
    }
    u.fd = connectTo(ip, port, 2000);
    if (u.fd < 0) {
      reply(u, "NO CARRIER");
      return;
    }
    u.online = true;
    reply(u, "CONNECT 9600");
  } else {
    reply(u, "ERROR");
  }
}

void transmit(Port& u, uint8_t b) {
  u.threPending = true;
  u.idleReads = 0;
  if (u.line == Line::kModem && !u.online) {
    if (b == '\r') {
      modemCommand(u, u.command);
      u.command.clear();
    } else if (b >= 32 && u.command.size() < 80) {
      u.command += char(b);
    }
    return;
  }
  if (u.line == Line::kModem && b == '+') {
    if (++u.plusses == 3) {  // the escape to command mode, its guard times not kept
      u.online = false;
      u.plusses = 0;
      reply(u, "OK");
    }
  } else {
    u.plusses = 0;
  }
  if (u.fd < 0) return;
  if (::send(u.fd, &b, 1, MSG_NOSIGNAL) == 1) ++u.sent;
}

int comOf(uint16_t port) {
  for (int i = 0; i < 4; ++i)
    if (port >= kBases[i] && port < kBases[i] + 8) return i;
  return 0;
}

bool rxReady(const Port& u) { return !u.rx.empty(); }

uint8_t readPort(uint16_t port) {
  Port& u = g_ports[comOf(port)];
  // Only status reads in a row are a wait; any other use of the port is the program at work.
  if ((port & 7) != 5) u.idleReads = 0;
  switch (port & 7) {
    case 0:
      if (u.lcr & 0x80) return u.dll;
      if (u.rx.empty()) return 0;
      {
        uint8_t b = u.rx.front();
        u.rx.pop_front();
        return b;
      }
    case 1: return (u.lcr & 0x80) ? u.dlm : u.ier;
    case 2: {
      uint8_t fifo = (u.fcr & 1) ? 0xC0 : 0x00;
      if ((u.ier & 1) && rxReady(u)) return uint8_t(fifo | 0x04);
      if ((u.ier & 2) && u.threPending) {
        u.threPending = false;
        return uint8_t(fifo | 0x02);
      }
      return uint8_t(fifo | 0x01);
    }
    case 3: return u.lcr;
    case 4: return u.mcr;
    case 5: {
      // A program that keeps reading the status of an empty receiver and does nothing else with
      // the port (it waits for the other end) gives the line about a millisecond a read, so that
      // it neither spins nor floods the other end with resends; the wait ends as soon as a byte
      // comes. The first such read costs nothing (the one before sending a byte), and so does
      // any while the transmitter's interrupt is still to be taken: a program feeding the line a
      // byte at a time, from its handler or between status reads, is not waiting, and a wait
      // there would hold every byte of a frame up a millisecond.
      const bool feeding = (u.ier & 2) && (u.mcr & 0x08) && u.threPending;
      if (!rxReady(u) && u.fd >= 0 && !inInterrupt() && !feeding && u.idleReads++ > 0) {
        ++u.idleWaits;
        pollfd p{u.fd, POLLIN, 0};
        ::poll(&p, 1, 1);
      }
      return uint8_t(0x60 | (rxReady(u) ? 1 : 0));
    }
    case 6: return u.fd >= 0 ? 0xB0 : 0x30;
    default: return u.scratch;
  }
}

void writePort(uint16_t port, uint8_t v) {
  Port& u = g_ports[comOf(port)];
  u.idleReads = 0;
  switch (port & 7) {
    case 0:
      if (u.lcr & 0x80)
        u.dll = v;
      else
        transmit(u, v);
      break;
    case 1:
      if (u.lcr & 0x80)
        u.dlm = v;
      else
        u.ier = uint8_t(v & 0x0F);
      if (u.ier & 2) u.threPending = true;  // enabling it with the transmitter empty interrupts
      break;
    case 2: u.fcr = v; break;
    case 3: u.lcr = v; break;
    case 4:
      // Dropping DTR hangs a modem up.
      if ((u.mcr & 1) && !(v & 1) && u.line == Line::kModem) hangUp(u);
      u.mcr = v;
      break;
    case 7: u.scratch = v; break;
    default: break;
  }
}

void pollPort(int i) {
  Port& u = g_ports[i];
  if (u.line == Line::kNone) return;
  if (u.fd < 0) {
    if (u.line == Line::kListen && u.listenFd >= 0) {
      int fd = ::accept(u.listenFd, nullptr, nullptr);
      if (fd >= 0) {
        nonBlocking(fd);
        noDelay(fd);
        u.fd = fd;
      }
    } else if (u.line == Line::kConnect && nowMs() - u.lastConnectTry > 50) {
      u.lastConnectTry = nowMs();
      u.fd = connectTo(u.peerIp, u.peerPort, 5);
    } else if (u.line == Line::kModem && u.listenFd >= 0 && nowMs() - u.lastRing > 2000) {
      pollfd p{u.listenFd, POLLIN, 0};
      if (::poll(&p, 1, 0) == 1) {
        u.lastRing = nowMs();
        reply(u, "RING");
      }
    }
  }
  if (u.fd >= 0) {
    nonBlocking(u.fd);
    uint8_t buf[512];
    while (u.rx.size() < 65536) {
      ssize_t n = ::recv(u.fd, buf, sizeof buf, 0);
      if (n > 0) {
        if (!(u.line == Line::kModem && !u.online)) u.rx.insert(u.rx.end(), buf, buf + n);
        continue;
      }
      if (n == 0) {  // the far end hung up
        hangUp(u);
        if (u.line == Line::kModem) reply(u, "NO CARRIER");
      }
      break;
    }
  }
  if ((u.mcr & 0x08) && (((u.ier & 1) && rxReady(u)) || ((u.ier & 2) && u.threPending))) raiseIrq(kIrqs[i]);
}

// The BIOS serial service (interrupt 14h), function 0: initialise port DX (AL F3h: 9600 bits
// per second, 8 data bits, no parity, 1 stop bit); answers the line and modem status.
void bios14(Regs& r) {
  if (r.dx() > 3) return;
  Port& u = g_ports[r.dx()];
  if (r.ah() == 0) {
    static const uint16_t divisors[8] = {1047, 768, 384, 192, 96, 48, 24, 12};
    uint16_t d = divisors[r.al() >> 5];
    u.dll = uint8_t(d);
    u.dlm = uint8_t(d >> 8);
    u.lcr = uint8_t(r.al() & 0x1F);
  }
  r.setAh(readPort(uint16_t(kBases[r.dx()] + 5)));
  r.setAl(readPort(uint16_t(kBases[r.dx()] + 6)));
}

void pollHook() {
  for (int i = 0; i < 4; ++i) pollPort(i);
}

// A line setting that configure() can use (empty: no line).
bool lineUsable(const std::string& s) {
  uint32_t ip = 0;
  uint16_t port = 0;
  if (s.empty() || s == "modem") return true;
  if (s.rfind("listen:", 0) == 0) return parseAddress(s.substr(7), ip, port);
  if (s.rfind("connect:", 0) == 0) return parseAddress(s.substr(8), ip, port);
  if (s.rfind("modem:", 0) == 0) return parseAddress(s.substr(6), ip, port);
  return false;
}

void configure(Port& u, const std::string& s) {
  if (s.empty()) return;
  if (s.rfind("listen:", 0) == 0) {
    uint32_t ip = 0;
    uint16_t port = 0;
    if (parseAddress(s.substr(7), ip, port)) {
      u.line = Line::kListen;
      u.listenFd = listenOn(port);
    }
  } else if (s.rfind("connect:", 0) == 0) {
    if (parseAddress(s.substr(8), u.peerIp, u.peerPort)) u.line = Line::kConnect;
  } else if (s.rfind("modem", 0) == 0) {
    u.line = Line::kModem;
    uint32_t ip = 0;
    uint16_t port = 0;
    if (s.size() > 6 && parseAddress(s.substr(6), ip, port)) u.listenFd = listenOn(port);
  }
}

}  // namespace

void reset(const std::string settings[4]) {
  for (int i = 0; i < 4; ++i) {
    Port& u = g_ports[i];
    closeFd(u.fd);
    closeFd(u.listenFd);
    u = Port{};
    configure(u, settings[i]);
    for (uint16_t p = 0; p < 8; ++p) registerPort(uint16_t(kBases[i] + p), readPort, writePort);
  }
  registerPollHook(PollStage::kDevices, pollHook);
  registerService(0x14, bios14);
}

void reset() {
  std::string s[4];
  for (int i = 0; i < 4; ++i) {
    std::string name = "SOLTARIX_COM" + std::to_string(i + 1);
    if (const char* v = std::getenv(name.c_str())) s[i] = v;
    // A line that cannot be used stops the program (exit code 1), as every host setting does.
    if (!lineUsable(s[i])) {
      std::fprintf(stderr, "%s=\"%s\" cannot be used: expected listen:<port>, connect:[<host>:]<port> or modem[:<port>].\n",
                   name.c_str(), s[i].c_str());
      std::exit(1);
    }
  }
  reset(s);
}

uint64_t bytesSent(int com) { return com >= 0 && com < 4 ? g_ports[com].sent : 0; }
bool connected(int com) { return com >= 0 && com < 4 && g_ports[com].fd >= 0; }
uint64_t idleWaits(int com) { return com >= 0 && com < 4 ? g_ports[com].idleWaits : 0; }

}  // namespace pc::uart

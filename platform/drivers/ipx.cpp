// The virtual IPX driver over UDP. A node address is the machine's IPv4 address and UDP port
// (6 bytes, network order); the network number is 00000001. Broadcasts go to every port of the
// rendezvous list [firstPort, firstPort + ports) at the broadcast address; each machine binds the
// first free port of that list, so up to `ports` machines meet on one host or LAN.
//
// A receiver takes a datagram's sender node from the UDP source address, so every datagram leaves
// from the address the machine gives as its node: the socket is bound to the port alone (any
// address, so that broadcasts to the broadcast address and datagrams to any of the machine's
// addresses come in), and each send names its source address. Left to the kernel's choice by
// route, a machine reached at 127.0.0.2, or at a second address of its interface, would send from
// another address than its node, and its peers could not tell its packets from a stranger's.
#include "platform/drivers/ipx.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/interrupts.h"
#include "platform/memory.h"

namespace pc::ipx {
namespace {

constexpr uint8_t kNetwork[4] = {0, 0, 0, 1};
constexpr uint8_t kInUseListening = 0xFE;
constexpr uint8_t kCompletionOk = 0x00, kCompletionUndeliverable = 0xFE, kCompletionBadPacket = 0xFD;

Settings g_settings;
ServiceFn g_chained2F = nullptr;
int g_fd = -1;
uint16_t g_socket = 0;  // the IPX socket open on this node (0: none)
uint16_t g_port = 0;    // the UDP port bound
std::deque<uint32_t> g_listens;  // posted listen ECBs, oldest first
uint32_t g_rng = 1;
uint64_t g_injected = 0, g_refused = 0;
bool g_heard = false;  // a listen completed since the last relinquish

// A datagram held back by the reorder injection, sent after the next one.
struct Held {
  bool valid = false;
  sockaddr_in to{};
  std::vector<uint8_t> bytes;
};
Held g_held;

uint16_t get16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

unsigned draw100() {
  g_rng = g_rng * 1103515245u + 12345u;
  return (g_rng >> 16) % 100u;
}

void closeSocket() {
  if (g_fd >= 0) ::close(g_fd);
  g_fd = -1;
  g_socket = 0;
  g_port = 0;
  g_listens.clear();
  g_held = Held{};
  g_heard = false;
}

sockaddr_in endpoint(uint32_t ip, uint16_t port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(ip);
  a.sin_port = htons(port);
  return a;
}

void nodeOf(uint32_t ip, uint16_t port, uint8_t node[6]) {
  node[0] = uint8_t(ip >> 24);
  node[1] = uint8_t(ip >> 16);
  node[2] = uint8_t(ip >> 8);
  node[3] = uint8_t(ip);
  node[4] = uint8_t(port >> 8);
  node[5] = uint8_t(port);
}

// Binds the first free port of the rendezvous list; false when every port is taken.
bool openUdp() {
  g_fd = ::socket(AF_INET, SOCK_DGRAM, 0);
  if (g_fd < 0) return false;
  int on = 1;
  ::setsockopt(g_fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
  ::fcntl(g_fd, F_SETFL, ::fcntl(g_fd, F_GETFL) | O_NONBLOCK);
  for (uint16_t i = 0; i < g_settings.ports; ++i) {
    uint16_t port = uint16_t(g_settings.firstPort + i);
    sockaddr_in a = endpoint(INADDR_ANY, port);
    if (::bind(g_fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
      g_port = port;
      return true;
    }
  }
  ::close(g_fd);
  g_fd = -1;
  return false;
}

// An ECB whose fragments all lie in conventional memory; the fragments' host pointers and sizes.
struct Fragments {
  uint8_t* ptr[2];
  uint32_t size[2];
  int count = 0;
  uint32_t total = 0;
};

bool fragmentsOf(uint8_t* e, Fragments& f) {
  uint16_t n = get16(e + ecb::kFragmentCount);
  if (n < 1 || n > 2) return false;
  f.count = n;
  f.total = 0;
  for (int i = 0; i < n; ++i) {
    const uint8_t* d = e + ecb::kFragments + ecb::kFragmentSize * uint32_t(i);
    uint32_t linear = uint32_t(get16(d + 2)) * 16u + get16(d);
    uint32_t size = get16(d + 4);
    if (size == 0 || linear + size > kConventionalEnd) return false;
    f.ptr[i] = memPtr(linear, size);
    if (!f.ptr[i]) return false;
    f.size[i] = size;
    f.total += size;
  }
  return f.ptr[0] && f.size[0] >= hdr::kSize;
}

// Sends from this machine's own address (IP_PKTINFO's source address), whatever the route to
// `to` would have chosen.
void sendNow(const sockaddr_in& to, const uint8_t* bytes, size_t n) {
  iovec part{const_cast<uint8_t*>(bytes), n};
  alignas(cmsghdr) uint8_t control[CMSG_SPACE(sizeof(in_pktinfo))] = {};
  msghdr m{};
  m.msg_name = const_cast<sockaddr_in*>(&to);
  m.msg_namelen = sizeof to;
  m.msg_iov = &part;
  m.msg_iovlen = 1;
  m.msg_control = control;
  m.msg_controllen = sizeof control;
  cmsghdr* c = CMSG_FIRSTHDR(&m);
  c->cmsg_level = IPPROTO_IP;
  c->cmsg_type = IP_PKTINFO;
  c->cmsg_len = CMSG_LEN(sizeof(in_pktinfo));
  in_pktinfo source{};
  source.ipi_spec_dst.s_addr = htonl(g_settings.address);
  std::memcpy(CMSG_DATA(c), &source, sizeof source);
  ::sendmsg(g_fd, &m, 0);
}

// Applies the loss and reorder injection to one datagram.
void transmit(const sockaddr_in& to, const std::vector<uint8_t>& bytes) {
  if (g_settings.lossPercent && draw100() < g_settings.lossPercent) {
    ++g_injected;
    return;
  }
  if (!g_held.valid && g_settings.reorderPercent && draw100() < g_settings.reorderPercent) {
    g_held.valid = true;
    g_held.to = to;
    g_held.bytes = bytes;
    return;
  }
  sendNow(to, bytes.data(), bytes.size());
  if (g_held.valid) {
    g_held.valid = false;
    sendNow(g_held.to, g_held.bytes.data(), g_held.bytes.size());
  }
}

void flushHeld() {
  if (!g_held.valid) return;
  g_held.valid = false;
  sendNow(g_held.to, g_held.bytes.data(), g_held.bytes.size());
}

void sendEcb(uint32_t linear) {
  uint8_t* e = memPtr(linear, ecb::kSize);
  if (!e || linear + ecb::kSize > kConventionalEnd) return;
  Fragments f;
  if (g_fd < 0 || !fragmentsOf(e, f) || f.total > kMaxPacket) {
    e[ecb::kInUse] = 0;
    e[ecb::kCompletion] = kCompletionBadPacket;
    return;
  }
  std::vector<uint8_t> bytes;
  for (int i = 0; i < f.count; ++i) bytes.insert(bytes.end(), f.ptr[i], f.ptr[i] + f.size[i]);
  uint8_t* h = bytes.data();
  h[hdr::kChecksum] = h[hdr::kChecksum + 1] = 0xFF;
  h[hdr::kLength] = uint8_t(bytes.size() >> 8);
  h[hdr::kLength + 1] = uint8_t(bytes.size());
  std::memcpy(h + hdr::kSrcNetwork, kNetwork, 4);
  nodeOf(g_settings.address, g_port, h + hdr::kSrcNode);
  std::memcpy(h + hdr::kSrcSocket, e + ecb::kSocket, 2);

  const uint8_t* node = h + hdr::kDestNode;
  static const uint8_t zero[6] = {0, 0, 0, 0, 0, 0};
  static const uint8_t all[6] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  e[ecb::kInUse] = 0;
  e[ecb::kCompletion] = kCompletionOk;
  if (std::memcmp(node, all, 6) == 0) {
    for (uint16_t i = 0; i < g_settings.ports; ++i) {
      uint16_t port = uint16_t(g_settings.firstPort + i);
      if (port != g_port || g_settings.broadcast != g_settings.address)
        transmit(endpoint(g_settings.broadcast, port), bytes);
    }
    return;
  }
  // Node 0 names no machine, and a datagram to oneself would be heard as another player's.
  if (std::memcmp(node, zero, 6) == 0 || std::memcmp(node, h + hdr::kSrcNode, 6) == 0) {
    ++g_refused;
    e[ecb::kCompletion] = kCompletionUndeliverable;
    return;
  }
  uint32_t ip = uint32_t(node[0]) << 24 | uint32_t(node[1]) << 16 | uint32_t(node[2]) << 8 | node[3];
  uint16_t port = uint16_t(node[4] << 8 | node[5]);
  transmit(endpoint(ip, port), bytes);
}

// Moves arrived datagrams into posted listen ECBs; a datagram with no listen posted is lost, as
// on a real network card.
void drain() {
  if (g_fd < 0) return;
  uint8_t buf[2048];
  for (;;) {
    sockaddr_in from{};
    socklen_t fromLen = sizeof from;
    ssize_t n = ::recvfrom(g_fd, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &fromLen);
    if (n < 0) return;
    if (n < ssize_t(hdr::kSize) || n > ssize_t(kMaxPacket)) continue;
    if (get16(buf + hdr::kDestSocket) != g_socket) continue;
    // This machine's own broadcast, back through the broadcast address: nothing a peer sent.
    if (ntohl(from.sin_addr.s_addr) == g_settings.address && ntohs(from.sin_port) == g_port) continue;
    // The sender's node is where the datagram really came from, whatever its header claims.
    std::memcpy(buf + hdr::kSrcNetwork, kNetwork, 4);
    nodeOf(ntohl(from.sin_addr.s_addr), ntohs(from.sin_port), buf + hdr::kSrcNode);
    buf[hdr::kLength] = uint8_t(n >> 8);
    buf[hdr::kLength + 1] = uint8_t(n);
    while (!g_listens.empty()) {
      uint32_t linear = g_listens.front();
      g_listens.pop_front();
      uint8_t* e = memPtr(linear, ecb::kSize);
      Fragments f;
      if (!e || e[ecb::kInUse] != kInUseListening || !fragmentsOf(e, f)) continue;
      uint32_t left = uint32_t(n), at = 0;
      for (int i = 0; i < f.count && left; ++i) {
        uint32_t part = left < f.size[i] ? left : f.size[i];
        std::memcpy(f.ptr[i], buf + at, part);
        at += part;
        left -= part;
      }
      e[ecb::kCompletion] = left ? kCompletionBadPacket : kCompletionOk;
      e[ecb::kInUse] = 0;
      g_heard = true;
      break;
    }
  }
}

void pollHook() { drain(); }

// Relinquish control: the machine gives the network about a millisecond, so that a machine
// waiting in a loop neither spins nor floods its peers faster than they can read. There is no
// wait when a datagram came in since the last one (at any poll point), and the wait ends as soon
// as one comes; a wait that heard nothing counts as idle time on the machine's clock.
void relinquish() {
  flushHeld();
  drain();
  if (g_fd >= 0 && !g_heard) {
    pollfd p{g_fd, POLLIN, 0};
    if (::poll(&p, 1, 1) == 0) idled();
    drain();
  }
  g_heard = false;
}

void entry(Regs& r) {
  uint32_t ecbLinear = uint32_t(r.es) * 16u + r.si();
  switch (r.bx()) {
    case 0x00:  // open socket DX
      if (g_socket != 0) {
        r.setAl(g_socket == r.dx() ? 0xFF : 0xFE);
      } else if (g_fd < 0 && !openUdp()) {
        r.setAl(0xFE);
      } else {
        g_socket = r.dx();
        r.setAl(0);
        r.setDx(g_socket);
      }
      break;
    case 0x01:  // close socket
      if (g_socket == r.dx()) closeSocket();
      break;
    case 0x03: sendEcb(ecbLinear); break;
    case 0x04: {
      uint8_t* e = memPtr(ecbLinear, ecb::kSize);
      if (!e || ecbLinear + ecb::kSize > kConventionalEnd) break;
      if (g_socket == 0 || get16(e + ecb::kSocket) != g_socket) {
        e[ecb::kInUse] = 0;
        e[ecb::kCompletion] = 0xFF;  // socket not open
        r.setAl(0xFF);
        break;
      }
      e[ecb::kInUse] = kInUseListening;
      g_listens.push_back(ecbLinear);
      r.setAl(0);
      break;
    }
    case 0x09: {  // internetwork address into ES:SI
      uint8_t* a = memPtr(ecbLinear, 10);
      if (!a) break;
      std::memcpy(a, kNetwork, 4);
      nodeOf(g_settings.address, g_port, a + 4);
      break;
    }
    case 0x0A: relinquish(); break;
    default: break;
  }
}

void service2F(Regs& r) {
  if (r.ax() == 0x7A00 && g_settings.present) {
    uint32_t address = codeAddress(entry);
    r.setAl(0xFF);
    r.es = uint16_t(address >> 16);
    r.setDi(uint16_t(address));
    return;
  }
  if (g_chained2F)
    g_chained2F(r);
  else
    r.carry = true;
}

bool parseIp(const char* v, uint32_t& out) {
  in_addr a{};
  if (::inet_pton(AF_INET, v, &a) != 1) return false;
  out = ntohl(a.s_addr);
  return true;
}

long long numberOr(const char* name, long long lo, long long hi, long long fallback) {
  const char* v = std::getenv(name);
  if (!v || !*v) return fallback;
  char* end = nullptr;
  long long n = std::strtoll(v, &end, 10);
  if (end == v || *end || n < lo || n > hi) {
    std::fprintf(stderr, "%s=\"%s\" cannot be used: expected a number from %lld to %lld.\n", name, v, lo, hi);
    std::exit(1);
  }
  return n;
}

std::string dotted(uint32_t ip) {
  char text[INET_ADDRSTRLEN] = {};
  in_addr a{};
  a.s_addr = htonl(ip);
  ::inet_ntop(AF_INET, &a, text, sizeof text);
  return text;
}

// What keeps this machine from sending from its address to the broadcast address, or "" when
// nothing does. The address must be one of the machine's own unicast addresses: its datagrams
// leave from it, and the kernel sends from no other. Binding and connecting a UDP socket sends
// nothing; the connect makes the kernel choose the route each send takes.
std::string addressProblem(const Settings& s) {
  const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
  if (fd < 0) return "";  // no socket to try with: the driver finds the same when it opens
  int on = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
  const sockaddr_in own = endpoint(s.address, 0), self = endpoint(s.address, s.firstPort),
                    all = endpoint(s.broadcast, s.firstPort);
  std::string problem;
  const bool unicast = s.address != 0 && s.address < 0xE0000000u;
  if (!unicast || ::bind(fd, reinterpret_cast<const sockaddr*>(&own), sizeof own) != 0 ||
      ::connect(fd, reinterpret_cast<const sockaddr*>(&self), sizeof self) != 0) {
    problem = "SOLTARIX_IPX_ADDRESS=\"" + dotted(s.address) +
              "\" cannot be used: it is not an address of this machine, which sends from its own addresses only.";
  } else if (::connect(fd, reinterpret_cast<const sockaddr*>(&all), sizeof all) != 0) {
    problem = "SOLTARIX_IPX_BROADCAST=\"" + dotted(s.broadcast) + "\" cannot be used: no datagram goes there from " +
              "SOLTARIX_IPX_ADDRESS=\"" + dotted(s.address) + "\" (" + std::strerror(errno) + ").";
  }
  ::close(fd);
  return problem;
}

}  // namespace

Settings settingsFromEnvironment() {
  Settings s;
  // A setting that cannot be used stops the program (exit code 1), as every host setting does.
  if (const char* v = std::getenv("SOLTARIX_IPX"); v && *v) {
    if (std::strcmp(v, "0") != 0 && std::strcmp(v, "1") != 0) {
      std::fprintf(stderr, "SOLTARIX_IPX=\"%s\" cannot be used: expected 0 or 1.\n", v);
      std::exit(1);
    }
    s.present = std::strcmp(v, "0") != 0;
  }
  s.firstPort = uint16_t(numberOr("SOLTARIX_IPX_PORT", 1024, 65535 - 64, s.firstPort));
  s.ports = uint16_t(numberOr("SOLTARIX_IPX_PORTS", 1, 64, s.ports));
  bool addressGiven = false;
  for (auto [name, field] : {std::pair{"SOLTARIX_IPX_ADDRESS", &s.address}, std::pair{"SOLTARIX_IPX_BROADCAST", &s.broadcast}}) {
    const char* v = std::getenv(name);
    if (v && *v && !parseIp(v, *field)) {
      std::fprintf(stderr, "%s=\"%s\" cannot be used: expected an IPv4 address.\n", name, v);
      std::exit(1);
    }
    addressGiven = addressGiven || (v && *v);
  }
  s.lossPercent = unsigned(numberOr("SOLTARIX_IPX_LOSS", 0, 100, 0));
  s.reorderPercent = unsigned(numberOr("SOLTARIX_IPX_REORDER", 0, 100, 0));
  s.seed = uint32_t(numberOr("SOLTARIX_IPX_SEED", 0, 0xFFFFFFFFll, ::getpid()));
  // Only addresses given are tried: with the defaults a machine whose loopback is down still
  // starts, its sends lost as before.
  if (s.present && addressGiven) {
    if (const std::string problem = addressProblem(s); !problem.empty()) {
      std::fprintf(stderr, "%s\n", problem.c_str());
      std::exit(1);
    }
  }
  return s;
}

void reset(const Settings& s) {
  closeSocket();
  g_settings = s;
  g_rng = s.seed ? s.seed : 1;
  g_injected = g_refused = 0;
  ServiceFn current = serviceOf(0x2F);
  if (current != service2F) g_chained2F = current;
  registerService(0x2F, service2F);
  registerPollHook(PollStage::kDevices, pollHook);
}

void reset() { reset(settingsFromEnvironment()); }

void ownNode(uint8_t node[6]) {
  if (g_fd < 0)
    std::memset(node, 0, 6);
  else
    nodeOf(g_settings.address, g_port, node);
}

uint64_t droppedByInjection() { return g_injected; }
uint64_t refusedSends() { return g_refused; }

}  // namespace pc::ipx

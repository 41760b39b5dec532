// The real-mode launcher: its data segment (the service block and 21 ECB buffers) lives in
// conventional memory; its handler serves one interrupt vector from 60h to 65h for the 32-bit
// part, which calls it through the extender's real-mode interrupt simulation.
#include "launcher/launcher.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/drivers/ipx.h"
#include "platform/interrupts.h"
#include "platform/memory.h"
#include "platform/ports.h"

namespace {

constexpr uint32_t kEcbOffset = sizeof(IPXServiceBlock);  // ECB buffers follow the block
// The senders' table (IPXServiceBlock::senders) follows the ECB buffers.
constexpr uint32_t kSendersOffset = kEcbOffset + ECB_BUFFERS * ECB_BUFFER_SIZE;
constexpr uint32_t kDataSize = kSendersOffset + IPX_SLOTS * IPX_SENDER_SIZE;
constexpr uint32_t kRecvFragment = 570;  // IPX header and 540 data bytes
constexpr uint8_t kIret = 0xCF;

uint16_t dataSegment = 0, dataSelector = 0;
uint32_t entryPoint = 0;  // the IPX driver's far entry
uint16_t hookedVector = 0;
uint16_t oldVectorSegment = 0, oldVectorOffset = 0;

// `length` bytes of the data segment from `offset`. Only the handler and the start-up, which run
// while the segment is held, ask for it: a missing segment is a fault of this program.
uint8_t* dataAt(uint32_t offset, uint32_t length) {
  uint8_t* p = pc::memPtr(uint32_t(dataSegment) * 16u + offset, length);
  if (!p) {
    std::fprintf(stderr, "launcher: data segment %04X does not hold %u bytes at offset %u\n", unsigned(dataSegment),
                 unsigned(length), unsigned(offset));
    std::abort();
  }
  return p;
}
uint8_t* ecbBuffer(uint32_t i) { return dataAt(kEcbOffset + i * ECB_BUFFER_SIZE, ECB_BUFFER_SIZE); }
uint16_t ecbSegment() { return dataSegment; }
uint16_t ecbOffset(uint32_t i) { return uint16_t(kEcbOffset + i * ECB_BUFFER_SIZE); }

void put16(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}

// One call of the driver's far entry: function in BX, ECB at ES:SI.
uint8_t ipxCall(uint16_t function, uint32_t ecb, pc::Regs* in = nullptr) {
  pc::Regs r = in ? *in : pc::Regs{};
  r.realMode = true;
  r.setBx(function);
  if (ecb) {
    r.es = dataSegment;
    r.setSi(uint16_t(ecb));
  }
  if (pc::CallbackFn fn = pc::codeFunction(entryPoint)) fn(r);
  if (in) *in = r;
  return r.al();
}

uint8_t ipx_open_socket(uint16_t socket) {
  pc::Regs r;
  r.setAl(0);  // short-lived: released when the program ends
  r.setDx(socket);
  return ipxCall(0x00, 0, &r);
}
void ipx_get_address(uint16_t offset) { ipxCall(0x09, offset); }
void ipx_send_ecb(uint32_t i) { ipxCall(0x03, ecbOffset(i)); }
void ipx_listen_ecb(uint32_t i) { ipxCall(0x04, ecbOffset(i)); }
void ipx_relinquish() { ipxCall(0x0A, 0); }

void setFragment(uint8_t* ecb, int index, uint16_t offset, uint16_t size) {
  uint8_t* f = ecb + pc::ipx::ecb::kFragments + pc::ipx::ecb::kFragmentSize * uint32_t(index);
  put16(f, offset);
  put16(f + 2, ecbSegment());
  put16(f + 4, size);
}

void post_listen(uint32_t i) {
  uint8_t* e = ecbBuffer(i);
  std::memset(e, 0, pc::ipx::ecb::kSize);
  put16(e + pc::ipx::ecb::kSocket, IPX_SOCKET);
  put16(e + pc::ipx::ecb::kFragmentCount, 1);
  setFragment(e, 0, uint16_t(ecbOffset(i) + pc::ipx::ecb::kSize), uint16_t(kRecvFragment));
  ipx_listen_ecb(i);
}

void post_listens() {
  for (uint32_t i = 1; i <= 19; ++i) post_listen(i);
}

// Every completed receive is re-posted, an erroneous one too, so that the number of posted
// receives never falls during a run.
void poll_listens(IPXServiceBlock* b) {
  ipx_relinquish();
  std::memset(b->arrived, 0, sizeof b->arrived);
  for (uint32_t i = 1; i <= 19; ++i) {
    uint8_t* e = ecbBuffer(i);
    if (e[pc::ipx::ecb::kInUse] != 0) continue;
    if (e[pc::ipx::ecb::kCompletion] == 0) {
      const uint8_t* header = e + pc::ipx::ecb::kSize;
      uint32_t total = uint32_t(header[pc::ipx::hdr::kLength]) << 8 | header[pc::ipx::hdr::kLength + 1];
      uint32_t data = total > pc::ipx::hdr::kSize ? total - pc::ipx::hdr::kSize : 0;
      if (data > IPX_SLOT_SIZE) data = IPX_SLOT_SIZE;
      // A short datagram leaves zeros behind it, never the bytes of an earlier one.
      std::memcpy(b->slots[i], header + pc::ipx::hdr::kSize, data);
      std::memset(b->slots[i] + data, 0, IPX_SLOT_SIZE - data);
      // Where it came from, as the driver gives it, whatever the packet's own header claims.
      uint8_t* sender = dataAt(kSendersOffset + i * IPX_SENDER_SIZE, IPX_SENDER_SIZE);
      std::memcpy(sender, header + pc::ipx::hdr::kSrcNetwork, 4);
      std::memcpy(sender + 4, header + pc::ipx::hdr::kSrcNode, 6);
      b->arrived[i] = 1;
    }
    post_listen(i);
  }
}

// ECB 0 with its header for a send of `length` bytes of slot 0.
void prepare_send(IPXServiceBlock* b) {
  uint8_t* e = ecbBuffer(0);
  std::memset(e, 0, ECB_BUFFER_SIZE);
  uint8_t* header = e + pc::ipx::ecb::kSize;
  std::memcpy(header + pc::ipx::hdr::kSize, b->slots[0], b->length);
  put16(e + pc::ipx::ecb::kSocket, IPX_SOCKET);
  put16(e + pc::ipx::ecb::kFragmentCount, 2);
  setFragment(e, 0, uint16_t(ecbOffset(0) + pc::ipx::ecb::kSize), uint16_t(pc::ipx::hdr::kSize));
  setFragment(e, 1, uint16_t(ecbOffset(0) + pc::ipx::ecb::kSize + pc::ipx::hdr::kSize), b->length);
  header[pc::ipx::hdr::kType] = 4;
  put16(header + pc::ipx::hdr::kDestSocket, IPX_SOCKET);
}

void send_to(const uint8_t network[4], const uint8_t node[6]) {
  uint8_t* e = ecbBuffer(0);
  uint8_t* header = e + pc::ipx::ecb::kSize;
  std::memcpy(e + pc::ipx::ecb::kImmediate, node, 6);
  std::memcpy(header + pc::ipx::hdr::kDestNetwork, network, 4);
  std::memcpy(header + pc::ipx::hdr::kDestNode, node, 6);
  e[pc::ipx::ecb::kInUse] = 1;
  ipx_send_ecb(0);
  // The wait for the driver to finish the send is bounded, so that a send the driver never
  // completes cannot hold the program for ever; its completion code is not looked at either way.
  for (int guard = 0; e[pc::ipx::ecb::kInUse] != 0 && guard < 1000; ++guard) ipx_relinquish();
}

void send_block(IPXServiceBlock* b) {
  prepare_send(b);
  send_to(b->destNetwork, b->destNode);
}

void send_rows(IPXServiceBlock* b, bool counted) {
  // The rows overlap slot 1: taken before anything is sent.
  IPXSendRow rows[IPX_MAX_SEND_ROWS];
  std::memcpy(rows, ipx_send_rows(b), sizeof(IPXSendRow) * b->rowCount);
  prepare_send(b);
  uint8_t* data = ecbBuffer(0) + pc::ipx::ecb::kSize + pc::ipx::hdr::kSize;
  for (uint32_t r = 0; r < b->rowCount; ++r) {
    if (counted && b->length >= 42) std::memcpy(data + 38, &rows[r].counter, 4);
    send_to(rows[r].network, rows[r].node);
  }
}

// The interrupt routine: the command, then a non-specific end of interrupt (20h to port 20h) as
// every call of it ends, whatever the command was.
void ipx_handler(pc::Regs&) {
  if (IPXServiceBlock* b = launcher_block()) ipx_handler_command(b);
  pc::outp(0x20, 0x20);
}

// A vector is free when it points nowhere or at a bare IRET, and nothing else serves it.
bool vectorFree(uint8_t v, uint16_t& segment, uint16_t& offset) {
  pc::Regs r;
  r.setAx(0x0200);
  r.setBl(v);
  pc::int386(0x31, r);
  segment = r.cx();
  offset = r.dx();
  if (pc::hasService(v)) return false;
  if (segment == 0 && offset == 0) return true;
  const uint8_t* target = pc::memPtr(uint32_t(segment) * 16u + offset);
  return target && *target == kIret;
}

bool hook_vector() {
  std::memset(launcher_block(), 0, sizeof(IPXServiceBlock));
  std::memset(dataAt(kSendersOffset, IPX_SLOTS * IPX_SENDER_SIZE), 0, IPX_SLOTS * IPX_SENDER_SIZE);
  launcher_block()->senders = launcher_block_linear() + kSendersOffset;
  for (uint16_t v = 0x60; v <= 0x65; ++v) {
    uint16_t segment = 0, offset = 0;
    if (!vectorFree(uint8_t(v), segment, offset)) continue;
    oldVectorSegment = segment;
    oldVectorOffset = offset;
    hookedVector = v;
    launcher_block()->vector = v;
    uint32_t handler = pc::codeAddress(ipx_handler);
    pc::Regs r;
    r.setAx(0x0201);
    r.setBl(uint8_t(v));
    r.setCx(uint16_t(handler >> 16));
    r.setDx(uint16_t(handler));
    pc::int386(0x31, r);
    pc::registerService(uint8_t(v), ipx_handler);
    return true;
  }
  return false;
}

bool setup_socket() {
  if (ipx_open_socket(IPX_SOCKET) != 0) {
    restore_vector();
    return false;
  }
  uint8_t address[10];
  uint32_t at = kEcbOffset + 20 * ECB_BUFFER_SIZE;  // the unused buffer takes the answer
  ipx_get_address(uint16_t(at));
  std::memcpy(address, dataAt(at, 10), 10);
  IPXServiceBlock* b = launcher_block();
  std::memcpy(b->ownNetwork, address, 4);
  std::memcpy(b->ownNode, address + 4, 6);
  char line[48];
  format_net_address(b->ownNetwork, line, sizeof line);
  std::printf("%s\n", line);
  std::fflush(stdout);
  post_listens();
  return true;
}

// Splits the command line the way the command processor does, dropping the extender's name.
std::vector<std::string> commandWords(const char* line) {
  std::vector<std::string> words;
  std::string w;
  for (const char* c = line;; ++c) {
    if (*c == ' ' || *c == 0) {
      if (!w.empty()) words.push_back(w);
      w.clear();
      if (*c == 0) break;
    } else {
      w += *c;
    }
  }
  if (!words.empty()) words.erase(words.begin());
  return words;
}

}  // namespace

bool join_words(int argc, char** argv, char out[LAUNCHER_TEXT_SIZE]) {
  std::memset(out, 0, LAUNCHER_TEXT_SIZE);
  uint32_t used = 0;
  for (int a = 0; a < argc; ++a) {
    const char* w = argv[a] ? argv[a] : "";
    uint32_t n = uint32_t(std::strlen(w));
    if (used + n + 1 > LAUNCHER_TEXT_SIZE - 1) {
      std::memset(out, 0, LAUNCHER_TEXT_SIZE);
      return false;
    }
    std::memcpy(out + used, w, n);
    out[used + n] = ' ';
    used += n + 1;
  }
  return true;
}

bool build_command(const char* words, uint32_t blockLinear, char out[LAUNCHER_TEXT_SIZE]) {
  int n = blockLinear ? std::snprintf(out, LAUNCHER_TEXT_SIZE, "DOS4GW %s -i %lu", words, (unsigned long)blockLinear)
                      : std::snprintf(out, LAUNCHER_TEXT_SIZE, "DOS4GW %s", words);
  if (n < 0 || uint32_t(n) >= LAUNCHER_TEXT_SIZE) {
    std::memset(out, 0, LAUNCHER_TEXT_SIZE);
    return false;
  }
  return true;
}

void format_net_address(const uint8_t network[4], char* out, uint32_t size) {
  std::snprintf(out, size, "NET ADDRESS = %d%d%d%d", int(int8_t(network[0])), int(int8_t(network[1])),
                int(int8_t(network[2])), int(int8_t(network[3])));
}

IPXServiceBlock* launcher_block() {
  if (!dataSegment) return nullptr;
  return reinterpret_cast<IPXServiceBlock*>(pc::memPtr(uint32_t(dataSegment) * 16u, kDataSize));
}

uint32_t launcher_block_linear() { return uint32_t(dataSegment) * 16u; }

bool ipx_detect() {
  pc::Regs r;
  r.setAx(0x7A00);
  pc::int386(0x2F, r);
  if (r.al() != 0xFF) return false;
  if (!dataSegment) {
    uint16_t largest = 0;
    if (!pc::dosAllocParagraphs((kDataSize + 15) / 16, dataSegment, dataSelector, largest)) return false;
  }
  for (uint32_t i = 0; i < ECB_BUFFERS; ++i) std::memset(ecbBuffer(i), 0, ECB_BUFFER_SIZE);
  entryPoint = uint32_t(r.es) << 16 | r.di();
  if (!hook_vector()) return false;
  return setup_socket();
}

void restore_vector() {
  if (!hookedVector) return;
  pc::Regs r;
  r.setAx(0x0201);
  r.setBl(uint8_t(hookedVector));
  r.setCx(oldVectorSegment);
  r.setDx(oldVectorOffset);
  pc::int386(0x31, r);
  pc::registerService(uint8_t(hookedVector), nullptr);
  hookedVector = 0;
}

void launcher_release() {
  restore_vector();
  if (dataSelector) pc::dosFreeSelector(dataSelector);
  dataSegment = dataSelector = 0;
  entryPoint = 0;
}

void ipx_handler_command(IPXServiceBlock* b) {
  switch (b->command) {
    case IPXC_POLL: poll_listens(b); break;
    case IPXC_SEND:
    case IPXC_BROADCAST:
    case IPXC_SEND_POLL:
      // A length past slot 0 would send bytes beyond it.
      if (b->length > IPX_SLOT_SIZE) break;
      if (b->command == IPXC_BROADCAST) {
        std::memset(b->destNode, 0xFF, 6);
        std::memset(b->destNetwork, 0xFF, 4);
      }
      send_block(b);
      if (b->command == IPXC_SEND_POLL) poll_listens(b);
      break;
    case IPXC_SEND_ROWS:
    case IPXC_SEND_ROWS_COUNTED:
      // A session has at most seven other players: more rows than eight are no destinations.
      if (b->length > IPX_SLOT_SIZE || b->rowCount > IPX_MAX_SEND_ROWS) break;
      send_rows(b, b->command == IPXC_SEND_ROWS_COUNTED);
      break;
    default: break;
  }
}

int launcher_main(int argc, char** argv, ProgramEntry program) {
  char words[LAUNCHER_TEXT_SIZE];
  char line[LAUNCHER_TEXT_SIZE];
  if (!join_words(argc, argv, words)) {
    std::printf("The command line is too long: at most %u characters.\n", unsigned(LAUNCHER_TEXT_SIZE - 1));
    std::fflush(stdout);
    return 1;
  }
  bool ipx = ipx_detect();
  if (!build_command(words, ipx ? launcher_block_linear() : 0, line)) {
    std::printf("The command line is too long: at most %u characters.\n", unsigned(LAUNCHER_TEXT_SIZE - 1));
    std::fflush(stdout);
    launcher_release();
    return 1;
  }
  std::vector<std::string> list = commandWords(line);
  std::vector<char*> args;
  for (std::string& w : list) args.push_back(w.data());
  args.push_back(nullptr);
  int rc = program(int(list.size()), args.data());
  launcher_release();
  // The program's own exit code is handed back rather than 0, so that a run that failed (a network
  // game lost, an address or a recording that could not be used) is not reported as a success.
  return rc;
}

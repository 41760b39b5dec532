// What the tests that run several game programs as networked machines share: a list of ports held
// for the test's life, the installation the machines play from, a log read whole, the end lines of a
// scripted game, a count of a log's lines of one kind, a bounded wait for a machine's exit and a
// socket of the test among the machines.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "kal/state/savegame.h"
#include "tests/support/placeholder_data.h"
#include "tools/lib/colour_data.h"
#include "tools/lib/startup_data.h"

namespace testsupport {

// A list of 8 ports held by one test for as long as it lives: the suites of several builds run side
// by side on one host, and two games on one list would hear each other's sessions. Each list has a
// lock file shared by every test program on the host; a list whose lock another holds is passed
// over. The search starts from the process number (moved on by `offset`, so that two fixtures of
// one program start apart), so that most tests find theirs at once.
class PortLease {
 public:
  explicit PortLease(int offset = 0) {
    const std::filesystem::path dir = "/tmp/soltarix-ports";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    for (int n = 0; n < kLists; ++n) {
      const int list = int((::getpid() + offset + n) % kLists);
      const int fd = ::open((dir / std::to_string(list)).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
      if (fd < 0) continue;
      if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        fd_ = fd;
        first_ = 40000 + list * 8;
        return;
      }
      ::close(fd);
    }
    first_ = 40000 + int((::getpid() + offset) % kLists) * 8;  // no lock to be had: by process number
  }
  ~PortLease() {
    if (fd_ >= 0) ::close(fd_);
  }
  PortLease(const PortLease&) = delete;
  PortLease& operator=(const PortLease&) = delete;
  int First() const { return first_; }

 private:
  static constexpr int kLists = 2000;
  int fd_ = -1, first_ = 0;
};

// Everything a machine reads from its installation in a network game, the custom screen's files and
// levels included.
inline bool writeNetGameInstallation(const std::string& folder) {
  return writeInstallation(folder) && tools::writeColourData(folder) && tools::writeStartupData(folder) &&
         writeCustomLevels(folder) && writeFrontEndData(folder);
}

inline std::string readFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Where two saves that should be equal part: the section and offset of the first byte that
// differs and how many bytes differ, so that a rare mismatch says what to look at; empty when
// they are equal.
inline std::string saveDifference(const std::string& a, const std::string& b) {
  if (a == b) return "";
  if (a.size() != b.size()) return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size());
  size_t first = a.size(), count = 0;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) {
      if (first == a.size()) first = i;
      ++count;
    }
  using namespace SaveLayout;
  const std::pair<ULONG, const char*> sections[] = {
      {RAW, "raw"},          {CREATURES, "creatures"}, {PLANTS, "plants"},         {TEAM, "team"},
      {BUILDINGS, "buildings"}, {EFFECTS, "effects"},  {EVENTS, "events"},         {DRONES, "drones"},
      {ETHEREALS, "ethereals"}, {CONTROL, "control"},  {WINDOW, "window"},         {COMPUTERS, "computers"},
      {CREATURE_RECORDS, "creature records"}};
  const char* name = "raw";
  ULONG start = 0;
  for (const auto& [at, what] : sections)
    if (first >= at) {
      name = what;
      start = at;
    }
  return std::to_string(count) + " bytes differ, the first at " + std::to_string(first) + " (" + name + " + " +
         std::to_string(first - start) + ")";
}

// The lines a scripted game ends with, one per player.
inline std::string endLines(const std::string& log) {
  std::string out;
  for (size_t at = log.find("NETPLAY END player "); at != std::string::npos; at = log.find("NETPLAY END player ", at + 1))
    out += log.substr(at, log.find('\n', at) - at + 1);
  return out;
}

// How many times `what` stands in `text`.
inline size_t countOf(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Waits for a machine's process at most `seconds` of wall-clock time (a bound on a run that hangs,
// never a measure); its exit code, -2 when it did not exit by itself, or -1 (then it is killed).
inline int waitForExit(pid_t pid, double seconds) {
  auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
    if (std::chrono::steady_clock::now() > until) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// A UDP socket of the test at 127.0.0.1 on a port of the machines' rendezvous list: it hears their
// broadcasts and sends datagrams to them as any machine on the network could.
class LoopbackPeer {
 public:
  explicit LoopbackPeer(int port) {
    fd_ = ::socket(AF_INET, SOCK_DGRAM, 0);
    const sockaddr_in a = to(port);
    bound_ = fd_ >= 0 && ::bind(fd_, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0;
    timeval tv{0, 20000};
    if (fd_ >= 0) ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  }
  ~LoopbackPeer() {
    if (fd_ >= 0) ::close(fd_);
  }
  LoopbackPeer(const LoopbackPeer&) = delete;
  LoopbackPeer& operator=(const LoopbackPeer&) = delete;
  bool Bound() const { return bound_; }
  // The next datagram heard within 20 ms (one already heard, without waiting, when `wait` is
  // false), or an empty one.
  std::vector<uint8_t> Receive(bool wait = true) {
    uint8_t buf[2048];
    const ssize_t n = ::recv(fd_, buf, sizeof buf, wait ? 0 : MSG_DONTWAIT);
    return n > 0 ? std::vector<uint8_t>(buf, buf + n) : std::vector<uint8_t>();
  }
  void Send(int port, const std::vector<uint8_t>& bytes) {
    const sockaddr_in a = to(port);
    ::sendto(fd_, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&a), sizeof a);
  }

 private:
  static sockaddr_in to(int port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(uint16_t(port));
    return a;
  }
  int fd_ = -1;
  bool bound_ = false;
};

}  // namespace testsupport

// What the tests that run several game programs as networked machines share: a list of ports held
// for the test's life, a log read whole, the end lines of a scripted game and a bounded wait for a
// machine's exit.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <thread>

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

inline std::string readFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The lines a scripted game ends with, one per player.
inline std::string endLines(const std::string& log) {
  std::string out;
  for (size_t at = log.find("NETPLAY END player "); at != std::string::npos; at = log.find("NETPLAY END player ", at + 1))
    out += log.substr(at, log.find('\n', at) - at + 1);
  return out;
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

}  // namespace testsupport

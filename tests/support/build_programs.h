// Where the programs of this build lie for the tests and benchmarks that run them: the test and
// benchmark programs live in <build>/tests and <build>/bench, the game in <build>.
#pragma once
#include <filesystem>
#include <string>

namespace testsupport {

// The game binary `main` of this build, or an empty string when there is none.
inline std::string mainBinary() {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return "";
  const std::filesystem::path candidate = exe.parent_path().parent_path() / "main";
  return std::filesystem::exists(candidate, ec) ? candidate.string() : "";
}

}  // namespace testsupport

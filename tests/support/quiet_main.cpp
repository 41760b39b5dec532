// The test programs' main: GoogleTest where tests print nothing unless they fail.
// Each test's standard output and error go to a scratch file. What a failing or skipped test
// printed is shown as usual; what a passing test printed (the game's own diagnostics: packet
// traces, bank loading, pool evictions) is dropped. With SOLTARIX_TEST_STRICT=1 a test that passes
// but printed fails the run instead, with what it printed, to hunt stray output down.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

namespace {

class QuietTests : public testing::EmptyTestEventListener {
 public:
  int noisy() const { return noisy_; }

  void OnTestStart(const testing::TestInfo&) override {
    flushAll();
    scratch_ = std::tmpfile();
    if (!scratch_) return;
    savedOut_ = ::dup(1);
    savedErr_ = ::dup(2);
    ::dup2(::fileno(scratch_), 1);
    ::dup2(::fileno(scratch_), 2);
  }

  void OnTestEnd(const testing::TestInfo& info) override {
    if (!scratch_) return;
    flushAll();
    ::dup2(savedOut_, 1);
    ::dup2(savedErr_, 2);
    ::close(savedOut_);
    ::close(savedErr_);
    std::string text;
    std::rewind(scratch_);
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, scratch_)) > 0;) text.append(buf, n);
    std::fclose(scratch_);
    scratch_ = nullptr;
    if (text.empty()) return;
    if (info.result()->Passed() && !strict_) return;
    std::fwrite(text.data(), 1, text.size(), stdout);
    if (info.result()->Passed()) {
      std::printf("[  NOISY   ] %s.%s printed the lines above while passing\n", info.test_suite_name(), info.name());
      ++noisy_;
    }
    std::fflush(stdout);
  }

 private:
  static void flushAll() {
    std::cout.flush();
    std::cerr.flush();
    std::fflush(stdout);
    std::fflush(stderr);
  }
  std::FILE* scratch_ = nullptr;
  int savedOut_ = -1, savedErr_ = -1;
  int noisy_ = 0;
  const bool strict_ = [] {
    const char* v = std::getenv("SOLTARIX_TEST_STRICT");
    return v && std::strcmp(v, "1") == 0;
  }();
};

}  // namespace

int main(int argc, char** argv) {
  // A death test's child run (the threadsafe style runs the program again) reports through the
  // streams its parent gave it: those are left alone.
  bool deathTestChild = false;
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], "--gtest_internal_run_death_test", 31) == 0) deathTestChild = true;
  testing::InitGoogleTest(&argc, argv);
  QuietTests* quiet = nullptr;
  if (!deathTestChild) {
    quiet = new QuietTests;
    testing::UnitTest::GetInstance()->listeners().Append(quiet);  // owned by GoogleTest
  }
  int rc = RUN_ALL_TESTS();
  if (quiet && quiet->noisy() > 0) {
    std::printf("%d test(s) printed while passing; tests print nothing unless they fail.\n", quiet->noisy());
    rc = 1;
  }
  return rc;
}

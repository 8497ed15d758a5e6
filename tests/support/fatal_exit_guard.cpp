// Linked into every test program. The display and sound layers end the program with exit
// code 0 right after a fatal log line, which ctest would take for a pass of a test cut off
// halfway. While a test runs, such an exit fails the program instead. Death tests are left
// alone: their exit happens in a forked child, which has a process id of its own.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

pid_t runningPid = 0;
std::string runningTest;

void FailExitDuringTest() {
  if (runningPid == 0 || getpid() != runningPid) return;
  std::fprintf(stderr, "\n%s: the program ended in the middle of the test\n",
               runningTest.c_str());
  std::_Exit(1);
}

class FatalExitListener : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo& test) override {
    runningTest = std::string(test.test_suite_name()) + "." + test.name();
    runningPid = getpid();
  }
  void OnTestEnd(const ::testing::TestInfo&) override { runningPid = 0; }
};

const bool installed = [] {
  std::atexit(&FailExitDuringTest);
  ::testing::UnitTest::GetInstance()->listeners().Append(new FatalExitListener);
  return true;
}();

}  // namespace

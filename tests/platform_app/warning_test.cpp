// Warnings and debug-log lines carry names from files: a name cannot drive the terminal, forge a
// line of its own or hide in the log.
#include "platform/app/warning.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/app/debug_log.h"
#include "tests/support/test_folder.h"

namespace pelmora::platform {
namespace {

TEST(Warning, SaysPelmoraAndEscapesWhatWouldDriveTheTerminal) {
  ::testing::internal::CaptureStderr();
  // Two newlines, two outcomes: the one inside the message has to come out as the text \x0a, and
  // the real one that ends the expected line is added by Warn itself.
  Warn("theme file 'evil\x1b]0;owned\x07.pth': not a theme\nforged line");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "pelmora: theme file 'evil\\x1b]0;owned\\x07.pth': not a theme\\x0aforged line\n");
}

TEST(Warning, DebugLogLinesAreEscapedInTheFileAndOnTheTerminal) {
  const auto folder = pelmora::testing::FreshTestFolder("warning");
  DebugLog log("vexa.debug", /*haltOnError=*/false);
  log.SetFolder(folder.string());
  ::testing::internal::CaptureStderr();
  // ESC [2J would clear a terminal. The Japanese text is multibyte and must pass through
  // untouched, so escaping every byte above 0x7F would fail here.
  log.Write("wall/\x1b[2Jwall1.bmpが、見つかりません");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "pelmora: debug#00001 ... wall/\\x1b[2Jwall1.bmpが、見つかりません\n");
  std::ifstream in(folder / "vexa.debug", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  // The file copy differs from the terminal line: no "pelmora: " in front, and CR LF at the end.
  EXPECT_EQ(text.str(), "debug#00001 ... wall/\\x1b[2Jwall1.bmpが、見つかりません\r\n");
}

TEST(Warning, ADebugLogThatIsAFifoOrAFolderNeitherBlocksNorTakesTheLine) {
  const auto folder = pelmora::testing::FreshTestFolder("warning");
  // mkfifo fails if the name exists, so the folder must start without a vexa.debug. With no
  // reader, a plain blocking open for writing would hang here.
  ASSERT_EQ(::mkfifo((folder / "vexa.debug").c_str(), 0600), 0);
  std::filesystem::create_directory(folder / "murio.debug");
  for (const char* name : {"vexa.debug", "murio.debug"}) {
    SCOPED_TRACE(name);
    DebugLog log(name, /*haltOnError=*/false);
    log.SetFolder(folder.string());
    ::testing::internal::CaptureStderr();
    log.Write("a line");
    const std::string err = ::testing::internal::GetCapturedStderr();
    // rfind from position 0 only tests how the text starts, which leaves the reason inside the
    // brackets open.
    EXPECT_EQ(
        err.rfind("pelmora: debug#00001 ... a line\npelmora: " + log.Path() + " cannot be opened (",
                  0),
        0u)
        << err;
  }
}

}  // namespace
}  // namespace pelmora::platform

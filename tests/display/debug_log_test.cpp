// The platform layers' debug log: numbering, truncation per run, the error-code suffix, and
// the fatal check.
#include "platform/app/debug_log.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "display/vexa_debug.h"
#include "display_rig.h"

namespace pelmora::display::testing {

using platform::DebugLog;
namespace {

// Checks DebugLog by writing through it and reading back the file, the captured stderr or the exit
// status. The tests use a folder that SetUp empties and recreates, so a file found there comes
// from the test itself. Most build local logs, but the fatal checks go through the shared VexaLog,
// which they point at the folder first and put back afterwards. A line counts only once it has
// reached the file, and the numbering tests lean on that.
class DebugLogTest : public ::testing::Test {
 protected:
  void SetUp() override { folder = TestFolder(); }
  std::string folder;
};

TEST_F(DebugLogTest, FirstLineOfARunReplacesTheOldFileLaterLinesAppend) {
  {
    // The inner scope closes the stream, so the old line is on disk before the log opens the same
    // file.
    std::ofstream old(folder + "vexa.debug", std::ios::binary);
    old << "debug#00007 ... from an earlier run\r\n";
  }
  DebugLog log("vexa.debug", /*haltOnError=*/false);
  log.SetFolder(folder);
  log.Write("一行目");
  log.Write("second");
  EXPECT_EQ(ReadFile(folder + "vexa.debug"),
            "debug#00001 ... 一行目\r\ndebug#00002 ... second\r\n");
  EXPECT_EQ(log.LineCount(), 2u);

  log.Reset();  // a new run
  log.Write("third");
  EXPECT_EQ(ReadFile(folder + "vexa.debug"), "debug#00001 ... third\r\n");
}

TEST_F(DebugLogTest, LinesAndSuffixesAreFormattedExactly) {
  EXPECT_EQ(DebugLog::FormatLine(1, "x"), "debug#00001 ... x");
  // Five digits are a minimum width: 1 is padded with zeros, while 123456 keeps its six digits.
  EXPECT_EQ(DebugLog::FormatLine(99999, "x"), "debug#99999 ... x");
  EXPECT_EQ(DebugLog::FormatLine(123456, "x"), "debug#123456 ... x");
  EXPECT_EQ(DebugLog::ErrorCodeSuffix(0x887601C2), "(Error Code(887601C2))");
  // The code is written in upper-case hexadecimal with no padding and no prefix.
  EXPECT_EQ(DebugLog::ErrorCodeSuffix(0xabc), "(Error Code(ABC))");
  EXPECT_EQ(DebugLog::ErrorCodeSuffix(1), "(Error Code(1))");
}

TEST_F(DebugLogTest, ChecksPassZeroSilentlyAndLogsEverythingElse) {
  // Halting is off so that the failing check below returns its code to the test instead of ending
  // the process.
  DebugLog log("vexa.debug", /*haltOnError=*/false);
  log.SetFolder(folder);
  EXPECT_EQ(log.Check(0, "never written"), 0u);
  EXPECT_FALSE(std::filesystem::exists(folder + "vexa.debug"));  // a quiet run makes no file
  EXPECT_EQ(log.Check(0x80004005, "失敗"), 0x80004005u);
  EXPECT_EQ(ReadFile(folder + "vexa.debug"), "debug#00001 ... 失敗(Error Code(80004005))\r\n");
}

TEST_F(DebugLogTest, EachLayerCountsItsOwnLines) {
  DebugLog vexa("vexa.debug");
  DebugLog murio("murio.debug");
  vexa.SetFolder(folder);
  murio.SetFolder(folder);
  vexa.Write("a");
  vexa.Write("b");
  murio.Write("c");
  EXPECT_EQ(ReadFile(folder + "murio.debug"), "debug#00001 ... c\r\n");
  EXPECT_EQ(vexa.LineCount(), 2u);
}

TEST_F(DebugLogTest, AnUnwritableFolderNeitherThrowsNorCounts) {
  DebugLog log("vexa.debug");
  // The log does not create a missing folder, so the write fails and the line is not counted.
  log.SetFolder(folder + "missing/");
  EXPECT_NO_THROW(log.Write("lost line"));
  EXPECT_EQ(log.LineCount(), 0u);
}

// A player who starts the game from a terminal sees each line as it is written, and still
// sees it when the file cannot be written at all.
TEST_F(DebugLogTest, EveryLineAlsoGoesToStderr) {
  struct Case {
    const char* name;
    std::string folder;
    std::string expectedFile;  // "" = no file
  };
  const Case cases[] = {
      {"beside the data", folder, "debug#00001 ... 一行目\r\ndebug#00002 ... second\r\n"},
      {"unwritable folder", folder + "missing/", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DebugLog log("vexa.debug", /*haltOnError=*/false);
    log.SetFolder(c.folder);
    ::testing::internal::CaptureStderr();
    log.Write("一行目");
    log.Write("second");
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("pelmora: debug#00001 ... 一行目\n"), std::string::npos) << err;
    // A line that missed the file uses up no number, so the second line is again 00001 in the
    // unwritable folder.
    const std::string second = c.expectedFile.empty() ? "pelmora: debug#00001 ... second\n"
                                                      : "pelmora: debug#00002 ... second\n";
    EXPECT_NE(err.find(second), std::string::npos) << err;
    // The file's lines end in CR LF, those on stderr in LF alone.
    EXPECT_EQ(err.find('\r'), std::string::npos) << err;
    if (c.expectedFile.empty()) {
      EXPECT_NE(err.find(c.folder + "vexa.debug"), std::string::npos) << err;  // says where
      EXPECT_FALSE(std::filesystem::exists(c.folder + "vexa.debug"));
    } else {
      EXPECT_EQ(err, "pelmora: debug#00001 ... 一行目\npelmora: debug#00002 ... second\n");
      EXPECT_EQ(ReadFile(c.folder + "vexa.debug"), c.expectedFile);
    }
  }
}

TEST_F(DebugLogTest, FailedCheckShowsItsLineOnStderrBeforeTheProgramEnds) {
  VexaLog().SetFolder(folder);
  // Without the reset, lines logged earlier in this process would shift the number that the
  // pattern expects.
  VexaLog().Reset();
  // EXPECT_EXIT runs the check in a child process and matches the pattern against its stderr. Exit
  // code 0 is expected even though the check failed.
  EXPECT_EXIT(VexaCheck(0x887601C2, "surface"), ::testing::ExitedWithCode(0),
              "pelmora: debug#00001 \\.\\.\\. surface\\(Error Code\\(887601C2\\)\\)");
  // The log is shared by the whole process, so its folder is put back for later tests.
  VexaLog().SetFolder("");
}

TEST_F(DebugLogTest, DefaultFolderIsTheExecutables) {
  DebugLog log("vexa.debug");
  // Linux resolves this link to the running executable, so the expected folder does not depend on
  // the working directory.
  const std::string exeFolder = std::filesystem::canonical("/proc/self/exe").parent_path();
  EXPECT_EQ(log.Path(), exeFolder + "/vexa.debug");
}

TEST_F(DebugLogTest, FailedCheckEndsTheProgramRightAfterItsLine) {
  VexaLog().SetFolder(folder);
  VexaLog().Reset();
  // The child dies but its file stays, so the parent can read below what was written before the
  // exit.
  EXPECT_EXIT(
      {
        VexaCheck(0x887601C2, "サーフェスを作れませんでした");
        std::abort();  // not reached
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(ReadFile(folder + "vexa.debug"),
            "debug#00001 ... サーフェスを作れませんでした(Error Code(887601C2))\r\n");
  VexaLog().SetFolder("");
}

}  // namespace
}  // namespace pelmora::display::testing

#include "platform/app/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/test_folder.h"

namespace pelmora::platform {
namespace {

namespace fs = std::filesystem;

std::set<std::string> Listing(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename());
  return names;
}

mode_t ModeOf(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

// Sets the process's umask for one test and puts the old one back.
class ScopedUmask {
 public:
  explicit ScopedUmask(mode_t mask) : saved_(::umask(mask)) {}
  ~ScopedUmask() { ::umask(saved_); }
  ScopedUmask(const ScopedUmask&) = delete;
  ScopedUmask& operator=(const ScopedUmask&) = delete;

 private:
  mode_t saved_;
};

TEST(AtomicFile, CreatesAndReplacesWithTheOldPermissions) {
  const fs::path dir = testing::FreshTestFolder("platform_app");
  const fs::path path = dir / "data.bin";
  ScopedUmask privateByDefault(077);

  // A new file is readable by all whatever the umask, as files made the usual way are.
  const std::string first("one\0two", 7);
  WriteFileAtomically(path.string(), first.data(), first.size());
  EXPECT_EQ(testing::ReadTestFile(path), first);
  EXPECT_EQ(ModeOf(path), 0644u);

  // A replaced file keeps the permissions the player gave it; an empty write empties it.
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  WriteFileAtomically(path.string(), "", 0);
  EXPECT_EQ(testing::ReadTestFile(path), "");
  EXPECT_EQ(ModeOf(path), 0640u);
  EXPECT_EQ(Listing(dir), std::set<std::string>{"data.bin"});
}

TEST(AtomicFile, FailureNamesTheFileAndLeavesNothingBehind) {
  const fs::path dir = testing::FreshTestFolder("platform_app");
  struct Case {
    fs::path path;
    std::string reason;
  };
  fs::create_directory(dir / "folder");
  testing::WriteTestFile(dir / "plain", "kept");
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0644), 0);
  fs::create_symlink("/dev/null", dir / "null");
  const Case cases[] = {
      // the temporary file cannot be made
      {dir / "missing" / "data.bin", std::strerror(ENOENT)},
      // a path component that is a file
      {dir / "plain" / "data.bin", std::strerror(ENOTDIR)},
      // what is not a regular file is never replaced, not even through a link (as root, the
      // device would otherwise be renamed over)
      {dir / "folder", std::strerror(EISDIR)},
      {dir / "pipe", "a FIFO, not a regular file"},
      {dir / "null", "a device, not a regular file"},
  };
  for (const Case& c : cases) {
    try {
      WriteFileAtomically(c.path.string(), "new", 3);
      ADD_FAILURE() << "expected EFileWriteError for " << c.path;
    } catch (const EFileWriteError& e) {
      EXPECT_NE(std::string(e.what()).find(c.path.string()), std::string::npos) << e.what();
      EXPECT_EQ(e.Path(), c.path.string());
      EXPECT_EQ(e.Reason(), c.reason) << c.path;
    }
  }
  EXPECT_TRUE(fs::is_directory(dir / "folder"));
  EXPECT_TRUE(fs::is_empty(dir / "folder"));
  EXPECT_TRUE(fs::is_fifo(dir / "pipe"));
  EXPECT_TRUE(fs::is_character_file(dir / "null"));
  EXPECT_EQ(testing::ReadTestFile(dir / "plain"), "kept");
  // no temporary file
  EXPECT_EQ(Listing(dir), (std::set<std::string>{"folder", "null", "pipe", "plain"}));
}

// The longest name a folder allows (a theme's records file, record/<theme>.urd, with a
// 251-character theme name) is written like any other: the temporary name does not grow
// with it.
TEST(AtomicFile, TheLongestFileNameIsWrittenAndReplaced) {
  const fs::path dir = testing::FreshTestFolder("platform_app");
  const fs::path path = dir / (std::string(251, 't') + ".urd");
  ASSERT_EQ(path.filename().string().size(), 255u);
  WriteFileAtomically(path.string(), "one", 3);
  WriteFileAtomically(path.string(), "two", 3);
  EXPECT_EQ(testing::ReadTestFile(path), "two");
  EXPECT_EQ(Listing(dir), std::set<std::string>{path.filename()});
  const fs::path fresh = dir / (std::string(251, 'u') + ".rpl");
  EXPECT_EQ(WriteNewFileAtomically([&](int32_t n) { return n == 0 ? fresh.string() : ""; }, "r", 1),
            fresh.string());
  EXPECT_EQ(Listing(dir), (std::set<std::string>{path.filename(), fresh.filename()}));
}

TEST(TemporaryNames, HoldTheProcessIdAndAreToldApartFromEveryOtherName) {
  EXPECT_EQ(TemporaryFileName(4242, 0), ".pelmora-4242-0.tmp");
  EXPECT_EQ(TemporaryFileName(2147483647, 18446744073709551615u),
            ".pelmora-2147483647-18446744073709551615.tmp");
  int64_t pid = 0;
  EXPECT_TRUE(ParseTemporaryFileName(".pelmora-4242-17.tmp", &pid));
  EXPECT_EQ(pid, 4242);
  EXPECT_TRUE(ParseTemporaryFileName(TemporaryFileName(1, 0), &pid));
  EXPECT_EQ(pid, 1);
  // Names a player, an editor or an earlier version of the game may have made.
  for (const char* other :
       {"pelmora.ini.4Zx1aS", "snap0.bmp.8IIToU", ".pelmora-4242-17.tmp~", "x.pelmora-4242-17.tmp",
        ".pelmora-4242-17.TMP", ".pelmora-04242-17.tmp", ".pelmora-4242-017.tmp",
        ".pelmora-0-1.tmp", ".pelmora--17.tmp", ".pelmora-4242-.tmp", ".pelmora-4242.tmp",
        ".pelmora-42a2-17.tmp", ".pelmora-+4242-17.tmp", ".pelmora-99999999999-1.tmp",
        ".pelmora-4242-1-2.tmp", ".pelmora-.tmp"}) {
    EXPECT_FALSE(ParseTemporaryFileName(other, &pid)) << other;
  }
  // Two in a row in one process differ; both are short and in the folder asked for.
  const std::string a = NewTemporaryPath("some/folder");
  const std::string b = NewTemporaryPath("some/folder/");
  EXPECT_NE(a, b);
  EXPECT_EQ(a.rfind("some/folder/.pelmora-" + std::to_string(::getpid()) + "-", 0), 0u) << a;
  EXPECT_LT(fs::path(a).filename().string().size(), 48u);
}

// The snapN.bmp names of a folder, as screenshots take them.
NameFor SnapNames(const fs::path& dir, int32_t last = 9999) {
  return [dir, last](int32_t n) {
    return n <= last ? (dir / ("snap" + std::to_string(n) + ".bmp")).string() : std::string();
  };
}

TEST(NewFile, TakesTheFirstFreeNameAndReplacesNothing) {
  const fs::path dir = testing::FreshTestFolder("platform_app");
  testing::WriteTestFile(dir / "snap0.bmp", "a player's");
  fs::create_symlink("elsewhere.bmp", dir / "snap1.bmp");  // leads nowhere, and stays so
  fs::create_directory(dir / "snap3.bmp");
  ScopedUmask privateByDefault(077);

  EXPECT_EQ(WriteNewFileAtomically(SnapNames(dir), "two", 3), (dir / "snap2.bmp").string());
  EXPECT_EQ(WriteNewFileAtomically(SnapNames(dir), "four", 4), (dir / "snap4.bmp").string());
  EXPECT_EQ(testing::ReadTestFile(dir / "snap2.bmp"), "two");
  EXPECT_EQ(testing::ReadTestFile(dir / "snap4.bmp"), "four");
  EXPECT_EQ(ModeOf(dir / "snap4.bmp"), 0644u);
  EXPECT_EQ(testing::ReadTestFile(dir / "snap0.bmp"), "a player's");
  EXPECT_TRUE(fs::is_symlink(dir / "snap1.bmp"));
  EXPECT_FALSE(fs::exists(dir / "elsewhere.bmp"));

  // Replays name theirs <base>.rpl, then <base>-2.rpl, <base>-3.rpl ...
  const std::string base = (dir / "quick-stage01-20261220-101500").string();
  const NameFor replays = [&base](int32_t n) {
    return n == 0 ? base + ".rpl" : n < 999 ? base + "-" + std::to_string(n + 1) + ".rpl" : "";
  };
  EXPECT_EQ(WriteNewFileAtomically(replays, "r", 1), base + ".rpl");
  EXPECT_EQ(WriteNewFileAtomically(replays, "r", 1), base + "-2.rpl");
  EXPECT_EQ(WriteNewFileAtomically(replays, "r", 1), base + "-3.rpl");

  // Every name taken: the last one tried is named, and nothing is left behind.
  const std::set<std::string> before = Listing(dir);
  try {
    WriteNewFileAtomically(SnapNames(dir, 3), "x", 1);
    ADD_FAILURE() << "no error";
  } catch (const EFileWriteError& e) {
    EXPECT_EQ(e.Path(), (dir / "snap3.bmp").string());
    EXPECT_EQ(e.Reason(), std::strerror(EEXIST));
  }
  EXPECT_EQ(Listing(dir), before);
}

TEST(NewFile, ClaimingAFinishedFileMovesItOrRemovesIt) {
  const fs::path dir = testing::FreshTestFolder("platform_app");
  const std::string finished = NewTemporaryPath(dir.string());
  testing::WriteTestFile(finished, "picture");
  testing::WriteTestFile(dir / "snap0.bmp", "old");
  EXPECT_EQ(ClaimNewName(finished, SnapNames(dir)), (dir / "snap1.bmp").string());
  EXPECT_EQ(testing::ReadTestFile(dir / "snap1.bmp"), "picture");
  EXPECT_EQ(Listing(dir), (std::set<std::string>{"snap0.bmp", "snap1.bmp"}));

  const std::string another = NewTemporaryPath(dir.string());
  testing::WriteTestFile(another, "picture");
  EXPECT_THROW(ClaimNewName(another, SnapNames(dir, 1)), EFileWriteError);
  EXPECT_EQ(Listing(dir), (std::set<std::string>{"snap0.bmp", "snap1.bmp"}));
}

// Two writers claiming names at the same moments, as two games in one folder pressing P: each
// of their files ends up under a name of its own, none over another.
TEST(NewFile, TwoWritersAtOnceKeepEveryFile) {
  const fs::path dir = testing::FreshTestFolder("platform_app");
  constexpr int kEach = 100;
  std::vector<std::string> got[2];
  const auto writer = [&](int who) {
    for (int i = 0; i < kEach; ++i) {
      const std::string text = "writer " + std::to_string(who) + " picture " + std::to_string(i);
      got[who].push_back(WriteNewFileAtomically(SnapNames(dir), text.data(), text.size()));
    }
  };
  std::thread first(writer, 0);
  std::thread second(writer, 1);
  first.join();
  second.join();

  std::set<std::string> names;
  for (int who = 0; who < 2; ++who) {
    for (int i = 0; i < kEach; ++i) {
      names.insert(fs::path(got[who][i]).filename());
      EXPECT_EQ(testing::ReadTestFile(got[who][i]),
                "writer " + std::to_string(who) + " picture " + std::to_string(i));
    }
  }
  std::set<std::string> expected;
  for (int n = 0; n < 2 * kEach; ++n) expected.insert("snap" + std::to_string(n) + ".bmp");
  EXPECT_EQ(names, expected);
  EXPECT_EQ(Listing(dir), expected);
}

// A process that ends (here: is made to end) in the middle of a save, after the temporary file
// is complete and before it is renamed, leaves that file; the old one is untouched.
pid_t CrashWhileSaving(const fs::path& path, const std::string& contents) {
  const pid_t child = ::fork();
  if (child == 0) {
    InjectAtomicWriteCrash(AtomicWriteStep::Rename);
    WriteFileAtomically(path.string(), contents.data(), contents.size());
    ::_exit(0);  // not reached
  }
  int status = 0;
  EXPECT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == kAtomicWriteCrashExit) << status;
  return child;
}

TEST(StaleTemporaries, ACrashedSavesLeftoverGoesAndEverythingElseStays) {
  const fs::path dir = testing::FreshTestFolder("platform_app");
  testing::WriteTestFile(dir / "pelmora.ini", "[Audio]\nBGM=1\n");
  const pid_t gone = CrashWhileSaving(dir / "pelmora.ini", "[Audio]\nBGM=2\n");
  EXPECT_EQ(testing::ReadTestFile(dir / "pelmora.ini"), "[Audio]\nBGM=1\n");
  std::set<std::string> listing = Listing(dir);
  ASSERT_EQ(listing.size(), 2u);
  listing.erase("pelmora.ini");
  const std::string leftover = *listing.begin();
  int64_t pid = 0;
  EXPECT_TRUE(ParseTemporaryFileName(leftover, &pid)) << leftover;
  EXPECT_EQ(pid, gone);
  EXPECT_EQ(testing::ReadTestFile(dir / leftover), "[Audio]\nBGM=2\n");

  // What must stay: this process's own temporary file and one of a process that runs (the
  // first process always does), a player's files of names like these, and what is not a
  // plain file under such a name.
  const std::set<std::string> kept = {
      TemporaryFileName(::getpid(), 7),
      TemporaryFileName(1, 3),
      "pelmora.ini.4Zx1aS",
      TemporaryFileName(gone, 1000000001) + ".bak",
      "." + TemporaryFileName(gone, 1000000002),
      TemporaryFileName(gone, 1000000003),  // a folder
      TemporaryFileName(gone, 1000000004),  // a link to the player's file
  };
  for (const std::string& name : kept) testing::WriteTestFile(dir / name, name);
  fs::remove(dir / TemporaryFileName(gone, 1000000003));
  fs::create_directory(dir / TemporaryFileName(gone, 1000000003));
  fs::remove(dir / TemporaryFileName(gone, 1000000004));
  fs::create_symlink("pelmora.ini", dir / TemporaryFileName(gone, 1000000004));
  // Another crashed leftover of the same process, and one of another user when we can make
  // one: only our own go.
  testing::WriteTestFile(dir / TemporaryFileName(gone, 1000000005), "half");
  std::set<std::string> stays = kept;
  if (::geteuid() == 0) {
    testing::WriteTestFile(dir / TemporaryFileName(gone, 1000000006), "someone else's");
    ASSERT_EQ(::chown((dir / TemporaryFileName(gone, 1000000006)).c_str(), 65534, 65534), 0);
    stays.insert(TemporaryFileName(gone, 1000000006));
  }

  EXPECT_EQ(RemoveStaleTemporaries(dir.string()), 2);
  stays.insert("pelmora.ini");
  EXPECT_EQ(Listing(dir), stays);
  EXPECT_EQ(testing::ReadTestFile(dir / "pelmora.ini"), "[Audio]\nBGM=1\n");
  EXPECT_EQ(RemoveStaleTemporaries(dir.string()), 0);
  EXPECT_EQ(RemoveStaleTemporaries((dir / "missing").string()), 0);
}

}  // namespace
}  // namespace pelmora::platform

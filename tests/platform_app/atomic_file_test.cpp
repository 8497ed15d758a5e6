#include "platform/app/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>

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
    int error;
  };
  fs::create_directory(dir / "folder");
  testing::WriteTestFile(dir / "plain", "kept");
  const Case cases[] = {
      {dir / "missing" / "data.bin", ENOENT},  // the temporary file cannot be made
      {dir / "plain" / "data.bin", ENOTDIR},   // a path component that is a file
      {dir / "folder", EISDIR},                // the rename over a folder fails
  };
  for (const Case& c : cases) {
    try {
      WriteFileAtomically(c.path.string(), "new", 3);
      ADD_FAILURE() << "expected EFileWriteError for " << c.path;
    } catch (const EFileWriteError& e) {
      EXPECT_NE(std::string(e.what()).find(c.path.string()), std::string::npos) << e.what();
      EXPECT_EQ(e.Reason(), std::strerror(c.error)) << c.path;
    }
  }
  EXPECT_TRUE(fs::is_directory(dir / "folder"));
  EXPECT_TRUE(fs::is_empty(dir / "folder"));
  EXPECT_EQ(testing::ReadTestFile(dir / "plain"), "kept");
  EXPECT_EQ(Listing(dir), (std::set<std::string>{"folder", "plain"}));  // no temporary file
}

}  // namespace
}  // namespace pelmora::platform

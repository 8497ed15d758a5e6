// What the game reads as data: regular files only, judged after following links, and never
// more than the reader takes. A folder, a FIFO or a device under a data name is refused with
// its kind, at once: a FIFO is never waited on, a device never read.
#include "platform/app/data_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "tests/support/test_folder.h"

namespace pelmora::platform {
namespace {

namespace fs = std::filesystem;

// A read that blocks would hang the test program; the alarm ends it instead, as a failure.
class NoHang {
 public:
  NoHang() { ::alarm(30); }
  ~NoHang() { ::alarm(0); }
  NoHang(const NoHang&) = delete;
  NoHang& operator=(const NoHang&) = delete;
};

void MakeFifo(const fs::path& path) {
  ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0) << std::strerror(errno);
}

// A file that says it holds `size` bytes and has `head` at its start, the rest a hole that
// takes no disk.
void MakeSparse(const fs::path& path, const std::string& head, off_t size) {
  testing::WriteTestFile(path, head);
  ASSERT_EQ(::truncate(path.c_str(), size), 0) << std::strerror(errno);
}

struct NameCase {
  const char* name;
  std::function<void(const fs::path&)> make;  // puts something at the path (or nothing)
  DataFileStatus status;
  std::string why;
  std::string bytes = {};  // what ReadDataFile(path, 16) returns, for Ok
};

class DataFileNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(DataFileNames, OpensOnlyRegularFilesAndSaysWhatElseIsThere) {
  const NameCase& c = GetParam();
  const fs::path dir = testing::FreshTestFolder("platform_app");
  const fs::path path = dir / "game1.mid";
  c.make(path);
  NoHang guard;

  DataFile opened = OpenDataFile(path.string());
  EXPECT_EQ(opened.status, c.status);
  EXPECT_EQ(opened.why, c.why);
  EXPECT_EQ(opened.fd.Get() >= 0, c.status == DataFileStatus::Ok);
  if (opened.Ok()) {
    // Reads as a plain file descriptor would: the non-blocking open is not left behind.
    EXPECT_EQ(::fcntl(opened.fd.Get(), F_GETFL) & O_NONBLOCK, 0);
  }

  const DataFile read = ReadDataFile(path.string(), 16);
  EXPECT_EQ(read.status, c.status);
  EXPECT_EQ(read.why, c.why);
  EXPECT_EQ(std::string(read.bytes.begin(), read.bytes.end()), c.bytes);
  EXPECT_EQ(NotAFileReason(path.string()),
            c.status == DataFileStatus::NotAFile ? c.why : std::string());
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, DataFileNames,
    ::testing::Values(
        NameCase{"RegularFile", [](const fs::path& p) { testing::WriteTestFile(p, "MThd"); },
                 DataFileStatus::Ok, "", "MThd"},
        NameCase{"LinkToARegularFile",
                 [](const fs::path& p) {
                   testing::WriteTestFile(p.parent_path() / "shipped.mid", "shipped");
                   fs::create_symlink("shipped.mid", p);
                 },
                 DataFileStatus::Ok, "", "shipped"},
        NameCase{"Nothing", [](const fs::path&) {}, DataFileStatus::Missing, std::strerror(ENOENT)},
        NameCase{"LinkThatLeadsNowhere",
                 [](const fs::path& p) { fs::create_symlink("gone.mid", p); },
                 DataFileStatus::Missing, std::strerror(ENOENT)},
        NameCase{"Folder", [](const fs::path& p) { fs::create_directory(p); },
                 DataFileStatus::NotAFile, "a folder, not a regular file"},
        NameCase{"Fifo", MakeFifo, DataFileStatus::NotAFile, "a FIFO, not a regular file"},
        NameCase{"LinkToAFifo",
                 [](const fs::path& p) {
                   MakeFifo(p.parent_path() / "pipe");
                   fs::create_symlink("pipe", p);
                 },
                 DataFileStatus::NotAFile, "a FIFO, not a regular file"},
        NameCase{"LinkToDevZero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
                 DataFileStatus::NotAFile, "a device, not a regular file"},
        NameCase{"LinkToDevNull", [](const fs::path& p) { fs::create_symlink("/dev/null", p); },
                 DataFileStatus::NotAFile, "a device, not a regular file"}),
    [](const ::testing::TestParamInfo<NameCase>& info) { return info.param.name; });

TEST(DataFile, ReadsNoMoreThanTheReaderTakesWhateverTheFileClaims) {
  const fs::path dir = testing::FreshTestFolder("platform_app");
  const fs::path huge = dir / "huge.urd";
  // Two gigabytes by its size, a few bytes on disk: only the bound is ever read or held.
  MakeSparse(huge, "MGS4", off_t{2} << 30);
  const DataFile first = ReadDataFile(huge.string(), 1076, DataFileLonger::TakeFirstBytes);
  ASSERT_TRUE(first.Ok()) << first.why;
  EXPECT_EQ(first.size, off_t{2} << 30);
  ASSERT_EQ(first.bytes.size(), 1076u);
  EXPECT_EQ(std::string(first.bytes.begin(), first.bytes.begin() + 4), "MGS4");
  EXPECT_EQ(first.bytes[1075], 0);

  const DataFile refused = ReadDataFile(huge.string(), 1 << 20);
  EXPECT_EQ(refused.status, DataFileStatus::TooLarge);
  EXPECT_EQ(refused.why, "larger than 1048576 bytes");
  EXPECT_TRUE(refused.bytes.empty());

  // Exactly the bound is not too large; one byte more is.
  testing::WriteTestFile(dir / "eight", "12345678");
  EXPECT_TRUE(ReadDataFile((dir / "eight").string(), 8).Ok());
  EXPECT_EQ(ReadDataFile((dir / "eight").string(), 7).status, DataFileStatus::TooLarge);
  const DataFile cut = ReadDataFile((dir / "eight").string(), 7, DataFileLonger::TakeFirstBytes);
  EXPECT_EQ(std::string(cut.bytes.begin(), cut.bytes.end()), "1234567");
  const DataFile empty = ReadDataFile((dir / "eight").string(), 0, DataFileLonger::TakeFirstBytes);
  EXPECT_TRUE(empty.Ok());
  EXPECT_TRUE(empty.bytes.empty());
}

TEST(DataFile, AFileThatMayNotBeReadFailsWithTheSystemsReason) {
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not stop root";
  const fs::path dir = testing::FreshTestFolder("platform_app");
  testing::WriteTestFile(dir / "pelmora.ini", "[Audio]\n");
  fs::permissions(dir / "pelmora.ini", fs::perms::none);
  const DataFile file = ReadDataFile((dir / "pelmora.ini").string(), 100);
  EXPECT_EQ(file.status, DataFileStatus::Failed);
  EXPECT_EQ(file.why, std::strerror(EACCES));
}

}  // namespace
}  // namespace pelmora::platform

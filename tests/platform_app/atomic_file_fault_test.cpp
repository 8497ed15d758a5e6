// Every step of an atomic replacement failing in turn, as a full disk, a read-only file system
// or a refused permission makes it fail: the old file stays byte for byte, no temporary file
// is left, the error names the file and the system's reason, and the next write goes through.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include "platform/app/atomic_file.h"
#include "tests/support/test_folder.h"

namespace pelmora::platform {
namespace {

namespace fs = std::filesystem;

// Whatever a test does, the next one writes for real.
class ScopedWriteFault {
 public:
  ScopedWriteFault(AtomicWriteStep step, int error) { InjectAtomicWriteFault(step, error); }
  ~ScopedWriteFault() { ClearAtomicWriteFault(); }
  ScopedWriteFault(const ScopedWriteFault&) = delete;
  ScopedWriteFault& operator=(const ScopedWriteFault&) = delete;
};

std::set<std::string> Listing(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename());
  return names;
}

struct FaultCase {
  const char* name;
  AtomicWriteStep step;
  int error;
};

class AtomicFileFault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(AtomicFileFault, LeavesTheOldFileAndNoTemporaryAndTheNextWriteGoesThrough) {
  const FaultCase& c = GetParam();
  const fs::path dir = testing::FreshTestFolder("platform_app");
  const fs::path path = dir / "records.urd";
  const std::string old("old\0contents\r\n", 14);
  testing::WriteTestFile(path, old);
  const std::string replacement(4096, 'n');

  {
    ScopedWriteFault fault(c.step, c.error);
    try {
      WriteFileAtomically(path.string(), replacement.data(), replacement.size());
      ADD_FAILURE() << "the write went through";
    } catch (const EFileWriteError& e) {
      EXPECT_EQ(e.Reason(), std::strerror(c.error));
      EXPECT_EQ(std::string(e.what()),
                "cannot write \"" + path.string() + "\": " + std::strerror(c.error));
    }
    EXPECT_EQ(testing::ReadTestFile(path), old);
    EXPECT_EQ(Listing(dir), std::set<std::string>{"records.urd"});
    // A new file fails the same way and leaves nothing at all.
    EXPECT_THROW(WriteFileAtomically((dir / "new.bin").string(), "x", 1), EFileWriteError);
    EXPECT_EQ(Listing(dir), std::set<std::string>{"records.urd"});
    // So does one that would take the first free name.
    try {
      WriteNewFileAtomically(
          [&dir](int32_t n) { return (dir / ("snap" + std::to_string(n))).string(); },
          replacement.data(), replacement.size());
      ADD_FAILURE() << "the write went through";
    } catch (const EFileWriteError& e) {
      EXPECT_EQ(e.Path(), (dir / "snap0").string());
      EXPECT_EQ(e.Reason(), std::strerror(c.error));
    }
    EXPECT_EQ(Listing(dir), std::set<std::string>{"records.urd"});
  }

  WriteFileAtomically(path.string(), replacement.data(), replacement.size());
  EXPECT_EQ(testing::ReadTestFile(path), replacement);
  EXPECT_EQ(Listing(dir), std::set<std::string>{"records.urd"});
}

INSTANTIATE_TEST_SUITE_P(
    Steps, AtomicFileFault,
    ::testing::Values(FaultCase{"OpenReadOnlyFileSystem", AtomicWriteStep::Open, EROFS},
                      FaultCase{"OpenRefused", AtomicWriteStep::Open, EACCES},
                      FaultCase{"WriteDiskFull", AtomicWriteStep::Write, ENOSPC},
                      FaultCase{"WriteQuota", AtomicWriteStep::Write, EDQUOT},
                      FaultCase{"SyncInputOutput", AtomicWriteStep::Sync, EIO},
                      FaultCase{"SyncDiskFull", AtomicWriteStep::Sync, ENOSPC},
                      FaultCase{"CloseDiskFull", AtomicWriteStep::Close, ENOSPC},
                      FaultCase{"RenameReadOnlyFileSystem", AtomicWriteStep::Rename, EROFS},
                      FaultCase{"RenameRefused", AtomicWriteStep::Rename, EACCES}),
    [](const ::testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pelmora::platform

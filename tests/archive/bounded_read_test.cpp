// Entries that claim far more than they hold, in sparse files: a theme of a few kilobytes on
// disk whose size says two gigabytes, so that every claim "fits in the file". The reader reads
// what its caller takes and no more, refuses what no caller could use before allocating for
// it, and looks through a directory without holding it. Under the sanitizer no allocation may
// exceed 1 GiB (tests/support/allocation_cap.cpp), so reading a claim whole fails here.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "archive/archive_writer.h"
#include "archive/vxarc.h"
#include "tests/archive/fixtures.h"
#include "tests/support/test_folder.h"

namespace pelmora {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

constexpr size_t kRecord = 256;  // the first directory record
constexpr size_t kPackedSize = 4, kUnpackedSize = 8;
constexpr int64_t kTwoGigabytes = 2'000'000'000;

void Put32(Bytes& archive, size_t at, int64_t value) {
  for (int i = 0; i < 4; ++i)
    archive[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
}

// The bytes of the stage set the damaged themes carry: recognisable at every position.
Bytes StageSet() {
  Bytes bytes(3132);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7 + 1);
  return bytes;
}

struct ClaimCase {
  const char* name;
  bool packed;
  std::function<void(Bytes&)> patch;  // on the archive of one 3132-byte entry
  int64_t fileSize;                   // the file is extended (sparsely) to this size
  const char* prefixError;            // what reading the first 3132 bytes says, or null
  const char* wholeError;             // what reading the entry whole says
};

class HugeClaims : public ::testing::TestWithParam<ClaimCase> {};

TEST_P(HugeClaims, ReadOnlyWhatTheCallerTakesAndRefuseTheRestUnread) {
  const ClaimCase& c = GetParam();
  const fs::path dir = testing::FreshTestFolder("archive");
  const std::string path = (dir / "huge.pth").string();
  Bytes archive = vxa::BuildArchive({{"pelmorastg.pss", StageSet()}}, c.packed);
  c.patch(archive);
  testing::WriteTestFile(path, std::string(archive.begin(), archive.end()));
  if (c.fileSize > 0) {
    ASSERT_EQ(::truncate(path.c_str(), c.fileSize), 0) << std::strerror(errno);
  }

  try {
    const auto entry = ReadArchiveEntryPrefix(path, "pelmorastg.pss", 3132);
    EXPECT_EQ(c.prefixError, nullptr) << "read the first bytes";
    EXPECT_EQ(entry->Bytes(), StageSet());
  } catch (const EVXAError& e) {
    ASSERT_NE(c.prefixError, nullptr) << e.what();
    EXPECT_NE(std::string(e.what()).find(c.prefixError), std::string::npos) << e.what();
  }
  try {
    ReadArchiveEntry(path, "pelmorastg.pss");
    ADD_FAILURE() << "read a claim of two gigabytes whole";
  } catch (const EVXAError& e) {
    EXPECT_NE(std::string(e.what()).find(c.wholeError), std::string::npos) << e.what();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Entries, HugeClaims,
    ::testing::Values(
        ClaimCase{"StoredEntryOfTwoGigabytes", false,
                  [](Bytes& a) { Put32(a, kRecord + kUnpackedSize, kTwoGigabytes); },
                  kTwoGigabytes + 4096, nullptr,
                  "unpacked size 2000000000 exceeds the limit of 16777216 bytes"},
        ClaimCase{"PackedEntryExpandingToTwoGigabytes", true,
                  [](Bytes& a) { Put32(a, kRecord + kUnpackedSize, kTwoGigabytes); }, 0, nullptr,
                  "unpacked size 2000000000 exceeds the limit of 16777216 bytes"},
        ClaimCase{"PackedDataOfTwoGigabytes", true,
                  [](Bytes& a) {
                    Put32(a, kRecord + kPackedSize, kTwoGigabytes);
                    Put32(a, kRecord + kUnpackedSize, kTwoGigabytes);
                  },
                  kTwoGigabytes + 4096,
                  "packed size 2000000000 exceeds the limit of 18874368 bytes",
                  "unpacked size 2000000000 exceeds the limit"},
        ClaimCase{"DirectoryOfMillionsOfEntries", false, [](Bytes& a) { Put32(a, 8, 7'000'000); },
                  kTwoGigabytes,
                  "archive directory of 7000000 entries is more than the 4096 an archive may "
                  "have",
                  "is more than the 4096"}),
    [](const ::testing::TestParamInfo<ClaimCase>& info) { return info.param.name; });

TEST(BoundedRead, ACallersLimitRefusesALongerEntryAndAPrefixOfAShorterOneIsAllOfIt) {
  const Bytes text = testing::TextFixture();
  for (bool packed : {false, true}) {
    SCOPED_TRACE(packed ? "packed" : "stored");
    const Bytes archive = vxa::BuildArchive({{"choicev.wav", text}, {"a", {1, 2}}}, packed);
    MemoryStream whole(archive);
    EXPECT_EQ(ReadEntryFromStream(whole, "choicev.wav", text.size())->Bytes(), text);
    MemoryStream tight(archive);
    try {
      ReadEntryFromStream(tight, "choicev.wav", text.size() - 1);
      ADD_FAILURE() << "no error";
    } catch (const EVXAError& e) {
      EXPECT_EQ(std::string(e.what()), "archive entry 'choicev.wav': unpacked size " +
                                           std::to_string(text.size()) + " exceeds the limit of " +
                                           std::to_string(text.size() - 1) + " bytes");
    }
    MemoryStream first(archive);
    const Bytes head = ReadEntryPrefixFromStream(first, "choicev.wav", 100)->Bytes();
    EXPECT_EQ(head, Bytes(text.begin(), text.begin() + 100));
    MemoryStream shorter(archive);
    EXPECT_EQ(ReadEntryPrefixFromStream(shorter, "a", 3132)->Bytes(), (Bytes{1, 2}));
  }
}

TEST(BoundedRead, ADirectoryIsLookedThroughPastItsFirstRecords) {
  // More records than the reader takes in at once, the one asked for far down.
  std::vector<vxa::ArchiveInput> entries;
  for (int i = 0; i < 40; ++i) entries.push_back({"entry" + std::to_string(i), {uint8_t(i)}});
  for (bool packed : {false, true}) {
    const Bytes archive = vxa::BuildArchive(entries, packed);
    for (int i : {0, 15, 16, 17, 37, 39}) {
      MemoryStream stream(archive);
      EXPECT_EQ(ReadEntryFromStream(stream, "ENTRY" + std::to_string(i))->Bytes(),
                Bytes{uint8_t(i)});
    }
    MemoryStream stream(archive);
    EXPECT_THROW(ReadEntryFromStream(stream, "entry40"), EVXAError);
  }
}

TEST(BoundedRead, PackedDataCutShortInTheFileIsDamage) {
  // The directory says more packed bytes than the file still has when they are read.
  Bytes archive = vxa::BuildArchive({{"pelmoranf.bmp", testing::BmpFixture()}}, true);
  const fs::path dir = testing::FreshTestFolder("archive");
  const std::string path = (dir / "cut.vxa").string();
  testing::WriteTestFile(path, std::string(archive.begin(), archive.end()));
  std::unique_ptr<FileStream> file = FileStream::Open(path);
  ASSERT_TRUE(file);
  ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(archive.size() - 10)), 0);
  try {
    ReadEntryFromStream(*file, "pelmoranf.bmp");
    ADD_FAILURE() << "no error";
  } catch (const EVXAError& e) {
    EXPECT_NE(std::string(e.what()).find("packed data is cut short"), std::string::npos)
        << e.what();
  }
}

TEST(BoundedRead, AnArchiveThatIsNoFileIsAnOpenFailureNamingWhatItIs) {
  const fs::path dir = testing::FreshTestFolder("archive");
  ASSERT_EQ(::mkfifo((dir / "pipe.vxa").c_str(), 0644), 0);
  fs::create_directory(dir / "folder.vxa");
  fs::create_symlink("/dev/zero", dir / "zero.vxa");
  const std::pair<const char*, const char*> cases[] = {
      {"pipe.vxa", "a FIFO, not a regular file"},
      {"folder.vxa", "a folder, not a regular file"},
      {"zero.vxa", "a device, not a regular file"},
  };
  for (const auto& [name, why] : cases) {
    const std::string path = (dir / name).string();
    try {
      ReadArchiveEntry(path, "pelmoranf.bmp");
      ADD_FAILURE() << "no error for " << name;
    } catch (const EFOpenError& e) {
      EXPECT_EQ(std::string(e.what()), "cannot open file '" + path + "': " + why);
    }
  }
}

}  // namespace
}  // namespace pelmora

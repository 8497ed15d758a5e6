/*
 * Builds archives in memory, by hand or with BuildArchive, overwrites chosen header or directory
 * fields, and checks what the reader returns or which message it raises. Most tests go through
 * Read, or through ErrorOf, which wraps Read and turns an EVXAError into text to compare. Put32
 * and Record do the patching, and they must run after the archive is built and before it is read.
 * The last test goes through a real file instead, to cover opening as well.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "archive/archive_writer.h"
#include "archive/vxarc.h"
#include "tests/archive/fixtures.h"

namespace pelmora {
namespace {

using Bytes = std::vector<uint8_t>;

const std::string kNotAnArchive = "Vexa Archiveの扱えるデータではありません";

std::string NotFound(const std::string& id) {
  return "アーカイブ内には指定されたID '" + id + "' を持つデータが見つかりません";
}

// Takes a signed value so that tests can plant negative sizes and offsets; -1 is stored as four
// 0xFF bytes.
void Put32(Bytes& archive, size_t at, int32_t value) {
  for (int i = 0; i < 4; ++i)
    archive[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
}

// Field positions of directory record i.
size_t Record(int i) {
  // A 256-byte header comes first, then records of 268 bytes each, so record 1 starts at 524.
  return 256 + 268 * static_cast<size_t>(i);
}
// Offsets within a record. The ID field takes the remaining 268 - 12 = 256 bytes.
constexpr size_t kOffset = 0, kPackedSize = 4, kUnpackedSize = 8, kId = 12;

Bytes Archive(const std::vector<vxa::ArchiveInput>& entries, bool packed) {
  return vxa::BuildArchive(entries, packed);
}

// Reads through a memory stream; the message of any EVXAError goes to *error.
Bytes Read(const Bytes& archive, const std::string& id) {
  MemoryStream stream(archive);
  std::unique_ptr<MemoryStream> entry = ReadEntryFromStream(stream, id);
  EXPECT_EQ(entry->Position(), 0);
  return entry->Bytes();
}

// Catches EVXAError alone, so an exception of another type escapes and fails the test instead of
// passing as a message.
std::string ErrorOf(const Bytes& archive, const std::string& id) {
  try {
    Read(archive, id);
  } catch (const EVXAError& error) {
    return error.what();
  }
  // Matches none of the expected messages, so a read that wrongly succeeds shows up as a failed
  // comparison.
  return "(no error)";
}

TEST(ArchiveReader, ReadsAHandMadeStoredArchive) {
  // Zero-filled, which also ends the ID copied in below without its terminator. The size is
  // header, one record and five data bytes: 529.
  Bytes archive(256 + 268 + 5, 0);
  Put32(archive, 0, 0);
  std::memcpy(&archive[4], "VXA0", 4);
  Put32(archive, 8, 1);
  // Data offsets count from the start of the archive, so the data right after the directory is at
  // 524.
  Put32(archive, Record(0) + kOffset, 256 + 268);
  // Larger than the whole archive on purpose: a stored entry is read by its unpacked size, and
  // this field must not matter.
  Put32(archive, Record(0) + kPackedSize, 999);
  Put32(archive, Record(0) + kUnpackedSize, 5);
  std::memcpy(&archive[Record(0) + kId], "x.bin", 5);
  std::memcpy(&archive[256 + 268], "hello", 5);
  EXPECT_EQ(Read(archive, "x.bin"), (Bytes{'h', 'e', 'l', 'l', 'o'}));
}

TEST(ArchiveReader, StreamsWithoutTheMagicAreNotArchives) {
  Bytes otherMagic = Archive({{"a", {1}}}, false);
  // The magic fills bytes 4 to 7, so this changes its last character and leaves the rest of the
  // header valid.
  otherMagic[7] = '1';
  for (const Bytes& bytes :
       {Bytes{}, Bytes(300, 0), Bytes{1, 0, 0, 0, 'V', 'X', 'A'}, otherMagic}) {
    EXPECT_EQ(ErrorOf(bytes, "a"), kNotAnArchive);
  }
  EXPECT_TRUE(IsArchiveHeader(Archive({}, true).data()));
  EXPECT_FALSE(IsArchiveHeader(otherMagic.data()));
}

TEST(ArchiveReader, HeaderCutShortAfterTheMagicIsReportedAsSuch) {
  Bytes archive = Archive({}, false);
  // The magic still lies within the 100 bytes kept, so the reader gets past that check and has to
  // report the short header instead.
  archive.resize(100);
  EXPECT_EQ(ErrorOf(archive, "a"), "archive header is cut short: 100 of 256 bytes");
}

TEST(ArchiveReader, UnknownIdsGiveTheNotFoundMessageWithTheIdAsAsked) {
  EXPECT_EQ(ErrorOf(Archive({}, false), "PelmoraNF.bmp"), NotFound("PelmoraNF.bmp"));
  EXPECT_EQ(ErrorOf(Archive({}, true), "x"), NotFound("x"));
  const Bytes archive = Archive({{"a.wav", {1}}, {"b.wav", {2}}}, true);
  EXPECT_EQ(ErrorOf(archive, "c.wav"), NotFound("c.wav"));
  // IDs are compared over their whole length: neither a prefix of a stored ID nor one with a
  // trailing space may match.
  EXPECT_EQ(ErrorOf(archive, "a.wa"), NotFound("a.wa"));
  EXPECT_EQ(ErrorOf(archive, "a.wav "), NotFound("a.wav "));
}

TEST(ArchiveReader, IdsMatchRegardlessOfLetterCase) {
  for (bool packed : {false, true}) {
    const Bytes archive = Archive({{"seChoice.wav", {1, 2}}, {"pelmoranf.bmp", {3, 4, 5}}}, packed);
    EXPECT_EQ(Read(archive, "PELMORANF.BMP"), (Bytes{3, 4, 5}));
    EXPECT_EQ(Read(archive, "sechoice.WAV"), (Bytes{1, 2}));
  }
}

TEST(ArchiveReader, SecondByteOfADoubleByteCharacterIsNotALetter) {
  // 0x83 0x41 and 0x83 0x61 are two different katakana, though 0x41 is 'A' and 0x61 'a'.
  const std::string stored = "\x83\x41.bmp";
  // In Shift-JIS 0x83 opens a two-byte character, so the byte after it must be compared exactly.
  // Case folding has to resume after the pair, which the ".BMP" lookup below checks.
  const Bytes archive = Archive({{stored, {9}}}, false);
  EXPECT_EQ(Read(archive, stored), Bytes{9});
  EXPECT_EQ(ErrorOf(archive, "\x83\x61.bmp"), NotFound("\x83\x61.bmp"));
  EXPECT_EQ(Read(archive, "\x83\x41.BMP"), Bytes{9});
}

TEST(ArchiveReader, FirstMatchingEntryWins) {
  // BuildArchive refuses IDs that differ only in case, so the duplicate has to be patched in after
  // building.
  Bytes archive = Archive({{"x", {1}}, {"stage.pss", {2}}, {"STAGE.PSX", {3}}}, false);
  archive[Record(2) + kId + 8] = 'S';  // the third entry becomes "STAGE.PSS"
  EXPECT_EQ(Read(archive, "Stage.pss"), Bytes{2});
}

TEST(ArchiveReader, EveryCompressionFlagButOneMeansStored) {
  for (int32_t flag : {0, 2, -1, 0x100}) {
    SCOPED_TRACE(flag);
    Bytes archive = Archive({{"a", {'r', 'a', 'w'}}}, false);
    Put32(archive, 0, flag);
    // A negative packed size is an error in a packed archive; here it must be ignored, which shows
    // that the flag was taken as stored.
    Put32(archive, Record(0) + kPackedSize, -12345);
    EXPECT_EQ(Read(archive, "a"), (Bytes{'r', 'a', 'w'}));
  }
}

TEST(ArchiveReader, RoundTripsEveryFixtureStoredAndPacked) {
  std::vector<vxa::ArchiveInput> inputs;
  // The fixtures share one archive, so reading the later ones also depends on correct offsets and
  // sizes for the entries before them.
  for (const auto& fixture : testing::AllFixtures()) inputs.push_back({fixture.id, fixture.bytes});
  for (bool packed : {false, true}) {
    const Bytes archive = Archive(inputs, packed);
    for (const auto& input : inputs) {
      SCOPED_TRACE(input.id + (packed ? " packed" : " stored"));
      EXPECT_EQ(Read(archive, input.id), input.bytes);
    }
  }
}

// One way to damage a two-entry archive: patch edits the built bytes, and message is a part of the
// error text that must appear.
struct Damage {
  const char* name;
  bool packed;
  std::function<void(Bytes&)> patch;
  const char* message;
};

TEST(ArchiveReader, DamagedDirectoriesRaiseEVXAError) {
  const auto field = [](int i, size_t at, int32_t value) {
    // Captures by copy, because the returned patch runs after field has returned and its
    // parameters are gone.
    return [=](Bytes& a) { Put32(a, Record(i) + at, value); };
  };
  // A directory of three entries needs 3 * 268 = 804 bytes after the header. For the count
  // 0x7FFFFFFF the same product would wrap to -268 in 32 bits and seem to fit, so the size must be
  // worked out in a wider type.
  const Damage cases[] = {
      {"negative entry count", false, [](Bytes& a) { Put32(a, 8, -1); },
       "archive entry count is negative (-1)"},
      {"entry count past the end", true, [](Bytes& a) { Put32(a, 8, 3); },
       "directory of 3 entries (804 bytes) runs past the end"},
      {"huge entry count", true, [](Bytes& a) { Put32(a, 8, 0x7FFFFFFF); }, "runs past the end"},
      {"directory cut short", false, [](Bytes& a) { a.resize(Record(1) + 100); },
       "runs past the end"},
      {"offset past the end", false, field(1, kOffset, 100000), "data offset 100000 lies outside"},
      {"negative offset", true, field(1, kOffset, -4), "data offset -4 lies outside"},
      {"stored data past the end", false, field(1, kUnpackedSize, 5000), "run past the end"},
      {"negative stored size", false, field(1, kUnpackedSize, -1), "unpacked size -1 is negative"},
      {"packed data past the end", true, field(1, kPackedSize, 0x7FFFFFFF), "run past the end"},
      {"negative packed size", true, field(1, kPackedSize, -8), "packed size -8 is negative"},
      {"negative unpacked size", true, field(1, kUnpackedSize, -8), "unpacked size -8"},
      {"absurd unpacked size", true, field(1, kUnpackedSize, 0x7FFFFFFF), "exceeds the limit"},
      {"packed block cut short", true, field(1, kPackedSize, 5), "ends before its code count"},
  };
  for (const Damage& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a fresh archive, so damage doesn't add up. The field patches hit
    // record 1, the entry asked for below.
    Bytes archive = Archive({{"first", {1, 2, 3}}, {"second", {4, 5, 6, 7}}}, c.packed);
    c.patch(archive);
    const std::string message = ErrorOf(archive, "second");
    EXPECT_NE(message.find(c.message), std::string::npos) << message;
  }
}

TEST(ArchiveReader, DamagedEntryMessagesNameTheEntry) {
  Bytes archive = Archive({{"pelmorastg.pss", testing::TextFixture()}}, true);
  // The packed data is intact but yields more than 10 bytes, so the error arises during expansion
  // and must still come out with the entry's name in front.
  Put32(archive, Record(0) + kUnpackedSize, 10);
  EXPECT_EQ(ErrorOf(archive, "pelmorastg.pss"),
            "archive entry 'pelmorastg.pss': packed data expands to more than 10 bytes");

  // Control characters of a damaged ID do not reach the message.
  Bytes escape = Archive({{"\x1b[2J\n.bmp", {1, 2}}}, false);
  // Claims 99 bytes where two are stored, just to provoke an error that quotes the ID.
  Put32(escape, Record(0) + kUnpackedSize, 99);
  // Searching backwards from position 0 makes this a test of how the message begins. Escape and
  // newline each turn into '?', while the printable "[2J" stays.
  EXPECT_EQ(ErrorOf(escape, "\x1b[2J\n.bmp").rfind("archive entry '?[2J?.bmp': ", 0), 0u);
}

TEST(ArchiveReader, ReadsArchiveFilesAndPassesOnOpenFailures) {
  const Bytes archive = Archive({{"pelmorastg.pss", Bytes(3132, 7)}}, true);
  const std::string path = "reader_test.pth";
  std::FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  std::fwrite(archive.data(), 1, archive.size(), file);
  // Closing flushes the buffered bytes to disk before the reader opens the same path.
  std::fclose(file);
  std::unique_ptr<MemoryStream> entry = ReadArchiveEntry(path, "PelmoraStg.pss");
  EXPECT_EQ(entry->Bytes(), Bytes(3132, 7));

  // EVXAError is caught first, so an open failure that was also an archive error would land in the
  // failing handler; callers can tell the two apart by type.
  try {
    ReadArchiveEntry("no/such/theme.pth", "pelmorastg.pss");
    ADD_FAILURE() << "no error";
  } catch (const EVXAError&) {
    ADD_FAILURE() << "an open failure is not an archive error";
  } catch (const EFOpenError& error) {
    EXPECT_NE(std::string(error.what()).find("no/such/theme.pth"), std::string::npos);
  }
}

}  // namespace
}  // namespace pelmora

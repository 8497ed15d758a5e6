#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "archive/stream.h"

namespace pelmora {
namespace {

using Bytes = std::vector<uint8_t>;

// Reads n bytes and returns what came back.
Bytes ReadSome(Stream& stream, size_t n) {
  Bytes out(n, 0xEE);
  out.resize(stream.Read(out.data(), n));
  return out;
}

// The contract every stream keeps, run on a memory stream and a file stream alike.
void CheckStreamOverFiveBytes(Stream& stream) {
  EXPECT_EQ(stream.Size(), 5);
  EXPECT_EQ(ReadSome(stream, 2), (Bytes{1, 2}));
  EXPECT_EQ(stream.Position(), 2);
  EXPECT_EQ(ReadSome(stream, 10), (Bytes{3, 4, 5}));  // short read at the end
  EXPECT_EQ(ReadSome(stream, 1), Bytes{});
  EXPECT_TRUE(stream.Seek(1));
  EXPECT_EQ(ReadSome(stream, 1), Bytes{2});
  EXPECT_TRUE(stream.Seek(5));
  EXPECT_EQ(stream.Remaining(), 0);
  EXPECT_FALSE(stream.Seek(6));
  EXPECT_FALSE(stream.Seek(-1));
  EXPECT_EQ(stream.Position(), 5);  // a refused seek leaves the position alone
}

TEST(Stream, MemoryStreamReadsSeeksAndRefusesOutOfRange) {
  MemoryStream stream(Bytes{1, 2, 3, 4, 5});
  CheckStreamOverFiveBytes(stream);
  stream.Bytes().resize(2);  // the owner shrinks the bytes under the position
  EXPECT_EQ(ReadSome(stream, 4), Bytes{});
  EXPECT_EQ(stream.Remaining(), 0);
}

TEST(Stream, FileStreamReadsARegularFile) {
  const std::string path = "stream_test.bin";
  std::FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  std::fwrite("\x01\x02\x03\x04\x05", 1, 5, file);
  std::fclose(file);
  std::unique_ptr<FileStream> stream = FileStream::Open(path);
  ASSERT_NE(stream, nullptr);
  CheckStreamOverFiveBytes(*stream);
}

TEST(Stream, FileStreamOpensOnlyReadableRegularFiles) {
  ::mkdir("stream_test_dir", 0755);
  ::mkfifo("stream_test_fifo", 0644);  // must be refused without waiting for a writer
  // Left over from an earlier run is fine; missing, the cases would only test a missing file.
  const auto isA = [](const char* path, mode_t type) {
    struct stat info {};
    return ::stat(path, &info) == 0 && (info.st_mode & S_IFMT) == type;
  };
  ASSERT_TRUE(isA("stream_test_dir", S_IFDIR));
  ASSERT_TRUE(isA("stream_test_fifo", S_IFIFO));
  for (const char* path : {"stream_test_missing.bin", "stream_test_dir", "stream_test_fifo", ""}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(FileStream::Open(path), nullptr);
    try {
      FileStream::OpenOrThrow(path);
      ADD_FAILURE() << "no error";
    } catch (const EFOpenError& error) {
      EXPECT_NE(std::string(error.what()).find("'" + std::string(path) + "'"), std::string::npos)
          << error.what();
    }
  }
}

}  // namespace
}  // namespace pelmora

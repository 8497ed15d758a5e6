#include "archive/vxarc.h"

#include <algorithm>
#include <cstring>

#include "archive/little_endian.h"

namespace pelmora {
namespace {

const char kNotAnArchive[] = "Vexa Archiveの扱えるデータではありません";
// The two halves together say that no data with the ID between the quotes was found in the
// archive.
const char kNotFoundBefore[] = "アーカイブ内には指定されたID '";
const char kNotFoundAfter[] = "' を持つデータが見つかりません";

bool IsShiftJisLead(uint8_t c) {
  return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

[[noreturn]] void Fail(const std::string& message) {
  throw EVXAError(message);
}

// Names the entry in a message. A damaged directory may hold any bytes as an ID; control
// characters are shown as '?' so that they cannot garble a log or a terminal.
std::string EntryPrefix(const ArchiveEntry& entry) {
  std::string id = entry.Id;
  for (char& c : id) {
    if (static_cast<uint8_t>(c) < 0x20 || c == 0x7F) c = '?';
  }
  return "archive entry '" + id + "': ";
}

// Reads exactly n bytes at the stream's position into a new buffer. The caller has checked n
// against the file and bounded it by what its reader takes (the directory by the most entries
// an archive may have), so the allocation is bounded whatever the file claims.
std::vector<uint8_t> ReadExactly(Stream& stream, int64_t n, const std::string& what) {
  std::vector<uint8_t> bytes(static_cast<size_t>(n));
  const size_t got = stream.Read(bytes.data(), bytes.size());
  if (got != bytes.size()) {
    Fail(what + " is cut short: read " + std::to_string(got) + " of " + std::to_string(n) +
         " bytes");
  }
  return bytes;
}

// Checks that [offset, offset + length) lies within the stream and seeks to offset.
void SeekToData(Stream& stream, const ArchiveEntry& entry, int64_t length) {
  const int64_t size = stream.Size();
  if (entry.Offset < 0 || entry.Offset > size) {
    Fail(EntryPrefix(entry) + "data offset " + std::to_string(entry.Offset) +
         " lies outside the file of " + std::to_string(size) + " bytes");
  }
  // The offset is known to lie in 0..size here, so the difference cannot be negative: with size
  // 1000 and offset 900, a length of 100 passes and 101 fails. Callers have already refused
  // negative lengths.
  if (length > size - entry.Offset) {
    Fail(EntryPrefix(entry) + std::to_string(length) + " bytes from offset " +
         std::to_string(entry.Offset) + " run past the end of the file of " + std::to_string(size) +
         " bytes");
  }
  if (!stream.Seek(entry.Offset)) {
    Fail(EntryPrefix(entry) + "cannot seek to offset " + std::to_string(entry.Offset));
  }
}

struct ArchiveHeader {
  int32_t CompressionFlag = 0;
  int32_t EntryCount = 0;
};

// Reads and checks the header at the stream's position; the directory follows it.
ArchiveHeader ReadHeader(Stream& stream) {
  uint8_t header[kArchiveHeaderSize] = {};
  const size_t got = stream.Read(header, sizeof header);
  if (!IsArchiveHeader(header)) Fail(kNotAnArchive);
  if (got != sizeof header) {
    Fail("archive header is cut short: " + std::to_string(got) + " of 256 bytes");
  }
  ArchiveHeader result;
  result.CompressionFlag = LeInt32(header + 0);
  result.EntryCount = LeInt32(header + 8);
  const int32_t entryCount = result.EntryCount;
  if (entryCount < 0) Fail("archive entry count is negative (" + std::to_string(entryCount) + ")");
  const int64_t directoryBytes = int64_t{entryCount} * kArchiveEntrySize;
  if (directoryBytes > stream.Remaining()) {
    Fail("archive directory of " + std::to_string(entryCount) + " entries (" +
         std::to_string(directoryBytes) + " bytes) runs past the end of the file");
  }
  if (entryCount > kArchiveMaxEntries) {
    Fail("archive directory of " + std::to_string(entryCount) + " entries is more than the " +
         std::to_string(kArchiveMaxEntries) + " an archive may have");
  }
  return result;
}

ArchiveEntry DecodeEntry(const uint8_t* record) {
  ArchiveEntry entry;
  entry.Offset = LeInt32(record + 0);
  entry.PackedSize = LeInt32(record + 4);
  entry.UnpackedSize = LeInt32(record + 8);
  const auto* id = reinterpret_cast<const char*>(record + 12);
  entry.Id.assign(id, strnlen(id, kArchiveIdSize));
  return entry;
}

// The first directory record whose ID matches, reading the directory a few records at a time
// from the stream's position and stopping at the match.
bool FindEntry(Stream& stream, int32_t entryCount, const std::string& entryId, ArchiveEntry& out) {
  constexpr int32_t kRecordsAtOnce = 16;
  uint8_t records[kRecordsAtOnce * kArchiveEntrySize];
  for (int32_t first = 0; first < entryCount; first += kRecordsAtOnce) {
    const int32_t n = std::min(kRecordsAtOnce, entryCount - first);
    const size_t want = static_cast<size_t>(n) * kArchiveEntrySize;
    const size_t got = stream.Read(records, want);
    if (got != want) {
      Fail("archive directory is cut short: read " +
           std::to_string(int64_t{first} * kArchiveEntrySize + static_cast<int64_t>(got)) + " of " +
           std::to_string(int64_t{entryCount} * kArchiveEntrySize) + " bytes");
    }
    for (int32_t i = 0; i < n; ++i) {
      const uint8_t* record = records + static_cast<size_t>(i) * kArchiveEntrySize;
      const auto* id = reinterpret_cast<const char*>(record + 12);
      if (SameArchiveId(std::string(id, strnlen(id, kArchiveIdSize)), entryId)) {
        out = DecodeEntry(record);
        return true;
      }
    }
  }
  return false;
}

// Packed bytes straight from memory.
class MemorySource {
 public:
  MemorySource(const uint8_t* base, const uint8_t* begin, const uint8_t* end)
      : base_(base), p_(begin), end_(end) {}
  bool AtEnd() const { return p_ == end_; }
  int64_t Left() const { return end_ - p_; }
  int64_t Offset() const { return p_ - base_; }
  uint8_t Take() { return *p_++; }

 private:
  const uint8_t* base_;
  const uint8_t* p_;
  const uint8_t* end_;
};

// Packed bytes read from a stream a piece at a time, so that a packed entry never has to be
// held whole: memory stays flat however large the entry is.
class StreamSource {
 public:
  StreamSource(Stream& stream, int64_t length) : stream_(stream), unread_(length) {}
  bool AtEnd() const { return p_ == end_ && unread_ == 0; }
  int64_t Left() const { return (end_ - p_) + unread_; }
  int64_t Offset() const { return buffered_ - (end_ - p_); }
  uint8_t Take() {
    if (p_ == end_) Refill();
    return *p_++;
  }

 private:
  void Refill() {
    const size_t want = static_cast<size_t>(std::min<int64_t>(unread_, sizeof buffer_));
    const size_t got = stream_.Read(buffer_, want);
    if (got != want) {
      Fail("packed data is cut short: read " +
           std::to_string(buffered_ + static_cast<int64_t>(got)) + " of " +
           std::to_string(buffered_ + unread_) + " bytes");
    }
    unread_ -= static_cast<int64_t>(got);
    buffered_ += static_cast<int64_t>(got);
    p_ = buffer_;
    end_ = buffer_ + got;
  }

  Stream& stream_;
  int64_t unread_;
  int64_t buffered_ = 0;
  uint8_t buffer_[64 * 1024];
  const uint8_t* p_ = buffer_;
  const uint8_t* end_ = buffer_;
};

// Expands packed blocks from `in` until it ends into [out, out + capacity). With
// stopWhenFull the expansion ends quietly once the buffer is full (a reader that takes only
// the first bytes of a longer entry); otherwise expanding past it is damage. Returns the
// bytes written; the rest of the buffer is left as it was.
template <typename Source>
size_t ExpandBlocks(Source& in, uint8_t* const out, size_t capacity, bool stopWhenFull) {
  uint8_t* o = out;
  uint8_t* const outEnd = out + capacity;
  uint8_t left[256];
  uint8_t right[256];
  // Pending right halves. Each one belongs to a pair nested inside the one below it, so with
  // a table whose expansions never lead back to themselves at most 255 are ever pending (a
  // chain of nested pairs has fewer than 256 distinct codes). A full stack means a loop.
  uint8_t stack[255];

  while (!in.AtEnd()) {
    const int64_t blockAt = in.Offset();
    const auto blockFail = [blockAt](const std::string& what) {
      Fail("packed block at byte " + std::to_string(blockAt) + " " + what);
    };

    for (int code = 0; code < 256; ++code) left[code] = static_cast<uint8_t>(code);
    int c = 0;
    for (;;) {
      if (in.AtEnd()) blockFail("ends inside its pair table");
      int n = in.Take();
      if (n > 127) {
        c += n - 127;
        n = 0;
        if (c > 256) blockFail("has a pair table whose literal run passes code 255");
        if (c == 256) break;
      }
      if (c + n + 1 > 256) blockFail("has a pair table whose entries pass code 255");
      for (const int last = c + n; c <= last; ++c) {
        if (in.AtEnd()) blockFail("ends inside its pair table");
        const uint8_t l = in.Take();
        left[c] = l;
        if (l != c) {
          if (in.AtEnd()) blockFail("ends inside its pair table");
          right[c] = in.Take();
        }
      }
      if (c == 256) break;
    }

    if (in.Left() < 4) blockFail("ends before its code count");
    uint8_t count[4];
    for (uint8_t& b : count) b = in.Take();
    const uint32_t codeCount = Le32(count);
    if (codeCount > static_cast<uint64_t>(in.Left())) {
      blockFail("holds " + std::to_string(codeCount) + " codes but only " +
                std::to_string(in.Left()) + " bytes follow");
    }

    int depth = 0;
    for (uint32_t i = 0; i < codeCount; ++i) {
      uint8_t code = in.Take();
      for (;;) {
        if (left[code] == code) {
          if (o == outEnd) {
            if (stopWhenFull) return capacity;
            Fail("packed data expands to more than " + std::to_string(capacity) + " bytes");
          }
          *o++ = code;
          if (depth == 0) break;
          code = stack[--depth];
        } else {
          if (depth == static_cast<int>(sizeof stack)) {
            blockFail("has a pair table that leads back to itself (code " + std::to_string(code) +
                      ")");
          }
          stack[depth++] = right[code];
          code = left[code];
        }
      }
    }
  }
  return static_cast<size_t>(o - out);
}

// The entry's bytes, at most `limit` of them: with prefix the first `limit` bytes of a longer
// entry, without it a longer entry is refused.
std::unique_ptr<MemoryStream> ReadEntry(Stream& stream, const std::string& entryId, size_t limit,
                                        bool prefix) {
  limit = std::min<size_t>(limit, kArchiveMaxUnpackedSize);
  const ArchiveHeader header = ReadHeader(stream);
  ArchiveEntry entry;
  if (!FindEntry(stream, header.EntryCount, entryId, entry)) {
    Fail(kNotFoundBefore + entryId + kNotFoundAfter);
  }

  if (entry.UnpackedSize < 0) {
    Fail(EntryPrefix(entry) + "unpacked size " + std::to_string(entry.UnpackedSize) +
         " is negative");
  }
  const bool longer = static_cast<uint64_t>(entry.UnpackedSize) > limit;
  const bool packed = header.CompressionFlag == 1;
  if (packed && entry.PackedSize < 0) {
    Fail(EntryPrefix(entry) + "packed size " + std::to_string(entry.PackedSize) + " is negative");
  }
  if (longer && !prefix) {
    Fail(EntryPrefix(entry) + "unpacked size " + std::to_string(entry.UnpackedSize) +
         " exceeds the limit of " + std::to_string(limit) + " bytes");
  }
  const size_t size = longer ? limit : static_cast<size_t>(entry.UnpackedSize);

  if (!packed) {
    SeekToData(stream, entry, entry.UnpackedSize);
    return std::make_unique<MemoryStream>(
        ReadExactly(stream, static_cast<int64_t>(size), EntryPrefix(entry) + "data"));
  }

  SeekToData(stream, entry, entry.PackedSize);
  if (entry.PackedSize > kArchiveMaxPackedSize) {
    Fail(EntryPrefix(entry) + "packed size " + std::to_string(entry.PackedSize) +
         " exceeds the limit of " + std::to_string(kArchiveMaxPackedSize) + " bytes");
  }
  std::vector<uint8_t> result(size);
  try {
    StreamSource source(stream, entry.PackedSize);
    ExpandBlocks(source, result.data(), result.size(), longer);
  } catch (const EVXAError& error) {
    Fail(EntryPrefix(entry) + error.what());
  }
  return std::make_unique<MemoryStream>(std::move(result));
}

}  // namespace

bool IsArchiveHeader(const uint8_t* header256) {
  return std::memcmp(header256 + 4, "VXA0", 4) == 0;
}

bool SameArchiveId(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const auto x = static_cast<uint8_t>(a[i]);
    const auto y = static_cast<uint8_t>(b[i]);
    // A lead byte in the last place has no partner and is compared as a single byte. In a pair,
    // the bytes 83 41 and 83 61 stay different although 41 and 61 alone are 'A' and 'a'.
    if (IsShiftJisLead(x) && i + 1 < a.size()) {
      // A double-byte character: its second byte may look like a letter but is not one.
      if (x != y || a[i + 1] != b[i + 1]) return false;
      ++i;
      continue;
    }
    const auto lower = [](uint8_t c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; };
    if (lower(x) != lower(y)) return false;
  }
  return true;
}

ArchiveDirectory ReadArchiveDirectory(Stream& stream) {
  const ArchiveHeader header = ReadHeader(stream);
  const std::vector<uint8_t> records =
      ReadExactly(stream, int64_t{header.EntryCount} * kArchiveEntrySize, "archive directory");
  ArchiveDirectory directory;
  directory.CompressionFlag = header.CompressionFlag;
  directory.Entries.reserve(static_cast<size_t>(header.EntryCount));
  for (int32_t i = 0; i < header.EntryCount; ++i) {
    directory.Entries.push_back(DecodeEntry(records.data() + int64_t{i} * kArchiveEntrySize));
  }
  return directory;
}

std::unique_ptr<MemoryStream> ReadArchiveEntry(const std::string& archivePath,
                                               const std::string& entryId, size_t maxBytes) {
  std::unique_ptr<FileStream> file = FileStream::OpenOrThrow(archivePath);
  return ReadEntryFromStream(*file, entryId, maxBytes);
}

std::unique_ptr<MemoryStream> ReadEntryFromStream(Stream& stream, const std::string& entryId,
                                                  size_t maxBytes) {
  return ReadEntry(stream, entryId, maxBytes, /*prefix=*/false);
}

std::unique_ptr<MemoryStream> ReadArchiveEntryPrefix(const std::string& archivePath,
                                                     const std::string& entryId, size_t bytes) {
  std::unique_ptr<FileStream> file = FileStream::OpenOrThrow(archivePath);
  return ReadEntryPrefixFromStream(*file, entryId, bytes);
}

std::unique_ptr<MemoryStream> ReadEntryPrefixFromStream(Stream& stream, const std::string& entryId,
                                                        size_t bytes) {
  return ReadEntry(stream, entryId, bytes, /*prefix=*/true);
}

std::unique_ptr<MemoryStream> BpeExpand(MemoryStream& packed, int32_t unpackedSize) {
  if (unpackedSize < 0) {
    Fail("unpacked size " + std::to_string(unpackedSize) + " is negative");
  }
  if (unpackedSize > kArchiveMaxUnpackedSize) {
    Fail("unpacked size " + std::to_string(unpackedSize) + " exceeds the limit of " +
         std::to_string(kArchiveMaxUnpackedSize) + " bytes");
  }
  std::vector<uint8_t> result(static_cast<size_t>(unpackedSize));
  const uint8_t* const base = packed.Data();
  const int64_t start = packed.Position() < packed.Size() ? packed.Position() : packed.Size();
  MemorySource source(base, base + start, base + packed.Size());
  ExpandBlocks(source, result.data(), result.size(), /*stopWhenFull=*/false);
  packed.Seek(packed.Size());
  return std::make_unique<MemoryStream>(std::move(result));
}

}  // namespace pelmora

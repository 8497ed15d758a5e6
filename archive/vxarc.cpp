/*
 * Finds one entry in an archive and returns its bytes in a new memory stream. The header gives the
 * packed flag and the entry count, the directory after it gives offsets, sizes and IDs, and a
 * linear search picks the first matching ID. Stored data is copied as it is, while packed data is
 * read whole and run through BpeExpand. Sizes and offsets from the file are checked before they
 * are used to allocate or seek, and bad ones end in EVXAError.
 */
#include "archive/vxarc.h"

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

// Reads exactly n bytes at the stream's position into a new buffer. n has been checked
// against the stream's size by the caller, so the allocation is bounded by the file.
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
  uint8_t header[kArchiveHeaderSize] = {};
  const size_t got = stream.Read(header, sizeof header);
  // Tested before the length: the buffer starts zeroed, so a file too short to hold the mark is
  // reported as no archive, and one that has the mark but ends early as cut short.
  if (!IsArchiveHeader(header)) Fail(kNotAnArchive);
  if (got != sizeof header) {
    Fail("archive header is cut short: " + std::to_string(got) + " of 256 bytes");
  }

  ArchiveDirectory directory;
  directory.CompressionFlag = LeInt32(header + 0);
  const int32_t entryCount = LeInt32(header + 8);
  if (entryCount < 0) Fail("archive entry count is negative (" + std::to_string(entryCount) + ")");
  // Widened before multiplying, because 268 times a large 32-bit count would overflow; 10 entries
  // make 2680 bytes.
  const int64_t directoryBytes = int64_t{entryCount} * kArchiveEntrySize;
  if (directoryBytes > stream.Remaining()) {
    Fail("archive directory of " + std::to_string(entryCount) + " entries (" +
         std::to_string(directoryBytes) + " bytes) runs past the end of the file");
  }
  const std::vector<uint8_t> records = ReadExactly(stream, directoryBytes, "archive directory");

  directory.Entries.resize(static_cast<size_t>(entryCount));
  for (int32_t i = 0; i < entryCount; ++i) {
    const uint8_t* record = records.data() + int64_t{i} * kArchiveEntrySize;
    ArchiveEntry& entry = directory.Entries[static_cast<size_t>(i)];
    entry.Offset = LeInt32(record + 0);
    entry.PackedSize = LeInt32(record + 4);
    entry.UnpackedSize = LeInt32(record + 8);
    const auto* id = reinterpret_cast<const char*>(record + 12);
    // strnlen stops at 256, so an ID that fills its field without a NUL is still read within its
    // record.
    entry.Id.assign(id, strnlen(id, kArchiveIdSize));
  }
  return directory;
}

std::unique_ptr<MemoryStream> ReadArchiveEntry(const std::string& archivePath,
                                               const std::string& entryId) {
  std::unique_ptr<FileStream> file = FileStream::OpenOrThrow(archivePath);
  return ReadEntryFromStream(*file, entryId);
}

std::unique_ptr<MemoryStream> ReadEntryFromStream(Stream& stream, const std::string& entryId) {
  const ArchiveDirectory directory = ReadArchiveDirectory(stream);
  const ArchiveEntry* found = nullptr;
  for (const ArchiveEntry& entry : directory.Entries) {
    if (SameArchiveId(entry.Id, entryId)) {
      found = &entry;
      break;
    }
  }
  if (!found) Fail(kNotFoundBefore + entryId + kNotFoundAfter);
  const ArchiveEntry& entry = *found;

  if (entry.UnpackedSize < 0) {
    Fail(EntryPrefix(entry) + "unpacked size " + std::to_string(entry.UnpackedSize) +
         " is negative");
  }
  if (!directory.Packed()) {
    // A stored entry's length is its UnpackedSize; PackedSize is not looked at.
    SeekToData(stream, entry, entry.UnpackedSize);
    return std::make_unique<MemoryStream>(
        ReadExactly(stream, entry.UnpackedSize, EntryPrefix(entry) + "data"));
  }

  if (entry.PackedSize < 0) {
    Fail(EntryPrefix(entry) + "packed size " + std::to_string(entry.PackedSize) + " is negative");
  }
  // BpeExpand has the same limit, but testing it here refuses the entry before its packed bytes
  // are read.
  if (entry.UnpackedSize > kArchiveMaxUnpackedSize) {
    Fail(EntryPrefix(entry) + "unpacked size " + std::to_string(entry.UnpackedSize) +
         " exceeds the limit of " + std::to_string(kArchiveMaxUnpackedSize) + " bytes");
  }
  SeekToData(stream, entry, entry.PackedSize);
  MemoryStream packed(ReadExactly(stream, entry.PackedSize, EntryPrefix(entry) + "packed data"));
  try {
    return BpeExpand(packed, entry.UnpackedSize);
  } catch (const EVXAError& error) {
    // Adds the entry's ID, which BpeExpand does not know.
    Fail(EntryPrefix(entry) + error.what());
  }
}

// Each block is a pair table, a 32-bit code count and that many one-byte codes. The table gives
// codes a left and a right half; a code whose left half is itself stands for its own byte. The
// input is walked with raw pointers, so the bytes left are checked before each read, and the
// position of packed moves only on success.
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
  // The owner may have shrunk the bytes below the position; the clamp keeps p from starting past
  // end.
  const int64_t start = packed.Position() < packed.Size() ? packed.Position() : packed.Size();
  const uint8_t* p = base + start;
  const uint8_t* const end = base + packed.Size();
  uint8_t* out = result.data();
  uint8_t* const outEnd = out + result.size();

  uint8_t left[256];
  uint8_t right[256];
  // Pending right halves. Each one belongs to a pair nested inside the one below it, so with
  // a table whose expansions never lead back to themselves at most 255 are ever pending (a
  // chain of nested pairs has fewer than 256 distinct codes). A full stack means a loop.
  uint8_t stack[255];

  while (p < end) {
    const int64_t blockAt = p - base;
    const auto blockFail = [blockAt](const std::string& what) {
      Fail("packed block at byte " + std::to_string(blockAt) + " " + what);
    };

    // Pairs do not carry over from one block to the next. The right halves need no reset: one is
    // read only where left differs from the code, and the table has then set it.
    for (int code = 0; code < 256; ++code) left[code] = static_cast<uint8_t>(code);
    int c = 0;
    for (;;) {
      if (p == end) blockFail("ends inside its pair table");
      int n = *p++;
      // A count byte above 127 first skips codes that stay literal, then brings one entry: 130
      // skips 3. A count of 127 or less brings n + 1 entries, so 4 brings five.
      if (n > 127) {
        c += n - 127;
        n = 0;
        if (c > 256) blockFail("has a pair table whose literal run passes code 255");
        if (c == 256) break;
      }
      if (c + n + 1 > 256) blockFail("has a pair table whose entries pass code 255");
      for (const int last = c + n; c <= last; ++c) {
        if (p == end) blockFail("ends inside its pair table");
        const uint8_t l = *p++;
        left[c] = l;
        // An entry equal to its own code is a literal, and no right half follows it in the data.
        if (l != c) {
          if (p == end) blockFail("ends inside its pair table");
          right[c] = *p++;
        }
      }
      if (c == 256) break;
    }

    if (end - p < 4) blockFail("ends before its code count");
    const uint32_t codeCount = Le32(p);
    p += 4;
    if (codeCount > static_cast<uint64_t>(end - p)) {
      blockFail("holds " + std::to_string(codeCount) + " codes but only " +
                std::to_string(end - p) + " bytes follow");
    }
    const uint8_t* const codesEnd = p + codeCount;

    int depth = 0;
    while (p < codesEnd) {
      uint8_t code = *p++;
      // Expands depth first. If 200 is the pair ('a', 201) and 201 is ('b', 'c'), 200 pushes 201
      // and writes a; 201 is popped, pushes 'c' and writes b; 'c' is popped and written, and the
      // empty stack ends the code.
      for (;;) {
        if (left[code] == code) {
          if (out == outEnd) {
            Fail("packed data expands to more than " + std::to_string(unpackedSize) + " bytes");
          }
          *out++ = code;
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

  // Marks the whole input as used; after a throw the position is still where it was.
  packed.Seek(packed.Size());
  return std::make_unique<MemoryStream>(std::move(result));
}

}  // namespace pelmora

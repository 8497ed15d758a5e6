// VXArc: reading entries out of the game's archive files (Pelmora.vxa and the stage/*.pth
// themes). An archive is a 256-byte header, a directory of 268-byte entries and the entries'
// data; either every entry is stored as it is or every entry is packed with byte-pair
// encoding. The game only reads archives; tools/vxa writes them.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "archive/stream.h"

namespace pelmora {

// Everything the reader reports about an archive it cannot use.
class EVXAError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

constexpr int64_t kArchiveHeaderSize = 256;
constexpr int64_t kArchiveEntrySize = 268;
constexpr size_t kArchiveIdSize = 256;
// The largest entry a packed archive may expand to. A packed entry's UnpackedSize cannot be
// checked against the file: nested pairs let a few bytes expand to very many (a run of one
// byte packs far better than 255:1), so no ratio to the packed size is a safe bound. The
// biggest entry the game has is its 320x240 sprite sheet bitmap (about 225 KiB), so 16 MiB is
// ample and still keeps a damaged directory from making us allocate gigabytes.
constexpr int32_t kArchiveMaxUnpackedSize = 16 << 20;
// The most packed bytes an entry may have: what an entry of the size above packs to, with
// room to spare (the packer adds a pair table of at most a few hundred bytes to every block of
// 16 KiB or so). Packed data is expanded as it is read, a piece at a time, so this bounds the
// time a damaged entry can take, not memory.
constexpr int32_t kArchiveMaxPackedSize = kArchiveMaxUnpackedSize + (kArchiveMaxUnpackedSize >> 3);
// The most directory entries an archive may have. The game's archives hold a dozen at most. A
// count the file seems to hold is no bound: a sparse file of a few kilobytes on disk can be
// gigabytes long, and looking through such a directory would take seconds at every start.
constexpr int32_t kArchiveMaxEntries = 4096;

// One directory record, as stored.
struct ArchiveEntry {
  int32_t Offset = 0;
  int32_t PackedSize = 0;  // meaningful only in a packed archive
  int32_t UnpackedSize = 0;
  std::string Id;  // the bytes of the stored name up to its first NUL
};

struct ArchiveDirectory {
  int32_t CompressionFlag = 0;
  std::vector<ArchiveEntry> Entries;

  // Exactly 1 means packed; every other value means stored.
  bool Packed() const { return CompressionFlag == 1; }
};

// True when bytes 4 to 7 of the 256-byte header are "VXA0".
bool IsArchiveHeader(const uint8_t* header256);

// Whether two entry IDs name the same entry: A-Z compare as a-z; every other byte, including
// both bytes of a Shift-JIS double-byte character, must match exactly.
bool SameArchiveId(const std::string& a, const std::string& b);

// Reads the header at the stream's position (the start of the archive) and the directory
// after it. Throws EVXAError when the stream is not an archive or the directory is damaged
// (or holds more than kArchiveMaxEntries entries).
ArchiveDirectory ReadArchiveDirectory(Stream& stream);

// Opens the archive read-only and returns ReadEntryFromStream on it. A file that cannot be
// opened (missing, or a folder, FIFO or device) throws EFOpenError naming it; everything
// else throws EVXAError.
std::unique_ptr<MemoryStream> ReadArchiveEntry(const std::string& archivePath,
                                               const std::string& entryId,
                                               size_t maxBytes = kArchiveMaxUnpackedSize);

// The bytes of the first entry whose ID matches entryId, positioned at their start; the
// stream holds exactly the entry's UnpackedSize bytes. maxBytes is the most the caller can
// use (never more than kArchiveMaxUnpackedSize): a longer entry is refused before anything is
// allocated for it. The directory is looked through a few records at a time, up to the match.
std::unique_ptr<MemoryStream> ReadEntryFromStream(Stream& stream, const std::string& entryId,
                                                  size_t maxBytes = kArchiveMaxUnpackedSize);

// For readers of a fixed-size record: the first `bytes` bytes of the entry, or all of it when
// it is shorter. Nothing past them is read or expanded, however large the entry claims to be.
std::unique_ptr<MemoryStream> ReadArchiveEntryPrefix(const std::string& archivePath,
                                                     const std::string& entryId, size_t bytes);
std::unique_ptr<MemoryStream> ReadEntryPrefixFromStream(Stream& stream, const std::string& entryId,
                                                        size_t bytes);

// Expands packed blocks from the packed stream's position to its end into a new stream of
// unpackedSize bytes, positioned at its start. Bytes the blocks do not reach are zero.
std::unique_ptr<MemoryStream> BpeExpand(MemoryStream& packed, int32_t unpackedSize);

}  // namespace pelmora

/*
 * Builds a whole archive in memory in two passes. The first checks the IDs, packs the entries if
 * asked and adds up the sizes, so a limit that is broken throws before any output exists. The
 * second appends each entry's data behind a directory laid out in advance and fills in that
 * entry's record as its offset becomes known.
 */
#include "archive/archive_writer.h"

#include <cstring>
#include <limits>
#include <stdexcept>

#include "archive/bpe_pack.h"
#include "archive/vxarc.h"

namespace pelmora::vxa {
namespace {

// Writes the low 32 bits, lowest byte first. It takes an index, not a pointer, because the buffer
// may move as it grows.
void PutInt32(std::vector<uint8_t>& out, size_t at, int64_t value) {
  const auto bits = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(bits >> (8 * i));
}

void CheckIds(const std::vector<ArchiveInput>& entries) {
  for (size_t i = 0; i < entries.size(); ++i) {
    const std::string& id = entries[i].id;
    // An ID of 256 bytes would fill its field and leave no room for a closing NUL.
    if (id.empty() || id.size() >= kArchiveIdSize || id.find('\0') != std::string::npos) {
      throw std::runtime_error("entry ID '" + id + "' must be 1 to 255 bytes without NUL");
    }
    for (size_t j = 0; j < i; ++j) {
      if (SameArchiveId(entries[j].id, id)) {
        throw std::runtime_error("entry IDs '" + entries[j].id + "' and '" + id +
                                 "' name the same entry");
      }
    }
  }
}

}  // namespace

std::vector<uint8_t> BuildArchive(const std::vector<ArchiveInput>& entries, bool packed) {
  CheckIds(entries);
  constexpr int64_t kMaxFile = std::numeric_limits<int32_t>::max();
  const int64_t dataStart =
      kArchiveHeaderSize + static_cast<int64_t>(entries.size()) * kArchiveEntrySize;
  if (dataStart > kMaxFile || entries.size() > static_cast<size_t>(kArchiveMaxEntries)) {
    throw std::runtime_error("too many entries for one archive (the game reads at most " +
                             std::to_string(kArchiveMaxEntries) + ")");
  }

  std::vector<std::vector<uint8_t>> packedData;
  int64_t total = dataStart;
  for (const ArchiveInput& entry : entries) {
    const auto size = static_cast<int64_t>(entry.bytes.size());
    if (size > kArchiveMaxUnpackedSize) {
      throw std::runtime_error("entry '" + entry.id + "' of " + std::to_string(size) +
                               " bytes is larger than an entry may be (" +
                               std::to_string(kArchiveMaxUnpackedSize) + " bytes)");
    }
    if (packed) {
      packedData.push_back(BpePack(entry.bytes));
      if (packedData.back().size() > static_cast<size_t>(kArchiveMaxPackedSize)) {
        throw std::runtime_error("entry '" + entry.id + "' packs to more than the reader takes (" +
                                 std::to_string(kArchiveMaxPackedSize) + " bytes)");
      }
    }
    // Summed in 64 bits and checked after each entry, so the sizes and offsets written later fit a
    // signed 32-bit field.
    total += packed ? static_cast<int64_t>(packedData.back().size()) : size;
    if (total > kMaxFile) throw std::runtime_error("archive would exceed 2 GiB");
  }

  // The zero fill also supplies the unused header bytes and the NULs after each ID.
  std::vector<uint8_t> out(static_cast<size_t>(dataStart), 0);
  PutInt32(out, 0, packed ? 1 : 0);
  std::memcpy(out.data() + 4, "VXA0", 4);
  PutInt32(out, 8, static_cast<int64_t>(entries.size()));
  out.reserve(static_cast<size_t>(total));
  for (size_t i = 0; i < entries.size(); ++i) {
    const std::vector<uint8_t>& data = packed ? packedData[i] : entries[i].bytes;
    const size_t record = static_cast<size_t>(kArchiveHeaderSize + i * kArchiveEntrySize);
    // Must run before the insert below, while the buffer's length is still this entry's offset.
    // Two stored entries of 10 and 5 bytes start at 256 + 2 * 268 = 792 and at 802, and the
    // archive ends at 807.
    PutInt32(out, record + 0, static_cast<int64_t>(out.size()));
    PutInt32(out, record + 4, static_cast<int64_t>(data.size()));
    PutInt32(out, record + 8, static_cast<int64_t>(entries[i].bytes.size()));
    std::memcpy(out.data() + record + 12, entries[i].id.data(), entries[i].id.size());
    out.insert(out.end(), data.begin(), data.end());
  }
  return out;
}

}  // namespace pelmora::vxa

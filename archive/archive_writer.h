// Building archive files: the header, the directory and the entries' data, all
// stored or all packed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pelmora::vxa {

struct ArchiveInput {
  std::string id;  // 1 to 255 bytes, no NUL; unique regardless of letter case
  std::vector<uint8_t> bytes;
};

// The whole archive file. Throws std::runtime_error on an ID the reader could not find
// again, on two IDs the reader would take for one, on more entries than the reader looks
// through, on an entry larger than the reader reads, or on an archive too large for its
// 32-bit offsets.
std::vector<uint8_t> BuildArchive(const std::vector<ArchiveInput>& entries, bool packed);

}  // namespace pelmora::vxa

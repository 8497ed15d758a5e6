// Whole-file reading and safe writing for the data tools.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pelmora::tools {

// Reads a whole regular file of at most `limit` bytes; the size is checked before anything
// is allocated. Throws std::runtime_error naming the file when it cannot be opened or read,
// or is too large.
std::vector<uint8_t> ReadWholeFile(const std::string& path, int64_t limit);

// Writes a temporary file beside path and renames it over path, so a failed or interrupted
// write never leaves a half-written file under the real name. Throws std::runtime_error.
void WriteFileAtomically(const std::string& path, const void* data, size_t size);
void WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace pelmora::tools

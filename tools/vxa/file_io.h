// Whole-file reading and safe writing for the data tools.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pelmora::vxa {

// Throws std::runtime_error naming the file when it cannot be read.
std::vector<uint8_t> ReadWholeFile(const std::string& path);

// Writes a temporary file beside path and renames it over path, so a failed or interrupted
// write never leaves a half-written file under the real name. Throws std::runtime_error.
void WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace pelmora::vxa

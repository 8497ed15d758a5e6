// Small helpers shared by the media file tests.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace pelmora::media_test {

inline std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

inline uint32_t Le16(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | (b[at + 1] << 8);
}

inline uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
  return Le16(b, at) | (Le16(b, at + 2) << 16);
}

inline bool TagAt(const std::vector<uint8_t>& b, size_t at, const char* tag) {
  return at + 4 <= b.size() && std::string(b.begin() + at, b.begin() + at + 4) == tag;
}

// Runs a data tool into `dir`; true when it exits 0.
inline bool RunTool(const std::string& tool, const std::string& dir) {
  const std::string command = "'" + tool + "' '" + dir + "'";
  return std::system(command.c_str()) == 0;
}

}  // namespace pelmora::media_test

// A folder of a fuzz run's own under /tmp, for readers that take files from the game's folder;
// removed when the run ends.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace pelmora::fuzzing {

struct FuzzFolder {
  // name: what the folder is for, in its name (pelmora-fuzz-<name>-XXXXXX).
  explicit FuzzFolder(const std::string& name) {
    std::string pattern = "/tmp/pelmora-fuzz-" + name + "-XXXXXX";
    const char* made = mkdtemp(pattern.data());
    if (made == nullptr) __builtin_trap();
    path = std::string(made) + "/";
  }
  ~FuzzFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  FuzzFolder(const FuzzFolder&) = delete;
  FuzzFolder& operator=(const FuzzFolder&) = delete;

  std::string path;  // with a trailing slash
};

}  // namespace pelmora::fuzzing

/*
 * Settles which folder the process works in by looking for the game's archive. EnterGameFolder
 * gathers the candidates, ChooseGameFolder picks one through the file check it is handed, and
 * chdir runs last, if the pick differs from the current folder. When that change fails, the
 * process stays where it started and the caller gets that folder back.
 */
#include "platform/app/game_folder.h"

#include "platform/app/warning.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace pelmora::platform {

namespace {

std::string Join(const std::string& folder, const char* name) {
  if (folder.empty() || folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

std::string ExecutableFolder() {
  char buf[4096];
  // readlink writes no terminating null, so the string below is built from the length it returns.
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return "";
  const std::string path(buf, static_cast<size_t>(n));
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return "";
  // A program directly under the root has its slash at index 0, where substr would give an empty
  // name instead of "/".
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

std::string ChooseGameFolder(const std::string& cwd, const std::vector<std::string>& elsewhere,
                             const std::function<bool(const std::string&)>& fileExists) {
  if (fileExists(Join(cwd, kGameDataFile))) return cwd;
  for (const std::string& folder : elsewhere)
    if (!folder.empty() && fileExists(Join(folder, kGameDataFile))) return folder;
  return cwd;
}

std::string PlayerGameFolder() {
  // Only an absolute XDG_DATA_HOME counts, as the base directory rules say.
  const char* data = std::getenv("XDG_DATA_HOME");
  if (data && data[0] == '/') return Join(data, "pelmora");
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return Join(home, ".local/share/pelmora");
  return "";
}

std::string EnterGameFolder() {
  std::error_code ec;
  const std::string cwd = std::filesystem::current_path(ec).string();
  if (ec) return "";
  const std::vector<std::string> elsewhere = {ExecutableFolder(), PlayerGameFolder()};
  const std::string folder = ChooseGameFolder(cwd, elsewhere, [](const std::string& path) {
    std::error_code e;
    return std::filesystem::is_regular_file(path, e);
  });
  if (folder != cwd && chdir(folder.c_str()) != 0) {
    // Building the message may allocate and change errno, so it is saved first.
    const int err = errno;
    Warn("cannot change to the game's folder " + folder + ": " + std::strerror(err));
    return cwd;
  }
  return folder;
}

}  // namespace pelmora::platform

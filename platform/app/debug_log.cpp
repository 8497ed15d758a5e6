#include "platform/app/debug_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/app/printable.h"
#include "platform/app/warning.h"
#include "platform/app/write_gate.h"

namespace pelmora::platform {

namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

DebugLog::DebugLog(std::string fileName, bool haltOnError)
    : fileName_(std::move(fileName)), haltOnError_(haltOnError) {}

std::string DebugLog::FormatLine(uint32_t number, const std::string& text) {
  char head[32];
  std::snprintf(head, sizeof head, "debug#%.5u ... ", number);
  return head + text;
}

std::string DebugLog::ErrorCodeSuffix(uint32_t code) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "(Error Code(%X))", code);
  return buf;
}

std::string DebugLog::ExecutableFolder() {
  char buf[4096];
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return "./";
  std::string path(buf, static_cast<size_t>(n));
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "./" : path.substr(0, slash + 1);
}

std::string DebugLog::Path() const {
  std::string folder = folder_.empty() ? ExecutableFolder() : folder_;
  if (folder.back() != '/') folder += '/';
  return folder + fileName_;
}

void DebugLog::Write(const std::string& text) {
  const std::string path = Path();
  // A player who starts the game from a terminal sees every line as it happens, whether or
  // not the file can be written.
  // Names from files in the text are escaped, in the file as on the terminal (Warn escapes).
  const std::string shown = FormatLine(lineCount_ + 1, text);
  if (!platform::WritesOpen()) {
    // Watching a replay writes no file: the line is only shown.
    ++lineCount_;
    Warn(shown);
    return;
  }
  // The first line of a run starts a fresh file; later ones append. Opened without blocking,
  // and written only when it is a regular file: a FIFO or a device under the log's name must
  // neither hold the game nor take its lines.
  const int flags =
      O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC | (lineCount_ == 0 ? O_TRUNC : O_APPEND);
  const int fd = ::open(path.c_str(), flags, 0644);
  struct stat info {};
  if (fd >= 0 && (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))) {
    ::close(fd);
    Warn(shown);
    Warn(path + " cannot be opened (not a regular file)");
    return;
  }
  std::unique_ptr<std::FILE, FileCloser> file(fd >= 0 ? ::fdopen(fd, "ab") : nullptr);
  if (fd >= 0 && !file) ::close(fd);
  if (!file) {
    const int err = errno;
    Warn(shown);
    Warn(path + " cannot be opened (" + std::strerror(err) + ")");
    return;
  }
  ++lineCount_;
  Warn(shown);
  const std::string line = Printable(shown) + "\r\n";
  if (std::fwrite(line.data(), 1, line.size(), file.get()) != line.size() ||
      std::fclose(file.release()) != 0) {
    Warn(path + " could not be written");
  }
}

uint32_t DebugLog::Check(uint32_t code, const std::string& text) {
  if (code == 0) return 0;
  Write(text + ErrorCodeSuffix(code));
  // A failed platform call leaves the layer in no state to go on: the line is on disk (the
  // file was closed), so end the run here, quietly, as the layer always has.
  if (haltOnError_) std::exit(0);
  return code;
}

void DebugLog::Fatal(const std::string& text) {
  Write(text);
  if (haltOnError_) std::exit(0);
}

}  // namespace pelmora::platform

/*
 * Reads whole files into memory and replaces files through a temporary one. Failures surface as
 * std::runtime_error with the path in the message. Writing runs in a fixed order: create, write,
 * set permissions, flush, close, rename. A guard removes the temporary file if any step before the
 * end of the rename throws.
 */
#include "tools/common/file_io.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "archive/stream.h"

namespace pelmora::tools {
namespace {

// Call it directly after the failing system call, since any later call may change errno.
[[noreturn]] void FailErrno(const std::string& what, const std::string& path) {
  throw std::runtime_error(what + " '" + path + "': " + std::strerror(errno));
}

}  // namespace

std::vector<uint8_t> ReadWholeFile(const std::string& path, int64_t limit) {
  std::unique_ptr<FileStream> file = FileStream::OpenOrThrow(path);
  if (file->Size() > limit) {
    throw std::runtime_error("cannot read file '" + path + "': it is larger than " +
                             std::to_string(limit) + " bytes");
  }
  std::vector<uint8_t> bytes(static_cast<size_t>(file->Size()));
  // The file can shrink between the size check and the read, so a short count is an error.
  if (file->Read(bytes.data(), bytes.size()) != bytes.size()) {
    throw std::runtime_error("cannot read file '" + path + "': it was cut short while reading");
  }
  return bytes;
}

void WriteFileAtomically(const std::string& path, const void* data, size_t size) {
  std::string temp = path + ".tmp.XXXXXX";
  // mkstemp replaces the six X characters in place, so temp then holds the real name.
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) FailErrno("cannot create a temporary file beside", path);

  // Removes the temporary file unless it has been renamed into place.
  struct TempGuard {
    int fd;
    const std::string& name;
    bool keep = false;
    ~TempGuard() {
      if (fd >= 0) ::close(fd);
      if (!keep) ::unlink(name.c_str());
    }
  } guard{fd, temp};

  const auto* bytes = static_cast<const uint8_t*>(data);
  size_t done = 0;
  while (done < size) {
    const ssize_t wrote = ::write(fd, bytes + done, size - done);
    // A signal interrupted the call before anything was written; try again.
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) FailErrno("cannot write", temp);
    done += static_cast<size_t>(wrote);
  }
  // mkstemp makes the file private; give it the usual permissions of a new file.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  // With a umask of 022 this gives 0644.
  if (::fchmod(fd, 0666 & ~mask) != 0) FailErrno("cannot set permissions of", temp);
  // Flushed before the rename, so the real name does not come to point at data that has not
  // reached the disk.
  if (::fsync(fd) != 0) FailErrno("cannot flush", temp);
  const int closing = guard.fd;
  // Cleared before closing, so the guard does not close the descriptor a second time if close
  // fails.
  guard.fd = -1;
  if (::close(closing) != 0) FailErrno("cannot write", temp);
  if (::rename(temp.c_str(), path.c_str()) != 0)
    FailErrno("cannot rename a temporary file to", path);
  guard.keep = true;
}

void WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes) {
  WriteFileAtomically(path, bytes.data(), bytes.size());
}

}  // namespace pelmora::tools

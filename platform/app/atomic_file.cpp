#include "platform/app/atomic_file.h"

#include "platform/app/write_gate.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/app/unique_fd.h"

namespace pelmora::platform {
namespace {

struct WriteFault {
  bool active = false;
  AtomicWriteStep step = AtomicWriteStep::Open;
  int error = 0;
};

WriteFault& InjectedFault() {
  static WriteFault fault;
  return fault;
}

// True, with errno set, when a test made this step fail.
bool Injected(AtomicWriteStep step) {
  const WriteFault& fault = InjectedFault();
  if (!fault.active || fault.step != step) return false;
  errno = fault.error;
  return true;
}

// Removes the temporary file unless the replacement went through.
class TempFileGuard {
 public:
  explicit TempFileGuard(std::string path) : path_(std::move(path)) {}
  ~TempFileGuard() {
    if (!path_.empty()) ::unlink(path_.c_str());
  }
  TempFileGuard(const TempFileGuard&) = delete;
  TempFileGuard& operator=(const TempFileGuard&) = delete;
  void Release() { path_.clear(); }

 private:
  std::string path_;
};

std::string ParentFolder(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// The file a chain of symbolic links ends at (which need not exist yet), or `path` itself when
// it is no link. Renaming over a link would replace the link, not the player's file behind it.
std::string ResolveLinks(const std::string& path) {
  constexpr int kMaxLinks = 40;  // as the system allows before ELOOP
  std::string current = path;
  for (int hop = 0; hop < kMaxLinks; ++hop) {
    struct stat info {};
    if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return current;
    std::string target(static_cast<size_t>(info.st_size > 0 ? info.st_size : 255) + 1, '\0');
    ssize_t n = ::readlink(current.c_str(), target.data(), target.size());
    if (n < 0) return current;
    if (static_cast<size_t>(n) >= target.size()) {  // the link changed meanwhile; read it again
      continue;
    }
    target.resize(static_cast<size_t>(n));
    current = (!target.empty() && target[0] == '/') ? target : ParentFolder(current) + "/" + target;
  }
  errno = ELOOP;
  throw EFileWriteError(path, std::strerror(errno));
}

}  // namespace

void InjectAtomicWriteFault(AtomicWriteStep step, int error) {
  InjectedFault() = WriteFault{true, step, error};
}

void ClearAtomicWriteFault() {
  InjectedFault() = WriteFault{};
}

EFileWriteError::EFileWriteError(const std::string& path, const std::string& reason)
    : std::runtime_error("cannot write \"" + path + "\": " + reason), reason_(reason) {}

void WriteFileAtomically(const std::string& linkOrPath, const void* data, size_t size) {
  // Errors name the file as the caller knows it.
  RequireWritesOpen(linkOrPath);
  auto fail = [&linkOrPath]() { throw EFileWriteError(linkOrPath, std::strerror(errno)); };
  const std::string path = ResolveLinks(linkOrPath);

  std::string tempName = path + ".XXXXXX";
  if (Injected(AtomicWriteStep::Open)) fail();
  UniqueFd fd(::mkstemp(tempName.data()));
  if (fd.Get() < 0) fail();
  TempFileGuard guard(tempName);

  // mkstemp makes the file private; give it the old file's permissions, or the usual ones.
  struct stat old {};
  mode_t mode = (::stat(path.c_str(), &old) == 0) ? (old.st_mode & 07777) : 0644;
  ::fchmod(fd.Get(), mode);

  const auto* bytes = static_cast<const char*>(data);
  // A failing write comes after half of the bytes, as when the disk fills up meanwhile.
  const bool writeFails = Injected(AtomicWriteStep::Write);
  const size_t end = writeFails ? size / 2 : size;
  size_t written = 0;
  while (written < end) {
    ssize_t n = ::write(fd.Get(), bytes + written, end - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      fail();
    }
    written += static_cast<size_t>(n);
  }
  if (writeFails && Injected(AtomicWriteStep::Write)) fail();
  if (Injected(AtomicWriteStep::Sync) || ::fsync(fd.Get()) != 0) fail();
  if (!fd.Close() || Injected(AtomicWriteStep::Close)) fail();
  if (Injected(AtomicWriteStep::Rename) || ::rename(tempName.c_str(), path.c_str()) != 0) fail();
  guard.Release();

  // Make the rename itself durable; the file is already complete either way.
  UniqueFd dir(::open(ParentFolder(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.Get() >= 0) ::fsync(dir.Get());
}

}  // namespace pelmora::platform

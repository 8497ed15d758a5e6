#include "platform/app/atomic_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>
#include <utility>

#include "platform/app/data_file.h"
#include "platform/app/unique_fd.h"
#include "platform/app/write_gate.h"

namespace pelmora::platform {
namespace {

constexpr char kTemporaryPrefix[] = ".pelmora-";
constexpr char kTemporarySuffix[] = ".tmp";

struct WriteFault {
  bool active = false;
  bool crash = false;
  AtomicWriteStep step = AtomicWriteStep::Open;
  int error = 0;
};

WriteFault& InjectedFault() {
  static WriteFault fault;
  return fault;
}

// True, with errno set, when a test made this step fail; a test's crash ends the process here.
bool Injected(AtomicWriteStep step) {
  const WriteFault& fault = InjectedFault();
  if (!fault.active || fault.step != step) return false;
  if (fault.crash) ::_exit(kAtomicWriteCrashExit);
  errno = fault.error;
  return true;
}

// Removes the temporary file unless it was moved to its name.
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

[[noreturn]] void Fail(const std::string& path) {
  throw EFileWriteError(path, std::strerror(errno));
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
  Fail(path);
}

// Makes a new temporary file in `folder` and writes the bytes to it, flushed to disk and
// closed; the guard removes it unless the caller releases it. Errors name `reportAs`.
std::string WriteTemporary(const std::string& folder, const void* data, size_t size, mode_t mode,
                           const std::string& reportAs, std::unique_ptr<TempFileGuard>& guard) {
  if (Injected(AtomicWriteStep::Open)) Fail(reportAs);
  // A name this process has not used yet; a leftover of an earlier process that had the same
  // id is passed over.
  constexpr int kAttempts = 100;
  std::string tempName;
  UniqueFd fd;
  for (int attempt = 0; attempt < kAttempts && fd.Get() < 0; ++attempt) {
    tempName = NewTemporaryPath(folder);
    fd = UniqueFd(::open(tempName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (fd.Get() < 0 && errno != EEXIST) break;
  }
  if (fd.Get() < 0) Fail(reportAs);
  guard = std::make_unique<TempFileGuard>(tempName);
  // Made private; give it the permissions it will have, whatever the umask.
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
      Fail(reportAs);
    }
    written += static_cast<size_t>(n);
  }
  if (writeFails && Injected(AtomicWriteStep::Write)) Fail(reportAs);
  if (Injected(AtomicWriteStep::Sync) || ::fsync(fd.Get()) != 0) Fail(reportAs);
  if (!fd.Close() || Injected(AtomicWriteStep::Close)) Fail(reportAs);
  return tempName;
}

// Makes a rename or a claim itself durable; the file is already complete either way.
void SyncFolder(const std::string& folder) {
  UniqueFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.Get() >= 0) ::fsync(dir.Get());
}

bool AllDigits(const std::string& s, size_t from, size_t to) {
  if (from >= to) return false;
  for (size_t i = from; i < to; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
  }
  return true;
}

}  // namespace

void InjectAtomicWriteFault(AtomicWriteStep step, int error) {
  InjectedFault() = WriteFault{true, false, step, error};
}

void InjectAtomicWriteCrash(AtomicWriteStep step) {
  InjectedFault() = WriteFault{true, true, step, 0};
}

void ClearAtomicWriteFault() {
  InjectedFault() = WriteFault{};
}

EFileWriteError::EFileWriteError(const std::string& path, const std::string& reason)
    : std::runtime_error("cannot write \"" + path + "\": " + reason),
      path_(path),
      reason_(reason) {}

std::string TemporaryFileName(int64_t pid, uint64_t n) {
  return kTemporaryPrefix + std::to_string(pid) + "-" + std::to_string(n) + kTemporarySuffix;
}

bool ParseTemporaryFileName(const std::string& name, int64_t* pid) {
  const size_t prefix = sizeof kTemporaryPrefix - 1;
  const size_t suffix = sizeof kTemporarySuffix - 1;
  if (name.size() <= prefix + suffix || name.compare(0, prefix, kTemporaryPrefix) != 0 ||
      name.compare(name.size() - suffix, suffix, kTemporarySuffix) != 0) {
    return false;
  }
  const size_t dash = name.find('-', prefix);
  const size_t end = name.size() - suffix;
  if (dash == std::string::npos || dash >= end) return false;
  // Both numbers as TemporaryFileName writes them: digits only, no leading zeros.
  if (!AllDigits(name, prefix, dash) || !AllDigits(name, dash + 1, end)) return false;
  if (name[prefix] == '0' || (name[dash + 1] == '0' && end - dash - 1 > 1)) return false;
  if (dash - prefix > 10 || end - dash - 1 > 20) return false;
  const int64_t value = std::stoll(name.substr(prefix, dash - prefix));
  if (value > INT32_MAX) return false;
  if (pid) *pid = value;
  return true;
}

std::string NewTemporaryPath(const std::string& folder) {
  static std::atomic<uint64_t> count{0};
  std::string path = folder;
  if (!path.empty() && path.back() != '/') path += '/';
  return path + TemporaryFileName(::getpid(), count.fetch_add(1));
}

int RemoveStaleTemporaries(const std::string& folder) {
  namespace fs = std::filesystem;
  if (!WritesOpen()) return 0;
  std::error_code error;
  fs::directory_iterator it(folder, error);
  if (error) return 0;
  const int64_t self = ::getpid();
  int removed = 0;
  for (const fs::directory_iterator end; it != end; it.increment(error)) {
    if (error) break;
    int64_t pid = 0;
    if (!ParseTemporaryFileName(it->path().filename().string(), &pid)) continue;
    // Only a process that is certainly gone: kill() that finds no such process. Any other
    // answer (it runs, or runs as someone else) keeps the file.
    if (pid == self || ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    const std::string path = it->path().string();
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) {
      continue;
    }
    if (::unlink(path.c_str()) == 0) ++removed;
  }
  return removed;
}

void WriteFileAtomically(const std::string& linkOrPath, const void* data, size_t size) {
  // Errors name the file as the caller knows it.
  RequireWritesOpen(linkOrPath);
  const std::string path = ResolveLinks(linkOrPath);

  // The permissions of the file replaced, or the usual ones. A folder, FIFO or device is not
  // the caller's file: it is left as it is.
  struct stat old {};
  mode_t mode = 0644;
  if (::stat(path.c_str(), &old) == 0) {
    if (!S_ISREG(old.st_mode)) {
      throw EFileWriteError(linkOrPath,
                            S_ISDIR(old.st_mode) ? std::strerror(EISDIR) : NotAFileReason(path));
    }
    mode = old.st_mode & 07777;
  }

  std::unique_ptr<TempFileGuard> guard;
  const std::string tempName =
      WriteTemporary(ParentFolder(path), data, size, mode, linkOrPath, guard);
  if (Injected(AtomicWriteStep::Rename) || ::rename(tempName.c_str(), path.c_str()) != 0) {
    Fail(linkOrPath);
  }
  guard->Release();
  SyncFolder(ParentFolder(path));
}

std::string ClaimNewName(const std::string& finished, const NameFor& pathFor) {
  TempFileGuard guard(finished);
  RequireWritesOpen(finished);
  std::string last;
  for (int32_t n = 0;; ++n) {
    const std::string target = pathFor(n);
    if (target.empty()) {
      errno = EEXIST;
      Fail(last.empty() ? finished : last);
    }
    last = target;
    if (Injected(AtomicWriteStep::Rename)) Fail(target);
    // The move happens only while the name is free, in one step; a name taken by anything,
    // a link that leads nowhere too, is passed over.
    if (::renameat2(AT_FDCWD, finished.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
      break;
    }
    if (errno == EEXIST) continue;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) Fail(target);
    // A file system without that rename: a second hard link claims the name just as well.
    if (::link(finished.c_str(), target.c_str()) == 0) {
      ::unlink(finished.c_str());
      break;
    }
    if (errno != EEXIST) Fail(target);
  }
  guard.Release();
  SyncFolder(ParentFolder(last));
  return last;
}

std::string WriteNewFileAtomically(const NameFor& pathFor, const void* data, size_t size) {
  const std::string first = pathFor(0);
  RequireWritesOpen(first);
  if (first.empty()) {
    errno = EEXIST;
    throw EFileWriteError("(no name)", std::strerror(errno));
  }
  std::unique_ptr<TempFileGuard> guard;
  const std::string tempName = WriteTemporary(ParentFolder(first), data, size, 0644, first, guard);
  guard->Release();  // from here ClaimNewName removes it on failure
  return ClaimNewName(tempName, pathFor);
}

}  // namespace pelmora::platform

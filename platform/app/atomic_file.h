// Replacing a file so that it is never torn: the new bytes go to a temporary file beside it,
// which is flushed to disk and then renamed over the old one. A crash, a full disk or any
// other failure leaves either the old file whole or the new one, never an empty or half
// written one, and no temporary file behind.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

namespace pelmora::platform {

// A file that could not be replaced. what() names the file and says why; Reason() is the why
// alone (the system's error text), for callers that word their own message.
class EFileWriteError : public std::runtime_error {
 public:
  EFileWriteError(const std::string& path, const std::string& reason);
  const std::string& Reason() const { return reason_; }

 private:
  std::string reason_;
};

// Writes `size` bytes from `data` as the whole new contents of `path`, creating it or
// replacing it in one step. The new file gets the permissions of the file it replaces, or
// 0644 for a new one. The folder of `path` must exist. When `path` is a symbolic link (or a
// chain of them), the file it leads to is the one replaced, with the temporary file beside it,
// and the link stays as it was. Throws EFileWriteError when any step fails; `path` is then as
// it was.
void WriteFileAtomically(const std::string& path, const void* data, size_t size);

// The steps of WriteFileAtomically, in order.
enum class AtomicWriteStep { Open, Write, Sync, Close, Rename };

// For tests of what a failed save leaves behind: from now on every WriteFileAtomically fails
// at `step` as if the system had answered `error` (ENOSPC, EROFS, EACCES, ...), having done
// everything before that step for real; a failing Write has written half of the bytes. It
// stays so until ClearAtomicWriteFault(), which a test calls before it ends.
void InjectAtomicWriteFault(AtomicWriteStep step, int error);
void ClearAtomicWriteFault();

}  // namespace pelmora::platform

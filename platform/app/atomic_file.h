// Writing files so that they are never torn: the new bytes go to a temporary file beside the
// target, which is flushed to disk and then renamed over the old one (or, for a new file of
// a free name, moved to that name only if it is still free). A full disk or any other failure
// leaves either the old file whole or the new one, never an empty or half written one, and
// no temporary file behind; a crash may leave the temporary file, which the next start removes
// (RemoveStaleTemporaries).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

namespace pelmora::platform {

// A file that could not be replaced. what() names the file and says why; Path() and Reason()
// are the file and the why alone (the system's error text), for callers that word their own
// message.
class EFileWriteError : public std::runtime_error {
 public:
  EFileWriteError(const std::string& path, const std::string& reason);
  const std::string& Path() const { return path_; }
  const std::string& Reason() const { return reason_; }

 private:
  std::string path_;
  std::string reason_;
};

// Writes `size` bytes from `data` as the whole new contents of `path`, creating it or
// replacing it in one step. The new file gets the permissions of the file it replaces, or
// 0644 for a new one. The folder of `path` must exist. When `path` is a symbolic link (or a
// chain of them), the file it leads to is the one replaced, with the temporary file beside it,
// and the link stays as it was. Only a regular file is replaced: a folder, FIFO or device
// under the name (or at the link's end) is refused. Throws EFileWriteError when any step
// fails; `path` is then as it was.
void WriteFileAtomically(const std::string& path, const void* data, size_t size);

// The names a new file may take, best first: the n-th for n = 0, 1, 2, ..., or "" when there
// are no more. All of them lie in one folder. Screenshots: n -> "snap<n>.bmp"; replays:
// 0 -> "<base>.rpl", n -> "<base>-<n + 1>.rpl" (so "-2" is the second name tried).
using NameFor = std::function<std::string(int32_t n)>;

// Writes a new file under the first of pathFor(0), pathFor(1), ... that is free and returns
// the name it got. The name is claimed with the finished file in one step, so two writers at
// the same moment (two games in one folder, two threads) never get the same name, and nothing
// already there is replaced, not even a link that leads nowhere. The file gets 0644. Throws
// EFileWriteError when a step fails (naming the name it was trying) or when every name is
// taken (naming the last one, with the system's text for EEXIST); nothing is left behind.
std::string WriteNewFileAtomically(const NameFor& pathFor, const void* data, size_t size);

// The last step of WriteNewFileAtomically, for a file that is already complete at `finished`
// (in the names' folder): moves it to the first free name and returns that name. On failure
// `finished` is removed and EFileWriteError is thrown as above.
std::string ClaimNewName(const std::string& finished, const NameFor& pathFor);

// Temporary files are named ".pelmora-<pid>-<n>.tmp": the writing process's id, then a count
// of that process's temporary files. The name is short however long the target's is (a
// theme's records file may have the longest name a folder allows), no player gives a file
// such a name, and the process id tells the leftover of a crashed run from the file of a game
// that is still writing it.
std::string TemporaryFileName(int64_t pid, uint64_t n);
// True when `name` (no folder) is exactly such a name; *pid is then its process id.
bool ParseTemporaryFileName(const std::string& name, int64_t* pid);
// A temporary file name in `folder` (with or without its trailing slash) that this process
// has not used before. Nothing is created.
std::string NewTemporaryPath(const std::string& folder);

// Removes from `folder` the temporary files that processes which are gone left behind (a crash
// or a power cut in the middle of a save). A temporary file of a process that still runs
// (another game in the same folder, this one) stays, and so does anything else: other names,
// files of another owner, links, folders. Returns how many files it removed.
int RemoveStaleTemporaries(const std::string& folder);

// The steps of a write, in order. Rename is also the claiming of a new name.
enum class AtomicWriteStep { Open, Write, Sync, Close, Rename };

// For tests of what a failed save leaves behind: from now on every write fails at `step` as
// if the system had answered `error` (ENOSPC, EROFS, EACCES, ...), having done everything
// before that step for real; a failing Write has written half of the bytes. It stays so until
// ClearAtomicWriteFault(), which a test calls before it ends.
void InjectAtomicWriteFault(AtomicWriteStep step, int error);
// For tests of what a crash leaves behind, in a process forked for it: from now on a write
// ends the process at once (_exit with kAtomicWriteCrashExit) just before `step`, cleaning up
// nothing, as a crash or a power cut there would.
void InjectAtomicWriteCrash(AtomicWriteStep step);
constexpr int kAtomicWriteCrashExit = 86;
void ClearAtomicWriteFault();

}  // namespace pelmora::platform

#include "platform/app/data_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

namespace pelmora::platform {
namespace {

std::string KindReason(mode_t mode) {
  const char* kind = S_ISDIR(mode)                    ? "a folder"
                     : S_ISFIFO(mode)                 ? "a FIFO"
                     : S_ISCHR(mode) || S_ISBLK(mode) ? "a device"
                     : S_ISSOCK(mode)                 ? "a socket"
                                                      : "something else";
  return std::string(kind) + ", not a regular file";
}

void SetSystemError(DataFile& file, int error) {
  file.error = error;
  file.status =
      error == ENOENT || error == ENOTDIR ? DataFileStatus::Missing : DataFileStatus::Failed;
  file.why = std::strerror(error);
}

void SetNotAFile(DataFile& file, mode_t mode) {
  file.status = DataFileStatus::NotAFile;
  file.mode = mode;
  file.why = KindReason(mode);
}

}  // namespace

DataFile OpenDataFile(const std::string& path) {
  DataFile file;
  // Look before opening: opening a device can do things of its own (a tape rewinds), and a
  // FIFO would wait for a writer.
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    SetSystemError(file, errno);
    return file;
  }
  if (!S_ISREG(info.st_mode)) {
    SetNotAFile(file, info.st_mode);
    return file;
  }
  // Non-blocking, in case something else took the name since: then the open returns at once
  // and the check below refuses it.
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (fd.Get() < 0) {
    SetSystemError(file, errno);
    return file;
  }
  if (::fstat(fd.Get(), &info) != 0) {
    SetSystemError(file, errno);
    return file;
  }
  if (!S_ISREG(info.st_mode)) {
    SetNotAFile(file, info.st_mode);
    return file;
  }
  const int flags = ::fcntl(fd.Get(), F_GETFL);
  if (flags >= 0) ::fcntl(fd.Get(), F_SETFL, flags & ~O_NONBLOCK);
  file.status = DataFileStatus::Ok;
  file.fd = std::move(fd);
  file.size = static_cast<int64_t>(info.st_size);
  file.mode = info.st_mode;
  return file;
}

DataFile ReadDataFile(const std::string& path, size_t maxBytes, DataFileLonger longer) {
  DataFile file = OpenDataFile(path);
  if (!file.Ok()) return file;
  const auto tooLarge = [&file, maxBytes] {
    file.status = DataFileStatus::TooLarge;
    file.why = "larger than " + std::to_string(maxBytes) + " bytes";
    file.bytes.clear();
    file.fd = UniqueFd();
  };
  if (longer == DataFileLonger::Refuse && static_cast<uint64_t>(file.size) > maxBytes) {
    tooLarge();
    return file;
  }
  // The size is only where reading starts: the file may shrink or grow meanwhile, and nothing
  // past maxBytes is ever held.
  try {
    file.bytes.resize(static_cast<size_t>(std::min<uint64_t>(file.size, maxBytes)));
    size_t got = 0;
    for (;;) {
      if (got == file.bytes.size()) {
        if (got == maxBytes) {
          if (longer == DataFileLonger::TakeFirstBytes) break;
          // One byte more tells a file that grew past the bound from one that ends here.
          char probe = 0;
          ssize_t n = 0;
          do n = ::read(file.fd.Get(), &probe, 1);
          while (n < 0 && errno == EINTR);
          if (n > 0) {
            tooLarge();
            return file;
          }
          if (n < 0) {
            SetSystemError(file, errno);
            file.bytes.clear();
            return file;
          }
          break;
        }
        file.bytes.resize(std::min(maxBytes, got + std::max<size_t>(got, 4096)));
      }
      const ssize_t n = ::read(file.fd.Get(), file.bytes.data() + got, file.bytes.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        SetSystemError(file, errno);
        file.bytes.clear();
        return file;
      }
      if (n == 0) break;
      got += static_cast<size_t>(n);
    }
    file.bytes.resize(got);
  } catch (const std::bad_alloc&) {
    file.status = DataFileStatus::Failed;
    file.error = ENOMEM;
    file.why = "not enough memory to read it";
    file.bytes = {};
  }
  file.fd = UniqueFd();
  return file;
}

std::string NotAFileReason(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode)) return {};
  return KindReason(info.st_mode);
}

}  // namespace pelmora::platform

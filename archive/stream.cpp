/*
 * Reads bytes from memory or from a regular file behind one interface of size and position. Both
 * kinds clip a read to the bytes left and advance the position by what was really copied, and both
 * refuse a seek outside 0..size. A file's descriptor is opened and checked in Open, handed to the
 * stream and closed by its destructor; the read position lives in the object, not in the kernel.
 */
#include "archive/stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace pelmora {

size_t MemoryStream::Read(void* dst, size_t n) {
  const int64_t size = Size();
  // The position can lie past the end once the owner has shrunk the bytes; the subtraction below
  // would then go negative.
  if (position_ >= size || n == 0) return 0;
  const size_t available = static_cast<size_t>(size - position_);
  const size_t count = n < available ? n : available;
  std::memcpy(dst, bytes_.data() + position_, count);
  position_ += static_cast<int64_t>(count);
  return count;
}

bool MemoryStream::Seek(int64_t absolutePos) {
  if (absolutePos < 0 || absolutePos > Size()) return false;
  position_ = absolutePos;
  return true;
}

std::unique_ptr<FileStream> FileStream::Open(const std::string& path) {
  // Non-blocking so that a FIFO under the name cannot hang us before it is refused; for a
  // regular file the flag changes nothing.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return nullptr;
  struct stat info {};
  int error = 0;
  if (::fstat(fd, &info) != 0) {
    error = errno;
  } else if (!S_ISREG(info.st_mode)) {
    error = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
  }
  if (error != 0) {
    ::close(fd);
    // Set after close, which may itself overwrite errno, so that the caller sees the real reason.
    errno = error;
    return nullptr;
  }
  return std::unique_ptr<FileStream>(new FileStream(fd, static_cast<int64_t>(info.st_size)));
}

std::unique_ptr<FileStream> FileStream::OpenOrThrow(const std::string& path) {
  errno = 0;
  auto stream = Open(path);
  if (!stream) {
    const int error = errno;
    // Open refuses devices, pipes and the like with EINVAL.
    const std::string why = error == EINVAL ? "not a regular file"
                            : error         ? std::strerror(error)
                                            : "unknown error";
    throw EFOpenError("cannot open file '" + path + "': " + why);
  }
  return stream;
}

FileStream::~FileStream() {
  ::close(fd_);
}

size_t FileStream::Read(void* dst, size_t n) {
  auto* out = static_cast<uint8_t*>(dst);
  size_t done = 0;
  while (done < n && position_ < size_) {
    const int64_t left = size_ - position_;
    size_t want = n - done;
    // Both sides are compared as 64-bit values, so a file larger than size_t can hold does not
    // upset the test.
    if (static_cast<uint64_t>(want) > static_cast<uint64_t>(left)) want = static_cast<size_t>(left);
    // pread is given the offset, so after a partial read the next turn simply goes on from
    // position_.
    const ssize_t got = ::pread(fd_, out + done, want, static_cast<off_t>(position_));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;  // the file shrank or cannot be read: the caller sees a short read
    done += static_cast<size_t>(got);
    position_ += got;
  }
  return done;
}

bool FileStream::Seek(int64_t absolutePos) {
  if (absolutePos < 0 || absolutePos > size_) return false;
  position_ = absolutePos;
  return true;
}

}  // namespace pelmora

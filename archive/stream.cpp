/*
 * Reads bytes from memory or from a regular file under the same position rules: a read is cut at
 * the end, and a seek may land on the end but not beyond it.
 */
#include "archive/stream.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/app/data_file.h"

namespace pelmora {

size_t MemoryStream::Read(void* dst, size_t n) {
  const int64_t size = Size();
  // The position can exceed the size once the owner has shrunk the bytes; without this test the
  // subtraction below would go negative and turn into a huge count.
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

std::unique_ptr<FileStream> FileStream::Open(const std::string& path, std::string* why) {
  platform::DataFile file = platform::OpenDataFile(path);
  if (!file.Ok()) {
    if (why) *why = file.why;
    errno = file.status == platform::DataFileStatus::NotAFile
                ? (S_ISDIR(file.mode) ? EISDIR : EINVAL)
                : file.error;
    return nullptr;
  }
  // Release hands the descriptor to the new stream, whose destructor closes it.
  return std::unique_ptr<FileStream>(new FileStream(file.fd.Release(), file.size));
}

std::unique_ptr<FileStream> FileStream::OpenOrThrow(const std::string& path) {
  std::string why;
  auto stream = Open(path, &why);
  if (!stream) throw EFOpenError("cannot open file '" + path + "': " + why);
  return stream;
}

FileStream::~FileStream() {
  ::close(fd_);
}

size_t FileStream::Read(void* dst, size_t n) {
  auto* out = static_cast<uint8_t*>(dst);
  size_t done = 0;
  // One pread may deliver less than asked, so the loop continues until n bytes or the size taken
  // at opening is reached. With size 100 and position 90, a request for 32 returns 10.
  while (done < n && position_ < size_) {
    const int64_t left = size_ - position_;
    size_t want = n - done;
    if (static_cast<uint64_t>(want) > static_cast<uint64_t>(left)) want = static_cast<size_t>(left);
    // pread leaves the descriptor's own offset alone, so position_ is the sole read position and
    // Seek needs no system call.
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

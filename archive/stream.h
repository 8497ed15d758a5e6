// Byte streams: what the archive reader, the bitmap loader and the wave loader read from.
// A stream has a size and a read position; reading past the end simply returns fewer bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace pelmora {

// A file that could not be opened for reading. The message names the file and the reason.
class EFOpenError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Stream {
 public:
  virtual ~Stream() = default;

  // Copies up to n bytes from the read position to dst and moves the position past them.
  // Returns the number of bytes copied: fewer than n only at the end of the stream.
  virtual size_t Read(void* dst, size_t n) = 0;
  // Moves the read position to absolutePos (0..Size()). Refuses anything else and then
  // leaves the position as it was.
  virtual bool Seek(int64_t absolutePos) = 0;
  virtual int64_t Position() const = 0;
  virtual int64_t Size() const = 0;

  int64_t Remaining() const { return Position() < Size() ? Size() - Position() : 0; }
};

// A stream over bytes it owns. Bytes() may be resized by the owner; a position left past
// the new end reads nothing.
class MemoryStream : public Stream {
 public:
  MemoryStream() = default;
  explicit MemoryStream(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}

  size_t Read(void* dst, size_t n) override;
  bool Seek(int64_t absolutePos) override;
  int64_t Position() const override { return position_; }
  int64_t Size() const override { return static_cast<int64_t>(bytes_.size()); }

  uint8_t* Data() { return bytes_.data(); }
  const uint8_t* Data() const { return bytes_.data(); }
  std::vector<uint8_t>& Bytes() { return bytes_; }
  const std::vector<uint8_t>& Bytes() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
  int64_t position_ = 0;
};

// A regular file opened read-only; closed when the stream goes. Its size is taken when it
// is opened. A folder, FIFO or device under the name is refused without blocking on it.
class FileStream : public Stream {
 public:
  // Null when the file does not exist, is not a regular file or may not be read; *why (when
  // given) then says which in a few words, and errno is the system's error (EISDIR for a
  // folder, EINVAL for anything else that is not a regular file).
  static std::unique_ptr<FileStream> Open(const std::string& path, std::string* why = nullptr);
  // As Open, but throws EFOpenError naming the file instead of returning null.
  static std::unique_ptr<FileStream> OpenOrThrow(const std::string& path);

  ~FileStream() override;
  FileStream(const FileStream&) = delete;
  FileStream& operator=(const FileStream&) = delete;

  size_t Read(void* dst, size_t n) override;
  bool Seek(int64_t absolutePos) override;
  int64_t Position() const override { return position_; }
  int64_t Size() const override { return size_; }

 private:
  FileStream(int fd, int64_t size) : fd_(fd), size_(size) {}

  int fd_;
  int64_t size_;
  int64_t position_ = 0;
};

}  // namespace pelmora

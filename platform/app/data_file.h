// Opening the files the game reads its data from: the asset archive, themes, walls, music,
// settings, records and replays. Only a regular file is data, judged after following links
// (the installed game's folders are links to the shipped files): a folder, a FIFO, a device
// or a socket under a data name is refused with a reason, without ever blocking on it, and a
// device is not even opened. Reads are bounded by what the reader can use, never by what the
// file's size or its contents claim.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/app/unique_fd.h"

namespace pelmora::platform {

enum class DataFileStatus {
  Ok,        // a regular file, opened (and, for ReadDataFile, read)
  Missing,   // nothing under the name: no such file, a link that leads nowhere, a missing folder
  NotAFile,  // a folder, a FIFO, a device or a socket
  TooLarge,  // longer than the reader takes (ReadDataFile with DataFileLonger::Refuse)
  Failed,    // the system refused: permissions, an input/output error, no memory
};

struct DataFile {
  DataFileStatus status = DataFileStatus::Failed;
  UniqueFd fd;        // OpenDataFile: open read-only (and blocking) while status is Ok
  int64_t size = 0;   // the file's size when it was opened
  uint32_t mode = 0;  // its st_mode
  int error = 0;      // the system's error number, for Missing and Failed
  // For every status but Ok, a few words that can follow "cannot read X: ": the system's text
  // ("No such file or directory"), "a FIFO, not a regular file", "larger than 1048576 bytes".
  std::string why;
  std::vector<uint8_t> bytes;  // ReadDataFile: what was read

  bool Ok() const { return status == DataFileStatus::Ok; }
};

// Opens path read-only if it is a regular file.
DataFile OpenDataFile(const std::string& path);

// What ReadDataFile does with a file longer than maxBytes.
enum class DataFileLonger {
  Refuse,          // TooLarge, nothing read
  TakeFirstBytes,  // its first maxBytes bytes (as a fixed-size record is read)
};

// Reads a whole regular file of at most maxBytes bytes. Memory is bounded by maxBytes whatever
// the file's size says (a sparse file can claim gigabytes in a few kilobytes of disk); a
// failed allocation is a Failed status, never an exception.
DataFile ReadDataFile(const std::string& path, size_t maxBytes,
                      DataFileLonger longer = DataFileLonger::Refuse);

// What stands under the name instead of a regular file ("a folder, not a regular file"), or ""
// when it is a regular file or nothing is there. For readers that look before they read.
std::string NotAFileReason(const std::string& path);

}  // namespace pelmora::platform

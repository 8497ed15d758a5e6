// Feeds arbitrary bytes to the archive reader, as a damaged Pelmora.vxa or theme file would
// reach it, and to the byte-pair expander directly. The reader may only ever answer with
// EVXAError; any other exception, crash or sanitizer report is a finding.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "archive/vxarc.h"

namespace {

using namespace pelmora;

void TryEntry(const uint8_t* data, size_t size, const std::string& id) {
  MemoryStream stream(std::vector<uint8_t>(data, data + size));
  try {
    std::unique_ptr<MemoryStream> entry = ReadEntryFromStream(stream, id);
    if (entry->Position() != 0) __builtin_trap();
  } catch (const EVXAError&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The IDs the game asks for, one that no archive has, and the IDs this input's own
  // directory names, so that the data of real entries gets read and expanded.
  TryEntry(data, size, "pelmoranf.bmp");
  TryEntry(data, size, "PelmoraStg.pss");
  TryEntry(data, size, "");
  {
    MemoryStream stream(std::vector<uint8_t>(data, data + size));
    try {
      const ArchiveDirectory directory = ReadArchiveDirectory(stream);
      for (size_t i = 0; i < directory.Entries.size() && i < 4; ++i) {
        TryEntry(data, size, directory.Entries[i].Id);
      }
    } catch (const EVXAError&) {
    }
  }

  // The bytes as packed data: the first two give the unpacked size.
  if (size >= 2) {
    const int32_t unpackedSize = data[0] | data[1] << 8;
    MemoryStream packed(std::vector<uint8_t>(data + 2, data + size));
    try {
      std::unique_ptr<MemoryStream> result = BpeExpand(packed, unpackedSize);
      if (result->Size() != unpackedSize) __builtin_trap();
    } catch (const EVXAError&) {
    }
  }
  return 0;
}

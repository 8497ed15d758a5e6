// Feeds arbitrary bytes to the records code, as a damaged or edited record/<theme>.urd would
// reach it: decoding, the check value, entering a result and encoding back, and LoadRecords on
// a temporary folder holding the input as the file. A decode/encode round trip that loses a
// byte, a crash or a sanitizer report is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "flow/records.h"
#include "tests/fuzz/fuzz_folder.h"

namespace {

using namespace pelmora;

int32_t Word(const uint8_t* data, size_t size, size_t at) {
  uint32_t v = 0;
  for (size_t i = 0; i < 4; ++i)
    v |= static_cast<uint32_t>(at + i < size ? data[at + i] : 0) << 8 * i;
  return static_cast<int32_t>(v);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const pelmora::fuzzing::FuzzFolder temporary("records");
  const std::string& folder = temporary.path;

  RecordsBytes bytes{};
  std::memcpy(bytes.data(), data, size < bytes.size() ? size : bytes.size());
  RecordsImage image = DecodeRecords(bytes);
  if (EncodeRecords(image) != bytes) __builtin_trap();
  (void)ComputeCheckValue(image);
  for (const NormalRecord& entry : image.NormalTable) (void)RecordNameText(entry.Name);
  for (const StageRecord& entry : image.StageScoreTable) (void)RecordNameText(entry.Name);

  // A result made from the bytes after the image, entered under a name from them too.
  GameResult result;
  result.Score = Word(data, size, kRecordsFileSize);
  result.StagesCleared = static_cast<uint8_t>(Word(data, size, kRecordsFileSize + 4));
  result.BlocksBroken = Word(data, size, kRecordsFileSize + 8);
  result.TimeMs = Word(data, size, kRecordsFileSize + 12);
  std::string name;
  for (size_t i = kRecordsFileSize + 16; i < size && name.size() < 12; ++i) {
    name.push_back(static_cast<char>(data[i]));
  }
  const int32_t at = InsertNormalRecord(image, name, result);
  if (at < -1 || at >= kNormalRecords) __builtin_trap();
  image.CheckValue = ComputeCheckValue(image);
  const RecordsBytes encoded = EncodeRecords(image);
  if (EncodeRecords(DecodeRecords(encoded)) != encoded) __builtin_trap();

  // The input as the theme's records file.
  const std::string path = RecordsPath(folder, "x");
  std::filesystem::create_directories(folder + "record");
  {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) __builtin_trap();
    if (size > 0 && std::fwrite(data, 1, size, f) != size) __builtin_trap();
    std::fclose(f);
  }
  RecordsImage loaded = InitialRecordsImage();
  const bool good = LoadRecords(folder, "x", loaded);
  if (good && ComputeCheckValue(loaded) != loaded.CheckValue) __builtin_trap();
  // A bad file is never written over.
  if (std::filesystem::file_size(path) != size) __builtin_trap();
  return 0;
}

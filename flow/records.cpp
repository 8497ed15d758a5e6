/*
 * Turns the records file's bytes into a RecordsImage and back, keeps the tables in order, and
 * reads and replaces the file on disk. Loading decodes the bytes, recomputes the check value and
 * accepts the tables when it matches the stored one; otherwise the defaults take their place. The
 * functions that enter or reset records change the image alone and leave its CheckValue stale, so
 * SaveRecords recomputes it before encoding. A failed save is thrown as ERecordsError, which
 * LoadRecords turns into a warning.
 */
#include "flow/records.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "archive/little_endian.h"
#include "platform/app/atomic_file.h"
#include "platform/app/data_file.h"
#include "platform/app/warning.h"
#include "platform/app/write_gate.h"

namespace pelmora {
namespace {

// The three tables must follow one another without a gap up to the end of the file: 28 + 10 * 28 =
// 308, 308 + 16 * 24 = 692 and 692 + 16 * 24 = 1076. A changed count or entry size stops the build
// here instead of shifting the tables.
static_assert(kNormalTableOffset + kNormalRecords * kNormalRecordSize == kStageScoreTableOffset);
static_assert(kStageScoreTableOffset + kStageRecords * kStageRecordSize == kStageTimeTableOffset);
static_assert(kStageTimeTableOffset + kStageRecords * kStageRecordSize == kRecordsFileSize);
static_assert(sizeof kRecordsMagic <= kMagicSize);
static_assert(sizeof kDefaultRecordName == kMaxRecordNameLength + 1);

// Offsets inside an entry; both kinds start with the name and the score.
constexpr size_t kNameOffset = 0;
constexpr size_t kScoreOffset = 12;
// From here the two kinds of entry differ: offset 16 is StagesCleared in a normal entry but MaxHit
// in a stage entry, and offset 20 is BlocksBroken in the one and the time in the other.
constexpr size_t kStagesClearedOffset = 16;
constexpr size_t kBlocksBrokenOffset = 20;
constexpr size_t kNormalTimeOffset = 24;
constexpr size_t kMaxHitOffset = 16;
constexpr size_t kStageTimeOffset = 20;

// The bound for indexing either stage table, needed because std::array's operator[] does not
// promise a check.
bool IsStage(int32_t stage) {
  return stage >= 0 && stage < kStageRecords;
}

// The 32-bit pattern as a signed number, without relying on how a conversion wraps.
int32_t ToInt32(uint32_t pattern) {
  if (pattern <= static_cast<uint32_t>(INT32_MAX)) return static_cast<int32_t>(pattern);
  // The upper half goes through its complement, which fits an int32_t: 0xFFFFFFFF gives -0 - 1 =
  // -1, and 0x80000000 gives -2147483647 - 1, the smallest value, with no overflow on the way.
  return -static_cast<int32_t>(~pattern) - 1;
}

// Copies all 12 bytes, including those after a NUL, so that encoding a decoded file gives the same
// bytes back.
void GetName(const uint8_t* p, RecordName& name) {
  std::memcpy(name.data(), p, kRecordNameSize);
}

void PutName(uint8_t* p, const RecordName& name) {
  std::memcpy(p, name.data(), kRecordNameSize);
}

void PutInt32(uint8_t* p, int32_t v) {
  PutLe32(p, static_cast<uint32_t>(v));
}

void DecodeStageTable(const uint8_t* p, std::array<StageRecord, kStageRecords>& table) {
  for (StageRecord& entry : table) {
    GetName(p + kNameOffset, entry.Name);
    entry.Score = LeInt32(p + kScoreOffset);
    entry.MaxHit = LeInt32(p + kMaxHitOffset);
    entry.TimeMs = LeInt32(p + kStageTimeOffset);
    p += kStageRecordSize;
  }
}

void EncodeStageTable(const std::array<StageRecord, kStageRecords>& table, uint8_t* p) {
  for (const StageRecord& entry : table) {
    PutName(p + kNameOffset, entry.Name);
    PutInt32(p + kScoreOffset, entry.Score);
    PutInt32(p + kMaxHitOffset, entry.MaxHit);
    PutInt32(p + kStageTimeOffset, entry.TimeMs);
    p += kStageRecordSize;
  }
}

StageRecord DefaultStageRecord() {
  StageRecord entry;
  SetRecordName(entry.Name, kDefaultRecordName);
  entry.Score = 0;
  entry.MaxHit = 0;
  entry.TimeMs = kMaxRecordTimeMs;
  return entry;
}

[[noreturn]] void Refuse(const std::string& path, const std::string& why) {
  throw ERecordsError("cannot write the records file \"" + path + "\": " + why);
}

}  // namespace

RecordsImage DecodeRecords(const RecordsBytes& bytes) {
  const uint8_t* p = bytes.data();
  RecordsImage image;
  std::memcpy(image.Magic.data(), p + kMagicOffset, kMagicSize);
  image.FormatValue = LeInt32(p + kFormatValueOffset);
  image.CheckValue = LeInt32(p + kCheckValueOffset);
  const uint8_t* entry = p + kNormalTableOffset;
  for (NormalRecord& record : image.NormalTable) {
    GetName(entry + kNameOffset, record.Name);
    record.Score = LeInt32(entry + kScoreOffset);
    record.StagesCleared = LeInt32(entry + kStagesClearedOffset);
    record.BlocksBroken = LeInt32(entry + kBlocksBrokenOffset);
    record.TimeMs = LeInt32(entry + kNormalTimeOffset);
    entry += kNormalRecordSize;
  }
  DecodeStageTable(p + kStageScoreTableOffset, image.StageScoreTable);
  DecodeStageTable(p + kStageTimeTableOffset, image.StageTimeTable);
  return image;
}

RecordsBytes EncodeRecords(const RecordsImage& image) {
  RecordsBytes bytes{};
  uint8_t* p = bytes.data();
  std::memcpy(p + kMagicOffset, image.Magic.data(), kMagicSize);
  PutInt32(p + kFormatValueOffset, image.FormatValue);
  PutInt32(p + kCheckValueOffset, image.CheckValue);
  uint8_t* entry = p + kNormalTableOffset;
  for (const NormalRecord& record : image.NormalTable) {
    PutName(entry + kNameOffset, record.Name);
    PutInt32(entry + kScoreOffset, record.Score);
    PutInt32(entry + kStagesClearedOffset, record.StagesCleared);
    PutInt32(entry + kBlocksBrokenOffset, record.BlocksBroken);
    PutInt32(entry + kNormalTimeOffset, record.TimeMs);
    entry += kNormalRecordSize;
  }
  EncodeStageTable(image.StageScoreTable, p + kStageScoreTableOffset);
  EncodeStageTable(image.StageTimeTable, p + kStageTimeTableOffset);
  return bytes;
}

std::string RecordNameText(const RecordName& field) {
  size_t length = 0;
  while (length < field.size() && field[length] != '\0') ++length;
  return std::string(field.data(), length);
}

std::string ShownRecordName(const RecordName& field) {
  // The search ends after 9 bytes, so a field without a NUL there is cut. SetRecordName stores at
  // most 8, so a ninth character can come from a loaded file but not from a name set here.
  const auto end = std::find(field.begin(), field.begin() + 9, '\0');
  return std::string(field.begin(), end);
}

void SetRecordName(RecordName& field, const std::string& name) {
  // Cleared first, so that nothing of a longer old name stays behind a shorter one. "ABCDEFGHIJ"
  // is stored as "ABCDEFGH" and four NULs.
  field.fill('\0');
  std::copy_n(name.begin(), std::min(name.size(), kMaxRecordNameLength), field.begin());
}

RecordsImage InitialRecordsImage() {
  RecordsImage image;
  std::copy_n(kRecordsMagic, sizeof kRecordsMagic, image.Magic.begin());
  image.FormatValue = kRecordsFormatValue;
  for (int32_t stage = 0; stage < kStageRecords; ++stage) ResetStageRecords(image, stage);
  ResetNormalRecords(image);
  // Comes last because it covers the tables filled above.
  image.CheckValue = ComputeCheckValue(image);
  return image;
}

// For the default tables, each time leaves 59999999 % 65521 = 48284. The 42 entries add 42 * 48284
// = 2027928, the normal scores 1000 and the block counts 1 to 10 another 55, which makes 2028983;
// divided by 13, the check value is 156075.
int32_t ComputeCheckValue(const RecordsImage& image) {
  // Unsigned, so the sum wraps round in 32 bits without overflowing.
  uint32_t sum = 0;
  // The cast keeps negative numbers usable: -1 becomes 4294967295, and adding that modulo 2^32
  // subtracts 1.
  auto add = [&sum](int32_t value) { sum += static_cast<uint32_t>(value); };
  for (const NormalRecord& entry : image.NormalTable) {
    add(entry.Score);
    add(entry.BlocksBroken);
    add(entry.TimeMs % kCheckModulus);  // C++ remainders take the sign of the dividend
  }
  for (int32_t stage = 0; stage < kStageRecords; ++stage) {
    for (const StageRecord* entry : {&image.StageScoreTable[stage], &image.StageTimeTable[stage]}) {
      add(entry->Score);
      add(entry->MaxHit);
      add(entry->TimeMs % kCheckModulus);
    }
  }
  // The sum becomes signed before the division. A sum with its top bit set is thus divided as a
  // negative number; dividing the unsigned sum would give another check value.
  return ToInt32(sum) / kCheckDivisor;  // truncated towards zero
}

void ResetNormalRecords(RecordsImage& image) {
  for (int32_t i = 0; i < kNormalRecords; ++i) {
    NormalRecord& entry = image.NormalTable[i];
    SetRecordName(entry.Name, kDefaultRecordName);
    entry.Score = 100;
    entry.StagesCleared = 0;
    // Scores and times are equal here, so the rising block counts alone put the default table in
    // the order RanksBefore defines.
    entry.BlocksBroken = i + 1;
    entry.TimeMs = kMaxRecordTimeMs;
  }
}

void ResetStageRecords(RecordsImage& image, int32_t stage) {
  if (!IsStage(stage)) return;
  image.StageScoreTable[stage] = DefaultStageRecord();
  image.StageTimeTable[stage] = DefaultStageRecord();
}

bool RanksBefore(const GameResult& result, const NormalRecord& entry) {
  if (result.Score != entry.Score) return result.Score > entry.Score;
  if (result.TimeMs != entry.TimeMs) return result.TimeMs < entry.TimeMs;
  // Strict, so that a full tie gives false; InsertNormalRecord relies on this to place a new
  // result after its equals.
  return result.BlocksBroken < entry.BlocksBroken;
}

int32_t InsertNormalRecord(RecordsImage& image, const std::string& name, const GameResult& result) {
  auto& table = image.NormalTable;
  // Also bounds the search below: once the result ranks before the last entry, the loop must stop
  // inside the table.
  if (!RanksBefore(result, table[kNormalRecords - 1])) return -1;
  int32_t h = 0;
  while (!RanksBefore(result, table[h])) ++h;  // stops at the last entry at the latest
  // Runs from the bottom up so that no entry is overwritten before it has moved. In a default
  // table, a result with score 100, the longest time and 3 blocks ties with entry 2 and gets h =
  // 3; entries 3 to 8 move to 4 to 9.
  for (int32_t i = kNormalRecords - 1; i > h; --i) table[i] = table[i - 1];
  NormalRecord& entry = table[h];
  SetRecordName(entry.Name, name);
  entry.Score = result.Score;
  entry.StagesCleared = result.StagesCleared;
  entry.BlocksBroken = result.BlocksBroken;
  entry.TimeMs = result.TimeMs;
  return h;
}

// Overwrites the entry without comparing it with the new result, so the caller must have decided
// that the result belongs there.
void StoreStageRecord(RecordsImage& image, StageTable table, int32_t stage, const std::string& name,
                      int32_t score, int32_t maxHit, int32_t elapsedMs) {
  if (!IsStage(stage)) return;
  StageRecord& entry =
      table == StageTable::Score ? image.StageScoreTable[stage] : image.StageTimeTable[stage];
  SetRecordName(entry.Name, name);
  entry.Score = score;
  entry.MaxHit = maxHit;
  entry.TimeMs = elapsedMs;
}

std::string RecordsPath(const std::string& appDir, const std::string& fileName) {
  return appDir + "record/" + fileName + ".urd";
}

bool LoadRecords(const std::string& appDir, const std::string& fileName, RecordsImage& image) {
  RecordsBytes bytes{};
  const std::string path = RecordsPath(appDir, fileName);
  std::error_code error;
  // Asked before anything is written, and of the name itself rather than a link's target: a link
  // that leads nowhere counts as present, so no default file is put in its place.
  const bool missing = !std::filesystem::exists(std::filesystem::symlink_status(path, error));
  // Its first 1076 bytes, read from a regular file only: a FIFO or a device under the name
  // is said once and never waited on.
  const platform::DataFile file =
      platform::ReadDataFile(path, bytes.size(), platform::DataFileLonger::TakeFirstBytes);
  if (file.status == platform::DataFileStatus::NotAFile) {
    platform::Warn("records file \"" + path + "\": " + file.why + "; the defaults are used");
  }
  bool good = false;
  // A shorter file fails here, before decoding, so its bytes do not reach the image.
  if (file.Ok() && file.bytes.size() == bytes.size()) {
    std::memcpy(bytes.data(), file.bytes.data(), bytes.size());
    // Decoded into an image of its own, so that numbers failing the check do not get into the
    // caller's tables.
    RecordsImage read = DecodeRecords(bytes);
    // Whatever the check says, the header is now the file's.
    image.Magic = read.Magic;
    image.FormatValue = read.FormatValue;
    if (ComputeCheckValue(read) == read.CheckValue) {
      image = read;
      good = true;
    }
  }
  if (!good) {
    // A bad file gets the defaults in memory only: it stays as it is until a record is set.
    for (int32_t stage = 0; stage < kStageRecords; ++stage) ResetStageRecords(image, stage);
    ResetNormalRecords(image);
    image.CheckValue = ComputeCheckValue(image);
    // A theme without a records file gets one with the defaults at once; nothing can be lost
    // by that. When it cannot be written the game goes on with the defaults in memory.
    if (missing) {
      try {
        // The defaults are already in memory, so a refusal, such as while a replay is being
        // watched, costs only the file.
        SaveRecords(appDir, fileName, image);
      } catch (const std::exception& e) {
        platform::Warn(e.what());
      }
    }
  }
  return good;
}

void SaveRecords(const std::string& appDir, const std::string& fileName, RecordsImage& image) {
  // Set before anything can throw, so the image keeps its new check value even when the save is
  // refused.
  image.CheckValue = ComputeCheckValue(image);
  const std::string path = RecordsPath(appDir, fileName);
  const std::string folder = appDir + "record";
  // Comes before the folder is touched, so a refused save does not create record/ either.
  if (!platform::WritesOpen()) Refuse(path, "a replay is being watched");
  std::error_code error;
  if (!std::filesystem::is_directory(folder, error)) {
    // Something other than a folder under the name gets its own message and is left alone.
    if (std::filesystem::exists(folder, error)) Refuse(path, "\"" + folder + "\" is not a folder");
    std::filesystem::create_directory(folder, error);
    if (error) Refuse(path, "cannot make the folder \"" + folder + "\": " + error.message());
  }
  const RecordsBytes bytes = EncodeRecords(image);
  try {
    platform::WriteFileAtomically(path, bytes.data(), bytes.size());
  } catch (const platform::EFileWriteError& failure) {
    // Rethrown as ERecordsError, so callers have one type to catch for a failed save.
    Refuse(path, failure.Reason());
  }
}

}  // namespace pelmora

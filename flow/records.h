// The records of a theme: its ten best normal games and, for each of its 16 stages, the best
// stage-select result by score and the best by time. They live in record/<theme>.urd, 1076
// bytes with a check value over the numbers, and in memory as one RecordsImage for the theme
// chosen last.
//
// The records are the one thing the game must never lose. Reading a theme's records never
// writes: a missing, short, unreadable or tampered file gives the defaults in memory and is
// left on disk as it is, so a file a player might still recover survives merely looking at a
// theme. The file is written only by SaveRecords, when a record is actually set, and always
// through a temporary file that is flushed and renamed over the old one, so a crash or a
// failed write leaves the previous file whole.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "flow/game_flow.h"

namespace pelmora {

// The file's layout. Integers are 32-bit signed little-endian.
constexpr size_t kRecordsFileSize = 1076;
constexpr size_t kMagicOffset = 0;
constexpr size_t kMagicSize = 20;
constexpr size_t kFormatValueOffset = 20;
constexpr size_t kCheckValueOffset = 24;
constexpr size_t kNormalTableOffset = 28;
constexpr size_t kNormalRecordSize = 28;
constexpr size_t kStageScoreTableOffset = 308;
constexpr size_t kStageTimeTableOffset = 692;
constexpr size_t kStageRecordSize = 24;
constexpr size_t kRecordNameSize = 12;

constexpr int32_t kNormalRecords = 10;
constexpr int32_t kStageRecords = 16;
// A name is stored as at most this many characters and a NUL.
constexpr size_t kMaxRecordNameLength = 8;

constexpr char kRecordsMagic[] = "MGS4";
constexpr int32_t kRecordsFormatValue = 112;
// The largest time the time display shows: 999 minutes, 59 seconds and 999 milliseconds.
constexpr int32_t kMaxRecordTimeMs = 59999999;
constexpr char kDefaultRecordName[] = "AAAAAAAA";

// The check value sums the numbers with the times taken modulo kCheckModulus (the largest
// prime below 2^16), and divides the sum by kCheckDivisor. Changing either would make every
// records file written before read as tampered.
constexpr int32_t kCheckModulus = 65521;
constexpr int32_t kCheckDivisor = 13;

// The bytes of a name field: the name is the text up to the first NUL. The bytes after it
// are not part of the name but are kept, so a file reads back byte for byte.
using RecordName = std::array<char, kRecordNameSize>;

struct NormalRecord {
  RecordName Name{};
  int32_t Score = 0;
  int32_t StagesCleared = 0;  // 0 to 15; 16 when the whole theme was cleared
  int32_t BlocksBroken = 0;
  int32_t TimeMs = 0;
};

struct StageRecord {
  RecordName Name{};
  int32_t Score = 0;
  int32_t MaxHit = 0;  // the longest hit chain of the stage
  int32_t TimeMs = 0;
};

// The records file in memory, field by field. Every byte of the file has its place here, so
// DecodeRecords and EncodeRecords turn one into the other without losing anything. A value
// made with {} is all zeros; InitialRecordsImage() is what the game starts with.
struct RecordsImage {
  std::array<char, kMagicSize> Magic{};  // "MGS4" and NULs; never checked when reading
  int32_t FormatValue = 0;               // 112; never checked when reading
  int32_t CheckValue = 0;
  std::array<NormalRecord, kNormalRecords> NormalTable{};    // best first
  std::array<StageRecord, kStageRecords> StageScoreTable{};  // entry s: stage s's best score
  std::array<StageRecord, kStageRecords> StageTimeTable{};   // entry s: stage s's best time
};

using RecordsBytes = std::array<uint8_t, kRecordsFileSize>;

RecordsImage DecodeRecords(const RecordsBytes& bytes);
RecordsBytes EncodeRecords(const RecordsImage& image);

// The name a field holds: its bytes up to the first NUL (all 12 when there is none).
std::string RecordNameText(const RecordName& field);
// The name as the records screens show it: at most its first 9 bytes, up to a NUL.
std::string ShownRecordName(const RecordName& field);
// Writes the first 8 characters of `name` (fewer when it is shorter) and NULs after them.
void SetRecordName(RecordName& field, const std::string& name);

// The image at start-up: the "MGS4" magic, format value 112, every table at its defaults and
// the matching check value.
RecordsImage InitialRecordsImage();

// The check value over the three tables: the sum of each entry's Score, its BlocksBroken (a
// normal entry) or MaxHit (a stage entry), and its TimeMs modulo kCheckModulus, wrapping
// round in 32 bits, divided by kCheckDivisor. Remainders take the sign of the dividend and
// the quotient is truncated towards zero. Names, StagesCleared, Magic and FormatValue are not
// part of it.
int32_t ComputeCheckValue(const RecordsImage& image);

// The defaults: every normal entry i is "AAAAAAAA" with score 100, no stage cleared,
// i + 1 blocks broken and the longest time.
void ResetNormalRecords(RecordsImage& image);
// Entry `stage` of both stage tables: "AAAAAAAA", score 0, max hit 0, the longest time. A
// stage outside 0..15 changes nothing.
void ResetStageRecords(RecordsImage& image, int32_t stage);

// Whether a normal game's result ranks before an entry of the normal table: a higher score;
// at an equal score a shorter time; at equal scores and times fewer blocks broken. A result
// equal to the entry in all three does not rank before it.
bool RanksBefore(const GameResult& result, const NormalRecord& entry);

// Enters a normal game's result under `name` in the normal table by that order, after any
// equal entries; the last entry drops out. Returns the entry it took, or -1 when the result
// does not rank before the tenth entry (the table is then unchanged).
int32_t InsertNormalRecord(RecordsImage& image, const std::string& name, const GameResult& result);

enum class StageTable { Score, Time };

// Replaces entry `stage` of StageScoreTable or StageTimeTable with the stage just played. A
// stage outside 0..15 changes nothing.
void StoreStageRecord(RecordsImage& image, StageTable table, int32_t stage, const std::string& name,
                      int32_t score, int32_t maxHit, int32_t elapsedMs);

// A records file that could not be written. The message names the file and says why.
class ERecordsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The records file of a theme: appDir + "record/" + fileName + ".urd" (appDir ends with a
// slash).
std::string RecordsPath(const std::string& appDir, const std::string& fileName);

// Reads the theme's records file into `image` and returns true when it was good: at least
// 1076 bytes (a longer file is read for its first 1076) whose check value matches. Otherwise
// (missing, shorter, unreadable, a folder, FIFO or device under the name, which gets one line
// on stderr, or a check value that does not match) both stage tables and the normal table get
// their defaults and false is returned; Magic and FormatValue keep what
// the image held, or the file's bytes when the whole image was read. A bad file is never
// written over; a missing one is made at once with the defaults (and record/ with it), and
// when that fails one line goes to stderr and the defaults stay in memory.
bool LoadRecords(const std::string& appDir, const std::string& fileName, RecordsImage& image);

// Sets the image's CheckValue and replaces the theme's records file with it, making record/
// when it is missing. Throws ERecordsError when the file cannot be written; the file on disk
// is then as it was, and the image keeps its new contents.
void SaveRecords(const std::string& appDir, const std::string& fileName, RecordsImage& image);

}  // namespace pelmora

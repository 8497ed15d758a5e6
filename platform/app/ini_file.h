// A sectioned key=value settings file ("[Section]" lines, then "Key=Value" lines), read and
// updated the way the settings of a desktop program usually are: a missing file or key reads
// as the caller's default, and writes change the file in place, leaving every other line
// (unknown keys and sections, comments, blank lines) as it was.
//
// The whole file is kept in memory. Write...() calls change only that copy; UpdateFile()
// replaces the file on disk in one go, so a batch of writes costs one replacement. The
// replacement goes through a temporary file beside the original that is flushed to disk and
// then renamed over it: a crash or a full disk leaves either the old file or the new one,
// never a torn or empty one. A file reached through a symbolic link is replaced at the link's
// target, so the link stays a link.
//
// A UTF-8 byte-order mark at the start of the file (as some editors save) is not part of the
// first line: it is skipped when reading and written back in front of the text, so a file that
// had one keeps it.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace pelmora::platform {

// A settings file that cannot be written (or a write that would damage its layout). The
// message names the file.
class EIniFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class IniFile {
 public:
  // Longest string ReadString returns; longer values are cut.
  static constexpr size_t kMaxStringLength = 2047;
  // Larger files are not settings files; they are neither read nor replaced.
  static constexpr size_t kMaxFileSize = 1 << 20;

  // Loads the file now. A missing file is an empty one. A file that exists but cannot be read
  // (or is far too large, or is a folder, FIFO or device, which is never waited on) also reads
  // as empty; LoadError() then says why, and UpdateFile()
  // refuses to replace what it could not read.
  explicit IniFile(std::string fileName);

  const std::string& FileName() const { return fileName_; }
  const std::string& LoadError() const { return loadError_; }
  // True when the file (the target, for a link) exists and its owner may not write it: the
  // player marked it read-only. Decided by the permission bits alone, not by whether this
  // process could write anyway (root can). UpdateFile() leaves such a file alone.
  bool ReadOnly() const { return readOnly_; }

  // Sections and keys compare without regard to (ASCII) case. Values are trimmed of the
  // blanks around them.
  bool SectionExists(const std::string& section) const;
  bool ValueExists(const std::string& section, const std::string& key) const;

  // Decimal, with an optional sign; a value starting with 0x or 0X is hexadecimal (up to 8
  // digits, taken as the 32-bit pattern). Anything else, or a decimal beyond 32 bits, gives
  // the default.
  int32_t ReadInteger(const std::string& section, const std::string& key, int32_t def) const;
  // An integer; any value other than 0 is true. Not an integer: the default.
  bool ReadBool(const std::string& section, const std::string& key, bool def) const;
  std::string ReadString(const std::string& section, const std::string& key,
                         const std::string& def) const;

  // The key's line is rewritten in place; a new key goes after the last key of its section, a
  // new section at the end of the file. Throws EIniFileError (and changes nothing) for a
  // section, key or value that could not be read back as written: line breaks anywhere, "]"
  // in a section name, "=" in a key, an empty key.
  void WriteInteger(const std::string& section, const std::string& key, int32_t value);
  void WriteBool(const std::string& section, const std::string& key, bool value);  // 0 or 1
  void WriteString(const std::string& section, const std::string& key, const std::string& value);

  // True when Write... calls have not been written to disk yet.
  bool Modified() const { return modified_; }
  // Writes the file if anything changed. Throws EIniFileError naming the file when it cannot be
  // written or is read-only (see ReadOnly()); the file on disk is then untouched, and the
  // changes stay pending in memory so a later UpdateFile() can try again.
  void UpdateFile();

  // The text UpdateFile() would write.
  std::string Text() const;

 private:
  // Index of the first header line of the section, or -1. A section that appears twice is
  // only looked up (and written) in its first appearance, as settings files are usually read.
  int FindSection(const std::string& section) const;
  // Index of the key's line in the section whose header is at sectionLine, or -1.
  int FindKey(int sectionLine, const std::string& key) const;
  std::optional<std::string> FindValue(const std::string& section, const std::string& key) const;
  void Load();

  std::string fileName_;
  std::string loadError_;
  // The file's lines as they were read, without their line feeds (the CR of a CRLF line stays
  // in the text, so untouched lines are written back byte for byte).
  std::vector<std::string> lines_;
  bool readOnly_ = false;
  bool bom_ = false;   // the file starts with a UTF-8 byte-order mark, kept on writing
  bool crlf_ = false;  // lines we add end in CRLF when the file's first line does
  bool modified_ = false;
};

}  // namespace pelmora::platform

/*
 * Keeps a settings file as a list of raw lines and parses them anew at each lookup, so there is no
 * second structure to keep in step with the text. Load fills the list once; reads go through
 * FindSection and FindKey to a line index, and writes replace or insert lines at such an index and
 * set modified_. UpdateFile joins the lines again and hands the text to the atomic writer. A load
 * error or a read-only mark found by Load stays for the object's lifetime and blocks that last
 * step, while reads and writes in memory go on working.
 */
#include "platform/app/ini_file.h"

#include <sys/stat.h>

#include <cstring>
#include <utility>

#include "platform/app/atomic_file.h"
#include "platform/app/data_file.h"

namespace pelmora::platform {
namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// A trailing CR goes along with the blanks, since lines of a CRLF file still carry it; otherwise
// "Key=1\r" would not read as a number.
std::string Trim(const std::string& s) {
  size_t begin = 0;
  size_t end = s.size();
  while (begin < end && IsBlank(s[begin])) ++begin;
  while (end > begin && (IsBlank(s[end - 1]) || s[end - 1] == '\r')) --end;
  return s.substr(begin, end - begin);
}

// Works on ASCII alone and ignores the locale, so bytes of UTF-8 names compare exactly.
char LowerAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

enum class LineKind { kOther, kSection, kKey };

struct ParsedLine {
  LineKind kind = LineKind::kOther;
  std::string name;   // section name or key
  std::string value;  // for keys
};

// Classifies one raw line. Text after the closing bracket of a header is ignored, and a line that
// opens a bracket without closing it is kOther even if it holds an "=". The first "=" splits a key
// line, so "a=b=c" gives the key "a" and the value "b=c". Comment marks count at the start of a
// line, so a ";" further along belongs to the value.
ParsedLine Parse(const std::string& raw) {
  ParsedLine out;
  std::string text = Trim(raw);
  if (text.empty() || text[0] == ';' || text[0] == '#') return out;
  if (text[0] == '[') {
    size_t close = text.find(']');
    if (close != std::string::npos) {
      out.kind = LineKind::kSection;
      out.name = Trim(text.substr(1, close - 1));
    }
    return out;
  }
  size_t eq = text.find('=');
  if (eq == std::string::npos) return out;
  out.name = Trim(text.substr(0, eq));
  if (out.name.empty()) return out;
  out.kind = LineKind::kKey;
  out.value = Trim(text.substr(eq + 1));
  return out;
}

bool ParseHexDigit(char c, uint32_t& digit) {
  if (c >= '0' && c <= '9') {
    digit = static_cast<uint32_t>(c - '0');
  } else if (c >= 'a' && c <= 'f') {
    digit = static_cast<uint32_t>(c - 'a' + 10);
  } else if (c >= 'A' && c <= 'F') {
    digit = static_cast<uint32_t>(c - 'A' + 10);
  } else {
    return false;
  }
  return true;
}

// The whole text must be a number: "12px", a lone sign and an empty value give nullopt. A bare
// "0x" is too short for the hexadecimal branch and fails in the decimal one at the "x".
std::optional<int32_t> ParseInteger(const std::string& text) {
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    // Hexadecimal names a 32-bit pattern: 0xFFFFFFFF is -1.
    uint64_t value = 0;
    for (size_t i = 2; i < text.size(); ++i) {
      uint32_t digit = 0;
      if (!ParseHexDigit(text[i], digit)) return std::nullopt;
      value = value * 16 + digit;
      // Testing after each digit keeps the value far below the 64-bit limit, however long the text
      // is.
      if (value > 0xFFFFFFFFull) return std::nullopt;
    }
    return static_cast<int32_t>(static_cast<uint32_t>(value));
  }
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  if (i == text.size()) return std::nullopt;
  int64_t value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    value = value * 10 + (text[i] - '0');
    // The limit is one above INT32_MAX so that the digits of INT32_MIN get through. "-2147483648"
    // is accepted, while the same digits without the minus are refused by the range check after
    // the sign is applied.
    if (value > 2147483648LL) return std::nullopt;
  }
  if (negative) value = -value;
  if (value > INT32_MAX || value < INT32_MIN) return std::nullopt;
  return static_cast<int32_t>(value);
}

bool HasLineBreak(const std::string& s) {
  return s.find_first_of("\r\n") != std::string::npos;
}

constexpr char kUtf8Bom[] = "\xEF\xBB\xBF";
// sizeof counts the terminating null, so the mark's size is 4 - 1 = 3 bytes.
constexpr size_t kUtf8BomSize = sizeof kUtf8Bom - 1;

std::string Quoted(const std::string& fileName) {
  return "\"" + fileName + "\"";
}

}  // namespace

IniFile::IniFile(std::string fileName) : fileName_(std::move(fileName)) {
  Load();
}

// A missing file leaves loadError_ empty, so a later UpdateFile may create it. The other failures
// set loadError_, which is what makes UpdateFile refuse.
void IniFile::Load() {
  const DataFile file = ReadDataFile(fileName_, kMaxFileSize);
  switch (file.status) {
    case DataFileStatus::Ok:
      break;
    case DataFileStatus::Missing:
      return;
    case DataFileStatus::NotAFile:
      loadError_ = Quoted(fileName_) + " is " + file.why;
      return;
    case DataFileStatus::TooLarge:
      loadError_ = Quoted(fileName_) + " is " + file.why + ", too large for a settings file";
      return;
    case DataFileStatus::Failed:
      loadError_ = "cannot read " + Quoted(fileName_) + ": " + file.why;
      return;
  }
  readOnly_ = (file.mode & S_IWUSR) == 0;
  const std::string text(file.bytes.begin(), file.bytes.end());

  size_t start = 0;
  if (text.compare(0, kUtf8BomSize, kUtf8Bom) == 0) {
    bom_ = true;
    start = kUtf8BomSize;
  }
  // A line feed ends a line rather than starting another, so "a\nb\n" gives two lines and no empty
  // third one. Text adds the line feeds back.
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines_.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  crlf_ = !lines_.empty() && !lines_[0].empty() && lines_[0].back() == '\r';
}

int IniFile::FindSection(const std::string& section) const {
  for (size_t i = 0; i < lines_.size(); ++i) {
    ParsedLine line = Parse(lines_[i]);
    if (line.kind == LineKind::kSection && EqualsNoCase(line.name, section)) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

int IniFile::FindKey(int sectionLine, const std::string& key) const {
  // The search stops at the next header, so a key of the same name in a later section is not taken
  // for this one. sectionLine must be a real header index: -1 would wrap round to a search from
  // the top of the file, which is why callers test for it first.
  for (size_t i = static_cast<size_t>(sectionLine) + 1; i < lines_.size(); ++i) {
    ParsedLine line = Parse(lines_[i]);
    if (line.kind == LineKind::kSection) break;
    if (line.kind == LineKind::kKey && EqualsNoCase(line.name, key)) return static_cast<int>(i);
  }
  return -1;
}

std::optional<std::string> IniFile::FindValue(const std::string& section,
                                              const std::string& key) const {
  int sectionLine = FindSection(section);
  if (sectionLine < 0) return std::nullopt;
  int keyLine = FindKey(sectionLine, key);
  if (keyLine < 0) return std::nullopt;
  return Parse(lines_[static_cast<size_t>(keyLine)]).value;
}

bool IniFile::SectionExists(const std::string& section) const {
  return FindSection(section) >= 0;
}

bool IniFile::ValueExists(const std::string& section, const std::string& key) const {
  return FindValue(section, key).has_value();
}

int32_t IniFile::ReadInteger(const std::string& section, const std::string& key,
                             int32_t def) const {
  std::optional<std::string> text = FindValue(section, key);
  if (!text) return def;
  // A value that is not a number reads just like a missing key, so ReadBool returns its default
  // for "true" or "yes".
  return ParseInteger(*text).value_or(def);
}

bool IniFile::ReadBool(const std::string& section, const std::string& key, bool def) const {
  return ReadInteger(section, key, def ? 1 : 0) != 0;
}

std::string IniFile::ReadString(const std::string& section, const std::string& key,
                                const std::string& def) const {
  std::optional<std::string> text = FindValue(section, key);
  if (!text) return def;
  if (text->size() > kMaxStringLength) text->resize(kMaxStringLength);
  return *text;
}

void IniFile::WriteInteger(const std::string& section, const std::string& key, int32_t value) {
  WriteString(section, key, std::to_string(value));
}

void IniFile::WriteBool(const std::string& section, const std::string& key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

// WriteInteger and WriteBool come through here too, so the checks and line endings are the same
// for them. The file counts as modified even when the new value equals the old one.
void IniFile::WriteString(const std::string& section, const std::string& key,
                          const std::string& value) {
  // Anything that would not read back as written is refused before the lines change.
  std::string cleanSection = Trim(section);
  std::string cleanKey = Trim(key);
  // Line breaks are looked for in the untrimmed arguments, because Trim would already have dropped
  // a trailing CR. A key starting with "[", ";" or "#" would be parsed as a header or a comment,
  // and one containing "=" would be split too early.
  if (HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value) ||
      cleanSection.find(']') != std::string::npos || cleanKey.empty() ||
      cleanKey.find('=') != std::string::npos || cleanKey[0] == '[' || cleanKey[0] == ';' ||
      cleanKey[0] == '#') {
    throw EIniFileError("cannot write [" + section + "] " + key + " to " + Quoted(fileName_) +
                        ": the section, key or value cannot be stored in a settings file");
  }
  const std::string cr = crlf_ ? "\r" : "";

  int sectionLine = FindSection(cleanSection);
  if (sectionLine < 0) {
    lines_.push_back("[" + cleanSection + "]" + cr);
    lines_.push_back(cleanKey + "=" + value + cr);
    modified_ = true;
    return;
  }
  int keyLine = FindKey(sectionLine, cleanKey);
  if (keyLine >= 0) {
    // Keep the key as the file spells it, and the line's own ending.
    std::string& raw = lines_[static_cast<size_t>(keyLine)];
    // The ending is taken before raw is overwritten, and from this line rather than crlf_, since a
    // file may mix endings. Writing 5 over " volume = 3\r" gives "volume=5\r": spelling and ending
    // stay, the blanks go.
    std::string lineCr = (!raw.empty() && raw.back() == '\r') ? "\r" : "";
    raw = Parse(raw).name + "=" + value + lineCr;
    modified_ = true;
    return;
  }
  // After the section's last key, so blank lines and comments that lead into the next section
  // stay in front of it.
  size_t insertAt = static_cast<size_t>(sectionLine) + 1;
  for (size_t i = insertAt; i < lines_.size(); ++i) {
    ParsedLine line = Parse(lines_[i]);
    if (line.kind == LineKind::kSection) break;
    // With the header at 0, a key at 1, a comment at 2 and the next header at 3, insertAt ends as
    // 2, right below the key. In a section without keys it stays just under the header.
    if (line.kind == LineKind::kKey) insertAt = i + 1;
  }
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insertAt),
                cleanKey + "=" + value + cr);
  modified_ = true;
}

std::string IniFile::Text() const {
  std::string text = bom_ ? kUtf8Bom : "";
  for (const std::string& line : lines_) {
    text += line;
    text += '\n';
  }
  return text;
}

void IniFile::UpdateFile() {
  // This comes before the checks, so calling UpdateFile with nothing changed does not throw, even
  // for an unreadable or read-only file.
  if (!modified_) return;
  auto fail = [this](const std::string& why) {
    throw EIniFileError("cannot write the settings file " + Quoted(fileName_) + ": " + why);
  };
  if (!loadError_.empty()) fail("it could not be read before (" + loadError_ + ")");
  if (readOnly_) fail("the file is read-only");

  const std::string text = Text();
  // The writer's exception is turned into EIniFileError through fail, so callers have one type to
  // catch for a failed write. As fail throws, modified_ is cleared below only after the file has
  // been replaced.
  try {
    WriteFileAtomically(fileName_, text.data(), text.size());
  } catch (const EFileWriteError& error) {
    fail(error.Reason());
  }
  modified_ = false;
}

}  // namespace pelmora::platform

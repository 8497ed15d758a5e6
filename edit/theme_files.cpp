/*
 * Names, lists, reads and writes the theme files in the "stage/" folder. Paths are made by joining
 * appDir and the folder name directly, so appDir has to end with a separator. ListThemeFiles loads
 * each file and passes the record through ThemeFromStageSet, turning theme errors into text on the
 * row. WriteThemeFile goes the other way, from a Theme through ThemeFileBytes to disk.
 * FoundThemePath settles which spelling of a file is meant, for the writing and for the checks
 * before it.
 */
#include "edit/theme_files.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

#include "archive/archive_writer.h"
#include "flow/stage_set_format.h"
#include "platform/app/atomic_file.h"
#include "platform/app/data_file.h"
#include "platform/app/file_list.h"
#include "platform/app/write_gate.h"

#ifndef PELMORA_SHIPPED_THEMES
#define PELMORA_SHIPPED_THEMES ""
#endif

namespace pelmora::edit {
namespace {

constexpr char kExtension[] = ".pth";
// Without the terminating zero that sizeof counts, so 4.
constexpr size_t kExtensionSize = sizeof kExtension - 1;
constexpr size_t kFolderNameMax = 255;

bool SameIgnoringCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // tolower is undefined for negative values other than EOF, hence the casts for bytes
           // above 127.
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

bool IsLink(const std::string& path) {
  struct stat info {};
  // lstat looks at the link itself, not its target. A path that does not exist is no link.
  return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

// The file of a theme as the listing found it: <name>.pth, or else <name> with its ".pth" in
// other letter case; "" when there is neither.
std::string FoundThemePath(const std::string& appDir, const std::string& name) {
  struct stat info {};
  const std::string exact = ThemeFilePath(appDir, name);
  // lstat also finds a link whose target is missing, so such a name still counts as present.
  if (::lstat(exact.c_str(), &info) == 0) return exact;
  for (const std::string& file :
       platform::ListNames(appDir + "stage/", std::string("*") + kExtension))
    if (file.size() == name.size() + kExtensionSize && file.compare(0, name.size(), name) == 0)
      return appDir + "stage/" + file;
  return "";
}

}  // namespace

// Split once, on the first call, and kept for the life of the program. Empty pieces are dropped,
// so "a//b/" gives "a" and "b".
const std::vector<std::string>& ShippedThemeNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> list;
    const std::string all = PELMORA_SHIPPED_THEMES;  // "name/name/..."
    size_t start = 0;
    while (start < all.size()) {
      size_t end = all.find('/', start);
      if (end == std::string::npos) end = all.size();
      if (end > start) list.push_back(all.substr(start, end - start));
      start = end + 1;
    }
    return list;
  }();
  return names;
}

// The extension counts towards the limit, which leaves 251 bytes for the name. Bytes above 127
// pass, so names in UTF-8 are accepted.
bool IsPlainThemeName(const std::string& name) {
  if (name.empty() || name == "." || name == ".." || name.size() + kExtensionSize > kFolderNameMax)
    return false;
  return std::none_of(name.begin(), name.end(), [](char c) {
    const auto b = static_cast<unsigned char>(c);
    return c == '/' || b < 32 || b == 127;
  });
}

// Removes one extension in any letter case: "Castle.PTH" gives "Castle". A bare ".pth" comes back
// whole, since nothing would be left of it.
std::string ThemeNameOf(const std::string& argument) {
  if (argument.size() > kExtensionSize &&
      SameIgnoringCase(argument.substr(argument.size() - kExtensionSize), kExtension))
    return argument.substr(0, argument.size() - kExtensionSize);
  return argument;
}

// Spelt out as ranges rather than isalnum, so the answer does not depend on the locale.
bool IsOfferedNameCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_';
}

std::string ThemeFilePath(const std::string& appDir, const std::string& name) {
  return appDir + "stage/" + name + kExtension;
}

// Shipped names are compared without regard to case, so "CASTLE" is refused when "castle" is
// shipped. A name with no file yet is writable. File permissions are not consulted.
bool IsWritableTheme(const std::string& appDir, const std::string& name,
                     const std::vector<std::string>& shipped) {
  for (const std::string& s : shipped)
    if (SameIgnoringCase(s, name)) return false;
  const std::string found = FoundThemePath(appDir, name);
  return found.empty() || !IsLink(found);
}

std::vector<ThemeFileRow> ListThemeFiles(const std::string& appDir,
                                         const std::vector<std::string>& shipped) {
  std::vector<ThemeFileRow> rows;
  const std::string stageDir = appDir + "stage/";
  for (const std::string& file : platform::ListNames(stageDir, std::string("*") + kExtension)) {
    ThemeFileRow row;
    row.FileName = file.substr(0, file.size() - kExtensionSize);
    if (row.FileName.empty()) continue;  // ".pth" alone names no theme
    row.Writable = IsWritableTheme(appDir, row.FileName, shipped);
    const std::string path = stageDir + file;
    const std::string notAFile = platform::NotAFileReason(path);
    // Tested before loading, so a folder or a dangling link gets its own message and LoadStageSet
    // is not called for it.
    if (!platform::IsRegularFile(path)) {
      // A link that leads nowhere says nothing of itself: it is missing.
      row.Error = "theme file '" + path +
                  "': " + (notAFile.empty() ? std::string(std::strerror(ENOENT)) : notAFile);
      rows.push_back(std::move(row));
      continue;
    }
    StageSetRecord record;
    try {
      LoadStageSet(appDir, row.FileName, record);
      const OpenedTheme opened = ThemeFromStageSet(record);
      // Set after both calls have returned, so a theme error in either one leaves the row
      // unreadable with its message.
      row.Readable = true;
      row.Title = opened.theme.title;
      row.Author = opened.theme.author;
      row.Stages = static_cast<int32_t>(opened.theme.stages.size());
    } catch (const EThemeError& e) {
      row.Error = e.what();
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

std::string ShownName(const std::string& name) {
  std::string shown = name;
  for (char& c : shown) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 32 || b > 126) c = '?';
  }
  const size_t begin = shown.find_first_not_of(' ');
  if (begin == std::string::npos) return "";
  return shown.substr(begin, shown.find_last_not_of(' ') - begin + 1);
}

OpenedTheme ThemeFromStageSet(const StageSetRecord& record) {
  OpenedTheme opened;
  const std::string title = record.ThemeName();
  const std::string author = record.CreatorName();
  opened.theme.title = ShownName(title);
  opened.theme.author = ShownName(author);
  // Compared with the names as stored, so trimmed spaces count as a change just as replaced bytes
  // do.
  opened.NamesChanged = opened.theme.title != title || opened.theme.author != author;
  const int32_t stages = record.LastStage() + 1;
  opened.theme.stages.resize(static_cast<size_t>(stages));
  for (int32_t s = 0; s < stages; ++s) {
    const uint8_t* layout = record.Stages(s);
    themes::Stage& stage = opened.theme.stages[static_cast<size_t>(s)];
    for (int32_t y = 0; y < themes::kRows; ++y)
      for (int32_t x = 0; x < themes::kColumns; ++x) {
        const uint8_t cell = layout[StageCellOffset(x, y)];
        stage.cells[y][x] = cell;
        // Bytes above the last block kind are counted over all stages but kept in the cell, so
        // opening a theme does not alter them.
        opened.OddCells += cell > themes::kMaxBlockKind;
      }
  }
  return opened;
}

bool ThemeFileThere(const std::string& appDir, const std::string& name) {
  return !FoundThemePath(appDir, name).empty();
}

// Wider than ThemeFileThere, which needs the name's own letters to match: beside "Castle.pth",
// "castle" is taken here even where the file system tells the two apart.
bool ThemeNameTaken(const std::string& appDir, const std::string& name) {
  struct stat info {};
  if (::lstat(ThemeFilePath(appDir, name).c_str(), &info) == 0) return true;
  for (const std::string& file :
       platform::ListNames(appDir + "stage/", std::string("*") + kExtension))
    if (SameIgnoringCase(file.substr(0, file.size() - kExtensionSize), name)) return true;
  return false;
}

// Letters and digits are kept in lower case, and each run of other bytes becomes one underscore,
// with none at the ends: "My 1st Theme!" gives "my_1st_theme".
std::string OfferedName(const std::string& appDir, const std::string& title) {
  std::string base;
  for (char c : title) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
      base += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    } else if (!base.empty() && base.back() != '_') {
      base += '_';
    }
  }
  while (!base.empty() && base.back() == '_') base.pop_back();
  if (base.empty()) base = "theme";
  constexpr size_t kRoomForNumber = 4;  // "_999"
  // Shortened before the first lookup, so that base and numbered names alike stay within
  // kMaxOfferedName.
  if (base.size() > kMaxOfferedName - kRoomForNumber) base.resize(kMaxOfferedName - kRoomForNumber);
  if (!ThemeNameTaken(appDir, base)) return base;
  // The plain name counts as the first, so the numbers start at 2: "theme", "theme_2", "theme_3".
  for (int n = 2; n < 1000; ++n) {
    const std::string name = base + "_" + std::to_string(n);
    if (!ThemeNameTaken(appDir, name)) return name;
  }
  // With every number up to 999 taken, the base comes back although it is in use, so a result is a
  // suggestion and not proof of a free name.
  return base;
}

std::vector<uint8_t> ThemeFileBytes(const Theme& theme) {
  return vxa::BuildArchive({{kStageSetEntry, themes::LayStageSet(theme)}}, /*packed=*/true);
}

// Returns the path written and reports its own refusals as EFileWriteError. Shipped names are not
// checked here; IsWritableTheme answers for those.
std::string WriteThemeFile(const std::string& appDir, const std::string& name, const Theme& theme,
                           bool replace) {
  const std::string path = ThemeFilePath(appDir, name);
  if (!IsPlainThemeName(name)) throw platform::EFileWriteError(path, "not a plain file name");
  // Built before the folder is touched, so a failure while building leaves the disk as it was.
  const std::vector<uint8_t> bytes = ThemeFileBytes(theme);
  platform::RequireWritesOpen(path);
  const std::string stageDir = appDir + "stage";
  // A folder already there is the normal case. mkdir makes one level only, so appDir itself must
  // exist.
  if (::mkdir(stageDir.c_str(), 0755) != 0 && errno != EEXIST)
    throw platform::EFileWriteError(path, std::strerror(errno));
  if (replace) {
    // The file as it is spelt there (a ".PTH" stays one), and never through a link: what a
    // link leads to is not the editor's to change.
    const std::string found = FoundThemePath(appDir, name);
    // With no file to replace, the theme is written under the standard spelling.
    const std::string target = found.empty() ? path : found;
    if (IsLink(target))
      throw platform::EFileWriteError(target, "a link, which the editor leaves as it is");
    platform::WriteFileAtomically(target, bytes.data(), bytes.size());
    return target;
  }
  // Proposes the path for n = 0 and an empty name for any other n, so no numbered alternative is
  // offered when a new theme is written.
  return platform::WriteNewFileAtomically(
      [&path](int32_t n) { return n == 0 ? path : std::string(); }, bytes.data(), bytes.size());
}

}  // namespace pelmora::edit

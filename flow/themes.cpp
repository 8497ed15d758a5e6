#include "flow/themes.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <system_error>
#include <vector>

#include "archive/little_endian.h"
#include "archive/stream.h"
#include "archive/vxarc.h"
#include "platform/app/data_file.h"
#include "platform/app/file_list.h"
#include "platform/app/warning.h"

namespace pelmora {
namespace {

constexpr char kThemeMask[] = "*.pth";
constexpr size_t kExtensionSize = 4;  // ".pth"

// Bounds both the stored LastStage and the index given to Stages: 200 becomes 15 and -1 becomes 0.
// The highest layout starts at 60 + 192 * 15 = 2940 and ends exactly at byte 3132.
int32_t BoundStage(int32_t s) {
  return std::clamp<int32_t>(s, 0, kStageLayouts - 1);
}

std::string NameField(const std::array<uint8_t, kStageSetSize>& bytes, size_t offset) {
  const auto* field = reinterpret_cast<const char*>(bytes.data() + offset);
  size_t length = 0;
  while (length < kStageSetNameSize && field[length] != '\0') ++length;
  return std::string(field, length);
}

// The theme file of a theme name: <name>.pth, or else a file of that name whose ".pth" is
// spelt in other letter case (the listing matches the extension without regard to case, so
// such a file is listed and must load).
std::string ThemePath(const std::string& stageDir, const std::string& fileName) {
  std::string exact = stageDir + fileName + ".pth";
  std::error_code error;
  if (std::filesystem::is_regular_file(exact, error)) return exact;
  for (const std::string& name : platform::ListFiles(stageDir, kThemeMask)) {
    // With the extension already matched by the mask, the length and the prefix settle the rest:
    // "Foo.PTH" has 3 + 4 characters and fits "Foo", while "Foobar.pth" does not.
    if (name.size() == fileName.size() + kExtensionSize &&
        name.compare(0, fileName.size(), fileName) == 0) {
      return stageDir + name;
    }
  }
  // Nothing was found, so the plain path is returned and the error raised on opening it names the
  // file expected.
  return exact;
}

[[noreturn]] void Refuse(const std::string& path, const std::string& why) {
  throw EThemeError("theme file '" + path + "': " + why);
}

void WriteToStderr(const std::string& message) {
  platform::Warn(message);
}

}  // namespace

std::string StageSetRecord::CreatorName() const {
  return NameField(Bytes, kCreatorNameOffset);
}

std::string StageSetRecord::ThemeName() const {
  return NameField(Bytes, kThemeNameOffset);
}

int32_t StageSetRecord::LastStage() const {
  return BoundStage(LeInt32(Bytes.data() + kLastStageOffset));
}

const uint8_t* StageSetRecord::Stages(int32_t s) const {
  return Bytes.data() + kStagesOffset + kStageLayoutSize * static_cast<size_t>(BoundStage(s));
}

void LoadStageSet(const std::string& appDir, const std::string& fileName, StageSetRecord& into) {
  const std::string path = ThemePath(appDir + "stage/", fileName);
  const std::string notAFile = platform::NotAFileReason(path);
  if (!notAFile.empty()) Refuse(path, notAFile);
  std::unique_ptr<MemoryStream> entry;
  try {
    // Only the record's bytes: an entry that claims to be larger is never read further, so a
    // theme of a few kilobytes cannot make the game read or hold gigabytes.
    entry = ReadArchiveEntryPrefix(path, kStageSetEntry, kStageSetSize);
  } catch (const std::runtime_error& error) {  // EFOpenError and EVXAError
    Refuse(path, error.what());
  } catch (const std::bad_alloc&) {
    Refuse(path, "not enough memory to read it");
  }
  const std::vector<uint8_t>& bytes = entry->Bytes();
  if (bytes.size() < kStageSetSize) {
    Refuse(path, std::string("the stage set ") + kStageSetEntry + " is " +
                     std::to_string(bytes.size()) + " bytes; it must be " +
                     std::to_string(kStageSetSize));
  }
  std::memcpy(into.Bytes.data(), bytes.data(), kStageSetSize);
}

void ListThemes(const std::string& appDir, ThemeCatalog& catalog, const ThemeLog& log) {
  for (ThemeRow& row : catalog.ThemeList) row = ThemeRow{};
  catalog.LastThemeIndex = -1;
  catalog.CurrentTheme = -1;

  const std::string stageDir = appDir + "stage/";
  const auto leaveOut = [&log](const std::string& why) {
    const std::string message = why + "; the theme is left out";
    if (log) {
      log(message);
    } else {
      WriteToStderr(message);
    }
  };
  int32_t row = 0;
  // Folders, FIFOs and devices under a theme's name are listed too, to be left out with their
  // line; a link that leads nowhere is nothing at all.
  for (const std::string& name : platform::ListNames(stageDir, kThemeMask)) {
    if (row == kMaxThemes) break;
    const std::string path = stageDir + name;
    if (!platform::IsRegularFile(path)) {
      const std::string notAFile = platform::NotAFileReason(path);
      if (!notAFile.empty()) leaveOut("theme file '" + path + "': " + notAFile);
      continue;
    }
    const std::string fileName = name.substr(0, name.size() - kExtensionSize);
    try {
      LoadStageSet(appDir, fileName, catalog.StageSet);
    } catch (const EThemeError& error) {
      leaveOut(error.what());
      continue;
    }
    ThemeRow& theme = catalog.ThemeList[static_cast<size_t>(row)];
    theme.FileName = fileName;
    theme.CreatorName = catalog.StageSet.CreatorName();
    theme.ThemeName = catalog.StageSet.ThemeName();
    theme.LastStage = catalog.StageSet.LastStage();
    catalog.LastThemeIndex = row++;
  }
  catalog.CurrentTheme = 0;
}

}  // namespace pelmora

// Themes: the theme files of stage/, the one stage set in memory (the theme loaded last), and
// the theme list made once at start-up, so the select screens can show every theme's title,
// author and stage count without opening its file again.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

#include "flow/stage_set_format.h"

namespace pelmora {

// A theme file the game cannot use: missing, not an archive, without its stage set, or with a
// stage set too short. The message names the file and says why.
class EThemeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A stage set as the theme file holds it, byte for byte.
struct StageSetRecord {
  std::array<uint8_t, kStageSetSize> Bytes{};

  // The bytes of the field up to its first NUL, or all 17 when there is none.
  std::string CreatorName() const;
  std::string ThemeName() const;
  // The index of the theme's last stage (the number of stages - 1), bounded into 0..15
  // whatever the file holds, so a stage index never runs past the 16 layouts.
  int32_t LastStage() const;
  // The 192-byte layout of stage s (cell of column x, line y at StageCellOffset(x, y)).
  // s is bounded into 0..15 in the same way.
  const uint8_t* Stages(int32_t s) const;
};

constexpr int32_t kMaxThemes = 64;

struct ThemeRow {
  std::string FileName;  // the theme file's name without ".pth"
  std::string CreatorName;
  std::string ThemeName;
  int32_t LastStage = 0;
};

struct ThemeCatalog {
  std::array<ThemeRow, kMaxThemes> ThemeList;  // rows 0..LastThemeIndex, in listing order
  int32_t LastThemeIndex = -1;                 // -1: no theme listed
  int32_t CurrentTheme = -1;                   // the chosen row; 0 once the list is made
  StageSetRecord StageSet;                     // the theme loaded last
};

// Where the theme list reports a theme it leaves out: one message per theme, naming it.
// An empty sink writes "pelmora: <message>" to stderr.
using ThemeLog = std::function<void(const std::string&)>;

// Reads the stage set of appDir + "stage/" + fileName + ".pth" (appDir ends with a slash) into
// `into`, straight from the archive entry. A theme file whose ".pth" differs only in letter
// case is found too. Throws EThemeError, leaving `into` as it was, when the file is missing,
// is not a regular file, is not an archive, lacks the stage set or holds fewer than 3132 bytes
// of it; a longer entry is read for its first 3132 bytes and no further, whatever size it
// claims.
void LoadStageSet(const std::string& appDir, const std::string& fileName, StageSetRecord& into);

// Makes the theme list from the "*.pth" files of appDir + "stage/", in name order without
// regard to case: every row cleared first, then one row per readable theme, at most 64, each
// file loaded once. A theme that cannot be read, and a folder, FIFO or device of a theme's
// name, takes no row and gets one line in the log; the listing goes on. Afterwards
// catalog.StageSet holds the last theme listed and CurrentTheme is 0, also when nothing was
// listed.
void ListThemes(const std::string& appDir, ThemeCatalog& catalog, const ThemeLog& log = {});

}  // namespace pelmora

// The theme editor's files: the themes of stage/ it can open, the names a theme file may take,
// which themes are the game's own (never written: a change to one is saved as a copy), and
// the theme file written, byte for byte what the theme tool and the archive tool make of the
// same theme.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "flow/theme_record.h"
#include "flow/themes.h"

namespace pelmora::edit {

using themes::Theme;

// The themes the game ships (data/themes), by file name without ".pth".
const std::vector<std::string>& ShippedThemeNames();

// A name a theme file may take in stage/ (without ".pth"): not empty, no slash, no NUL or other
// control character, not "." or "..", short enough for a folder with ".pth" after it.
bool IsPlainThemeName(const std::string& name);
// A theme named on the command line: its ".pth" (in any letter case) taken off.
std::string ThemeNameOf(const std::string& argument);
// The names the theme editor offers when a theme is saved under a name of its own: letters,
// digits, '-' and '_', at most kMaxOfferedName of them.
constexpr size_t kMaxOfferedName = 28;
bool IsOfferedNameCharacter(char c);

// stage/<name>.pth below appDir (which ends with a slash).
std::string ThemeFilePath(const std::string& appDir, const std::string& name);

// Whether the editor may write the theme file of `name` over itself: not when it is one of the
// shipped themes (by name, in any letter case), nor when it lies in stage/ as a link (as the
// installed game's shipped themes do, or a theme kept elsewhere by its player).
bool IsWritableTheme(const std::string& appDir, const std::string& name,
                     const std::vector<std::string>& shipped);

// A theme of stage/ as the editor's list shows it.
struct ThemeFileRow {
  std::string FileName;  // without ".pth"
  bool Readable = false;
  std::string Title, Author;  // as the editor shows them (see ShownName)
  int32_t Stages = 0;
  bool Writable = false;  // IsWritableTheme
  std::string Error;      // why it cannot be read
};

// Every "*.pth" of stage/ (a folder, FIFO or device under such a name too, as unreadable), in
// the listing's name order, each read once.
std::vector<ThemeFileRow> ListThemeFiles(const std::string& appDir,
                                         const std::vector<std::string>& shipped);

// A name field as the editor edits it: every byte outside the printable set of the text form
// (32..126) becomes '?', and spaces before and after it go (the text form does not keep them).
std::string ShownName(const std::string& name);

// A theme read from a stage set for editing: its title and author as ShownName makes them,
// its LastStage + 1 stages with every cell's byte as it is.
struct OpenedTheme {
  Theme theme;
  bool NamesChanged = false;  // a name held bytes the font cannot show
  int32_t OddCells = 0;       // cells of the played stages outside 0..10
};
OpenedTheme ThemeFromStageSet(const StageSetRecord& record);

// Whether stage/<name>.pth is there at all, its ".pth" in any letter case as the listing takes
// it (a file, a link, even one that leads nowhere, or anything else under the name).
bool ThemeFileThere(const std::string& appDir, const std::string& name);
// Whether a new theme file may not take the name: a theme of stage/ is called so, in any letter
// case (two themes of one name but for the case would be hard to tell apart in the lists).
bool ThemeNameTaken(const std::string& appDir, const std::string& name);

// The first of base, base_2, base_3, ... that no file in stage/ takes, base made from the title
// (lower-case letters and digits, other runs as one '_'), or "theme" when nothing is left.
std::string OfferedName(const std::string& appDir, const std::string& title);

// The theme file of a theme: the archive of its one entry, the stage set (LayStageSet), packed.
std::vector<uint8_t> ThemeFileBytes(const Theme& theme);

// Writes the theme file of `name` in one step (a crash leaves the old file or the new one),
// making stage/ when it is missing, and returns its path. With replace, the file there is
// replaced, its ".pth" spelt as it is (never through a link: that is refused); without, the
// name must be free, and is
// taken only if it still is when the file is complete. Throws platform::EFileWriteError
// (which names the file and says why) or themes::ThemeError for a theme no file can hold.
std::string WriteThemeFile(const std::string& appDir, const std::string& name, const Theme& theme,
                           bool replace);

}  // namespace pelmora::edit

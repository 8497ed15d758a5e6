// Where the game runs from. Settings, records, themes and screenshots are found relative to
// the working folder, so a game started from a terminal somewhere else would look for its
// data there; started that way it moves to its own folder, as a desktop shortcut would.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace pelmora::platform {

// The archive every run needs; its presence marks a folder as the game's.
inline constexpr const char* kGameDataFile = "Pelmora.vxa";

// The folder the game should run in: cwd when it holds the game's data, else the first of
// `elsewhere` that does (empty names are skipped), else cwd (the game then starts anyway and
// its log says what is missing). fileExists is asked about folder + "/" + kGameDataFile.
std::string ChooseGameFolder(const std::string& cwd, const std::vector<std::string>& elsewhere,
                             const std::function<bool(const std::string&)>& fileExists);

// The player's own game folder that the installed launcher makes:
// $XDG_DATA_HOME/pelmora, or ~/.local/share/pelmora; empty when neither is known.
std::string PlayerGameFolder();

// Moves the process to the folder ChooseGameFolder picks for the current working folder, the
// executable's and then the player's own (an installed program started without its launcher),
// checking the real file system. Returns the folder it runs in.
std::string EnterGameFolder();

}  // namespace pelmora::platform

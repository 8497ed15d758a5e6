// The sorted listing of one folder's files that match a mask, such as the theme files
// ("*.pth" in stage/).
#pragma once

#include <string>
#include <vector>

namespace pelmora::platform {

// True when name matches pattern: "*" stands for any run of characters, "?" for one;
// letters compare without regard to (ASCII) case, as file masks always have for players.
bool MatchesFileMask(const std::string& name, const std::string& pattern);

// Names (without folder) of the regular files in folder that match pattern, in ascending order
// of name compared without regard to case (names equal that way keep byte order, so the
// listing is the same on every run). A missing or unreadable folder lists nothing.
std::vector<std::string> ListFiles(const std::string& folder, const std::string& pattern);

// As ListFiles, but every name in folder that matches, whatever it is (a folder, a FIFO, a
// link that leads nowhere...): for readers that say why they skip what is not a file.
std::vector<std::string> ListNames(const std::string& folder, const std::string& pattern);

// True when path names a regular file (through links), as a data file must be.
bool IsRegularFile(const std::string& path);

}  // namespace pelmora::platform

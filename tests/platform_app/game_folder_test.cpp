// The folder the game runs in: its own data beside it wins over a folder without any.
#include "platform/app/game_folder.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace pelmora::platform {
namespace {

// The file system is pretended: a callback answers from each row's set of paths, so none of the
// folders has to exist.
TEST(GameFolderTest, TheFolderWithTheArchiveIsChosen) {
  struct Case {
    const char* name;
    std::string cwd, exeFolder;
    std::set<std::string> files;
    std::string expected;
    // Last and with a default, so that rows with no player's folder can leave it out.
    std::string playerFolder = "";
  };
  const Case cases[] = {
      {"started in the game's folder",
       "/games/pelmora",
       "/games/pelmora",
       {"/games/pelmora/Pelmora.vxa"},
       "/games/pelmora"},
      {"started from a terminal elsewhere",
       "/tmp",
       "/games/pelmora",
       {"/games/pelmora/Pelmora.vxa"},
       "/games/pelmora"},
      {"data in both: the working folder wins",
       "/home/p/mydata",
       "/games/pelmora",
       {"/home/p/mydata/Pelmora.vxa", "/games/pelmora/Pelmora.vxa"},
       "/home/p/mydata"},
      {"data in neither: start where started", "/tmp", "/games/pelmora", {}, "/tmp"},
      {"other files do not count",
       "/tmp",
       "/games/pelmora",
       {"/tmp/pelmora.ini", "/games/pelmora/pelmora.ini"},
       "/tmp"},
      {"the name is matched exactly",
       "/tmp",
       "/games/pelmora",
       {"/games/pelmora/pelmora.vxa"},
       "/tmp"},
      {"executable's folder unknown", "/tmp", "", {"/Pelmora.vxa"}, "/tmp"},
      {"trailing slashes",
       "/tmp/",
       "/games/pelmora/",
       {"/games/pelmora/Pelmora.vxa"},
       "/games/pelmora/"},
      {"filesystem root", "/tmp", "/", {"/Pelmora.vxa"}, "/"},
      {"installed, started without the launcher: the player's folder",
       "/tmp",
       "/usr/libexec/pelmora",
       {"/home/p/.local/share/pelmora/Pelmora.vxa"},
       "/home/p/.local/share/pelmora",
       "/home/p/.local/share/pelmora"},
      {"the executable's folder before the player's",
       "/tmp",
       "/games/pelmora",
       {"/games/pelmora/Pelmora.vxa", "/home/p/.local/share/pelmora/Pelmora.vxa"},
       "/games/pelmora",
       "/home/p/.local/share/pelmora"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::set<std::string> asked;
    // The order is the priority. In the last row both folders hold the archive, and the
    // executable's is expected because it comes first.
    const std::vector<std::string> elsewhere = {c.exeFolder, c.playerFolder};
    const std::string chosen = ChooseGameFolder(c.cwd, elsewhere, [&](const std::string& path) {
      asked.insert(path);
      // An exact string lookup: "pelmora.vxa" does not answer for "Pelmora.vxa", nor would a path
      // with a doubled slash be found.
      return c.files.count(path) > 0;
    });
    // The winner comes back spelled as it was passed in, so "/games/pelmora/" keeps its slash.
    // With no archive anywhere, the result is the working folder.
    EXPECT_EQ(chosen, c.expected);
    // Covers the paths that were not found too, which the chosen folder alone would not show.
    // "/tmp/" must be asked about as "/tmp/Pelmora.vxa", and "/" as "/Pelmora.vxa".
    for (const std::string& path : asked) {
      EXPECT_EQ(path.find("//"), std::string::npos) << path;
    }
  }
}

}  // namespace
}  // namespace pelmora::platform

/*
 * Checks the mask matcher on plain strings, then the listing on real files in a fixture folder
 * under the working directory.
 */
#include "platform/app/file_list.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace pelmora::platform {
namespace {

namespace fs = std::filesystem;

TEST(FileList, MatchesMasksWithoutRegardToCase) {
  struct Case {
    const char* name;
    const char* mask;
    bool match;
  };
  // A * may stand for nothing, so ".pth" matches "*.pth", but a ? needs a character, so "a" fails
  // "a?". The two long rows make the matcher try several places for each * to end.
  const Case cases[] = {
      {"wood.pth", "*.pth", true},
      {"WOOD.PTH", "*.pth", true},
      {".pth", "*.pth", true},
      {"a.b.pth", "*.pth", true},
      {"wood.pthx", "*.pth", false},
      {"pth", "*.pth", false},
      {"tempstg.tmp", "*.pth", false},
      {"ab", "a?", true},
      {"a", "a?", false},
      {"", "*", true},
      {"axbyc", "a*b*c", true},
      {"acb", "a*b*c", false},
      {"aaaaaaaaab", "*a*a*a*b", true},
      {"aaaaaaaaaa", "*a*a*a*b", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MatchesFileMask(c.name, c.mask), c.match) << c.name << " ~ " << c.mask;
  }
}

TEST(FileList, ListsMatchingFilesSortedWithoutRegardToCase) {
  const fs::path folder = fs::current_path() / "list_fixture";
  fs::remove_all(folder);
  fs::create_directories(folder / "e.pth");  // a folder, not a theme
  for (const char* name : {"b.pth", "A.pth", "c.pth", "D.PTH", "a.pth", "tempstg.tmp"}) {
    std::ofstream(folder / name) << "x";
  }
  // A.pth and a.pth are equal but for case, so the capital first also fixes the order of such
  // ties.
  const std::vector<std::string> expected = {"A.pth", "a.pth", "b.pth", "c.pth", "D.PTH"};
  EXPECT_EQ(ListFiles(folder.string(), "*.pth"), expected);
  EXPECT_TRUE(ListFiles((folder / "missing").string(), "*.pth").empty());
  fs::remove_all(folder);
}

}  // namespace
}  // namespace pelmora::platform

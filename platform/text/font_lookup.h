// Finding font files through fontconfig. The pattern filters (every property it names must
// match, as fc-list does); among the matches the preferred family comes first, then fonts
// of fixed cells (monospaced, or dual-width as Japanese fonts of half and full cells are),
// then the rest, each group by file name, so the choice is the same on every run.
#pragma once

#include <string>
#include <vector>

namespace pelmora::text {

struct FontQuery {
  std::string pattern;          // a fontconfig pattern, e.g. ":lang=ja"
  std::string preferredFamily;  // tried first when it matches; may be empty
};

struct FontFile {
  std::string path;
  int index = 0;       // face index inside the file
  std::string family;  // the first family name fontconfig gives
};

// Every font file fontconfig knows that matches query.pattern, best first. Empty when the
// pattern matches nothing, cannot be parsed or fontconfig cannot load its configuration.
std::vector<FontFile> FindFonts(const FontQuery& query);

}  // namespace pelmora::text

// The one way the game says a warning on the terminal: "pelmora: " and the text on stderr,
// with control characters (and backslashes) escaped as Printable does, so that no name taken
// from a file (a theme, a wall picture, an entry, a replay) can drive the terminal or forge a
// line of its own.
#pragma once

#include <string_view>

namespace pelmora::platform {

void Warn(std::string_view text);

}  // namespace pelmora::platform

// A name taken from a file (an archive entry, a theme, a wall picture, a replay's own names) as
// it can be shown on a terminal or in a log: control characters, and the backslash so the
// escapes cannot be mistaken for a name, are written as \xHH and \\. A raw escape sequence
// would drive the terminal instead of showing.
#pragma once

#include <string>
#include <string_view>

namespace pelmora {

std::string Printable(std::string_view name);

}  // namespace pelmora

/*
 * Escapes a name byte by byte; bytes from 0x80 up, and so UTF-8 text, pass through unchanged.
 */
#include "platform/app/printable.h"

#include <cstdio>

namespace pelmora {

std::string Printable(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == '\\') {
      out += "\\\\";
    } else if (byte < 0x20 || byte == 0x7F) {
      // Four characters and the terminating null: byte 0x1b becomes \x1b.
      char escape[5];
      std::snprintf(escape, sizeof escape, "\\x%02x", byte);
      out += escape;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace pelmora

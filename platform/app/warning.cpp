/*
 * Joins prefix, escaped text and newline into one string, so a single fputs writes it.
 */
#include "platform/app/warning.h"

#include <cstdio>
#include <string>

#include "platform/app/printable.h"

namespace pelmora::platform {

void Warn(std::string_view text) {
  const std::string line = "pelmora: " + Printable(text) + "\n";
  std::fputs(line.c_str(), stderr);
  std::fflush(stderr);
}

}  // namespace pelmora::platform

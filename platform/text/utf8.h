// Reading UTF-8 one character at a time without trusting the bytes: a malformed sequence
// (stray continuation byte, overlong form, surrogate, beyond U+10FFFF, cut short by the end
// of the text) is one invalid byte, and decoding goes on at the next byte.
#pragma once

#include <cstddef>
#include <string_view>

namespace pelmora::text {

struct Utf8Char {
  char32_t code = 0;  // the character; 0 when not valid
  size_t length = 1;  // bytes taken, at least 1
  bool valid = false;
};

// The character starting at byte pos of text; pos must be below text.size(). Never reads
// at or past text.size().
Utf8Char DecodeUtf8(std::string_view text, size_t pos);

}  // namespace pelmora::text

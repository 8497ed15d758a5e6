/*
 * Decodes UTF-8 by letting the lead byte fix the sequence length and the first bits, then adding
 * six bits per continuation byte.
 */
#include "platform/text/utf8.h"

#include <cstdint>

namespace pelmora::text {

Utf8Char DecodeUtf8(std::string_view text, size_t pos) {
  const size_t left = text.size() - pos;
  const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[pos + i]); };
  const uint8_t lead = byte(0);
  if (lead < 0x80) return {lead, 1, true};

  size_t length = 0;
  char32_t code = 0;
  char32_t lowest = 0;  // the smallest character a sequence of this length may carry
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, code = lead & 0x1F, lowest = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, code = lead & 0x0F, lowest = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, code = lead & 0x07, lowest = 0x10000;
  } else {
    return {};  // continuation byte, C0/C1 or F5..FF as a lead
  }
  if (left < length) return {};
  for (size_t i = 1; i < length; ++i) {
    const uint8_t b = byte(i);
    if ((b & 0xC0) != 0x80) return {};
    // The bytes E3 81 82 start as 3, become 0xC1 and end as 0x3042.
    code = (code << 6) | (b & 0x3F);
  }
  // These errors show in the finished value: E0 80 80 has well-formed continuation bytes but gives
  // 0, below 0x800.
  if (code < lowest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return {};
  return {code, length, true};
}

}  // namespace pelmora::text

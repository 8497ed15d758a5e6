// How many half-width cells a text takes: the help panel is sized from this, at 6 pixels a
// cell. Characters of East Asian width Wide or Fullwidth (kana, kanji, full-width forms,
// hangul, wide symbols) take two cells, every other character one; bytes that are not valid
// UTF-8 draw nothing and take none. For the game's texts this is their byte length in the
// double-byte Japanese code page they were written in.
#pragma once

#include <cstdint>
#include <string_view>

namespace pelmora::text {

bool IsWideCharacter(char32_t code);
int32_t HalfWidthCells(std::string_view utf8);

}  // namespace pelmora::text

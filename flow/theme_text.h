// The text form of a theme, one file per theme, made to be written and read by hand:
//
//   ; a comment (a line whose first non-blank character is ';')
//   title: Spring Garden        at most 17 printable ASCII characters
//   author: Pelmora             the same
//
//   stage 1: Tulips             "stage N", numbered 1, 2, 3 ... (at most 16); the name
//   ............                after the colon is for the reader and is not stored
//   .a..a..a..a.                then 16 rows of 12 cells, one character per cell
//   ...                         (a ';' on a row starts a comment)
//
// Cells, by block kind:
//   .  0 empty
//   a  1 red-ball gauge,     1 hit      D  4 guide gauge,        2 hits
//   b  2 three-balls gauge,  1 hit      E  5 seven-balls gauge,  2 hits
//   c  3 wide-bar gauge,     1 hit      F  6 shot gauge,         3 hits
//   G  7 double-gauge gauge, 4 hits     #  10 hard block,        5 hits
//   @  8 big bomb (10 blast damage to its neighbours)
//   *  9 small bomb (1 blast damage to its neighbours)
// The letters count the kinds (a is 1 ... G is 7); capitals take more than one hit.
#pragma once

#include <optional>
#include <string>

#include "flow/theme_record.h"

namespace pelmora::themes {

// The character of a block kind 0..10, and the kind of a character (none for others).
char CellChar(uint8_t kind);
std::optional<uint8_t> CellKind(char c);

// Reads the text form. fileName only labels the errors: ThemeError("file:line: what").
Theme ParseThemeText(const std::string& text, const std::string& fileName);

// Writes the text form, with the legend of cells as a comment at the top. Parsing the result
// gives the same theme.
std::string FormatThemeText(const Theme& theme);

}  // namespace pelmora::themes

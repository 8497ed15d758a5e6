#include <charconv>
#include <cmath>
#include <string_view>

#include "display/vexa_gen_surface.h"
#include "draw/cell_grid.h"
#include "draw/draw_kit.h"

namespace pelmora::draw {
namespace {

constexpr uint8_t kOpaque = 255;

// One character at a cell: printable ASCII is cut from the font, anything else leaves the
// cell empty (Shift-JIS bytes among them).
void DrawChar(DrawKit& kit, unsigned char c, int64_t col, int32_t row, uint8_t alpha) {
  if (c < 32 || c > 127) return;
  DrawSprite(kit, CellPixel(col), CellPixel(row), alpha, kit.VisualEffect,
             kit.Rects.FontRects[c - 32], kModeAdd, true, true);
}

// Decimal digits of a non-negative value, without allocating.
struct Decimal {
  explicit Decimal(uint64_t value) {
    const auto result = std::to_chars(text, text + sizeof text, value);
    length = static_cast<size_t>(result.ptr - text);
  }
  std::string_view View() const { return {text, length}; }
  char text[20];
  size_t length = 0;
};

// Nearest integer with halves to the even neighbour, whatever the rounding mode of the
// floating-point environment.
int64_t RoundHalfEven(double v) {
  const double floor = std::floor(v);
  const double diff = v - floor;
  auto result = static_cast<int64_t>(floor);
  if (diff > 0.5 || (diff == 0.5 && (result & 1) != 0)) ++result;
  return result;
}

}  // namespace

void DrawText(DrawKit& Kit, std::string_view Text, int32_t Col, int32_t Row, uint8_t Alpha) {
  for (size_t i = 0; i < Text.size(); ++i) {
    DrawChar(Kit, static_cast<unsigned char>(Text[i]), int64_t{Col} + static_cast<int64_t>(i), Row,
             Alpha);
  }
}

void DrawTextRight(DrawKit& Kit, std::string_view Text, int32_t Col, int32_t Row, uint8_t Alpha) {
  const size_t n = Text.size();
  for (size_t k = 0; k < n; ++k) {
    DrawChar(Kit, static_cast<unsigned char>(Text[n - 1 - k]),
             int64_t{Col} - 1 - static_cast<int64_t>(k), Row, Alpha);
  }
}

void DrawTime(DrawKit& Kit, int32_t Col, int32_t Row, uint32_t Milliseconds) {
  const int32_t col = ClampPixel(Col);  // keeps the column arithmetic below in range
  DrawText(Kit, "'", col - 7, Row, kOpaque);
  DrawText(Kit, "\"", col - 4, Row, kOpaque);
  const uint32_t ms = Milliseconds % 1000;
  const char msDigits[3] = {static_cast<char>('0' + ms / 100),
                            static_cast<char>('0' + ms % 100 / 10),
                            static_cast<char>('0' + ms % 10)};
  DrawTextRight(Kit, {msDigits, 3}, col, Row, kOpaque);
  const uint32_t s = Milliseconds / 1000 % 60;
  const char sDigits[2] = {static_cast<char>('0' + s / 10), static_cast<char>('0' + s % 10)};
  DrawTextRight(Kit, {sDigits, 2}, col - 4, Row, kOpaque);
  DrawTextRight(Kit, Decimal(Milliseconds / 60000).View(), col - 7, Row, kOpaque);
}

void DrawNumber(DrawKit& Kit, int64_t Number, int32_t Col, int32_t Row, float Scale) {
  if (Number < 0) return;
  const Decimal decimal(static_cast<uint64_t>(Number));
  const std::string_view digits = decimal.View();
  // Enlargement about each digit's centre; a huge scale is capped where the digit already
  // covers far more than the screen.
  const bool enlarge = Scale > 1.0f;
  int32_t dx = 0, dy = 0;
  if (enlarge) {
    const double grow = std::fmin(static_cast<double>(Scale) - 1.0, 1e5);
    dx = static_cast<int32_t>(RoundHalfEven(grow * 4));
    dy = static_cast<int32_t>(RoundHalfEven(grow * 8));
  } else if (!(Scale <= 1.0f)) {
    return;  // not a number: neither size applies
  }
  // Left to right, so an enlarged digit lies over the one before it.
  const size_t n = digits.size();
  const int32_t y0 = CellPixel(Row);
  for (size_t i = 0; i < n; ++i) {
    const video::Rect& digit = Kit.Rects.BigDigitRects[digits[i] - '0'];
    const int32_t x0 = CellPixel(int64_t{Col} - static_cast<int64_t>(n - i));
    if (!enlarge) {
      Kit.WorkScreen->BltFast(Kit.SpriteSheet, x0, y0, digit,
                              video::kBltFastSrcColorKey | video::kBltFastWait);
    } else {
      const video::Rect dest{x0 - dx, y0 - dy, x0 + 8 + dx, y0 + 16 + dy};
      Kit.WorkScreen->Blt(Kit.SpriteSheet, dest, digit, video::kBltWait | video::kBltKeySrc,
                          Kit.BltFx);
    }
  }
}

}  // namespace pelmora::draw

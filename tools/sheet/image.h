// An 8-bit RGB picture, top row first: what the sheet is composed on before it becomes a BMP.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pelmora::sheet {

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
  bool operator!=(const Rgb& o) const { return !(*this == o); }
  bool IsBlack() const { return r == 0 && g == 0 && b == 0; }
};

// Rectangles are (left, top, right, bottom) with right and bottom exclusive, as the game
// writes them.
struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool Empty() const { return right <= left || bottom <= top; }
  bool Overlaps(const Rect& o) const {
    return !Empty() && !o.Empty() && left < o.right && o.left < right && top < o.bottom &&
           o.top < bottom;
  }
  bool Contains(const Rect& o) const {
    return o.left >= left && o.right <= right && o.top >= top && o.bottom <= bottom;
  }
  bool operator==(const Rect& o) const {
    return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
  }
};

class Image {
 public:
  Image() = default;
  Image(int width, int height, Rgb fill = {});

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

  // Reads outside the picture give black; writes outside it are dropped, so painters can
  // draw shapes that run over their edges.
  Rgb Get(int x, int y) const { return Inside(x, y) ? pixels_[Index(x, y)] : Rgb{}; }
  void Set(int x, int y, Rgb c) {
    if (Inside(x, y)) pixels_[Index(x, y)] = c;
  }
  void Fill(const Rect& r, Rgb c);

  // Copies `src` of `from` to (x, y); with `keyed`, black source pixels are skipped.
  void Blit(const Image& from, const Rect& src, int x, int y, bool keyed);
  Image Enlarged(int factor) const;

  const std::vector<Rgb>& Pixels() const { return pixels_; }

 private:
  size_t Index(int x, int y) const { return static_cast<size_t>(y) * width_ + x; }
  int width_ = 0;
  int height_ = 0;
  std::vector<Rgb> pixels_;
};

// The 16-bit pixel a colour becomes on the game's surfaces (low bits dropped).
uint16_t To565(Rgb c);
uint16_t To555(Rgb c);
// True when the colour turns into the colour key (0) in either 16-bit layout.
inline bool BecomesKey(Rgb c) {
  return To565(c) == 0 || To555(c) == 0;
}

// Linear mix of a and b: t = 0 gives a, t = 1 gives b.
Rgb Mix(Rgb a, Rgb b, double t);
Rgb Scale(Rgb c, double f);

}  // namespace pelmora::sheet

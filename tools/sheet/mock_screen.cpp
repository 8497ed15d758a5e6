/*
 * Draws sample screens out of a finished sheet. Screen pairs the sheet with a 320x240 picture, and
 * its methods copy or blend regions, mostly found through RegionRect, onto it. TitleScreen and
 * GameScreen call them from back to front, because later copies cover earlier ones and the blends
 * work on what is already there. MockScreens sets the two side by side and reduces their colours;
 * TilingReview works straight from the sheet.
 */
#include "tools/sheet/mock_screen.h"

#include <algorithm>
#include <string>

#include "tools/sheet/sheet_layout.h"

namespace pelmora::sheet {

namespace {

// A 320x240 screen with the game's ways of copying from the sheet.
struct Screen {
  // Held by reference, so the sheet must outlive the Screen.
  const Image& sheet;
  Image img{320, 240};

  void Copy(const Rect& src, int x, int y, bool keyed = true) { img.Blit(sheet, src, x, y, keyed); }
  void Copy(Use use, int index, int x, int y, bool keyed = true) {
    Copy(RegionRect(use, index), x, y, keyed);
  }
  // Mode 4 of the blender: the average of source and screen, over the whole rectangle.
  void Average(const Rect& src, int x, int y) {
    // There is no key test here: a black source pixel halves the screen's brightness, which is how
    // the shadows are made.
    for (int sy = src.top; sy < src.bottom; ++sy)
      for (int sx = src.left; sx < src.right; ++sx) {
        const Rgb s = sheet.Get(sx, sy);
        const int dx = x + sx - src.left, dy = y + sy - src.top;
        const Rgb d = img.Get(dx, dy);
        img.Set(dx, dy,
                {static_cast<uint8_t>((s.r + d.r) / 2), static_cast<uint8_t>((s.g + d.g) / 2),
                 static_cast<uint8_t>((s.b + d.b) / 2)});
      }
  }
  // Mode 2: saturating add with a strength.
  void Add(const Rect& src, int x, int y, double alpha = 1.0) {
    // Black adds nothing, so it needs no key test. The strength is applied to the source before
    // the sum is capped at 255.
    for (int sy = src.top; sy < src.bottom; ++sy)
      for (int sx = src.left; sx < src.right; ++sx) {
        const Rgb s = Scale(sheet.Get(sx, sy), alpha);
        const int dx = x + sx - src.left, dy = y + sy - src.top;
        const Rgb d = img.Get(dx, dy);
        img.Set(dx, dy,
                {static_cast<uint8_t>(std::min(255, s.r + d.r)),
                 static_cast<uint8_t>(std::min(255, s.g + d.g)),
                 static_cast<uint8_t>(std::min(255, s.b + d.b))});
      }
  }
  void Darken(const Rect& r) {
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) img.Set(x, y, Scale(img.Get(x, y), 0.5));
  }
  void AddColour(const Rect& r, Rgb c) {
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) {
        const Rgb d = img.Get(x, y);
        img.Set(x, y,
                {static_cast<uint8_t>(std::min(255, c.r + d.r)),
                 static_cast<uint8_t>(std::min(255, c.g + d.g)),
                 static_cast<uint8_t>(std::min(255, c.b + d.b))});
      }
  }
  // col and row count cells of 8 pixels. A character outside 32..127 draws nothing but still takes
  // up its cell.
  void Text(const std::string& t, int col, int row) {
    for (size_t i = 0; i < t.size(); ++i) {
      const int c = static_cast<unsigned char>(t[i]);
      if (c >= 32 && c <= 127) Copy(Use::Font, c - 32, (col + static_cast<int>(i)) * 8, row * 8);
    }
  }
  // col is the cell just after the text: "x3" at 38 fills columns 36 and 37.
  void TextRight(const std::string& t, int col, int row) {
    Text(t, col - static_cast<int>(t.size()), row);
  }
  // Places digits from the last one leftwards, ending before col: 48250 at 38 fills columns 33 to
  // 37. n must not be negative, since a minus sign would give a digit index below 0.
  void Number(long n, int col, int row) {
    const std::string d = std::to_string(n);
    for (size_t k = 0; k < d.size(); ++k)
      Copy(Use::BigDigit, d[d.size() - 1 - k] - '0', (col - 1 - static_cast<int>(k)) * 8, row * 8);
  }
  // Reads as minutes, seconds and thousandths, ending before col: 83456 ms at 38 gives 1'23"456,
  // with the minute in column 30 and the marks in 31 and 34.
  void Time(int col, int row, long ms) {
    Text("'", col - 7, row);
    Text("\"", col - 4, row);
    const long m = ms % 1000, s = (ms / 1000) % 60;
    TextRight(std::string(1, '0' + m / 100) + char('0' + (m / 10) % 10) + char('0' + m % 10), col,
              row);
    TextRight(std::string(1, '0' + s / 10) + char('0' + s % 10), col - 4, row);
    TextRight(std::to_string(ms / 60000), col - 7, row);
  }
};

void TitleScreen(Screen& s) {
  // Starting at -13 and stepping by 40, the tiles reach x 347 and y 267, past the right and lower
  // edges; Blit drops the overhang.
  for (int i = 0; i < 9; ++i)
    for (int j = 0; j < 7; ++j) s.Copy(Use::BackdropTile, 0, 40 * i - 13, 40 * j - 13, false);
  s.Copy(Use::TitleLogo, 0, 112, 24);
  const char* items[] = {"Normal Game", "Stage Select", "Record", "Option", "Quit Game"};
  for (int i = 0; i < 5; ++i) s.Text(items[i], 14, 14 + 2 * i);
  // Covers text row 16, columns 14 to 25, which is just "Stage Select". It comes after the text so
  // that the letters are tinted too.
  s.AddColour({112, 128, 208, 136}, {0, 143, 255});  // the hover highlight, half-way
  s.Text("Move the bar, break the blocks", 5, 26);
  s.Text("Good luck!", 10, 28);
  s.Text("Ver.", 30, 24);
  s.Text("1.12", 35, 24);
  s.Copy(Use::Pointer, 0, 150, 131);
}

void GameScreen(Screen& s) {
  for (int k = 0; k < 14; ++k) s.Copy(Use::WallStrip, 2, 16, 16 + 16 * k, false);

  // A small stage: every kind once or more, a gap here and there.
  static const char* const kRows[] = {
      "777777777777", "666666666666", "5544.4455..5", "3322..223322",
      "1111111111..", "a..8..9..a..", "b.........b.", "",
  };
  // The result is the block kind; faces lie two to a kind, so 'a' (10) starts at face 20.
  auto kindAt = [](char c) { return c == 'a' ? 10 : c == 'b' ? 11 : c - '0'; };
  // The empty last string ends the loop and also lets row y + 1 be read for the last real row.
  for (int y = 0; kRows[y][0]; ++y)
    for (int x = 0; x < 12; ++x)
      if (kRows[y][x] != '.') {
        const bool right = x < 11 && kRows[y][x + 1] != '.';
        const bool below = kRows[y + 1][0] && kRows[y + 1][x] != '.';
        const bool diag = x < 11 && kRows[y + 1][0] && kRows[y + 1][x + 1] != '.';
        // The shadow lies 4 pixels right and down of its block. With neighbours to the right,
        // below and diagonally, the faces drawn later would cover it entirely, so it is skipped.
        if (!(right && below && diag))
          s.Average(RegionRect(Use::BlockFace, 0), 20 + 16 * x, 20 + 8 * y);
      }
  s.Darken({16, 16, 208, 20});
  // Starts at y 20, where the top strip ends, so the corner is not darkened twice. Both strips
  // precede the faces, which then cover them where blocks stand.
  s.Darken({16, 20, 20, 240});
  for (int y = 0; kRows[y][0]; ++y)
    for (int x = 0; x < 12; ++x)
      if (kRows[y][x] != '.')
        s.Copy(Use::BlockFace, kindAt(kRows[y][x]) * 2 + (x == 4 && y == 2 ? 1 : 0), 16 + 16 * x,
               16 + 8 * y, false);

  // Main ball with its shadow and red-ball afterimages, two extra balls, the guide mark.
  s.Average(RegionRect(Use::BallLook, 2), 104 + 4, 150 + 4);
  s.Add(RegionRect(Use::BallLook, 3), 100, 156, 0.8);
  s.Add(RegionRect(Use::BallLook, 3), 96, 162, 0.6);
  s.Copy(Use::BallLook, 3, 104, 150);
  s.Copy(Use::BallLook, 1, 60, 120);
  s.Copy(Use::BallLook, 4, 150, 100);
  s.Copy(Use::BallLook, 0, 180, 180);
  s.Copy(Use::BallLook, 5, 180, 180);

  // The bar (half width 2) with its shadow, and two shots.
  const int bx = 112, by = 220;
  // Spans x 100 to 140, the bar's 96 to 136 moved by 4, and is drawn first so that the bar lies
  // over it.
  s.Darken({bx - 16 + 4, by + 4, bx + 16 + 12, by + 8});
  s.Copy(Use::BarPiece, 0, bx - 16, by);
  // A half width of 2 takes three middle pieces, at x 104, 112 and 120, between the ends at 96 and
  // 128.
  for (int m = -1; m <= 1; ++m) s.Copy(Use::BarPiece, 1, bx + 8 * m, by);
  s.Copy(Use::BarPiece, 2, bx + 16, by);
  s.Add(RegionRect(Use::Shot, 0), bx - 16, 190);
  s.Add(RegionRect(Use::Shot, 0), bx + 22, 190);

  // Field frame.
  s.Copy(Use::FrameCorner, 0, 8, 8);
  s.Copy(Use::FrameCorner, 1, 208, 8);
  s.Copy(Use::FrameSide, 0, 8, 16);
  s.Copy(Use::FrameSide, 1, 8, 144);
  s.Copy(Use::FrameSide, 2, 208, 16);
  s.Copy(Use::FrameSide, 3, 208, 144);
  s.Copy(Use::FrameTop, 0, 16, 8);

  // Status panel.
  s.Copy(Use::PanelLabel, 0, 224, 8);
  s.Copy(Use::PanelLabel, 1, 224, 40);
  s.Copy(Use::PanelLabel, 2, 224, 64);
  s.Copy(Use::PanelLabel, 3, 224, 88);
  s.TextRight("125400", 38, 4);
  s.TextRight("54000", 38, 7);
  s.Number(48250, 38, 2);
  s.Number(3, 38, 9);
  s.Number(5, 38, 12);
  s.Time(38, 6, 83456);
  const int gauges[7] = {12, 3, 19, 7, 0, 15, 9};
  const int stock[7] = {1, 0, 2, 1, 3, 12, 1};
  for (int t = 0; t < 7; ++t) {
    s.Copy(Use::TechIcon, t, 224, 112 + 16 * t);
    s.Copy(Use::GaugeTrack, 0, 256, 127 + 16 * t);
    // Text row 15 + 2t is y 120 + 16t, level with the gauge slices of the same tech.
    s.TextRight(std::to_string(stock[t]), 32, 15 + 2 * t);
    for (int k = 0; k < gauges[t]; ++k)
      s.Copy(Use::GaugeSlice, t * kGaugeSlices + k, 256 + 3 * k, 120 + 16 * t);
  }
  const int selected = 2;
  s.Copy(Use::SelectionMark, 1, 217, 116 + 16 * selected);
  s.Copy(Use::SelectionFrame, 1, 224, 112 + 16 * selected);
  auto timeBar = [&](int n, int timer, int y) {
    const Rect& r = RegionRect(Use::TechTimeBar, n);
    // Shows only the left timer / 10 pixels of the bar: 620 gives a width of 62.
    s.Copy({r.left, r.top, r.left + timer / 10, r.bottom}, 240, y);
  };
  timeBar(0, 620, 112);
  s.TextRight("x3", 38, 14);
  timeBar(1, 800, 144);
  timeBar(4, 240, 208);
  s.Copy(Use::DoubleMarker, 0, 272, 120 + 16 * 5);

  // Effects: a burst and a spark, fragments of a broken block, points rising.
  s.Add(RegionRect(Use::BurstFrame, 4), 16 + 16 * 5, 16 + 8 * 5 - 4);
  s.Add(RegionRect(Use::SparkFrame, 3), 104 - 6, 150 - 6);
  s.Add(RegionRect(Use::SparkFrame, 7), 60 - 6, 120 - 6, 0.8);
  const Rect face = RegionRect(Use::BlockFace, 6 * 2);
  // Cuts the 16x8 face into eight 4x4 pieces and sets them 5 pixels apart, leaving a 1-pixel gap.
  // j % 2 staggers them: the upper row lies at y 57 or 56, the lower at 66 or 67.
  for (int j = 0; j < 4; ++j) {
    s.Add({face.left + 4 * j, face.top, face.left + 4 * j + 4, face.top + 4}, 160 + 5 * j - 3,
          60 - 3 - j % 2, 0.7);
    s.Add({face.left + 4 * j, face.top + 4, face.left + 4 * j + 4, face.top + 8}, 160 + 5 * j - 3,
          66 + j % 2, 0.7);
  }
  const std::string points = "1250";
  // Works from the last digit leftwards, 4 pixels each: the 0 of "1250" lands at x 140 and the 1
  // at 128.
  for (size_t i = 0; i < points.size(); ++i)
    s.Copy(Use::SmallDigit, points[points.size() - 1 - i] - '0', 32 + 16 * 7 - 4 * int(i + 1),
           8 + 8 * 3);

  // Hit display with its plate, and "You Got Tech !".
  s.Average(RegionRect(Use::HitPlate, 0), 36, 44);
  s.Number(12, 8, 6);
  s.Copy(Use::HitLabel, 0, 64, 56);
  const int g = 2;
  s.Copy(Use::GaugeDigit, 9 % 10, 96 - 4, 47);
  s.Copy(Use::GaugeDigit, 1, 96 - 8, 47);
  s.Copy(Use::HitGaugeLine, 0, 68, 50);
  const Rect& bar = RegionRect(Use::HitGaugeBar, g);
  // Cut to 19 pixels, to agree with the 19 that the two gauge digits above spell out.
  s.Copy({bar.left, bar.top, bar.left + 19, bar.bottom}, 68, 47);
  s.Copy(Use::TechIcon, 4, 104, 152);
  s.Text("You Got Tech !", 7, 22);
}

// What the 16-bit screen keeps of each colour, widened back for the picture.
void Reduce565(Image& img) {
  for (int y = 0; y < img.Height(); ++y)
    for (int x = 0; x < img.Width(); ++x) {
      const Rgb c = img.Get(x, y);
      const uint8_t r = c.r & 0xF8, g = c.g & 0xFC, b = c.b & 0xF8;
      img.Set(x, y,
              {static_cast<uint8_t>(r | r >> 5), static_cast<uint8_t>(g | g >> 6),
               static_cast<uint8_t>(b | b >> 5)});
    }
}

}  // namespace

Image MockScreens(const Image& sheet) {
  Screen title{sheet};
  TitleScreen(title);
  Screen game{sheet};
  GameScreen(game);
  Image both(640, 240);
  both.Blit(title.img, {0, 0, 320, 240}, 0, 0, false);
  both.Blit(game.img, {0, 0, 320, 240}, 320, 0, false);
  // Done last, so the blends above are worked out on full 8-bit colours.
  Reduce565(both);
  return both;
}

Image TilingReview(const Image& sheet) {
  const Rgb gap{90, 90, 90};
  Image out(2 * 196, 4 * 52 + 124, gap);
  // Eight strips in two columns of cells 196 by 52, so strip 5 goes to (196, 104). Three copies at
  // steps of 16 show the joins between them, and the grey background separates the cells.
  for (int n = 0; n < 8; ++n)
    for (int k = 0; k < 3; ++k)
      out.Blit(sheet, RegionRect(Use::WallStrip, n), (n % 2) * 196, (n / 2) * 52 + 16 * k, false);
  // The backdrop repeats both ways, so it is laid three by three, below the four rows of strips.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      out.Blit(sheet, RegionRect(Use::BackdropTile, 0), 40 * i, 4 * 52 + 40 * j, false);
  return out;
}

}  // namespace pelmora::sheet

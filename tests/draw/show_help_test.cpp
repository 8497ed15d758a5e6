// The help line: shadow and panel rectangles sized from the text's half-width cells, the text
// in white over a grey copy one pixel to its right, all clipped to the work screen.
#include "draw/show_help.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/text/freetype_text_renderer.h"
#include "tests/draw/draw_rig.h"

namespace pelmora::draw {
namespace {

using testing::DrawRig;
using testing::kBackground;

// The help colours in 5-6-5.
constexpr uint16_t kShadowBlue = 0x001F;  // (0, 0, 255)
// The 8-bit parts lose their low bits in 5-6-5: 127 >> 2 gives green 31 (0x03E0) and 255 >> 3
// gives blue 31 (0x001F), together 0x03FF.
constexpr uint16_t kPanelBlue = 0x03FF;   // (0, 127, 255)
constexpr uint16_t kTextGrey = 0x5AEB;    // (95, 95, 95)
constexpr uint16_t kTextWhite = 0xFFFF;

// These must match the work screen that DrawRig makes, since ScreenOf reads exactly this many rows
// and columns from it.
constexpr int32_t kW = 320;
constexpr int32_t kH = 240;

// A model of the work screen without row padding, starting in the colour the rig fills its screen
// with, so a fresh Picture means nothing was drawn.
struct Picture {
  std::vector<uint16_t> pixels = std::vector<uint16_t>(kW * kH, kBackground);

  // The right and bottom edges are exclusive. Clipping here lets Expected pass rectangles that
  // hang off the screen.
  void Fill(int32_t left, int32_t top, int32_t right, int32_t bottom, uint16_t v) {
    for (int32_t y = std::max(top, 0); y < std::min(bottom, kH); ++y)
      for (int32_t x = std::max(left, 0); x < std::min(right, kW); ++x) pixels[y * kW + x] = v;
  }
  uint16_t At(int32_t x, int32_t y) const { return pixels[y * kW + x]; }
};

// Copies the surface under a lock into a Picture, which can then be compared without holding the
// surface.
Picture ScreenOf(display::TVexaGenSurface& work) {
  Picture p;
  video::SurfaceDesc desc;
  work.Lock(desc);
  for (int32_t y = 0; y < kH; ++y) {
    // The pitch counts bytes and may exceed two bytes per pixel times the width, so the row
    // address is found in bytes before the cast to 16-bit pixels.
    const auto* row = reinterpret_cast<const uint16_t*>(static_cast<const uint8_t*>(desc.pixels) +
                                                        static_cast<long>(y) * desc.pitch);
    for (int32_t x = 0; x < kW; ++x) p.pixels[y * kW + x] = row[x];
  }
  work.Unlock();
  return p;
}

// Where the renderer puts ink for text at (x, y) on a 320x240 screen.
std::vector<bool> InkOf(text::TextRenderer& renderer, const std::string& text, int32_t x,
                        int32_t y) {
  // The text is drawn with the value 1 into a zeroed buffer of the screen's size, so a pixel equal
  // to 1 is ink and clipping matches the real screen.
  std::vector<uint16_t> pixels(kW * kH, 0);
  video::SurfaceDesc desc;
  desc.width = kW;
  desc.height = kH;
  desc.pitch = kW * 2;
  desc.format = {video::kPixelRgb, 16, 0xF800, 0x07E0, 0x001F, 0};
  desc.pixels = pixels.data();
  renderer.DrawText(desc, x, y, text, {"Terminal", 10}, 1);
  std::vector<bool> ink(pixels.size());
  for (size_t i = 0; i < pixels.size(); ++i) ink[i] = pixels[i] == 1;
  return ink;
}

struct HelpCase {
  std::string text;
  int32_t col, row;
  // Latin letters count one and Japanese characters two: the first case has 3 + 4 * 2 = 11 cells.
  int32_t cells;  // the text's half-width cells
};

const HelpCase kCases[] = {
    {"ABCステージ", 1, 24, 11},
    {"", 5, 5, 0},
    {"Pelmoraの設定を変更します。", 0, 0, 27},   // the panel starts one pixel off the left
    {"今までの記録を表示します。", 30, 29, 26},  // off the right and the bottom
};

// What the help line leaves on a screen of background, for text with the given ink.
Picture Expected(const HelpCase& c, const std::vector<bool>* ink) {
  // A cell of the grid is 8 pixels but a half-width text cell is 6. The first case gives x = 8, y
  // = 192, w = 66, so the panel spans (7, 192)-(75, 205) and the shadow (9, 194)-(77, 207).
  const int32_t x = 8 * c.col, y = 8 * c.row, w = 6 * c.cells;
  Picture p;
  p.Fill(x + 1, y + 2, x + w + 3, y + 15, kShadowBlue);
  // Painted after the shadow, which it overlaps: just a strip two pixels wide stays visible at the
  // right and the bottom.
  p.Fill(x - 1, y, x + w + 1, y + 13, kPanelBlue);
  // A null ink stands for a renderer that draws no text.
  if (!ink) return p;
  for (int32_t py = 0; py < kH; ++py) {
    for (int32_t px = 0; px < kW; ++px) {
      // White is tested first because a pixel can be ink and also lie right of ink; the white text
      // lies over its grey copy. The px > 0 test below keeps column 0 from looking at the last
      // pixel of the row above.
      if ((*ink)[py * kW + px]) {
        p.pixels[py * kW + px] = kTextWhite;
      } else if (px > 0 && (*ink)[py * kW + px - 1]) {
        p.pixels[py * kW + px] = kTextGrey;
      }
    }
  }
  return p;
}

int32_t Count(const Picture& p, uint16_t v) {
  return static_cast<int32_t>(std::count(p.pixels.begin(), p.pixels.end(), v));
}

void ExpectSame(const Picture& got, const Picture& want, const std::string& what) {
  int32_t wrong = 0;
  for (int32_t y = 0; y < kH; ++y) {
    for (int32_t x = 0; x < kW; ++x) {
      if (got.At(x, y) == want.At(x, y)) continue;
      // Details are printed for the first five differing pixels; the rest are just counted for the
      // check at the end.
      if (++wrong <= 5) {
        ADD_FAILURE() << what << ": pixel " << x << "," << y << " is " << std::hex << got.At(x, y)
                      << ", expected " << want.At(x, y);
      }
    }
  }
  EXPECT_EQ(wrong, 0) << what;
}

// The result can be null when no font is found, so the tests assert on it before they use it.
std::unique_ptr<text::FreeTypeTextRenderer> Gothic() {
  return text::FreeTypeTextRenderer::Open(
      text::FindFonts({text::kSystemFontPattern, text::kSystemFontFamily}), 12);
}

TEST(ShowHelp, PanelShadowAndTextInTheirPlaces) {
  auto renderer = Gothic();
  ASSERT_NE(renderer, nullptr) << "no Japanese font: install fonts-ipafont-gothic";
  for (const HelpCase& c : kCases) {
    DrawRig rig;
    ShowHelp(rig.kit, *renderer, c.text, c.col, c.row, true);
    // The text sits one pixel below the top of its cell row, while the panel starts right at the
    // top.
    const std::vector<bool> ink = InkOf(*renderer, c.text, 8 * c.col, 8 * c.row + 1);
    const Picture got = ScreenOf(rig.work);
    ExpectSame(got, Expected(c, &ink), c.text);
    // If the renderer drew nothing at all, both pictures would still agree; these counts make sure
    // that a text that isn't empty left ink in both colours.
    if (!c.text.empty()) {
      EXPECT_GT(Count(got, kTextWhite), 0) << c.text;
      EXPECT_GT(Count(got, kTextGrey), 0) << c.text;
    }
  }
}

// The rectangles expected here are the same as with a font, so the panel's width has to come from
// the text and not from what the renderer drew.
TEST(ShowHelp, WithoutAFontThePanelIsStillDrawn) {
  text::NullTextRenderer none;
  for (const HelpCase& c : kCases) {
    DrawRig rig;
    ShowHelp(rig.kit, none, c.text, c.col, c.row, true);
    ExpectSame(ScreenOf(rig.work), Expected(c, nullptr), c.text);
  }
}

TEST(ShowHelp, NothingAtAllWithChipHelpOff) {
  auto renderer = Gothic();
  ASSERT_NE(renderer, nullptr);
  DrawRig rig;
  ShowHelp(rig.kit, *renderer, "ABCステージ", 1, 24, false);
  ExpectSame(ScreenOf(rig.work), Picture{}, "ChipHelp off");
  // The surface was left free: a canvas would have held it.
  EXPECT_EQ(rig.work.BltFast(&rig.sheet, 0, 0, {0, 0, 8, 8}, video::kBltFastWait), video::kOk);
}

// A lock still held after ShowHelp would make this copy onto the work screen fail.
TEST(ShowHelp, TheWorkScreenIsFreeAgainAfterwards) {
  auto renderer = Gothic();
  ASSERT_NE(renderer, nullptr);
  DrawRig rig;
  ShowHelp(rig.kit, *renderer, "ABC", 1, 1, true);
  EXPECT_EQ(rig.work.BltFast(&rig.sheet, 0, 0, {0, 0, 8, 8}, video::kBltFastWait), video::kOk);
}

}  // namespace
}  // namespace pelmora::draw

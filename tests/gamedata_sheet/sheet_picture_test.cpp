// The sprite sheet as the game receives it: the file's format, the colour key, and pixels
// that must survive the game's 16-bit surfaces.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tools/common/file_io.h"
#include "tools/sheet/compose.h"
#include "tools/sheet/picture_files.h"
#include "tools/sheet/sheet_layout.h"

namespace pelmora::sheet {
namespace {

class SheetPicture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    sources_ = new SheetSources(LoadSources(PELMORA_SHEET_DATA_DIR));
    sheet_ = new Image(ComposeSheet(*sources_));
  }
  static void TearDownTestSuite() {
    delete sheet_;
    delete sources_;
    sheet_ = nullptr;
    sources_ = nullptr;
  }
  static const Image& Sheet() { return *sheet_; }
  static const SheetSources& Sources() { return *sources_; }

  static std::vector<Rgb> PixelsOf(const Rect& r) {
    std::vector<Rgb> out;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) out.push_back(Sheet().Get(x, y));
    return out;
  }

 private:
  static SheetSources* sources_;
  static Image* sheet_;
};
SheetSources* SheetPicture::sources_ = nullptr;
Image* SheetPicture::sheet_ = nullptr;

uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}
uint16_t Le16(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<uint16_t>(b[at] | b[at + 1] << 8);
}

TEST_F(SheetPicture, BuiltFileIsTheComposedSheetAsBottomUp24BitBmp) {
  const std::vector<uint8_t> file = tools::ReadWholeFile(PELMORA_SHEET_BMP, 1 << 20);
  ASSERT_EQ(file.size(), 54u + 320u * 240u * 3u);
  EXPECT_EQ(file[0], 'B');
  EXPECT_EQ(file[1], 'M');
  EXPECT_EQ(Le32(file, 2), file.size());
  EXPECT_EQ(Le32(file, 10), 54u);  // pixel data right after the two headers
  EXPECT_EQ(Le32(file, 14), 40u);  // information header size
  EXPECT_EQ(Le32(file, 18), 320u);
  EXPECT_EQ(Le32(file, 22), 240u);  // positive: the bottom row comes first
  EXPECT_EQ(Le16(file, 26), 1u);
  EXPECT_EQ(Le16(file, 28), 24u);
  EXPECT_EQ(Le32(file, 30), 0u);  // uncompressed

  // The first stored row is the sheet's bottom row, in blue, green, red order.
  const Rgb bottomLeft = Sheet().Get(0, 239);
  const Rgb topLeft = Sheet().Get(0, 0);
  EXPECT_EQ(file[54], bottomLeft.b);
  EXPECT_EQ(file[55], bottomLeft.g);
  EXPECT_EQ(file[56], bottomLeft.r);
  const size_t lastRow = 54 + 239 * 960;
  EXPECT_EQ(file[lastRow + 2], topLeft.r);

  Image decoded;
  std::string why;
  ASSERT_TRUE(DecodeBmp(file, decoded, why)) << why;
  EXPECT_TRUE(decoded.Pixels() == Sheet().Pixels()) << "the build's sheet is out of date";
}

TEST_F(SheetPicture, KeyPixelIsBlack) {
  EXPECT_TRUE(Sheet().Get(0, 0).IsBlack());
}

// A dark pixel that drops to 0 on a 16-bit surface would silently become transparent.
TEST_F(SheetPicture, EveryPixelIsKeyBlackOrStaysVisibleAt16Bits) {
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 320; ++x) {
      const Rgb c = Sheet().Get(x, y);
      if (!c.IsBlack()) {
        ASSERT_NE(To565(c), 0) << x << "," << y;
        ASSERT_NE(To555(c), 0) << x << "," << y;
      }
    }
}

// Texts are drawn colour-keyed and, blended, as saturating adds of the whole cell: every
// pixel a glyph inks must be a colour, and every pixel it leaves must be key black.
TEST_F(SheetPicture, GlyphsInkExactlyTheirShapesInNonKeyColours) {
  struct Set {
    const GlyphSet& glyphs;
    Use use;
    std::string prefix;
    int first, count;
  };
  const std::vector<Set> sets = {
      {Sources().font, Use::Font, "", 32, 96},
      {Sources().digits, Use::BigDigit, "big", 0, 10},
      {Sources().digits, Use::SmallDigit, "small", 0, 10},
      {Sources().digits, Use::GaugeDigit, "gauge", 0, 10},
  };
  for (const Set& set : sets)
    for (int n = 0; n < set.count; ++n) {
      const std::string id = set.prefix + std::to_string(set.first + n);
      const Glyph* g = set.glyphs.Find(id);
      ASSERT_NE(g, nullptr) << id;
      const Rect& r = RegionRect(set.use, n);
      int ink = 0;
      for (int y = 0; y < r.Height(); ++y)
        for (int x = 0; x < r.Width(); ++x) {
          const Rgb c = Sheet().Get(r.left + x, r.top + y);
          if (g->Ink(x, y)) {
            ++ink;
            EXPECT_FALSE(BecomesKey(c)) << "glyph " << id << " at " << x << "," << y;
          } else if (!g->shadow) {
            EXPECT_TRUE(c.IsBlack()) << "glyph " << id << " at " << x << "," << y;
          }
        }
      if (id != "32") {
        EXPECT_GT(ink, 0) << "glyph " << id << " is empty";
      }
    }
}

// Shadows are averaged in the blend mode and copied colour-keyed otherwise: they must be
// dark, yet not the key.
TEST_F(SheetPicture, ShadowShapesAreDarkButNotTheKey) {
  const std::vector<Rgb> block = PixelsOf(RegionRect(Use::BlockFace, 0));
  for (const Rgb& c : block) {
    EXPECT_FALSE(BecomesKey(c));
    EXPECT_LE(std::max({c.r, c.g, c.b}), 64);
  }
  int ink = 0;
  for (const Rgb& c : PixelsOf(RegionRect(Use::BallLook, 2))) {
    if (c.IsBlack()) continue;
    ++ink;
    EXPECT_FALSE(BecomesKey(c));
    EXPECT_LE(std::max({c.r, c.g, c.b}), 64);
  }
  EXPECT_GE(ink, 8);
}

TEST_F(SheetPicture, EveryRegionHoldsAPicture) {
  for (const Region& r : SheetLayout()) {
    if (r.use == Use::Font && r.index == 0) continue;  // the space
    bool any = false;
    for (const Rgb& c : PixelsOf(r.rect)) any = any || !c.IsBlack();
    EXPECT_TRUE(any) << UseName(r.use) << " " << r.index << " is empty";
  }
}

// Painters stay inside their regions: what no region claims is left black.
TEST_F(SheetPicture, PixelsOutsideEveryRegionAreBlack) {
  std::vector<bool> claimed(320 * 240, false);
  for (const Region& r : SheetLayout())
    for (int y = std::max(0, r.rect.top); y < std::min(240, r.rect.bottom); ++y)
      for (int x = std::max(0, r.rect.left); x < std::min(320, r.rect.right); ++x)
        claimed[y * 320 + x] = true;
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 320; ++x) {
      if (!claimed[y * 320 + x]) {
        ASSERT_TRUE(Sheet().Get(x, y).IsBlack()) << x << "," << y;
      }
    }
}

// These are copied without the key or tile the screen: a black pixel would be a hole.
TEST_F(SheetPicture, SolidPicturesHaveNoHoles) {
  for (const Region& r : SheetLayout()) {
    const bool solid = r.use == Use::WallStrip || r.use == Use::BackdropTile ||
                       r.use == Use::BlockFace || r.use == Use::FrameSide ||
                       r.use == Use::FrameTop || r.use == Use::FrameCorner;
    if (!solid) continue;
    for (const Rgb& c : PixelsOf(r.rect))
      ASSERT_FALSE(c.IsBlack()) << UseName(r.use) << " " << r.index;
  }
}

}  // namespace
}  // namespace pelmora::sheet

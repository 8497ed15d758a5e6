/*
 * Checks that text drawn on a 16-bit surface has the right pixels, keeps to fixed cell widths and
 * leaves the memory around its target alone. The fixture opens one particular font or stops the
 * test, since the expected pictures hold for that font alone. A test draws into a PixelTarget,
 * compares the picture with a literal one or with a second drawing, and usually asks whether the
 * guard border survived. The tests after the fixture's own look at how a font is found, opened or
 * missed.
 */
#include "platform/text/freetype_text_renderer.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>

#include "platform/text/text_width.h"
#include "platform/text/utf8.h"
#include "tests/text/pixel_target.h"

namespace pelmora::text {
namespace {

using testing::kPaper;
using testing::PixelTarget;

constexpr uint16_t kInk = 0xF81F;
const TextFont kFormFont{"Terminal", 10};

// Gives null both when nothing opens and when the font that opens is of another family, so that a
// machine with other fonts fails in SetUp and not in the pixel comparisons.
std::unique_ptr<FreeTypeTextRenderer> OpenGothic() {
  auto renderer =
      FreeTypeTextRenderer::Open(FindFonts({kSystemFontPattern, kSystemFontFamily}), 12);
  if (renderer && renderer->Font().family != "IPAGothic") renderer.reset();
  return renderer;
}

class GothicText : public ::testing::Test {
 protected:
  void SetUp() override {
    renderer = OpenGothic();
    ASSERT_TRUE(renderer) << "IPAGothic not found: install fonts-ipafont-gothic";
  }

  // Each call has a new target of the same size, so pictures from two calls can be compared
  // directly. The guard check is an EXPECT because an ASSERT cannot be used in a function that
  // returns a value.
  std::string Draw(const std::string& text, int32_t x = 2, int32_t y = 1) {
    PixelTarget target(120, 16);
    renderer->DrawText(target.Desc(), x, y, text, kFormFont, kInk);
    EXPECT_TRUE(target.GuardUntouched()) << text;
    return target.Picture(kInk);
  }

  std::unique_ptr<FreeTypeTextRenderer> renderer;
};

TEST_F(GothicText, HalfWidthTakesSixPixelsAndFullWidthTwelve) {
  for (const std::string text : {"ABCDEFGH", "Wmgjy|_", "設定変更", "ABCステージ", "ｱｲ設g、"}) {
    // Each character drawn alone, at the pen position the cell widths give.
    PixelTarget apart(120, 16);
    int32_t pen = 2;
    for (size_t pos = 0; pos < text.size();) {
      const Utf8Char c = DecodeUtf8(text, pos);
      const std::string one = text.substr(pos, c.length);
      pos += c.length;
      // A half-width character gets 6 pixels and a full-width one 12: "ｱｲ設g、" moves the pen by 6,
      // 6, 12, 6 and 12, from 2 to 44.
      const int32_t cell = 6 * HalfWidthCells(one);
      PixelTarget alone(120, 16);
      // The character goes to two targets: alone is new each time, so its ink belongs to no other
      // character, while apart gathers the whole string for the comparison with a single call.
      renderer->DrawText(alone.Desc(), pen, 1, one, kFormFont, kInk);
      renderer->DrawText(apart.Desc(), pen, 1, one, kFormFont, kInk);
      // Its ink stays in its own cell.
      for (int32_t y = 0; y < alone.Height(); ++y)
        for (int32_t x = 0; x < alone.Width(); ++x)
          if (alone.At(x, y) == kInk) {
            EXPECT_TRUE(x >= pen && x < pen + cell && y >= 1 && y < 14)
                << one << " at " << x << "," << y;
          }
      pen += cell;
    }
    const std::string together = Draw(text);
    EXPECT_EQ(together, apart.Picture(kInk)) << text;
    EXPECT_NE(together.find('#'), std::string::npos) << text;
    EXPECT_EQ(together.find('?'), std::string::npos) << "blended pixels in " << text;
  }
}

TEST_F(GothicText, GlyphsAreCrispOnePixelStrokes) {
  PixelTarget target(24, 14);
  renderer->DrawText(target.Desc(), 0, 0, "Ag設", kFormFont, kInk);
  EXPECT_EQ(target.Picture(kInk),
            "........................\n"
            "........................\n"
            "..##.........###..###...\n"
            "..##.........####.#.#...\n"
            "..##..............#.#.#.\n"
            ".#..#..####..###.#..###.\n"
            ".#..#.#...#..###.#####..\n"
            ".####.#...#.......#..#..\n"
            ".#..#..####..####.#.#...\n"
            "#....#....#..#..#..#....\n"
            ".......#..#..####.#.###.\n"
            ".......###...#...#....#.\n"
            "........................\n"
            "........................\n");
}

TEST_F(GothicText, InvalidBytesDrawNothingAndTakeNoRoom) {
  // The literal is split because a hex escape takes in every hex digit after it, and B is one.
  EXPECT_EQ(Draw("A\xFF\x80"
                 "B"),
            Draw("AB"));
  EXPECT_EQ(Draw("\xED\xA0\x80Z"), Draw("Z"));  // an encoded surrogate
  EXPECT_EQ(Draw("A\xE3\x81"), Draw("A"));      // a kana cut off by the end
  EXPECT_EQ(Draw("\xC0\xC1\xF8"), Draw(""));
}

TEST_F(GothicText, ClippedToTheTargetWhateverThePitch) {
  const std::string text = "Ag設";
  constexpr int32_t kWide = 40;  // the reference target's margin around the small one
  const struct {
    int32_t x, y;
  } places[] = {{3, 1}, {-7, -5}, {18, 4}, {-3, 6}, {10, -11}, {30, 0}, {-30, 0}, {0, 10}};
  // With 1 the pitch is 65 bytes and every other row begins at an odd offset; with 6 it is even
  // but wider than pixels and guard need.
  for (int32_t extraPitch : {0, 1, 6}) {
    for (const auto& p : places) {
      PixelTarget small(24, 10, extraPitch);
      renderer->DrawText(small.Desc(), p.x, p.y, text, kFormFont, kInk);
      PixelTarget reference(24 + 2 * kWide, 10 + 2 * kWide);
      // Moved by 40 both ways, the text fits whole into the larger target at each place listed: x
      // = -30 becomes 10, and x = 30 ends at 94 of 104. The middle 24 by 10 pixels are therefore
      // what correct clipping leaves.
      renderer->DrawText(reference.Desc(), p.x + kWide, p.y + kWide, text, kFormFont, kInk);
      EXPECT_TRUE(small.GuardUntouched()) << p.x << "," << p.y << " pitch +" << extraPitch;
      for (int32_t y = 0; y < small.Height(); ++y)
        for (int32_t x = 0; x < small.Width(); ++x)
          ASSERT_EQ(small.At(x, y), reference.At(x + kWide, y + kWide))
              << x << "," << y << " drawn at " << p.x << "," << p.y << " pitch +" << extraPitch;
    }
  }
  const std::string blank = PixelTarget(24, 10).Picture(kInk);
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  // Places at the ends of int32_t, where adding a cell width to the pen can overflow: from kMax -
  // 3 the first 6-pixel cell already ends beyond kMax. The tripled text is 72 pixels wide, so it
  // reaches the target from none of them.
  const struct {
    int32_t x, y;
  } far[] = {{kMin, kMin}, {kMax - 3, 0}, {0, kMax}, {kMax, kMax}, {kMin, 0}};
  for (const auto& p : far) {
    PixelTarget small(24, 10, 1);
    renderer->DrawText(small.Desc(), p.x, p.y, text + text + text, kFormFont, kInk);
    EXPECT_TRUE(small.GuardUntouched()) << p.x << "," << p.y;
    EXPECT_EQ(small.Picture(kInk), blank) << p.x << "," << p.y;
  }
}

TEST_F(GothicText, OnlySixteenBitPixelsAreDrawnOn) {
  PixelTarget target(40, 16);
  video::SurfaceDesc desc = target.Desc();
  // Only the description changes; its pixel pointer still leads into target, so a write made
  // despite the wrong depth would show in the picture.
  desc.format.bitCount = 32;
  renderer->DrawText(desc, 0, 0, "AB", kFormFont, kInk);
  desc = target.Desc();
  desc.pixels = nullptr;
  renderer->DrawText(desc, 0, 0, "AB", kFormFont, kInk);
  EXPECT_EQ(target.Picture(kInk), PixelTarget(40, 16).Picture(kInk));
  EXPECT_TRUE(target.GuardUntouched());
}

TEST_F(GothicText, TheGameGetsIPAGothicFromTheSystemFactory) {
  std::unique_ptr<TextRenderer> system = MakeSystemTextRenderer();
  auto* freetype = dynamic_cast<FreeTypeTextRenderer*>(system.get());
  ASSERT_NE(freetype, nullptr);
  EXPECT_EQ(freetype->Font().family, "IPAGothic");
  PixelTarget target(120, 16);
  system->DrawText(target.Desc(), 2, 1, "ABCステージ", kFormFont, kInk);
  EXPECT_EQ(target.Picture(kInk), Draw("ABCステージ"));
}

TEST(FreeTypeTextOpen, TheFirstReadableFileIsTaken) {
  EXPECT_EQ(FreeTypeTextRenderer::Open({}, 12), nullptr);
  EXPECT_EQ(FreeTypeTextRenderer::Open({{"/nonexistent/font.ttf", 0, "Nothing"}}, 12), nullptr);
  std::vector<FontFile> files = FindFonts({kSystemFontPattern, kSystemFontFamily});
  ASSERT_FALSE(files.empty());
  EXPECT_EQ(files.front().family, "IPAGothic");
  files.insert(files.begin(), FontFile{"/nonexistent/font.ttf", 0, "Nothing"});
  auto renderer = FreeTypeTextRenderer::Open(files, 12);
  ASSERT_NE(renderer, nullptr);
  EXPECT_EQ(renderer->Font().path, files[1].path);
}

TEST(FontLookup, ThePreferredFamilyThenFixedCellsFirst) {
  const struct {
    const char* preferred;
    const char* first;
  } cases[] = {{"IPAGothic", "IPAGothic"},
               {"ipagothic", "IPAGothic"},
               {"IPAPGothic", "IPAPGothic"},  // proportional, but asked for
               {"", "IPAGothic"}};
  for (const auto& c : cases) {
    const std::vector<FontFile> files = FindFonts({":lang=ja", c.preferred});
    ASSERT_FALSE(files.empty());
    EXPECT_EQ(files.front().family, c.first) << c.preferred;
  }
  // An unknown family must give an empty list and not some substitute font; the next test relies
  // on this to get a renderer without a font.
  EXPECT_TRUE(FindFonts({":lang=ja:family=No Such Family Anywhere", ""}).empty());
}

TEST(FreeTypeTextMissing, NoFontDrawsNothingAndSaysSoOnce) {
  const FontQuery query{":lang=ja:family=No Such Family Anywhere", "IPAGothic"};
  ::testing::internal::CaptureStderr();
  // Made while stderr is already captured, so the message counts whether it is written here or at
  // the first draw.
  std::unique_ptr<TextRenderer> renderer = MakeFontconfigTextRenderer(query, 12);
  PixelTarget target(60, 16);
  for (int i = 0; i < 3; ++i) renderer->DrawText(target.Desc(), 0, 0, "AB設定", kFormFont, kInk);
  const std::string said = ::testing::internal::GetCapturedStderr();

  EXPECT_EQ(target.Picture(kInk), PixelTarget(60, 16).Picture(kInk));
  EXPECT_TRUE(target.GuardUntouched());
  EXPECT_EQ(said.rfind("pelmora: ", 0), 0u) << said;
  EXPECT_NE(said.find(query.pattern), std::string::npos) << said;
  EXPECT_NE(said.find("IPAGothic"), std::string::npos) << said;
  // The first line feed is also the last character, so there is one line in all after three draws.
  EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
}

}  // namespace
}  // namespace pelmora::text

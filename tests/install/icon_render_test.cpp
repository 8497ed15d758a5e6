// The icon renderer that draws the shipped SVG as PNGs at build time: what it draws, what it
// refuses, and the PNG it writes.
#include <gtest/gtest.h>
#include <png.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "packaging/icon/svg_icon.h"

namespace pelmora::icon {
namespace {

// The viewBox is 16 units wide and the probes render at 16 pixels, so a coordinate in the drawing
// is also a pixel position. The XML declaration and the comment in front make every wrapped case
// pass over them too.
std::string Svg(const std::string& body) {
  return "<?xml version=\"1.0\"?>\n<!-- a test drawing -->\n"
         "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 16 16\">" +
         body + "</svg>";
}

std::array<int, 4> PixelAt(const Picture& p, int x, int y) {
  // Rows lie one after another from the top, four bytes to a pixel: in a picture of size 16, (8,
  // 2) starts at byte (2 * 16 + 8) * 4 = 160. Nothing checks the range, so x and y must lie in
  // 0..size-1.
  const size_t i = (static_cast<size_t>(y) * p.size + x) * 4;
  return {p.rgba[i], p.rgba[i + 1], p.rgba[i + 2], p.rgba[i + 3]};
}

// One small drawing and the single pixel that tells whether it came out right.
struct Probe {
  const char* what;
  std::string body;
  int x, y;
  std::array<int, 4> rgba;  // -1: any
};

TEST(IconRender, DrawsTheShapesAndPaintsTheDrawingUses) {
  // Stop offsets are written both as plain numbers and as a percentage, so both forms get parsed.
  // The gradient coordinates are fractions of the painted shape's box, not drawing units.
  const std::string gradients =
      "<defs><linearGradient id=\"v\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\">"
      "<stop offset=\"0\" stop-color=\"#ff0000\"/><stop offset=\"100%\" stop-color=\"#0000ff\"/>"
      "</linearGradient><radialGradient id=\"r\" cx=\"0.5\" cy=\"0.5\" r=\"0.5\">"
      "<stop offset=\"0\" stop-color=\"#ffffff\"/><stop offset=\"1\" stop-color=\"#000000\"/>"
      "</radialGradient></defs>";
  // Colours are sampled at pixel centres and are not multiplied by alpha. The vertical gradient's
  // top row lies at 0.5 / 16 = 0.031 of the way, giving red 255 * 0.969 = 247 and blue 8. The bar
  // at x 8..10, y 0..8 turns about (8, 8) to x 8..16, y 8..10, which holds (13, 8); turned the
  // other way it would cover (3, 6). Dashes of 4 and 4 cover x 0..4 and 8..12, so x = 5 falls in a
  // gap. A round cap on a width of 4 reaches 2 units further, to x = 2.
  const Probe probes[] = {
      {"a filled rect inside",
       "<rect x=\"4\" y=\"4\" width=\"8\" height=\"8\" fill=\"#10ff20\"/>",
       8,
       8,
       {16, 255, 32, 255}},
      {"a filled rect outside",
       "<rect x=\"4\" y=\"4\" width=\"8\" height=\"8\" fill=\"#10ff20\"/>",
       2,
       8,
       {0, 0, 0, 0}},
      {"a rounded corner is left out",
       "<rect x=\"0\" y=\"0\" width=\"16\" height=\"16\" rx=\"6\" fill=\"#ffffff\"/>",
       0,
       0,
       {0, 0, 0, 0}},
      {"a rounded rect's straight edge is drawn",
       "<rect x=\"0\" y=\"0\" width=\"16\" height=\"16\" rx=\"6\" fill=\"#ffffff\"/>",
       8,
       0,
       {255, 255, 255, 255}},
      {"a circle's middle",
       "<circle cx=\"8\" cy=\"8\" r=\"5\" fill=\"#0000ff\"/>",
       8,
       8,
       {0, 0, 255, 255}},
      {"outside a circle, inside its box",
       "<circle cx=\"8\" cy=\"8\" r=\"5\" fill=\"#0000ff\"/>",
       3,
       3,
       {0, 0, 0, 0}},
      {"a stroke's ring",
       "<rect x=\"2\" y=\"2\" width=\"12\" height=\"12\" fill=\"none\" stroke=\"#ff0000\" "
       "stroke-width=\"2\"/>",
       8,
       2,
       {255, 0, 0, 255}},
      {"inside a stroke without fill",
       "<rect x=\"2\" y=\"2\" width=\"12\" height=\"12\" fill=\"none\" stroke=\"#ff0000\" "
       "stroke-width=\"2\"/>",
       8,
       8,
       {0, 0, 0, 0}},
      // The upper right bar turned clockwise about the middle lies lower right.
      {"a rotated rect turns clockwise",
       "<rect x=\"8\" y=\"0\" width=\"2\" height=\"8\" fill=\"#ffffff\" "
       "transform=\"rotate(90 8 8)\"/>",
       13,
       8,
       {255, 255, 255, 255}},
      {"a rotated rect leaves where it was",
       "<rect x=\"8\" y=\"0\" width=\"2\" height=\"8\" fill=\"#ffffff\" "
       "transform=\"rotate(90 8 8)\"/>",
       8,
       3,
       {0, 0, 0, 0}},
      {"a rotated rect does not turn the other way",
       "<rect x=\"8\" y=\"0\" width=\"2\" height=\"8\" fill=\"#ffffff\" "
       "transform=\"rotate(90 8 8)\"/>",
       3,
       6,
       {0, 0, 0, 0}},
      {"a group's fill is inherited",
       "<g fill=\"#00ff00\"><rect x=\"0\" y=\"0\" width=\"16\" height=\"16\"/></g>",
       8,
       8,
       {0, 255, 0, 255}},
      {"a shape's own fill wins over its group's",
       "<g fill=\"#00ff00\"><rect x=\"0\" y=\"0\" width=\"16\" height=\"16\" "
       "fill=\"#ff0000\"/></g>",
       8,
       8,
       {255, 0, 0, 255}},
      {"a later shape covers an earlier one",
       "<rect x=\"0\" y=\"0\" width=\"16\" height=\"16\" fill=\"#ff0000\"/>"
       "<rect x=\"0\" y=\"0\" width=\"16\" height=\"16\" fill=\"#0000ff\"/>",
       8,
       8,
       {0, 0, 255, 255}},
      {"fill-opacity",
       "<rect x=\"0\" y=\"0\" width=\"16\" height=\"16\" fill=\"#ffffff\" "
       "fill-opacity=\"0.5\"/>",
       8,
       8,
       {255, 255, 255, 128}},
      {"a vertical gradient's top",
       gradients + "<rect x=\"0\" y=\"0\" width=\"16\" height=\"16\" fill=\"url(#v)\"/>",
       8,
       0,
       {247, 0, 8, 255}},
      {"a vertical gradient's bottom",
       gradients + "<rect x=\"0\" y=\"0\" width=\"16\" height=\"16\" fill=\"url(#v)\"/>",
       8,
       15,
       {8, 0, 247, 255}},
      {"a radial gradient's middle",
       gradients + "<rect x=\"0\" y=\"0\" width=\"16\" height=\"16\" fill=\"url(#r)\"/>",
       8,
       8,
       {-1, -1, -1, 255}},
      {"a dash is drawn",
       "<path d=\"M0 8 L16 8\" stroke=\"#ffffff\" stroke-width=\"2\" stroke-dasharray=\"4 4\"/>",
       1,
       8,
       {255, 255, 255, 255}},
      {"a gap between dashes",
       "<path d=\"M0 8 L16 8\" stroke=\"#ffffff\" stroke-width=\"2\" stroke-dasharray=\"4 4\"/>",
       5,
       8,
       {0, 0, 0, 0}},
      {"the next dash",
       "<path d=\"M0 8 L16 8\" stroke=\"#ffffff\" stroke-width=\"2\" stroke-dasharray=\"4 4\"/>",
       9,
       8,
       {255, 255, 255, 255}},
      {"a round cap reaches past the line's end",
       "<path d=\"M4 8 L12 8\" stroke=\"#ffffff\" stroke-width=\"4\" stroke-linecap=\"round\"/>",
       3,
       8,
       {255, 255, 255, 255}},
      {"a butt cap ends at the line's end",
       "<path d=\"M4 8 L12 8\" stroke=\"#ffffff\" stroke-width=\"4\"/>",
       3,
       8,
       {0, 0, 0, 0}},
  };
  for (const Probe& probe : probes) {
    Picture picture;
    std::string why;
    // A drawing that fails to render ends the test here, before the pixel lookup could index an
    // empty or wrongly sized buffer.
    ASSERT_TRUE(RenderSvg(Svg(probe.body), 16, picture, why)) << probe.what << ": " << why;
    ASSERT_EQ(picture.size, 16);
    ASSERT_EQ(picture.rgba.size(), 16u * 16u * 4u);
    const auto got = PixelAt(picture, probe.x, probe.y);
    for (int k = 0; k < 4; ++k) {
      // The radial gradient's middle uses -1 for its colours and checks only that the pixel is
      // opaque; the next test looks at its brightness.
      if (probe.rgba[k] < 0) continue;
      // The margin of 2 absorbs rounding: half opacity is 127.5, which may be stored as 127 or
      // 128.
      EXPECT_NEAR(got[k], probe.rgba[k], 2)
          << probe.what << ", channel " << k << " at (" << probe.x << ", " << probe.y << ")";
    }
  }
}

TEST(IconRender, ARadialGradientDarkensTowardsItsEdge) {
  Picture picture;
  std::string why;
  // The gradient leaves out cx, cy and r, so the SVG defaults of 50% apply: a circle of radius 8
  // about the middle of the square.
  ASSERT_TRUE(RenderSvg(Svg("<defs><radialGradient id=\"r\"><stop offset=\"0\" "
                            "stop-color=\"#ffffff\"/><stop offset=\"1\" stop-color=\"#000000\"/>"
                            "</radialGradient></defs><rect x=\"0\" y=\"0\" width=\"16\" "
                            "height=\"16\" fill=\"url(#r)\"/>"),
                        16, picture, why))
      << why;
  // The centre of pixel (8, 8) lies about 0.7 units from the middle, 0.09 of the radius, so red is
  // near 232 and not a full 255.
  EXPECT_GT(PixelAt(picture, 8, 8)[0], 200);
  // Row 14 is about 0.81 of the way out and row 11 about 0.44, so red falls from roughly 142 to
  // 47. Comparing the two pixels checks the direction without fixing exact values.
  EXPECT_LT(PixelAt(picture, 8, 14)[0], PixelAt(picture, 8, 11)[0]);
  // The corner lies about 10.6 units out, past the radius of 8, where the last stop's black must
  // carry on.
  EXPECT_LT(PixelAt(picture, 0, 0)[0], 5);
}

TEST(IconRender, RefusesWhatItWouldDrawWrongAndSaysWhat) {
  // The reason must contain the given phrase, so that whoever edits the icon learns which element
  // or attribute to change. Cases about the root element or missing closing tags are written
  // without Svg(), because its wrapper would supply a valid root and a closing </svg>.
  const struct {
    std::string svg;
    const char* says;
  } cases[] = {
      {Svg("<ellipse cx=\"8\" cy=\"8\" rx=\"4\" ry=\"2\"/>"), "<ellipse>"},
      {Svg("<rect width=\"4\" height=\"4\" transform=\"scale(2)\"/>"), "scale(2)"},
      {Svg("<g transform=\"rotate(10)\"><rect width=\"4\" height=\"4\"/></g>"), "transform"},
      {Svg("<path d=\"M0 0 C1 1 2 2 3 3\" stroke=\"#ffffff\"/>"), "other than M and L"},
      {Svg("<rect width=\"4\" height=\"4\" fill=\"url(#missing)\"/>"), "no gradient missing"},
      {Svg("<rect width=\"4\" height=\"4\" fill=\"red\"/>"), "fill"},
      {Svg("<rect width=\"4\" height=\"4\" opacity=\"0.5\"/>"), "opacity"},
      {Svg("<rect width=\"four\" height=\"4\"/>"), "width"},
      {Svg("<g><rect width=\"4\" height=\"4\"/>"), "</svg> while <g> is still open"},
      {"</g>", "</g> without its <g>"},
      {Svg("</g>"), "</g> while <svg> is still open"},
      {"<svg viewBox=\"0 0 16 16\"><g>", "<g> is not closed"},
      {"<svg viewBox=\"0 0 16 8\"></svg>", "square viewBox"},
      {"<rect width=\"4\" height=\"4\"/>", "<svg>"},
      {"", "no <svg>"},
  };
  for (const auto& c : cases) {
    // A new picture and reason for each case, so that text left from an earlier refusal cannot
    // satisfy the search below.
    Picture picture;
    std::string why;
    EXPECT_FALSE(RenderSvg(c.svg, 16, picture, why)) << c.svg;
    EXPECT_NE(why.find(c.says), std::string::npos) << c.svg << "\nsaid: " << why;
  }
  Picture picture;
  std::string why;
  // The picture size is checked as well as the drawing: zero and 4096 are both refused. Only the
  // refusal counts here, not its wording.
  EXPECT_FALSE(RenderSvg(Svg(""), 0, picture, why));
  EXPECT_FALSE(RenderSvg(Svg(""), 4096, picture, why));
}

TEST(IconRender, ThePngReadsBackAsThePicture) {
  Picture picture;
  std::string why;
  // The part-transparent circle matters: an encoder that dropped alpha or multiplied the colours
  // by it would pass with opaque shapes alone. Size 24 also makes the scale 1.5 instead of 1.
  ASSERT_TRUE(RenderSvg(Svg("<circle cx=\"6\" cy=\"9\" r=\"4\" fill=\"#3366cc\" "
                            "fill-opacity=\"0.75\"/><rect x=\"9\" y=\"1\" width=\"6\" height=\"3\" "
                            "fill=\"#ff8800\"/>"),
                        24, picture, why))
      << why;
  const std::vector<uint8_t> png = EncodePng(picture);
  ASSERT_FALSE(png.empty());
  png_image image{};
  // libpng's simplified API requires a zeroed struct with the version set before the first call,
  // or reading fails.
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_memory(&image, png.data(), png.size()));
  EXPECT_EQ(image.width, 24u);
  EXPECT_EQ(image.height, 24u);
  // Must come after the header is read, which fills in the file's own format, and before
  // PNG_IMAGE_SIZE, which computes the buffer from this field: 24 * 24 * 4 = 2304 bytes.
  image.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> read(PNG_IMAGE_SIZE(image));
  // A row stride of 0 means rows packed without gaps, the layout of picture.rgba. No background
  // colour is needed because the alpha channel is kept.
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, read.data(), 0, nullptr));
  // PNG is lossless, so the bytes must match exactly, with no margin as in the drawing probes.
  EXPECT_EQ(read, picture.rgba);
}

TEST(IconRender, TheShippedIconIsDrawnWithRoundCornersAndNoHoles) {
  std::ifstream in(PELMORA_ICON_SVG, std::ios::binary);
  ASSERT_TRUE(in) << PELMORA_ICON_SVG;
  // Braces are needed: with parentheses this line would declare a function instead of reading the
  // file.
  const std::string svg{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  Picture picture;
  std::string why;
  ASSERT_TRUE(RenderSvg(svg, 48, picture, why)) << why;
  // Two opposite corners must be fully transparent, which a square-cornered background would fail.
  EXPECT_EQ(PixelAt(picture, 0, 0)[3], 0);
  EXPECT_EQ(PixelAt(picture, 47, 47)[3], 0);
  // Checks the 36 x 36 pixels from 6 to 41 in both directions, keeping 6 pixels clear of each side
  // so that the rounded corners do not count as holes. Anything below full alpha would let the
  // desktop show through.
  for (int y = 6; y < 42; ++y) {
    for (int x = 6; x < 42; ++x) {
      ASSERT_EQ(PixelAt(picture, x, y)[3], 255) << "at (" << x << ", " << y << ")";
    }
  }
}

}  // namespace
}  // namespace pelmora::icon

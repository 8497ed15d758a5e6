/*
 * Decides whether a drawn frame equals a stored PNG, comparing 16-bit pixels. CaptureSurface first
 * copies a surface into a Picture565, which MatchesGolden then checks against the picture of the
 * given name. In update mode the frame replaces the stored picture and nothing is compared.
 * Otherwise a mismatch or an unreadable picture fails the assertion, and WriteComparison leaves a
 * three-panel PNG to look at.
 */
#include "tests/game_screen/golden.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace pelmora::testing {
namespace {

bool Updating() {
  // getenv gives null when the variable is unset, so that is tested before the string is built.
  // Only the exact value "1" switches updating on.
  const char* update = std::getenv("PELMORA_UPDATE_GOLDEN");
  return update != nullptr && std::string(update) == "1";
}

// Expected, actual and their difference side by side: differing pixels in magenta over a
// dimmed copy of the expected frame.
std::string WriteComparison(const Picture565& expected, const Picture565& actual,
                            const std::string& name) {
  const int32_t w = actual.width, h = actual.height;
  std::vector<Rgb> rgb(static_cast<size_t>(3 * w * h), Rgb{0, 0, 0});
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      // The panels take the size of the actual frame, so a smaller or empty expected picture must
      // not be indexed beyond its edge. Such pixels show black on the left and magenta on the
      // right.
      const bool inExpected = x < expected.width && y < expected.height;
      const Rgb e = inExpected ? RgbOf565(expected.At(x, y)) : Rgb{0, 0, 0};
      const Rgb a = RgbOf565(actual.At(x, y));
      // One output row holds three panels of w pixels: with w = 320, x = 10 lands at 10, 330 and
      // 650.
      Rgb* row = &rgb[static_cast<size_t>(y * 3 * w)];
      row[x] = e;
      row[w + x] = a;
      const bool differs = !inExpected || expected.At(x, y) != actual.At(x, y);
      row[2 * w + x] = differs ? Rgb{255, 0, 255}
                               : Rgb{static_cast<uint8_t>(e.r / 4), static_cast<uint8_t>(e.g / 4),
                                     static_cast<uint8_t>(e.b / 4)};
    }
  }
  const std::string path = (std::filesystem::current_path() / (name + "-comparison.png")).string();
  std::string why;
  if (!WriteRgbPng(path, 3 * w, h, rgb, why)) return "(no comparison picture: " + why + ")";
  return path;
}

}  // namespace

Picture565 CaptureSurface(display::TVexaGenSurface& surface) {
  Picture565 picture;
  picture.width = surface.Width();
  picture.height = surface.Height();
  for (int32_t y = 0; y < picture.height; ++y) {
    for (int32_t x = 0; x < picture.width; ++x) {
      // Row by row, the order Picture565::At relies on.
      picture.pixels.push_back(static_cast<uint16_t>(surface.GetPixel(x, y)));
    }
  }
  return picture;
}

::testing::AssertionResult MatchesGolden(const Picture565& actual, const std::string& name) {
  const std::string golden = std::string(PELMORA_GOLDEN_DIR) + "/" + name + ".png";
  std::string why;
  if (Updating()) {
    if (!WritePng(golden, actual, why)) return ::testing::AssertionFailure() << why;
    return ::testing::AssertionSuccess() << "rewrote " << golden;
  }
  Picture565 expected;
  if (!ReadPng(golden, expected, why)) {
    // A failed read leaves expected at 0x0, so the comparison picture still shows the whole actual
    // frame.
    return ::testing::AssertionFailure()
           << why << " (PELMORA_UPDATE_GOLDEN=1 writes it; comparison picture "
           << WriteComparison(expected, actual, name) << ")";
  }
  int64_t differing = 0;
  int32_t firstX = -1, firstY = -1;
  const bool sameSize = expected.width == actual.width && expected.height == actual.height;
  // Frames of different size skip the scan, since At would index the smaller one wrongly.
  for (int32_t y = 0; sameSize && y < actual.height; ++y) {
    for (int32_t x = 0; x < actual.width; ++x) {
      if (expected.At(x, y) == actual.At(x, y)) continue;
      if (differing++ == 0) {
        firstX = x;
        firstY = y;
      }
    }
  }
  if (sameSize && differing == 0) return ::testing::AssertionSuccess();
  std::ostringstream message;
  if (!sameSize) {
    message << name << ": golden picture is " << expected.width << "x" << expected.height
            << ", the frame " << actual.width << "x" << actual.height;
  } else {
    // The count and position are streamed before std::hex, which would otherwise turn them
    // hexadecimal too.
    message << name << ": " << differing << " pixels differ from the golden picture, the first at ("
            << firstX << ", " << firstY << "): expected 0x" << std::hex
            << expected.At(firstX, firstY) << ", drawn 0x" << actual.At(firstX, firstY);
  }
  message << "; expected | actual | difference in " << WriteComparison(expected, actual, name);
  return ::testing::AssertionFailure() << message.str();
}

}  // namespace pelmora::testing

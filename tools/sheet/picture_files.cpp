/*
 * Converts between Image and the packed RGB bytes of tools::RgbPicture, so that the routines in
 * tools do the actual BMP and PNG coding.
 */
#include "tools/sheet/picture_files.h"

namespace pelmora::sheet {
namespace {

tools::RgbPicture ToPicture(const Image& image) {
  tools::RgbPicture picture;
  picture.width = image.Width();
  picture.height = image.Height();
  picture.rgb.reserve(image.Pixels().size() * 3);
  for (const Rgb& c : image.Pixels()) picture.rgb.insert(picture.rgb.end(), {c.r, c.g, c.b});
  return picture;
}

}  // namespace

std::vector<uint8_t> EncodeBmp(const Image& image) {
  return tools::EncodeBmp(ToPicture(image));
}

// On failure it returns before out is touched.
bool DecodeBmp(const std::vector<uint8_t>& bytes, Image& out, std::string& why) {
  tools::RgbPicture picture;
  if (!tools::DecodeBmp(bytes, picture, why)) return false;
  out = Image(picture.width, picture.height);
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) {
      // Three bytes per pixel, row by row: at width 640, pixel (2, 1) starts at (640 + 2) * 3 =
      // 1926.
      const uint8_t* p = &picture.rgb[(static_cast<size_t>(y) * picture.width + x) * 3];
      out.Set(x, y, {p[0], p[1], p[2]});
    }
  return true;
}

std::vector<uint8_t> EncodePng(const Image& image) {
  return tools::EncodePng(ToPicture(image));
}

}  // namespace pelmora::sheet

/*
 * Converts between 5-6-5 pixels and 8-bit RGB and moves the result to and from PNG files through
 * libpng. WritePng widens each pixel and hands the rows to WriteRgbPng, while ReadPng decodes a
 * file and narrows it again. Failures come back as false with a reason in why.
 */
#include "tests/game_screen/png_picture.h"

#include <png.h>

#include <cstdio>
#include <memory>

namespace pelmora::testing {

Rgb RgbOf565(uint16_t pixel) {
  const uint32_t r = pixel >> 11, g = (pixel >> 5) & 63, b = pixel & 31;
  // A 5-bit 16 becomes 128 | 4 = 132, and 31 becomes 255, so full intensity stays full.
  return {static_cast<uint8_t>(r << 3 | r >> 2), static_cast<uint8_t>(g << 2 | g >> 4),
          static_cast<uint8_t>(b << 3 | b >> 2)};
}

uint16_t PixelOfRgb(const Rgb& rgb) {
  // Dropping the low bits undoes the widening: 132 >> 3 is 16 again.
  return static_cast<uint16_t>((rgb.r >> 3) << 11 | (rgb.g >> 2) << 5 | rgb.b >> 3);
}

bool WriteRgbPng(const std::string& path, int32_t width, int32_t height,
                 const std::vector<Rgb>& rgb, std::string& why) {
  // The deleter closes the file on every return below, including the one after a libpng error.
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), std::fclose);
  if (!file) {
    why = "cannot create " + path;
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    why = "libpng could not start";
    return false;
  }
  // With no error handlers given, libpng reports a failure in the calls below by jumping back
  // here, where setjmp then returns nonzero.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    why = "libpng failed writing " + path;
    return false;
  }
  png_init_io(png, file.get());
  png_set_compression_level(png, 9);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int32_t y = 0; y < height; ++y) {
    // Rgb is three bytes without padding, so a row of the vector is already a PNG row.
    png_write_row(png, reinterpret_cast<png_const_bytep>(&rgb[static_cast<size_t>(y * width)]));
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

bool WritePng(const std::string& path, const Picture565& picture, std::string& why) {
  std::vector<Rgb> rgb;
  rgb.reserve(picture.pixels.size());
  for (const uint16_t p : picture.pixels) rgb.push_back(RgbOf565(p));
  return WriteRgbPng(path, picture.width, picture.height, rgb, why);
}

bool ReadPng(const std::string& path, Picture565& picture, std::string& why) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    why = path + ": " + image.message;
    return false;
  }
  image.format = PNG_FORMAT_RGB;
  std::vector<Rgb> rgb(static_cast<size_t>(image.width) * image.height);
  // A row stride of 0 means tightly packed rows, matching the vector.
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
    why = path + ": " + image.message;
    png_image_free(&image);
    return false;
  }
  // The picture is changed only after decoding succeeded, so a failed read leaves the caller's
  // picture as it was.
  picture.width = static_cast<int32_t>(image.width);
  picture.height = static_cast<int32_t>(image.height);
  picture.pixels.clear();
  for (const Rgb& c : rgb) picture.pixels.push_back(PixelOfRgb(c));
  return true;
}

}  // namespace pelmora::testing

/*
 * Turns UTF-8 text into one-colour pixels on a 16-bit surface. The first candidate font file that
 * FreeType opens at the wanted size supplies the face; without one, a renderer that draws nothing
 * takes its place. Drawing decodes one character at a time, takes its mask from a cache filled on
 * first use, and stamps it at a pen that moves on by the glyph's advance. Drawing changes the
 * cache and the face's glyph slot with no lock, so calls on one renderer must not overlap.
 */
#include "platform/text/freetype_text_renderer.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstring>
#include <iostream>
#include <type_traits>

#include "platform/app/warning.h"
#include "platform/text/utf8.h"

namespace pelmora::text {
namespace {

struct LibraryFree {
  void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
struct FaceFree {
  void operator()(FT_Face face) const { FT_Done_Face(face); }
};
using LibraryPtr = std::unique_ptr<std::remove_pointer_t<FT_Library>, LibraryFree>;
using FacePtr = std::unique_ptr<std::remove_pointer_t<FT_Face>, FaceFree>;

// Help texts use a few dozen characters; a text of ever new characters must not make the
// cache grow without end.
constexpr size_t kMaxCachedGlyphs = 2048;

}  // namespace

// The face is declared after the library so that it goes first.
struct FreeTypeTextRenderer::Faces {
  LibraryPtr library;
  FacePtr face;
};

std::unique_ptr<FreeTypeTextRenderer> FreeTypeTextRenderer::Open(const std::vector<FontFile>& files,
                                                                 int32_t pixelSize) {
  if (pixelSize <= 0) return nullptr;
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) return nullptr;
  auto faces = std::make_unique<Faces>();
  // Owned from here on, so the library is freed on every way out, including when no file fits.
  faces->library.reset(library);
  for (const FontFile& file : files) {
    FT_Face face = nullptr;
    if (FT_New_Face(library, file.path.c_str(), file.index, &face) != 0) continue;
    // Owned before the size is tried: a face that refuses it is closed as the loop moves on to the
    // next file.
    FacePtr owned(face);
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) != 0) continue;
    faces->face = std::move(owned);
    return std::unique_ptr<FreeTypeTextRenderer>(new FreeTypeTextRenderer(std::move(faces), file));
  }
  return nullptr;
}

// Needs a face whose pixel size is already set, since the metrics come from it. An ascender of 672
// (10.5 pixels) gives (672 + 63) >> 6 = 11.
FreeTypeTextRenderer::FreeTypeTextRenderer(std::unique_ptr<Faces> faces, FontFile file)
    : faces_(std::move(faces)), file_(std::move(file)) {
  // The ascender in 26.6 pixels, rounded up as the hinted metrics are.
  ascent_ = static_cast<int32_t>((faces_->face->size->metrics.ascender + 63) >> 6);
}

FreeTypeTextRenderer::~FreeTypeTextRenderer() = default;

// The reference holds only until the next call, which may empty a full cache. A glyph that fails
// to load stays cached as a blank with no advance, so it is not tried again on each draw.
const FreeTypeTextRenderer::Glyph& FreeTypeTextRenderer::GlyphOf(char32_t code) {
  auto found = glyphs_.find(code);
  if (found != glyphs_.end()) return found->second;
  if (glyphs_.size() >= kMaxCachedGlyphs) glyphs_.clear();

  Glyph& glyph = glyphs_[code];
  FT_Face face = faces_->face.get();
  const FT_UInt index = FT_Get_Char_Index(face, code);
  if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0) return glyph;
  const FT_GlyphSlot slot = face->glyph;
  // Rounds 26.6 to the nearest pixel: 400 (6.25) gives 6, 416 (6.5) gives 7.
  glyph.advance = static_cast<int32_t>((slot->advance.x + 32) >> 6);
  const FT_Bitmap& bitmap = slot->bitmap;
  // The advance is already stored, so a glyph without a bitmap, such as a space, still moves the
  // pen.
  if (bitmap.pitch < 0 || bitmap.buffer == nullptr) return glyph;
  const bool mono = bitmap.pixel_mode == FT_PIXEL_MODE_MONO;
  if (!mono && bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) return glyph;

  glyph.left = slot->bitmap_left;
  glyph.top = slot->bitmap_top;
  glyph.width = static_cast<int32_t>(bitmap.width);
  glyph.rows = static_cast<int32_t>(bitmap.rows);
  glyph.ink.assign(static_cast<size_t>(glyph.width) * static_cast<size_t>(glyph.rows), 0);
  for (int32_t r = 0; r < glyph.rows; ++r) {
    // Rows are pitch bytes apart, which may be more than the width needs. Mono rows hold eight
    // pixels a byte, leftmost in the high bit: column 10 is byte 1, mask 0x20.
    const uint8_t* row = bitmap.buffer + static_cast<size_t>(r) * static_cast<size_t>(bitmap.pitch);
    for (int32_t c = 0; c < glyph.width; ++c) {
      // An embedded grey bitmap is cut at half strength: there is no blending.
      const bool on = mono ? (row[c >> 3] & (0x80 >> (c & 7))) != 0 : row[c] >= 128;
      glyph.ink[static_cast<size_t>(r) * static_cast<size_t>(glyph.width) + c] = on;
    }
  }
  return glyph;
}

void FreeTypeTextRenderer::DrawText(const video::SurfaceDesc& target, int32_t x, int32_t y,
                                    const std::string& text, const TextFont&, uint32_t color) {
  if (!target.pixels || target.format.bitCount != 16) return;
  // Positions are kept in 64 bits so that a far-off x or y cannot overflow before the clipping
  // tests.
  const int64_t width = target.width;
  const int64_t height = target.height;
  const int64_t pitch = target.pitch;
  uint8_t* const pixels = static_cast<uint8_t*>(target.pixels);
  const uint16_t value = static_cast<uint16_t>(color);

  int64_t penX = x;
  const int64_t baseline = static_cast<int64_t>(y) + ascent_;
  for (size_t pos = 0; pos < text.size();) {
    const Utf8Char c = DecodeUtf8(text, pos);
    pos += c.length;
    if (!c.valid) continue;
    const Glyph& glyph = GlyphOf(c.code);
    const int64_t left = penX + glyph.left;
    // With y = 20 and an ascent of 11 the baseline is 31, so a glyph with top 9 starts at row 22.
    const int64_t top = baseline - glyph.top;
    for (int32_t r = 0; r < glyph.rows; ++r) {
      const int64_t py = top + r;
      if (py < 0 || py >= height) continue;
      uint8_t* const line = pixels + py * pitch;
      for (int32_t col = 0; col < glyph.width; ++col) {
        const int64_t px = left + col;
        if (px < 0 || px >= width) continue;
        if (!glyph.ink[static_cast<size_t>(r) * static_cast<size_t>(glyph.width) + col]) continue;
        std::memcpy(line + px * 2, &value, sizeof value);
      }
    }
    // Clipped glyphs advance the pen too, so text starting left of the target enters it at the
    // right place.
    penX += glyph.advance;
  }
}

std::unique_ptr<TextRenderer> MakeFontconfigTextRenderer(const FontQuery& query,
                                                         int32_t pixelSize) {
  const std::vector<FontFile> files = FindFonts(query);
  if (auto renderer = FreeTypeTextRenderer::Open(files, pixelSize)) return renderer;
  std::string line = "no font for \"" + query.pattern + "\"";
  if (!query.preferredFamily.empty()) line += " (" + query.preferredFamily + " preferred)";
  if (files.empty())
    line += " found through fontconfig";
  else
    line += ": FreeType could open none of the " + std::to_string(files.size()) + " found";
  platform::Warn(line + "; text will not be drawn");
  // Never null, so callers can draw without checking.
  return std::make_unique<NullTextRenderer>();
}

std::unique_ptr<TextRenderer> MakeSystemTextRenderer() {
  return MakeFontconfigTextRenderer({kSystemFontPattern, kSystemFontFamily}, kSystemFontPixels);
}

}  // namespace pelmora::text

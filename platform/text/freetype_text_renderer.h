// Text drawn with FreeType from one font face, in one colour without any blending: each
// pixel of a glyph is either the text colour or left as it was. The game's help lines ask
// for the form's font ("Terminal", 10 points); every request is drawn with the one face at
// its one size, 12 pixels, where the Japanese gothic face gives 6 pixels to a half-width and
// 12 to a full-width character, the cells the help panel is sized in.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/text/font_lookup.h"
#include "platform/text/text_renderer.h"

namespace pelmora::text {

// The pattern, family and size the game's text is drawn with.
constexpr const char* kSystemFontPattern = ":lang=ja";
constexpr const char* kSystemFontFamily = "IPAGothic";
constexpr int32_t kSystemFontPixels = 12;

class FreeTypeTextRenderer : public TextRenderer {
 public:
  // Opens the first of files FreeType can read, at pixelSize pixels per em; null when none.
  static std::unique_ptr<FreeTypeTextRenderer> Open(const std::vector<FontFile>& files,
                                                    int32_t pixelSize);
  ~FreeTypeTextRenderer() override;
  FreeTypeTextRenderer(const FreeTypeTextRenderer&) = delete;
  FreeTypeTextRenderer& operator=(const FreeTypeTextRenderer&) = delete;

  // Draws on 16-bit targets only; anything else, or no pixels, draws nothing. Bytes that are
  // not valid UTF-8 draw nothing and take no room.
  void DrawText(const video::SurfaceDesc& target, int32_t x, int32_t y, const std::string& text,
                const TextFont& font, uint32_t color) override;

  const FontFile& Font() const { return file_; }
  // Rows from the top of the text to its baseline.
  int32_t Ascent() const { return ascent_; }

 private:
  struct Faces;  // the FreeType library and face
  struct Glyph {
    int32_t left = 0;  // from the pen position to the first column
    int32_t top = 0;   // from the baseline up to the first row
    int32_t width = 0;
    int32_t rows = 0;
    int32_t advance = 0;
    std::vector<uint8_t> ink;  // width * rows, 1 where the glyph has a pixel
  };

  FreeTypeTextRenderer(std::unique_ptr<Faces> faces, FontFile file);
  const Glyph& GlyphOf(char32_t code);

  std::unique_ptr<Faces> faces_;
  FontFile file_;
  int32_t ascent_ = 0;
  std::unordered_map<char32_t, Glyph> glyphs_;
};

// A renderer over the best font fontconfig finds for query at pixelSize. When there is none
// (or FreeType can read none of them) one line saying what was looked for goes to stderr and
// the renderer returned draws nothing.
std::unique_ptr<TextRenderer> MakeFontconfigTextRenderer(const FontQuery& query, int32_t pixelSize);

// The game's renderer: a Japanese font (IPAGothic when installed) at 12 pixels.
std::unique_ptr<TextRenderer> MakeSystemTextRenderer();

}  // namespace pelmora::text

// Sprite, text and number drawing onto the work screen. Everything these routines need is in
// one DrawKit, owned by the game form (which keeps its two settings in step with the game's
// settings) and made in one line by tests.
#pragma once

#include <cstdint>
#include <string_view>

#include "draw/sprite_rects.h"
#include "platform/video/video_service.h"

namespace pelmora::display {
class TVexaGenSurface;
}
namespace pelmora::blend {
class Talpha16;
}

namespace pelmora::draw {

// Values of the VisualEffect setting.
constexpr int32_t kVisualEffectBlend = 0;   // translucent drawing where a sprite asks for it
constexpr int32_t kVisualEffectNormal = 1;  // sprites drawn opaque
constexpr int32_t kVisualEffectNone = 2;    // opaque, decorative effects left out

// Blend mode bits for Talpha16.
constexpr uint8_t kModeAdd = 2;
constexpr uint8_t kModeAverage = 4;

struct DrawKit {
  DrawKit() = default;
  DrawKit(display::TVexaGenSurface* spriteSheet, display::TVexaGenSurface* workScreen,
          blend::Talpha16* blender)
      : SpriteSheet(spriteSheet), WorkScreen(workScreen), Blender(blender) {}

  display::TVexaGenSurface* SpriteSheet = nullptr;  // every picture; key = its pixel (0, 0)
  display::TVexaGenSurface* WorkScreen = nullptr;   // the frame being composed
  blend::Talpha16* Blender = nullptr;
  SpriteRects Rects = BuildSpriteRects();
  video::BltFx BltFx;  // the zeroed effects record of scaled copies
  int32_t VisualEffect = kVisualEffectBlend;
  bool Shadow = true;
};

// Copies SrcRect of the sprite sheet to (X, Y) of the work screen. Drawn opaque with the
// colour key when Effect (the caller passes VisualEffect) is not Blend or Alpha is 255;
// otherwise blended with Mode, with the strength Alpha when UseAlpha is set.
void DrawSprite(DrawKit& Kit, int32_t X, int32_t Y, uint8_t Alpha, int32_t Effect,
                const video::Rect& SrcRect, uint8_t Mode, bool Visible, bool UseAlpha);

// Text in the 8x8 cell grid, one byte per character. Bytes outside 32..127 draw nothing but
// still take their cell.
void DrawText(DrawKit& Kit, std::string_view Text, int32_t Col, int32_t Row, uint8_t Alpha);
// The last character goes to column Col - 1.
void DrawTextRight(DrawKit& Kit, std::string_view Text, int32_t Col, int32_t Row, uint8_t Alpha);
// minutes'seconds"milliseconds, the last millisecond digit in column Col - 1.
void DrawTime(DrawKit& Kit, int32_t Col, int32_t Row, uint32_t Milliseconds);
// Number in 8x16 digits, the last in column Col - 1; a Scale above 1 enlarges each digit
// about its own centre. Negative numbers draw nothing.
void DrawNumber(DrawKit& Kit, int64_t Number, int32_t Col, int32_t Row, float Scale);
// Darkens the cells from (Left, Top) up to, not including, (Right, Bottom) behind a text
// panel, when shadows are on.
void DrawShadowBox(DrawKit& Kit, int32_t Left, int32_t Top, int32_t Right, int32_t Bottom);

}  // namespace pelmora::draw

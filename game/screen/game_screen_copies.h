// What the game screen's drawing steps share: plain copies from the sprite sheet, and a
// canvas that draws runs of sprites under one lock of the work screen and the sheet.
#pragma once

#include <cstdint>

#include "display/vexa_copy_batch.h"
#include "display/vexa_gen_surface.h"
#include "draw/draw_kit.h"
#include "game/rounding.h"

namespace pelmora::screen {

// Copy of src from the sprite sheet to (x, y) in which the sheet's key colour lets the screen
// show through.
inline void KeyedCopy(draw::DrawKit& kit, int32_t x, int32_t y, const video::Rect& src) {
  kit.WorkScreen->BltFast(kit.SpriteSheet, x, y, src,
                          video::kBltFastSrcColorKey | video::kBltFastWait);
}

// Copy of every pixel of src, key colour included.
inline void OpaqueCopy(draw::DrawKit& kit, display::TVexaGenSurface* from, int32_t x, int32_t y,
                       const video::Rect& src) {
  kit.WorkScreen->BltFast(from, x, y, src, video::kBltFastWait);
}

inline bool IsBlend(const draw::DrawKit& kit) {
  return kit.VisualEffect == draw::kVisualEffectBlend;
}

// The solid black of shadows drawn without blending.
inline uint32_t BlackPixel(const draw::DrawKit& kit) {
  return kit.WorkScreen->MakeColor(0, 0, 0, 0);
}

// A block face of kind k exists for kinds 0..11; other kinds are not drawn.
inline bool HasFace(int32_t kind) {
  return kind >= 0 && kind < draw::kBlockKinds;
}

// Many small pictures, each of which would cost a whole call into the display layer (and a
// blend two locks), drawn under one lock of the work screen and the sheet taken at the first
// of them. Copies are the display layer's batch of BltFast copies (display/vexa_copy_batch.h);
// blends are the blender's locked operations on the batch's lock. Lost surfaces take no
// blends, as the blender leaves them.
//
// Release() lets go of the lock before any other drawing on either surface.
class Canvas {
 public:
  explicit Canvas(draw::DrawKit& kit) : kit_(kit), batch_(*kit.WorkScreen, *kit.SpriteSheet) {}
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  // BltFast of src to (x, y), without and with the colour key.
  void Opaque(int32_t x, int32_t y, const video::Rect& src) {
    batch_.BltFast(x, y, src, video::kBltFastWait);
  }
  void Keyed(int32_t x, int32_t y, const video::Rect& src) {
    batch_.BltFast(x, y, src, video::kBltFastSrcColorKey | video::kBltFastWait);
  }
  // DrawSprite(x, y, alpha, effect, src, mode, visible, useAlpha).
  void Sprite(int32_t x, int32_t y, uint8_t alpha, int32_t effect, const video::Rect& src,
              uint8_t mode, bool visible, bool useAlpha);
  // The blender's BlendBlt from the sheet and BlendFill.
  void BlendBlt(int32_t x, int32_t y, const video::Rect& src, uint8_t mode);
  void BlendFill(const video::Rect& rect, uint32_t color, uint8_t mode);

  void Release() { batch_.Release(); }

 private:
  draw::DrawKit& kit_;
  display::TVexaCopyBatch batch_;
};

}  // namespace pelmora::screen

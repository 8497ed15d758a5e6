// What the game screen's drawing steps share: plain copies from the sprite sheet, and a
// canvas that draws runs of sprites under one lock of the work screen and the sheet.
#pragma once

#include <cstdint>
#include <optional>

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

// Holds the work screen and the sprite sheet locked: source first, then destination;
// unlocked in the opposite order. Nothing else may draw on either while it lives.
class LockedPair {
 public:
  LockedPair(display::TVexaGenSurface& work, display::TVexaGenSurface& sheet);
  ~LockedPair();
  LockedPair(const LockedPair&) = delete;
  LockedPair& operator=(const LockedPair&) = delete;

  const video::SurfaceDesc& Work() const { return workDesc_; }
  const video::SurfaceDesc& Sheet() const { return sheetDesc_; }

 private:
  display::TVexaGenSurface& work_;
  display::TVexaGenSurface& sheet_;
  video::SurfaceDesc workDesc_;
  video::SurfaceDesc sheetDesc_;
};

// Many small pictures, each of which would cost a whole call into the display layer (and a
// blend two locks), drawn under one lock of the work screen and the sheet taken at the first
// of them. The pixels are those the display layer and the blender make one call at a time:
// copies are clipped to the work screen's clipping rectangle, a source running off the sheet
// is refused, keyed copies skip the sheet's key colour; blends are the blender's locked
// operations. Lost surfaces are left alone, as the display layer and the blender leave them;
// pixels that are not 16 bits wide go through the display layer's own copies.
//
// Release() lets go of the lock before any other drawing on either surface.
class Canvas {
 public:
  explicit Canvas(draw::DrawKit& kit) : kit_(kit) {}
  ~Canvas() { Release(); }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  // BltFast of src to (x, y), without and with the colour key.
  void Opaque(int32_t x, int32_t y, const video::Rect& src);
  void Keyed(int32_t x, int32_t y, const video::Rect& src);
  // DrawSprite(x, y, alpha, effect, src, mode, visible, useAlpha).
  void Sprite(int32_t x, int32_t y, uint8_t alpha, int32_t effect, const video::Rect& src,
              uint8_t mode, bool visible, bool useAlpha);
  // The blender's BlendBlt from the sheet and BlendFill.
  void BlendBlt(int32_t x, int32_t y, const video::Rect& src, uint8_t mode);
  void BlendFill(const video::Rect& rect, uint32_t color, uint8_t mode);

  void Release();

 private:
  // Takes the lock at the first drawing; false when the surfaces cannot be locked for it.
  bool Locked();
  void Copy(int32_t x, int32_t y, const video::Rect& src, bool keyed);

  draw::DrawKit& kit_;
  bool tried_ = false;   // the lock was taken, or the surfaces were found unusable for it
  bool direct_ = false;  // copies straight into the locked pixels
  std::optional<LockedPair> locked_;
};

}  // namespace pelmora::screen

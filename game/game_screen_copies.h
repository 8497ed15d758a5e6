// Small helpers the game screen's drawing steps share: plain copies from the sprite sheet
// and the pixel position of a ball or the bar.
#pragma once

#include <cstdint>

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

}  // namespace pelmora::screen

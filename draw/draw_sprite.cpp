/*
 * Sends one sprite either to an opaque keyed copy or to one of the blender's two translucent
 * copies.
 */
#include "blend/AlphaLib16.h"
#include "display/vexa_gen_surface.h"
#include "draw/draw_kit.h"

namespace pelmora::draw {

void DrawSprite(DrawKit& Kit, int32_t X, int32_t Y, uint8_t Alpha, int32_t Effect,
                const video::Rect& SrcRect, uint8_t Mode, bool Visible, bool UseAlpha) {
  if (!Visible) return;
  // Full alpha takes the plain copy even with blending on, so Mode and UseAlpha then change
  // nothing.
  if (Effect != kVisualEffectBlend || Alpha == 255) {
    Kit.WorkScreen->BltFast(Kit.SpriteSheet, X, Y, SrcRect,
                            video::kBltFastSrcColorKey | video::kBltFastWait);
  } else if (UseAlpha) {
    Kit.Blender->AlphaBlt(*Kit.WorkScreen, X, Y, *Kit.SpriteSheet, SrcRect, Alpha, Mode);
  } else {
    Kit.Blender->BlendBlt(*Kit.WorkScreen, X, Y, *Kit.SpriteSheet, SrcRect, Mode);
  }
}

}  // namespace pelmora::draw

/*
 * Picks between two routes to the work screen: the batch's keyed copies, and the blender's locked
 * operations, which run only after the batch's Lock() succeeds.
 */
#include "game/screen/game_screen_copies.h"

#include "blend/AlphaLib16.h"

namespace pelmora::screen {

void Canvas::Sprite(int32_t x, int32_t y, uint8_t alpha, int32_t effect, const video::Rect& src,
                    uint8_t mode, bool visible, bool useAlpha) {
  if (!visible) return;
  // At alpha 255, or under any effect other than blend, mode and useAlpha are ignored and the
  // sprite is a keyed copy.
  if (effect != draw::kVisualEffectBlend || alpha == 255) {
    Keyed(x, y, src);
    return;
  }
  if (!batch_.Lock()) return;
  if (useAlpha) {
    kit_.Blender->AlphaBltLocked(batch_.DestDesc(), x, y, batch_.SourceDesc(), src, alpha, mode);
  } else {
    kit_.Blender->BlendBltLocked(batch_.DestDesc(), x, y, batch_.SourceDesc(), src, mode);
  }
}

void Canvas::BlendBlt(int32_t x, int32_t y, const video::Rect& src, uint8_t mode) {
  if (batch_.Lock()) {
    kit_.Blender->BlendBltLocked(batch_.DestDesc(), x, y, batch_.SourceDesc(), src, mode);
  }
}

void Canvas::BlendFill(const video::Rect& rect, uint32_t color, uint8_t mode) {
  if (batch_.Lock()) kit_.Blender->BlendFillLocked(batch_.DestDesc(), rect, color, mode);
}

}  // namespace pelmora::screen

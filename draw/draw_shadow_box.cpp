/*
 * Darkens a block of text cells on the work screen, by blending or by an opaque black fill, as
 * VisualEffect selects.
 */
#include "blend/AlphaLib16.h"
#include "display/vexa_gen_surface.h"
#include "draw/cell_grid.h"
#include "draw/draw_kit.h"

namespace pelmora::draw {

void DrawShadowBox(DrawKit& Kit, int32_t Left, int32_t Top, int32_t Right, int32_t Bottom) {
  if (!Kit.Shadow) return;
  // Cells (2, 3) to (10, 5) give pixels (16, 24) to (80, 40), right and bottom excluded.
  const video::Rect box{CellPixel(Left), CellPixel(Top), CellPixel(Right), CellPixel(Bottom)};
  switch (Kit.VisualEffect) {
    case kVisualEffectBlend:
      // Averaging with black halves the brightness of what lies below.
      Kit.Blender->BlendFill(*Kit.WorkScreen, box, 0, kModeAverage);
      break;
    case kVisualEffectNormal:
    case kVisualEffectNone:
      Kit.WorkScreen->Fill(box, Kit.WorkScreen->MakeColor(0, 0, 0, 0));
      break;
    default:
      break;
  }
}

}  // namespace pelmora::draw

// Talpha16: add, average and darken blending of 16-bit pixels, straight on the pixel memory
// of locked surfaces. All translucency of the game (shadows, afterimages, sparks, fading
// texts, the menu highlight) goes through one instance of it.
//
// Pixels are handled two at a time as one 32-bit word with mask-and-carry arithmetic of the
// 5-5-5 or the 5-6-5 layout (blend/pixel_words.h). The rounding and carry quirks of those
// word formulas are the game's look, so they are kept bit for bit.
#pragma once

#include <cstdint>

#include "platform/video/video_service.h"

namespace pelmora::display {
class TVexaGenSurface;
}

namespace pelmora::blend {

// What a blend mode byte selects.
enum Operation : uint8_t {
  OpAdd = 0,      // destination + source, saturating per channel
  OpAverage = 1,  // (destination + source) / 2
  OpDarken = 2,   // destination - (maximum - source), at least 0
};

// Bit 8 selects darken, else bit 4 average, else add. Bit 2 is part of the game's add mode
// but changes nothing.
Operation ModeToOperation(uint8_t Mode);

class Talpha16 {
 public:
  Talpha16() = default;

  // The surfaces use 5-6-5 (red 11..15, green 5..10, blue 0..4); false: 5-5-5.
  bool Is565 = false;

  // Every surface of the game shares the display mode's layout, so one look at the green
  // mask of one of them decides the layout for all.
  void DetectPixelFormat(const video::SurfaceDesc& Desc);
  void DetectPixelFormat(display::TVexaGenSurface& Surface);

  // Blend SrcRect of the source onto the destination with its top-left corner at (X, Y).
  // No colour key: every pixel of the rectangle takes part. Clipped to the destination; a
  // source rectangle that runs off its own surface draws nothing. An odd width leaves its
  // last column alone.
  void BlendBlt(display::TVexaGenSurface& Dest, int32_t X, int32_t Y,
                display::TVexaGenSurface& Source, const video::Rect& SrcRect, uint8_t Mode);
  void BlendBltLocked(const video::SurfaceDesc& DestDesc, int32_t X, int32_t Y,
                      const video::SurfaceDesc& SrcDesc, const video::Rect& SrcRect, uint8_t Mode);

  // Blend a colour into Rect of the destination. Color is a 24-bit value whose low byte goes
  // to the blue field, its second byte to green and its third byte to red.
  void BlendFill(display::TVexaGenSurface& Dest, const video::Rect& Rect, uint32_t Color,
                 uint8_t Mode);
  void BlendFillLocked(const video::SurfaceDesc& DestDesc, const video::Rect& Rect, uint32_t Color,
                       uint8_t Mode);

  // BlendBlt with a strength 0..255; only its four top bits count.
  void AlphaBlt(display::TVexaGenSurface& Dest, int32_t X, int32_t Y,
                display::TVexaGenSurface& Source, const video::Rect& SrcRect, uint8_t Alpha,
                uint8_t Mode);
  void AlphaBltLocked(const video::SurfaceDesc& DestDesc, int32_t X, int32_t Y,
                      const video::SurfaceDesc& SrcDesc, const video::Rect& SrcRect, uint8_t Alpha,
                      uint8_t Mode);

  // Row kernels: Rows rows of Words 32-bit words each, rows Pitch bytes apart. Rows need not
  // be 4-byte aligned.
  static void BlendRows555(uint8_t* Dest, int32_t DestPitch, const uint8_t* Src, int32_t SrcPitch,
                           int32_t Words, int32_t Rows, Operation Op);
  static void BlendRows565(uint8_t* Dest, int32_t DestPitch, const uint8_t* Src, int32_t SrcPitch,
                           int32_t Words, int32_t Rows, Operation Op);
  static void FillRows555(uint8_t* Dest, int32_t DestPitch, uint32_t ColorWord, int32_t Words,
                          int32_t Rows, Operation Op);
  static void FillRows565(uint8_t* Dest, int32_t DestPitch, uint32_t ColorWord, int32_t Words,
                          int32_t Rows, Operation Op);
  static void AlphaRows555(uint8_t* Dest, int32_t DestPitch, const uint8_t* Src, int32_t SrcPitch,
                           int32_t Words, int32_t Rows, uint8_t Alpha, Operation Op);
  static void AlphaRows565(uint8_t* Dest, int32_t DestPitch, const uint8_t* Src, int32_t SrcPitch,
                           int32_t Words, int32_t Rows, uint8_t Alpha, Operation Op);
};

}  // namespace pelmora::blend

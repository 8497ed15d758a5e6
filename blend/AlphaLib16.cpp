/*
 * Clips 16-bit blits and fills to the destination and passes what remains to the row kernels,
 * which blend two pixels per 32-bit word. Each drawing method turns its mode byte into an
 * operation, clips, then picks the 5-5-5 or 5-6-5 kernel by Is565, so DetectPixelFormat has to run
 * before the first drawing on a 5-6-5 display. The methods work on surface descriptions and
 * neither lock nor unlock, so the pixel memory must stay locked throughout the call. A request
 * with nothing left to draw returns silently.
 */
#include "blend/AlphaLib16.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "blend/pixel_words.h"

namespace pelmora::blend {
namespace {

// Where the kernels run: the first destination and source pixels, and how many words and
// rows. Clipping works in 64 bits so that far-off positions cannot overflow.
struct Span {
  uint8_t* dest = nullptr;
  const uint8_t* src = nullptr;
  // Counts pairs of pixels, so a span 16 pixels wide has 8 words.
  int32_t words = 0;
  int32_t rows = 0;
};

// A description whose rows cannot hold its width would send the kernels past its memory.
bool Usable(const video::SurfaceDesc& desc) {
  // The sign test must come before the cast: a negative pitch would turn into a huge unsigned
  // number and pass. At 2 bytes a pixel, a width of 320 needs a pitch of at least 640.
  return desc.pixels != nullptr && desc.pitch >= 0 &&
         static_cast<uint64_t>(desc.pitch) >= 2ull * desc.width;
}

uint8_t* PixelAddress(const video::SurfaceDesc& desc, int64_t x, int64_t y) {
  return static_cast<uint8_t*>(desc.pixels) + static_cast<ptrdiff_t>(y) * desc.pitch +
         static_cast<ptrdiff_t>(x) * 2;
}

// Clipping of a rectangle copy: parts outside the destination are cut away, but a source
// rectangle reaching outside its own surface is refused whole.
bool ClipBlt(const video::SurfaceDesc& destDesc, int32_t X, int32_t Y,
             const video::SurfaceDesc& srcDesc, const video::Rect& srcRect, Span& span) {
  if (!Usable(destDesc) || !Usable(srcDesc)) return false;
  const int64_t w = destDesc.width, h = destDesc.height;
  const int64_t sw = srcDesc.width, sh = srcDesc.height;
  int64_t x = X, y = Y, left = srcRect.left, top = srcRect.top;
  int64_t right = x + srcRect.right - left;
  int64_t bottom = y + srcRect.bottom - top;
  // Negative X and Y pass here and are clipped below.
  if (right < 0 || bottom < 0 || x > w || y > h || left < 0 || left > sw || top < 0 || top > sh) {
    return false;
  }
  // The source edge moves in step with the destination: X = -4 with a source of 0..16 gives right
  // = 12, left = 4 and x = 0, leaving 12 pixels or 6 words.
  if (x < 0) {
    left -= x;
    x = 0;
  }
  if (y < 0) {
    top -= y;
    y = 0;
  }
  right = std::min(right, w);
  bottom = std::min(bottom, h);
  // Tested after clipping, so only source pixels that would really be read have to lie inside the
  // source.
  if (left + (right - x) > sw || top + (bottom - y) > sh) return false;
  const int64_t words = (right - x) / 2;  // an odd last column is left alone
  const int64_t rows = bottom - y;
  // Also catches reversed source rectangles and positions exactly on the right or bottom edge,
  // which pass the earlier test.
  if (words <= 0 || rows <= 0) return false;
  span.dest = PixelAddress(destDesc, x, y);
  span.src = PixelAddress(srcDesc, left, top);
  span.words = static_cast<int32_t>(words);
  span.rows = static_cast<int32_t>(rows);
  return true;
}

}  // namespace

// Darken is tested first, so a mode of 12 darkens.
Operation ModeToOperation(uint8_t Mode) {
  if (Mode & 8) return OpDarken;
  if (Mode & 4) return OpAverage;
  return OpAdd;
}

void Talpha16::DetectPixelFormat(const video::SurfaceDesc& Desc) {
  Is565 = Desc.format.gMask != 0x03E0;
}

void Talpha16::BlendBltLocked(const video::SurfaceDesc& DestDesc, int32_t X, int32_t Y,
                              const video::SurfaceDesc& SrcDesc, const video::Rect& SrcRect,
                              uint8_t Mode) {
  const Operation op = ModeToOperation(Mode);
  Span span;
  if (!ClipBlt(DestDesc, X, Y, SrcDesc, SrcRect, span)) return;
  if (Is565) {
    BlendRows565(span.dest, DestDesc.pitch, span.src, SrcDesc.pitch, span.words, span.rows, op);
  } else {
    BlendRows555(span.dest, DestDesc.pitch, span.src, SrcDesc.pitch, span.words, span.rows, op);
  }
}

// Alpha 0 draws nothing, and 255 equals the plain blend for add and darken. Average mixes by
// weight: 128 takes 1/2 of the source and 1/4 + 1/8 + 1/16 of the destination.
void Talpha16::AlphaBltLocked(const video::SurfaceDesc& DestDesc, int32_t X, int32_t Y,
                              const video::SurfaceDesc& SrcDesc, const video::Rect& SrcRect,
                              uint8_t Alpha, uint8_t Mode) {
  const Operation op = ModeToOperation(Mode);
  Span span;
  if (!ClipBlt(DestDesc, X, Y, SrcDesc, SrcRect, span)) return;
  if (Is565) {
    AlphaRows565(span.dest, DestDesc.pitch, span.src, SrcDesc.pitch, span.words, span.rows, Alpha,
                 op);
  } else {
    AlphaRows555(span.dest, DestDesc.pitch, span.src, SrcDesc.pitch, span.words, span.rows, Alpha,
                 op);
  }
}

void Talpha16::BlendFillLocked(const video::SurfaceDesc& DestDesc, const video::Rect& Rect,
                               uint32_t Color, uint8_t Mode) {
  const Operation op = ModeToOperation(Mode);
  if (!Usable(DestDesc)) return;
  const int64_t w = DestDesc.width, h = DestDesc.height;
  int64_t left = Rect.left, top = Rect.top, right = Rect.right, bottom = Rect.bottom;
  // Unlike a source rectangle, a reversed fill rectangle is put in order and drawn.
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  if (right < 0 || bottom < 0 || left > w || top > h) return;
  left = std::max<int64_t>(left, 0);
  top = std::max<int64_t>(top, 0);
  right = std::min(right, w);
  bottom = std::min(bottom, h);
  const int64_t words = (right - left) / 2;
  const int64_t rows = bottom - top;
  if (words <= 0 || rows <= 0) return;
  uint8_t* dest = PixelAddress(DestDesc, left, top);
  if (Is565) {
    // The colour is packed for the layout and doubled for both pixels: 0xFFFFFF becomes 0xFFDFFFDF
    // here.
    FillRows565(dest, DestDesc.pitch, FillColorWord<Layout565>(Color), static_cast<int32_t>(words),
                static_cast<int32_t>(rows), op);
  } else {
    FillRows555(dest, DestDesc.pitch, FillColorWord<Layout555>(Color), static_cast<int32_t>(words),
                static_cast<int32_t>(rows), op);
  }
}

}  // namespace pelmora::blend

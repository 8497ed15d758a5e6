// What changed on screen since the last frame, so that only that is converted and sent.
//
// Most frames change little: on the title about half of the 16x16 tiles differ from the frame
// before, in busy play about a tenth. Each new picture is compared with a copy of the last one
// presented, tile by tile (a few microseconds for 320x240); the changed tiles of each tile row
// make one span to convert, and neighbouring tile rows with changes are merged into one
// rectangle to send, so the display server gets a few large puts rather than hundreds.
//
// Everything is sent when the copy is not to be trusted (the first picture, a new size, a new
// layout, an expose, a change of focus or mode: Invalidate) and at least once a second
// whatever happens, so that a put the server lost leaves a stale picture for a moment only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/app/sdl/picture_layout.h"
#include "platform/app/sdl/sdl_presenter.h"

namespace pelmora::platform {

class Rgb565Scaler;

struct PresentPlan {
  // Everything goes: the whole picture converted, the whole output sent (bars included).
  bool whole = true;
  // In picture pixels: what to convert. Within one tile row each, top to bottom.
  std::vector<PixelRect> convert;
  // In output pixels, on the output: what to send. Empty and not whole: nothing changed.
  std::vector<PixelRect> send;
};

class PictureChanges {
 public:
  static constexpr int32_t kTile = 16;
  // A whole refresh at least this often.
  static constexpr uint64_t kRefreshNs = 1'000'000'000ull;

  // fullWidthRows: the rectangles sent span the whole output's width, bars included (they
  // are in the target already). On Xvfb that measures dearer than rows cut to the picture's
  // width: 0.15 against 0.12 ms of the server's time for 960 rows of a 1920-wide window, a
  // 1280-wide picture (bench/shm_put_rows.c), so the presenters send the picture's width.
  explicit PictureChanges(bool fullWidthRows = false) : fullWidthRows_(fullWidthRows) {}

  // The next plan sends everything.
  void Invalidate() { valid_ = false; }

  // What to do for picture, shown at layout on an outWidth x outHeight output, at time nowNs
  // of a steady clock. The picture becomes the copy the next one is compared with.
  const PresentPlan& Plan(const Picture& picture, const PictureLayout& layout, int32_t outWidth,
                          int32_t outHeight, uint64_t nowNs);

 private:
  void TakeWhole(const Picture& picture);
  void AddSend(const PixelRect& pictureRect, const PictureLayout& layout, int32_t outWidth,
               int32_t outHeight);

  bool fullWidthRows_;
  bool valid_ = false;
  uint64_t lastWholeNs_ = 0;
  int32_t width_ = 0;
  int32_t height_ = 0;
  PictureLayout layout_;
  int32_t outWidth_ = 0;
  int32_t outHeight_ = 0;
  std::vector<uint16_t> last_;  // the picture last planned, width_ x height_
  PresentPlan plan_;
};

// Converts what the plan names into a 32-bit target that shows the picture at layout (the
// target's row 0 is the output's row 0): the whole picture when the plan is whole. Only whole
// scales with the picture inside the target are drawn here; the caller handles the rest.
void ConvertPlanned(const PresentPlan& plan, const Picture& picture, const PictureLayout& layout,
                    const Rgb565Scaler& scaler, uint8_t* target, ptrdiff_t targetPitch);

}  // namespace pelmora::platform

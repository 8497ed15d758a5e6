// The blender on unlocked display surfaces: each call locks and unlocks for itself, and lost
// surfaces are skipped.
#include <gtest/gtest.h>

#include <functional>

#include "blend/AlphaLib16.h"
#include "tests/blend/surface_rig.h"

namespace pelmora::blend {
namespace {

using testing::SurfaceRig;
using video::headless::PixelLayout;
using Row = std::vector<uint16_t>;

TEST(SurfaceBlits, DetectPixelFormatOfASurface) {
  for (const PixelLayout layout : {PixelLayout::Rgb555, PixelLayout::Rgb565}) {
    SurfaceRig rig(layout);
    display::TVexaSurface& s = rig.Make(4, 4);
    Talpha16 blender;
    blender.DetectPixelFormat(s);
    EXPECT_EQ(blender.Is565, layout == PixelLayout::Rgb565);
    // Looking at the format must leave no lock behind, or later calls would meet a surface that is
    // already locked.
    EXPECT_FALSE(s.Locked());
  }
}

TEST(SurfaceBlits, EachOperationDrawsAndUnlocks) {
  SurfaceRig rig;
  display::TVexaSurface& dest = rig.Make(8, 2, 0xFFFF);
  display::TVexaSurface& src = rig.Make(4, 1, 0x0000);
  Talpha16 blender;
  // Needed before the blends: the surfaces are 5-6-5 by the rig's default, and the blender assumes
  // 5-5-5 until told otherwise.
  blender.DetectPixelFormat(dest);
  blender.BlendBlt(dest, 0, 0, src, {0, 0, 4, 1}, 4);     // halves white
  // Three columns are asked for and two drawn, so columns 6 and 7 stay white. Strength 5 is below
  // 16 and adds no share, which leaves 0xFFFF & 0xF7DE = 0xF7DE.
  blender.AlphaBlt(dest, 4, 0, src, {0, 0, 3, 1}, 5, 2);  // drops the add mask bits
  // Again two of three columns are filled. White masked to 0xF7DE plus blue 0x1E carries out of
  // the blue field; blue saturates at 0x1E and the carry stays in the lowest green bit, giving
  // 0xF7FE.
  blender.BlendFill(dest, {0, 1, 3, 2}, 0x0000FF, 2);     // blue saturates on white
  EXPECT_EQ(SurfaceRig::Row(dest, 0),
            (Row{0x7BEF, 0x7BEF, 0x7BEF, 0x7BEF, 0xF7DE, 0xF7DE, 0xFFFF, 0xFFFF}));
  EXPECT_EQ(SurfaceRig::Row(dest, 1),
            (Row{0xF7FE, 0xF7FE, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}));
  EXPECT_FALSE(dest.Locked());
  EXPECT_FALSE(src.Locked());
}

// The pixel values are even because the 5-6-5 add mask clears the lowest blue bit; an odd value
// would not arrive unchanged.
TEST(SurfaceBlits, ASurfaceBlendedOntoItself) {
  SurfaceRig rig;
  display::TVexaSurface& s = rig.Make(4, 1, 0);
  SurfaceRig::Set(s, 0, 0, 0x0002);
  SurfaceRig::Set(s, 1, 0, 0x0004);
  Talpha16 blender;
  blender.DetectPixelFormat(s);
  blender.BlendBlt(s, 2, 0, s, {0, 0, 2, 1}, 2);
  EXPECT_EQ(SurfaceRig::Row(s, 0), (Row{2, 4, 2, 4}));
  EXPECT_FALSE(s.Locked());
}

// A lost surface (destination or source) is left for the display layer to restore; a lock
// on it would be refused, which is fatal.
TEST(SurfaceBlits, LostSurfacesAreSkipped) {
  using Call = std::function<void(Talpha16&, display::TVexaSurface&, display::TVexaSurface&)>;
  const struct {
    const char* what;
    Call call;
    // BlendFill takes no source, so losing the source would say nothing about it and that round is
    // skipped.
    bool usesSource;
  } cases[] = {
      {"BlendBlt",
       [](Talpha16& b, auto& d, auto& s) {
         b.BlendBlt(d, 0, 0, s, {0, 0, 4, 1}, 4);
       },
       true},
      {"AlphaBlt",
       [](Talpha16& b, auto& d, auto& s) {
         b.AlphaBlt(d, 0, 0, s, {0, 0, 4, 1}, 128, 4);
       },
       true},
      {"BlendFill",
       [](Talpha16& b, auto& d, auto&) {
         b.BlendFill(d, {0, 0, 4, 1}, 0, 4);
       },
       false},
  };
  for (const auto& c : cases) {
    for (const bool loseDest : {true, false}) {
      if (!loseDest && !c.usesSource) continue;
      // A new rig for each round resets the log, so the line count below belongs to this call
      // alone.
      SurfaceRig rig;
      display::TVexaSurface& dest = rig.Make(4, 1, 0xFFFF);
      display::TVexaSurface& src = rig.Make(4, 1, 0);
      rig.Lose(loseDest ? dest : src);
      Talpha16 blender;
      c.call(blender, dest, src);
      // The destination is read back only when it is the source that was lost. White must survive,
      // since an average with black would have left 0x7BEF.
      if (!loseDest) {
        EXPECT_EQ(SurfaceRig::Row(dest, 0), Row(4, 0xFFFF)) << c.what;
      }
      EXPECT_FALSE(dest.Locked()) << c.what;
      EXPECT_FALSE(src.Locked()) << c.what;
      EXPECT_EQ(display::VexaLog().LineCount(), 0u) << c.what;
    }
  }
}

}  // namespace
}  // namespace pelmora::blend

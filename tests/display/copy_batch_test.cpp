// A batch of copies under one lock against the same copies made one BltFast at a time: the
// same results and the same pixels, whatever the clipping, the pixels and the surfaces' state.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "display/vexa_copy_batch.h"
#include "display/vexa_surface.h"
#include "display_rig.h"

namespace pelmora::display::testing {
namespace {

using video::Rect;

// Builds two worlds with the same pixels, then drives one with single BltFast calls and the other
// through one TVexaCopyBatch, so the plain path supplies the expected result. A Scene picks the
// state both worlds are put in, and kCopies supplies the rectangles that run through them in
// order. After each copy the returned codes and the destinations' bytes must agree. The worlds
// have to stay in step: a change made to one and not to the other would spoil the comparisons that
// follow.
constexpr int32_t kDestWidth = 120, kDestHeight = 80;
// The copy table is laid out against these sizes. With a destination 120 wide, a 16 wide copy at x
// = 112 runs 8 columns over and x = 120 is just past the last column; a source span of 60 to 70
// runs 6 beyond a width of 64.
constexpr int32_t kSourceWidth = 64, kSourceHeight = 40;
// Surfaces are created with this key and Scramble writes it as a pixel value, so keyed copies have
// pixels to skip.
constexpr uint32_t kKey = 0;

struct Copy {
  const char* what;
  int32_t x, y;
  // Left, top, right and bottom, the far edges excluded: {8, 0, 24, 8} is 16 by 8, and placed at
  // (37, 21) it would end at column 52 and row 28.
  Rect src;
};

// Made one after another, all keyed and then all opaque, many over the ones before. Widths 4,
// 5, 7, 16 and 41 meet every part of the keyed row.
const Copy kCopies[] = {
    {"inside", 37, 21, {8, 0, 24, 8}},
    {"wide, odd width", 3, 50, {0, 16, 41, 24}},
    {"4 wide", 30, 30, {0, 24, 4, 32}},
    {"5 wide", 31, 30, {5, 4, 10, 12}},
    {"7 wide", 33, 29, {17, 3, 24, 11}},
    {"off the left and top", -5, -3, {16, 16, 32, 32}},
    {"off the right and bottom", 112, 76, {16, 16, 32, 32}},
    {"touching the right edge: an empty copy", 120, 10, {0, 0, 8, 8}},
    {"wholly off", 200, 10, {0, 0, 8, 8}},
    {"wholly off above", 10, -20, {0, 0, 8, 8}},
    {"source reversed", 20, 20, {24, 8, 8, 0}},
    {"source reversed upside down", 22, 40, {8, 16, 24, 8}},
    {"source off its surface", 20, 20, {60, 0, 70, 8}},
    {"source starts before its surface", 30, 30, {-4, 0, 4, 8}},
    {"empty source", 20, 20, {20, 20, 20, 30}},
    {"the whole source", 0, 0, {0, 0, 64, 40}},
    {"over what is there", 40, 25, {0, 0, 32, 24}},
    {"over its own source when onto itself", 4, 2, {0, 0, 40, 30}},
    {"ends left of the surface", -70, 5, {0, 0, 64, 8}},
    {"a destination whose end wraps", INT32_MAX - 8, 0, {0, 0, 16, 8}},
};

// Scenes act at different moments: EightBitPixels before the form exists, KeyRefusedAtCreation and
// OntoItself while the surfaces are made, and those named in the test's switch once both worlds
// are built.
enum class Scene {
  Plain,
  ClipRect,
  ClipRectPastTheSurface,
  ClipRectReversed,
  DestinationLost,
  SourceLost,
  EightBitPixels,
  OntoItself,
  KeyRefusedAtCreation,
  KeyChangeRefused,
};

struct BatchCase {
  const char* what;
  Scene scene;
};

// GoogleTest finds this by argument-dependent lookup and shows the name in its messages instead of
// the raw bytes of the case.
void PrintTo(const BatchCase& c, std::ostream* os) {
  *os << c.what;
}

// Noise with key pixels strewn in it, through a lock; the same seed makes the same picture.
void Scramble(TVexaGenSurface& s, uint32_t seed) {
  video::SurfaceDesc d;
  s.Lock(d);
  const uint32_t bytes = d.format.bitCount / 8;
  for (uint32_t y = 0; y < d.height; ++y) {
    // Rows are stepped by the pitch, which may be larger than the width times the pixel size.
    auto* row = static_cast<uint8_t*>(d.pixels) + static_cast<size_t>(y) * d.pitch;
    for (uint32_t x = 0; x < d.width; ++x) {
      seed = seed * 1103515245u + 12345u;
      // Two bits of the seed decide whether the pixel is a key, about one in four. From seed 3 the
      // first step gives 3310558080, whose bits 8 and 9 make 3, so the value is 808241; the copy
      // below keeps its low bytes, 0x31 for one-byte pixels and 0x5531 for two-byte ones.
      const uint32_t v = (seed >> 8) % 4 == 0 ? kKey : seed >> 12;
      std::memcpy(row + x * bytes, &v, bytes);
    }
  }
  s.Unlock();
}

// Every byte of a surface, lost or not.
std::vector<uint8_t> Bytes(TVexaGenSurface& s) {
  // Reads the memory directly and not through Lock, so the test can compare pixels while the batch
  // still holds its own lock.
  auto* memory = dynamic_cast<video::MemorySurface*>(s.Surface());
  std::vector<uint8_t> out;
  for (uint32_t y = 0; y < memory->Height(); ++y) {
    const uint8_t* row = memory->Row(y);
    // Padding between the last pixel and the pitch is left out of the comparison.
    out.insert(out.end(), row, row + memory->Width() * memory->BytesPerPixel());
  }
  return out;
}

class CopyBatchTest : public DisplayTest, public ::testing::WithParamInterface<BatchCase> {};

TEST_P(CopyBatchTest, CopiesAsBltFastDoesOneCallAtATime) {
  const Scene scene = GetParam().scene;
  // The depth is set before MakeForm because creating the form already runs the display's hook.
  if (scene == Scene::EightBitPixels) {
    windows->SetDesktopBitDepth(8);
    video.SetDesktop(video::DisplayMode{640, 480, 8, 60});
  }
  MakeForm();
  // Armed after the form is made and cleared once the surfaces exist, so the refusals fall on the
  // surfaces' creation and not on the copies.
  if (scene == Scene::KeyRefusedAtCreation) {
    video.FailOperation(SurfaceOp::SetColorKey, video::kErrGeneric, -1);
  }
  // source is a borrowed pointer, to ownSource or to dest itself; ownSource stays null when a
  // surface is copied onto itself.
  struct World {
    std::unique_ptr<TVexaSurface> dest, ownSource;
    TVexaGenSurface* source;
  };
  World single, batched;
  // The same seeds, 3 and 11, go to both worlds, so their pictures start out equal.
  for (World* w : {&single, &batched}) {
    w->dest = TVexaSurface::CreateInSystemMemory(Vexa(), kDestWidth, kDestHeight, kKey);
    Scramble(*w->dest, 3);
    if (scene == Scene::OntoItself) {
      w->source = w->dest.get();
    } else {
      w->ownSource = TVexaSurface::CreateInSystemMemory(Vexa(), kSourceWidth, kSourceHeight, kKey);
      Scramble(*w->ownSource, 11);
      w->source = w->ownSource.get();
    }
  }
  video.ClearFailures();
  for (World* w : {&single, &batched}) {
    switch (scene) {
      // The copy placed at (-5, -3) ends before column 11 and row 13, so it meets this rectangle
      // in the single pixel (10, 12).
      case Scene::ClipRect:
        w->dest->SetClipRect({10, 12, 100, 70});
        break;
      case Scene::ClipRectPastTheSurface:
        w->dest->SetClipRect({-10, -10, 130, 90});
        break;
      case Scene::ClipRectReversed:
        w->dest->SetClipRect({100, 70, 10, 12});
        break;
      case Scene::DestinationLost:
        video.LoseSurface(w->dest->Surface());
        break;
      case Scene::SourceLost:
        video.LoseSurface(w->source->Surface());
        break;
      case Scene::KeyChangeRefused:
        // The service keeps the key it had; the layer remembers the one asked for.
        video.FailOperation(SurfaceOp::SetColorKey, video::kErrGeneric, 1);
        w->source->SetColorKey(0x77);
        break;
      default:
        break;
    }
  }

  {
    // The inner scope matters: the batch must be destroyed before the lock checks and the single
    // copies below.
    TVexaCopyBatch batch(*batched.dest, *batched.source);
    for (const bool keyed : {true, false}) {
      const uint32_t flags = video::kBltFastWait | (keyed ? video::kBltFastSrcColorKey : 0u);
      for (const Copy& c : kCopies) {
        SCOPED_TRACE(::testing::Message() << (keyed ? "keyed " : "opaque ") << c.what);
        // Codes are compared as well as pixels, so a copy that one path turns down must be turned
        // down with the same code by the other.
        EXPECT_EQ(batch.BltFast(c.x, c.y, c.src, flags),
                  single.dest->BltFast(single.source, c.x, c.y, c.src, flags));
        // Each copy at once: a later one must not cover an earlier one's fault.
        EXPECT_TRUE(Bytes(*batched.dest) == Bytes(*single.dest));
      }
    }
  }
  // Both let go of their lock: the surfaces take single copies again.
  EXPECT_FALSE(batched.dest->Locked());
  EXPECT_FALSE(batched.source->Locked());
  EXPECT_EQ(batched.dest->BltFast(batched.source, 0, 0, {0, 0, 4, 4}, video::kBltFastWait),
            single.dest->BltFast(single.source, 0, 0, {0, 0, 4, 4}, video::kBltFastWait));
}

INSTANTIATE_TEST_SUITE_P(
    Table, CopyBatchTest,
    ::testing::Values(BatchCase{"plain", Scene::Plain},
                      BatchCase{"clip rectangle", Scene::ClipRect},
                      BatchCase{"clip rectangle past the surface", Scene::ClipRectPastTheSurface},
                      BatchCase{"clip rectangle reversed", Scene::ClipRectReversed},
                      BatchCase{"destination lost", Scene::DestinationLost},
                      BatchCase{"source lost", Scene::SourceLost},
                      BatchCase{"8-bit pixels", Scene::EightBitPixels},
                      BatchCase{"one surface onto itself", Scene::OntoItself},
                      BatchCase{"key refused at creation", Scene::KeyRefusedAtCreation},
                      BatchCase{"key change refused", Scene::KeyChangeRefused}),
    [](const auto& info) {
      std::string name = info.param.what;
      for (char& ch : name) {
        // GoogleTest accepts only letters, digits and underscores here, so "8-bit pixels" becomes
        // "8_bit_pixels". The names must still differ after the replacement. The cast keeps
        // isalnum from being given a negative value.
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      }
      return name;
    });

}  // namespace
}  // namespace pelmora::display::testing

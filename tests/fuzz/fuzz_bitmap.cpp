// Feeds arbitrary bytes to the bitmap loader, as a damaged wall picture or sprite sheet
// would reach it, on a 5-6-5 surface (the converting path) and on a palette surface (the
// raw and mapped paths). Each input is read twice: as it is, and as the start of a sparse
// file of 2 GiB whose rest is zeros, so that a header's claim of a huge picture is one the
// file could hold. Log lines are expected; a crash, a sanitizer report, an allocation past
// the run's memory limit or a load past its time limit is a finding.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "archive/stream.h"
#include "display/vexa.h"
#include "display/vexa_debug.h"
#include "display/vexa_surface.h"
#include "platform/app/application.h"
#include "platform/app/form.h"
#include "platform/app/headless/headless_window_system.h"
#include "platform/video/headless/headless_video_system.h"
#include "tests/fuzz/fuzz_folder.h"

namespace {

using namespace pelmora;

struct Rig {
  class Form : public platform::Form {
   public:
    Form(platform::Application& app, video::VideoSystem& video)
        : platform::Form(app, "fuzz", 320, 240) {
      vexa = std::make_unique<display::TVexa>(*this, video);
      vexa->AutoDisplayModeInitialize = false;
    }
    std::unique_ptr<display::TVexa> vexa;
  };

  explicit Rig(int desktopBits) {
    video.SetDesktop(video::DisplayMode{640, 480, static_cast<uint32_t>(desktopBits), 60});
    auto windows = std::make_unique<platform::HeadlessWindowSystem>();
    windows->SetDesktopBitDepth(desktopBits);
    app = std::make_unique<platform::Application>(std::move(windows));
    display::TVexa& vexa = *app->CreateForm<Form>(video).vexa;
    surface = display::TVexaSurface::CreateInSystemMemory(vexa, 24, 20, 0);
  }

  video::headless::HeadlessVideoSystem video;
  std::unique_ptr<platform::Application> app;
  std::unique_ptr<display::TVexaSurface> surface;
};

// The input followed by zeros up to 2 GiB, as a sparse file reads; nothing past the input
// is held in memory.
class SparseStream : public Stream {
 public:
  SparseStream(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  size_t Read(void* dst, size_t n) override {
    const int64_t count = std::min<int64_t>(static_cast<int64_t>(n), kSize - position_);
    if (count <= 0) return 0;
    auto* out = static_cast<uint8_t*>(dst);
    const int64_t fromData =
        std::max<int64_t>(0, std::min<int64_t>(count, static_cast<int64_t>(size_) - position_));
    if (fromData > 0) std::memcpy(out, data_ + position_, static_cast<size_t>(fromData));
    std::memset(out + fromData, 0, static_cast<size_t>(count - fromData));
    position_ += count;
    return static_cast<size_t>(count);
  }
  bool Seek(int64_t absolutePos) override {
    if (absolutePos < 0 || absolutePos > kSize) return false;
    position_ = absolutePos;
    return true;
  }
  int64_t Position() const override { return position_; }
  int64_t Size() const override { return kSize; }

 private:
  static constexpr int64_t kSize = int64_t{2} << 30;
  const uint8_t* data_;
  size_t size_;
  int64_t position_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The log's lines go to a folder of the run's own.
  static const fuzzing::FuzzFolder logFolder("bitmap");
  static const bool logReady = [] {
    display::VexaLog().SetFolder(logFolder.path);
    return true;
  }();
  (void)logReady;
  static Rig trueColour(16);
  static Rig palette(8);
  // Read as a player's file: a bit count the loader does not take is a line, not the end
  // of the program (the game's own pictures end it, by design).
  using Origin = display::TVexaGenSurface::BitmapOrigin;
  for (Rig* rig : {&trueColour, &palette}) {
    display::VexaLog().Reset();  // each input starts the log afresh
    MemoryStream stream(std::vector<uint8_t>(data, data + size));
    rig->surface->LoadBMP(stream, "fuzz.bmp", Origin::kPlayersFile);
    display::VexaLog().Reset();
    SparseStream sparse(data, size);
    rig->surface->LoadBMP(sparse, "sparse.bmp", Origin::kPlayersFile);
  }
  return 0;
}

// Feeds arbitrary bytes to the bitmap loader, as a damaged wall picture or sprite sheet
// would reach it, on a 5-6-5 surface (the converting path) and on a palette surface (the
// raw and mapped paths). Log lines are expected; a crash or sanitizer report is a finding.
#include <cstddef>
#include <cstdint>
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

uint32_t Le32At(const uint8_t* p) {
  return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// A bit count outside 8..32 ends the program by design; such inputs prove nothing. Files
// the loader turns away first (a header under 40 bytes, compressed pixels) only log.
bool EndsTheProgram(const uint8_t* data, size_t size) {
  if (size < 54 || data[0] != 'B' || data[1] != 'M') return false;
  const uint32_t headerSize = Le32At(data + 14);
  const uint32_t compression = Le32At(data + 30);
  if (headerSize < 40 || (compression != 0 && compression != 3 && compression != 6)) {
    return false;
  }
  const unsigned bits = data[28] | data[29] << 8;
  return bits < 8 || bits > 32;
}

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
  if (EndsTheProgram(data, size)) return 0;
  for (Rig* rig : {&trueColour, &palette}) {
    display::VexaLog().Reset();  // each input starts the log afresh
    MemoryStream stream(std::vector<uint8_t>(data, data + size));
    rig->surface->LoadBMP(stream);
  }
  return 0;
}

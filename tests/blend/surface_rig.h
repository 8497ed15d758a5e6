// Real display surfaces for tests: a form with a display component on the headless window
// system and display service, switched to 320x240 full screen. Surfaces made through the rig
// go before the component does.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "display/vexa.h"
#include "display/vexa_debug.h"
#include "display/vexa_surface.h"
#include "platform/app/application.h"
#include "platform/app/form.h"
#include "platform/app/headless/headless_window_system.h"
#include "platform/video/headless/headless_video_system.h"

namespace pelmora::blend::testing {

// The display component is built with a reference to this form, so the form owns it and the two go
// together.
class RigForm : public platform::Form {
 public:
  RigForm(platform::Application& app, video::VideoSystem& video)
      : Form(app, "Pelmora", 320, 240), Vexa1(std::make_unique<display::TVexa>(*this, video)) {
    // SurfaceRig's constructor chooses the mode itself through ChangeDisplayMode.
    Vexa1->AutoDisplayModeInitialize = false;
  }
  std::unique_ptr<display::TVexa> Vexa1;
};

// The members depend on one another in the order they are declared: the form uses video, and the
// surfaces use the form's display component.
class SurfaceRig {
 public:
  explicit SurfaceRig(video::headless::PixelLayout layout = video::headless::PixelLayout::Rgb565) {
    display::VexaLog().Reset();
    // The layout has to be chosen before the mode is set and before any surface is made.
    video.SetPixelLayout(layout);
    app =
        std::make_unique<platform::Application>(std::make_unique<platform::HeadlessWindowSystem>());
    form = &app->CreateForm<RigForm>(video);
    form->Vexa1->ChangeDisplayMode(320, 240, 16, 0);
  }
  ~SurfaceRig() {
    surfaces.clear();
    app.reset();
  }
  SurfaceRig(const SurfaceRig&) = delete;
  SurfaceRig& operator=(const SurfaceRig&) = delete;

  // The rig keeps ownership. The returned reference stays valid while more surfaces are made,
  // because the vector holds pointers and only those move when it grows. The fill is a raw pixel
  // value in the surface's own layout.
  display::TVexaSurface& Make(int32_t width, int32_t height, uint16_t fill = 0) {
    surfaces.push_back(display::TVexaSurface::CreateInSystemMemory(*form->Vexa1, width, height, 0));
    display::TVexaSurface& s = *surfaces.back();
    s.Fill({0, 0, width, height}, fill);
    return s;
  }

  static void Set(display::TVexaGenSurface& s, int32_t x, int32_t y, uint16_t v) {
    // A one-pixel rectangle, its right and bottom exclusive.
    s.Fill({x, y, x + 1, y + 1}, v);
  }
  // Reads columns x0 up to but not including x1; a negative x1 stands for the surface's width.
  static std::vector<uint16_t> Row(display::TVexaGenSurface& s, int32_t y, int32_t x0 = 0,
                                   int32_t x1 = -1) {
    if (x1 < 0) x1 = s.Width();
    std::vector<uint16_t> row;
    for (int32_t x = x0; x < x1; ++x) row.push_back(static_cast<uint16_t>(s.GetPixel(x, y)));
    return row;
  }

  void Lose(display::TVexaGenSurface& s) { video.LoseSurface(s.Surface()); }

  // Declared first so that it is destroyed last, after the application and the surfaces that use
  // it.
  video::headless::HeadlessVideoSystem video;
  std::unique_ptr<platform::Application> app;
  // Not owned: it points to the form created through app and must not be used once app is reset.
  RigForm* form = nullptr;
  std::vector<std::unique_ptr<display::TVexaSurface>> surfaces;
};

}  // namespace pelmora::blend::testing

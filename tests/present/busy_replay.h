// The busy replay kept for the benchmark (bench/busy/), played back on the headless game in a
// fresh game folder with its theme, and the picture of each frame handed to the caller.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <vector>

#include "platform/app/sdl/sdl_presenter.h"
#include "tests/replay/replay_rig.h"

namespace pelmora::testing {

// A 320x240 5-6-5 picture, rows packed.
struct FramePicture {
  static constexpr int32_t kWidth = 320, kHeight = 240;
  std::vector<uint16_t> pixels = std::vector<uint16_t>(size_t{kWidth} * kHeight);
  platform::Picture View() const {
    return platform::Picture{pixels.data(), kWidth * 2, kWidth, kHeight};
  }
  // The same picture at twice the size, as the 640x480 mode's stretch shows it.
  std::vector<uint16_t> Doubled() const {
    std::vector<uint16_t> out(size_t{kWidth} * kHeight * 4);
    for (int32_t y = 0; y < 2 * kHeight; ++y)
      for (int32_t x = 0; x < 2 * kWidth; ++x)
        out[size_t(y) * 2 * kWidth + x] = pixels[size_t(y / 2) * kWidth + x / 2];
    return out;
  }
};

inline void ReadWorkScreen(TForm1& form, FramePicture& picture) {
  display::TVexaSurface& work = *form.WorkScreen();
  video::SurfaceDesc desc;
  work.Lock(desc);
  const auto* bytes = static_cast<const uint8_t*>(desc.pixels);
  for (int32_t y = 0; bytes && y < FramePicture::kHeight; ++y)
    std::memcpy(picture.pixels.data() + size_t(y) * FramePicture::kWidth,
                bytes + size_t(y) * size_t(desc.pitch), FramePicture::kWidth * 2);
  work.Unlock();
}

class BusyReplayRig : public ReplayRig {
 protected:
  void AddBusyTheme() {
    std::filesystem::copy_file(PELMORA_BUSY_THEME, dir_ / "stage" / "busy.pth",
                               std::filesystem::copy_options::overwrite_existing);
  }

  // Plays the kept replay to its end; `each` sees the picture of every frame it played.
  // False (with a failure) when the replay does not play as recorded.
  bool PlayBusy(const std::function<void(const FramePicture&, int32_t frame)>& each) {
    AddBusyTheme();
    const std::filesystem::path path = dir_ / "replay" / "busy.rpl";
    std::filesystem::create_directories(path.parent_path());
    std::filesystem::copy_file(PELMORA_BUSY_REPLAY, path,
                               std::filesystem::copy_options::overwrite_existing);
    TForm1& form = Start();
    ReplayReport report;
    bool ended = false;
    form.OnReplayEnd = [&](const ReplayReport& r) {
      report = r;
      ended = true;
    };
    const std::string refused = form.StartReplay(path.string());
    EXPECT_EQ(refused, "");
    if (!refused.empty()) return false;
    FramePicture picture;
    int32_t frame = 0;
    for (int32_t i = 0; i < 100000 && !app_->Terminated(); ++i) {
      const uint32_t before = form.Replays.Frame();
      Frame();
      if (form.Replays.Frame() == before) continue;
      ReadWorkScreen(form, picture);
      each(picture, frame++);
      if (::testing::Test::HasFatalFailure()) return false;
    }
    EXPECT_TRUE(ended);
    EXPECT_EQ(ReplayExitCode(report), 0) << ReplayVerdict(report);
    return ended && ReplayExitCode(report) == 0;
  }
};

}  // namespace pelmora::testing

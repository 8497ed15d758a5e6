// The replay rig: a scripted player that plays a stage of the headless game (techs, extra balls
// with their random angles, a pause, the option screen in the middle of play, input arriving in
// the middle of frames) while it is recorded, and a fresh game folder that plays a recording
// back, keeping the picture of every frame of both.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "display/vexa_gen_surface.h"
#include "platform/app/file_list.h"
#include "shell/replay_file.h"
#include "tests/shell/ball_follower.h"
#include "tests/shell/flow_rig.h"

namespace pelmora::testing {

namespace fs = std::filesystem;
using platform::MouseButton;

// The work screen's pixels, hashed.
inline uint64_t ScreenHash(TForm1& form) {
  display::TVexaSurface& work = *form.WorkScreen();
  video::SurfaceDesc desc;
  work.Lock(desc);
  uint64_t hash = 1469598103934665603ull;
  const auto* pixels = static_cast<const uint8_t*>(desc.pixels);
  for (uint32_t y = 0; pixels && y < desc.height; ++y)
    for (uint32_t x = 0; x < desc.width * 2; ++x) {
      hash ^= pixels[static_cast<size_t>(y) * static_cast<size_t>(desc.pitch) + x];
      hash *= 1099511628211ull;
    }
  work.Unlock();
  return hash;
}

inline std::vector<uint8_t> ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
}

inline void WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

struct Recording {
  std::vector<uint8_t> bytes;    // the replay file written at the stage's end
  std::vector<uint64_t> frames;  // the work screen of every recorded frame
  ReplayOutcome outcome;
};

struct Playback {
  std::string refused;  // why StartReplay would not play it
  ReplayReport report;
  std::vector<uint64_t> frames;
  bool ended = false;
};

class ReplayRig : public FlowRig {
 protected:
  // One frame; while the form records, the picture it made is kept.
  void RecordedFrame(TForm1& form, Recording& rec) {
    Frame();
    if (form.Replays.Mode() == ReplayMode::Recording) rec.frames.push_back(ScreenHash(form));
  }

  // A click as FlowRig makes it, its frame recorded.
  void RecordedClick(TForm1& form, Recording& rec, int32_t x, int32_t y) {
    MoveMouse(x, y);
    system_->PushMouseDown(MouseButton::Left, x, y);
    app_->ProcessMessages();
    RecordedFrame(form, rec);
    system_->PushMouseUp(MouseButton::Left, x, y);
    app_->ProcessMessages();
  }
  std::vector<std::string> ListedReplays() {
    return platform::ListFiles((dir_ / "replay").string(), "*.rpl");
  }

  // Input pushed but not let in: the frame's first pump takes it, in the middle of the
  // frame's rules when the frame is one of play.
  void PushFollow(TForm1& form) {
    const PixelPoint at = form.Input.MousePos;
    system_->PushMouseMove(at.x + FollowBallStep(form), at.y);
  }
  void PushKey(uint16_t key) { system_->PushKey(key); }
  void PushButton(TForm1& form, bool down) {
    const PixelPoint at = form.Input.MousePos;
    if (down)
      system_->PushMouseDown(MouseButton::Left, at.x, at.y);
    else
      system_->PushMouseUp(MouseButton::Left, at.x, at.y);
  }

  // Plays the first stage of a normal game (or of the stage select) with a stock of every tech:
  // three balls, the wide bar, seven balls, shots and the red ball used along the way, a pause with
  // "Restart", and when `options` is set the option screen from the pause with the slide rate
  // changed. Ends when play leaves the stage, or after `limit` frames of play by giving up from the
  // pause. `inPause` runs in the pause, between its first frame and the clicks.
  Recording PlayStage(bool options, int32_t limit, bool stageSelect = false,
                      const std::function<void(FlowForm&)>& inPause = {}) {
    Recording rec;
    const std::string settings = "[Control]\nSlider=300\n";
    FlowForm& form = stageSelect ? StartStageSelectGame(settings) : StartNormalGame(settings);
    form.Play.Tech.TechStock = {1, 1, 1, 1, 1, 1, 1};
    form.Random.RandSeed = 777;
    form.Play.Random.Seed = 4242;
    for (int32_t i = 0; i < 200 && form.Frame.ScreenState != ScreenServe; ++i)
      RecordedFrame(form, rec);
    EXPECT_EQ(form.Frame.ScreenState, ScreenServe);
    RecordedClick(form, rec, 110, 200);
    EXPECT_EQ(form.Frame.ScreenState, ScreenPlay);

    // Tech uses at these play frames: key, then a click with the tech selected.
    const std::vector<std::pair<int32_t, uint16_t>> uses = {{40, 'X'},  {90, 'C'},  {150, 'B'},
                                                            {220, 'N'}, {300, 'Z'}, {360, 'V'}};
    int32_t played = 0;
    bool paused = false;
    while (form.Replays.Mode() == ReplayMode::Recording && played < limit) {
      const uint8_t screen = form.Frame.ScreenState;
      if (screen == ScreenPlay) {
        ++played;
        PushFollow(form);
        for (const auto& [at, key] : uses) {
          if (played == at) PushKey(key);
          if (played == at + 2) PushButton(form, true);
          if (played == at + 3) PushButton(form, false);
        }
        if (played == 120 && !paused) {
          paused = true;
          PushKey(27);
        }
      } else if (screen == ScreenPause) {
        RecordedFrame(form, rec);
        if (inPause) inPause(form);
        if (options) {
          RecordedClick(form, rec, 100, 132);  // "Option"
          EXPECT_EQ(form.Frame.ScreenState, ScreenOption);
          RecordedClick(form, rec, 100, 76);  // the slide rate one step up
          RecordedClick(form, rec, 24, 228);  // "Back" to the pause
          EXPECT_EQ(form.Frame.ScreenState, ScreenPause);
          options = false;
        }
        RecordedClick(form, rec, 100, 100);  // "Restart"
        continue;
      } else if (screen == ScreenServe || screen == ScreenMiss) {
        RecordedClick(form, rec, form.Input.MousePos.x, form.Input.MousePos.y);
        continue;
      }
      RecordedFrame(form, rec);
    }
    if (form.Replays.Mode() == ReplayMode::Recording) {
      // Given up from the pause: "EndGame" leaves the stage.
      PushKey(27);
      RecordedFrame(form, rec);
      RecordedFrame(form, rec);
      EXPECT_EQ(form.Frame.ScreenState, ScreenPause);
      RecordedClick(form, rec, 100, 116);
      RecordedFrame(form, rec);
    }
    EXPECT_EQ(form.Replays.Mode(), ReplayMode::Off);
    EXPECT_FALSE(form.Replays.LastWritten().empty());
    rec.bytes = ReadBytes(form.Replays.LastWritten());
    rec.outcome = DecodeReplay(rec.bytes.data(), rec.bytes.size()).Outcome;
    return rec;
  }

  // A fresh game folder, the replay in it, played back to its end.
  // `prepare` runs in the fresh folder before the game starts (a theme of its own, ...).
  Playback PlayBack(const std::vector<uint8_t>& bytes, const std::function<void()>& prepare = {}) {
    app_.reset();
    TearDown();
    SetUp();
    if (prepare) prepare();
    const fs::path path = dir_ / "replay" / "watched.rpl";
    fs::create_directories(path.parent_path());
    WriteBytes(path, bytes);
    Playback result;
    TForm1& form = Start();
    form.OnReplayEnd = [&result](const ReplayReport& r) {
      result.report = r;
      result.ended = true;
    };
    result.refused = form.StartReplay(path.string());
    if (!result.refused.empty()) return result;
    for (int32_t i = 0; i < 100000 && !app_->Terminated(); ++i) {
      const uint32_t before = form.Replays.Frame();
      Frame();
      if (form.Replays.Frame() != before) result.frames.push_back(ScreenHash(form));
    }
    return result;
  }
};

}  // namespace pelmora::testing

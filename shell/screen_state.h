// The screens of the game and the frame loop's own counters.
#pragma once

#include <cstdint>

namespace pelmora {

enum : uint8_t {
  ScreenTimeBonus = 0,
  ScreenThemeSelect = 1,
  ScreenPlay = 2,
  ScreenTitle = 3,
  ScreenStageStart = 4,
  ScreenRetry = 5,
  ScreenStageClear = 6,
  ScreenStageSelect = 7,
  // 8 is no screen: a frame shows only the back colour.
  ScreenAllClear = 9,
  ScreenPause = 10,
  ScreenMiss = 11,
  ScreenToTitle = 12,
  ScreenNameEntry = 13,
  ScreenOption = 14,
  ScreenRecordView = 15,
  ScreenServe = 16,
  // Ours: the theme editor (pelmora --edit), which no screen of the game leads to.
  ScreenEditor = 17,
};

struct FrameState {
  uint8_t ScreenState = ScreenTitle;
  uint8_t PauseReturnScreen = ScreenTitle;
  int32_t ScreenFrame = 0;
  int32_t CurrentFps = 0;
  int32_t FramesThisSecond = 0;
  uint32_t FpsTimerStart = 0;
  uint32_t LastFrameTick = 0;
  int32_t PulseCounter = 0;  // 0..31, drives the pulsing highlight
};

}  // namespace pelmora

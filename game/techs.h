// The seven techs: their stocks and gauges, which one is selected, the timers of the running
// ones, and the shots.
#pragma once

#include <array>
#include <cstdint>

namespace pelmora {

enum : int32_t {
  TechRedBall = 0,
  TechThreeBalls = 1,
  TechWideBar = 2,
  TechGuide = 3,
  TechSevenBalls = 4,
  TechShot = 5,
  TechDoubleGauge = 6,
};
constexpr int32_t kTechCount = 7;
constexpr int32_t kShotSlots = 16;

struct Shot {
  int32_t x = 0;
  int32_t y = 240;  // 240: the slot is free
};

struct Techs {
  std::array<int32_t, kTechCount> TechStock{};
  std::array<int32_t, kTechCount> TechGauge{};
  int32_t SelectedTech = 0;
  int32_t SelectedTechTimer = 0;  // 0: no selection display; counts up to 180
  int32_t GotTechTimer = 0;       // 0: no "You Got Tech !"; counts up to 64
  int32_t GotTechIndex = 0;
  int32_t GaugeRate = 1;
  int32_t RedBallTimer = 0;
  int32_t WideBarTimer = 0;
  int32_t GuideTimer = 0;
  int32_t ShotTimer = 0;
  int32_t DoubleGaugeTimer = 0;
  int32_t ShotInterval = 25;
  int32_t DoubleGaugeHit = 0;
  std::array<Shot, kShotSlots> Shots{};
  int32_t NextShot = 0;
};

}  // namespace pelmora

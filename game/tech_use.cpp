/*
 * Spending a tech either spawns balls at once or sets a timer in the play state, in most cases
 * with a raised strength. UpdateTechTimers later counts that timer down, fires shot pairs on the
 * way and restores the normal strength. Nothing is kept here between calls.
 */
#include "game/tech_use.h"

#include "game/balls.h"
#include "game/rounding.h"
#include "game/sound_ids.h"

namespace pelmora {

namespace {

constexpr int32_t kLastTech = kTechCount - 1;
// Each use strengthens a running tech one step while it is short of these: ball power 2..5,
// half widths 4 and 6, shot intervals 20, 15 and 10, and the double gauge rate.
constexpr int32_t kBallPowerGrowsBelow = 5;
// With steps of 2 the width goes 2, 4, 6: 4 is still below 5 and grows, 6 is not.
constexpr int32_t kBarHalfWidthGrowsBelow = 5;
constexpr int32_t kShotIntervalShrinksAbove = 10;
constexpr int32_t kGaugeRateGrowsBelow = 2;
constexpr int32_t kBarWidthStep = 2;
constexpr int32_t kShotIntervalStep = 5;

bool IsTech(int32_t tech) {
  return tech >= 0 && tech <= kLastTech;
}

// Timers are set, not added to: a second use with 300 frames left gives 800, not 1100, while the
// strength still grows.
void ApplyTech(PlayState& state, int32_t tech) {
  Techs& t = state.Tech;
  switch (tech) {
    case TechRedBall:
      t.RedBallTimer = kTechRunFrames;
      if (state.Balls.BallPower < kBallPowerGrowsBelow) state.Balls.BallPower += 1;
      break;
    case TechThreeBalls:
      SpawnExtraBalls(state, 3);
      break;
    case TechWideBar:
      t.WideBarTimer = kTechRunFrames;
      if (state.Bar.BarHalfWidth < kBarHalfWidthGrowsBelow) state.Bar.BarHalfWidth += kBarWidthStep;
      break;
    case TechGuide:
      t.GuideTimer = kTechRunFrames;
      break;
    case TechSevenBalls:
      SpawnExtraBalls(state, 7);
      break;
    case TechShot:
      t.ShotTimer = kTechRunFrames;
      if (t.ShotInterval > kShotIntervalShrinksAbove) t.ShotInterval -= kShotIntervalStep;
      break;
    case TechDoubleGauge:
      t.DoubleGaugeTimer = kTechRunFrames;
      if (t.GaugeRate < kGaugeRateGrowsBelow) t.GaugeRate += 1;
      break;
  }
}

// The slots form a ring, 15 followed by 0. A NextShot outside it starts over at slot 0 before it
// is used as an index.
void PutShot(Techs& t, int32_t x) {
  if (t.NextShot < 0 || t.NextShot >= kShotSlots) t.NextShot = 0;
  t.Shots[static_cast<size_t>(t.NextShot)] = Shot{x, kShotStartY};
  t.NextShot = t.NextShot < kShotSlots - 1 ? t.NextShot + 1 : 0;
}

}  // namespace

void CycleSelectedTech(PlayState& state, InputState& input, GameHost& host) {
  if (!input.RightButtonDown) return;
  Techs& t = state.Tech;
  t.SelectedTech += 1;
  if (t.SelectedTech > kLastTech) t.SelectedTech = 0;
  host.PlaySE(seChoice, 160);
  input.RightButtonDown = false;
  // 1 is the lowest value StepSelectedTechTimer takes as running.
  t.SelectedTechTimer = 1;
}

void UseSelectedTech(PlayState& state, InputState& input, GameHost& host) {
  if (!input.LeftButtonDown) return;
  // Cleared before the stock check, so the buzzer answers a press once too.
  input.LeftButtonDown = false;
  Techs& t = state.Tech;
  // A selection outside the seven techs has nothing in stock.
  if (!IsTech(t.SelectedTech) || t.TechStock[static_cast<size_t>(t.SelectedTech)] == 0) {
    host.PlaySE(seBuzzer, 160);
    return;
  }
  host.PlaySE(seUseItem, 160);
  t.TechStock[static_cast<size_t>(t.SelectedTech)] -= 1;
  ApplyTech(state, t.SelectedTech);
}

void UpdateTechTimers(PlayState& state) {
  Techs& t = state.Tech;
  // A strength falls back in every frame its timer stands at 0, so the frame after it ran out.
  if (t.RedBallTimer > 0) {
    t.RedBallTimer -= 1;
  } else {
    state.Balls.BallPower = kNormalBallPower;
  }
  if (t.WideBarTimer > 0) {
    t.WideBarTimer -= 1;
  } else {
    state.Bar.BarHalfWidth = kNormalBarHalfWidth;
  }
  if (t.GuideTimer > 0) t.GuideTimer -= 1;
  if (t.DoubleGaugeTimer > 0) {
    t.DoubleGaugeTimer -= 1;
  } else {
    t.GaugeRate = kNormalGaugeRate;
  }
  if (t.ShotTimer > 0) {
    // A first use cuts the interval from 25 to 20; counting from 799 down to 0 then fires 40
    // pairs.
    t.ShotTimer -= 1;
    // The last pair comes as the timer reaches 0.
    if (t.ShotInterval > 0 && t.ShotTimer % t.ShotInterval == 0) FireShotPair(state);
  } else {
    t.ShotInterval = kNormalShotInterval;
  }
}

// With half width 2 and the bar at pixel 160, reach is 16 and the shots start at x 144 and 182.
void FireShotPair(PlayState& state) {
  const int32_t x0 = PixelOf(state.Bar.BarX);
  const int32_t reach = 8 * state.Bar.BarHalfWidth;
  PutShot(state.Tech, x0 - reach);
  PutShot(state.Tech, x0 + reach + 6);
}

int32_t StepGotTechTimer(Techs& tech) {
  int32_t& g = tech.GotTechTimer;
  // Started at 1, the timer gives 2 to 64 over 63 calls; the next call finds 64 and stops it.
  if (g < 1 || g > 63) {
    g = 0;
    return 0;
  }
  return ++g;
}

bool StepSelectedTechTimer(Techs& tech) {
  int32_t& s = tech.SelectedTechTimer;
  const int32_t selected = tech.SelectedTech;
  // The selection's range is tested before it indexes the stock. Spending the last one in stock
  // ends the display at the next step.
  if (s < 1 || s > 179 || selected < 0 || selected >= kTechCount || tech.TechStock[selected] <= 0) {
    s = 0;
    return false;
  }
  ++s;
  return true;
}

}  // namespace pelmora

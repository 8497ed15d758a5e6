// Picking techs with the right button, spending them with the left, their timers with what
// they fall back to, and the pairs of shots of the shot tech.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <tuple>
#include <utility>
#include <vector>

#include "game/balls.h"
#include "game/input_state.h"
#include "game/sound_ids.h"
#include "game/tech_use.h"
#include "play_rig.h"

namespace pelmora::testing {
namespace {

// The order here is what the timer index of the use cases refers to, so the two must change
// together.
std::array<int32_t, 5> Timers(const Techs& t) {
  return {t.RedBallTimer, t.WideBarTimer, t.GuideTimer, t.ShotTimer, t.DoubleGaugeTimer};
}

// Free slots are listed too, at (0, 240), so a shot that lands in the wrong slot shows up in a
// comparison.
std::vector<std::pair<int32_t, int32_t>> ShotSlots(const Techs& t) {
  std::vector<std::pair<int32_t, int32_t>> slots;
  for (const Shot& s : t.Shots) slots.emplace_back(s.x, s.y);
  return slots;
}

// Everything a tech's use could touch, as one comparable value.
auto TechSideOfPlay(const PlayState& s) {
  std::vector<std::tuple<int32_t, int32_t, int32_t, int32_t>> balls;
  for (const Ball& b : s.Balls.Balls) balls.push_back(Fields(b));
  const Techs& t = s.Tech;
  // The random seed is included so that a stray draw is noticed. Sounds and the button state are
  // not part of the value and need their own checks.
  return std::make_tuple(t.TechStock, t.TechGauge, t.SelectedTech, t.SelectedTechTimer,
                         t.GotTechTimer, t.GotTechIndex, t.GaugeRate, Timers(t), t.ShotInterval,
                         t.DoubleGaugeHit, ShotSlots(t), t.NextShot, s.Balls.BallPower,
                         s.Bar.BarHalfWidth, balls, s.Random.Seed);
}

struct TechRig : PlayRig {
  InputState input;

  // Sets the selection directly and presses the button, so it neither goes through
  // CycleSelectedTech nor touches SelectedTechTimer by itself.
  void Use(int32_t tech) {
    state.Tech.SelectedTech = tech;
    input.LeftButtonDown = true;
    UseSelectedTech(state, input, host);
  }
  void RunTimers(int32_t frames) {
    for (int32_t i = 0; i < frames; ++i) UpdateTechTimers(state);
  }
};

// Each use puts the timer back to kTechRunFrames and moves the strength one step until its limit.
// For the shot tech stronger means a shorter interval, 25 down to 10 in steps of 5. A null
// strength marks the guide, which has a timer and nothing else to compare.
TEST(UseTechTest, EachTimedTechRestartsItsTimerGrowsToItsLimitAndFallsBackAfterIt) {
  struct UseCase {
    int32_t tech;
    size_t timer;  // index in Timers()
    std::function<int32_t&(PlayState&)> strength;
    std::vector<int32_t> strengthAfterEachUse;
    int32_t fallBack;
  };
  const std::vector<UseCase> cases = {
      {TechRedBall,
       0,
       [](PlayState& s) -> int32_t& { return s.Balls.BallPower; },
       {2, 3, 4, 5, 5, 5},
       1},
      {TechWideBar, 1, [](PlayState& s) -> int32_t& { return s.Bar.BarHalfWidth; }, {4, 6, 6}, 2},
      {TechGuide, 2, nullptr, {}, 0},
      {TechShot,
       3,
       [](PlayState& s) -> int32_t& { return s.Tech.ShotInterval; },
       {20, 15, 10, 10},
       25},
      {TechDoubleGauge, 4, [](PlayState& s) -> int32_t& { return s.Tech.GaugeRate; }, {2, 2}, 1},
  };
  for (const UseCase& k : cases) {
    SCOPED_TRACE(::testing::Message() << "tech " << k.tech);
    TechRig rig;
    const size_t uses = k.strength ? k.strengthAfterEachUse.size() : 2;
    // One more than will be used, so the stock never runs dry: six uses start from 7 and leave 6,
    // 5 and so on down to 1.
    rig.state.Tech.TechStock[k.tech] = static_cast<int32_t>(uses) + 1;
    std::array<int32_t, 5> running{};
    running[k.timer] = kTechRunFrames;
    for (size_t use = 0; use < uses; ++use) {
      rig.host.sounds.clear();
      rig.Use(k.tech);
      EXPECT_FALSE(rig.input.LeftButtonDown);
      EXPECT_EQ(rig.host.sounds, (std::vector<PlayedSound>{{seUseItem, 160}}));
      EXPECT_EQ(rig.state.Tech.TechStock[k.tech], static_cast<int32_t>(uses - use)) << use;
      EXPECT_EQ(Timers(rig.state.Tech), running) << use;  // the others stay idle
      if (k.strength) {
        EXPECT_EQ(k.strength(rig.state), k.strengthAfterEachUse[use]) << use;
      }
      rig.RunTimers(100);  // the next use restarts the timer from 800
    }
    // The last use was followed by 100 frames already, so 699 more bring the timer from 700 to 1.
    rig.RunTimers(kTechRunFrames - 101);
    EXPECT_EQ(Timers(rig.state.Tech)[k.timer], 1);
    rig.RunTimers(1);
    EXPECT_EQ(Timers(rig.state.Tech), (std::array<int32_t, 5>{}));
    if (!k.strength) continue;
    // At 0 the tech is still as strong; it falls back in the next frame.
    EXPECT_EQ(k.strength(rig.state), k.strengthAfterEachUse.back());
    rig.RunTimers(1);
    EXPECT_EQ(k.strength(rig.state), k.fallBack);
  }
}

// The expected state is a copy on which SpawnExtraBalls runs with the count. Since both start from
// the same seed and balls, they match if the tech asks for the right number of balls and changes
// nothing but the stock and the selection.
TEST(UseTechTest, TheBallTechsLaunchThroughSpawnExtraBalls) {
  for (const auto& [tech, count] : {std::pair{TechThreeBalls, 3}, std::pair{TechSevenBalls, 7}}) {
    SCOPED_TRACE(::testing::Message() << "tech " << tech);
    TechRig rig;
    rig.state.Random.Seed = 12345;
    rig.MainBall() = {8000, 15000, 120, -200};
    // Every other ball gets its own position, so the comparison shows which slots the launch has
    // overwritten.
    for (int32_t i = 1; i < kBallCount; ++i) rig.state.Balls.Balls[i] = {1000 * i, 9000, 100, 100};
    rig.state.Tech.TechStock[tech] = 2;
    PlayState expected = rig.state;
    SpawnExtraBalls(expected, count);
    expected.Tech.TechStock[tech] = 1;
    expected.Tech.SelectedTech = tech;

    rig.Use(tech);
    EXPECT_EQ(TechSideOfPlay(rig.state), TechSideOfPlay(expected));
    EXPECT_EQ(rig.host.sounds, (std::vector<PlayedSound>{{seUseItem, 160}}));
  }
}

// A failed press is still consumed, so holding the button does not repeat the buzzer each frame.
TEST(UseTechTest, AnEmptyStockSoundsTheBuzzerAndChangesNothingElse) {
  auto pressAndCompare = [](TechRig& rig) {
    const auto before = TechSideOfPlay(rig.state);
    rig.host.sounds.clear();
    rig.input.LeftButtonDown = true;
    UseSelectedTech(rig.state, rig.input, rig.host);
    EXPECT_EQ(TechSideOfPlay(rig.state), before);
    EXPECT_EQ(rig.host.sounds, (std::vector<PlayedSound>{{seBuzzer, 160}}));
    EXPECT_FALSE(rig.input.LeftButtonDown);
  };
  for (int32_t tech = 0; tech < kTechCount; ++tech) {
    SCOPED_TRACE(::testing::Message() << "tech " << tech);
    TechRig rig;
    rig.state.Tech.TechStock.fill(3);
    rig.state.Tech.TechStock[tech] = 0;
    rig.state.Tech.SelectedTech = tech;
    // A value in mid-run shows that the failed press neither restarts nor clears this timer.
    rig.state.Tech.SelectedTechTimer = 40;
    rig.state.Balls.Balls[2] = {5000, 9000, 100, 100};
    pressAndCompare(rig);
  }
  // A selection outside the seven techs has nothing to spend either.
  for (int32_t selected : {-1, 7, 1000}) {
    SCOPED_TRACE(::testing::Message() << "selected " << selected);
    TechRig rig;
    // All stocks are filled, so the buzzer can come from nothing but the selection being out of
    // range.
    rig.state.Tech.TechStock.fill(5);
    rig.state.Tech.SelectedTech = selected;
    pressAndCompare(rig);
  }
}

// The use clears LeftButtonDown, which is why the third call finds no press and the stock drops
// from 5 to 4 just once.
TEST(UseTechTest, OnlyAPressUsesATechAndOnlyOnce) {
  TechRig rig;
  rig.state.Tech.TechStock[TechGuide] = 5;
  rig.state.Tech.SelectedTech = TechGuide;
  UseSelectedTech(rig.state, rig.input, rig.host);  // no button
  EXPECT_EQ(rig.state.Tech.TechStock[TechGuide], 5);
  rig.input.LeftButtonDown = true;
  UseSelectedTech(rig.state, rig.input, rig.host);
  UseSelectedTech(rig.state, rig.input, rig.host);  // the press was consumed
  EXPECT_EQ(rig.state.Tech.TechStock[TechGuide], 4);
  EXPECT_EQ(rig.host.sounds, (std::vector<PlayedSound>{{seUseItem, 160}}));
}

// A press moves on by one whether or not that tech is in stock, since the rig starts with none set
// here.
TEST(CycleTechTest, EachRightPressSelectsTheNextTechWrappingSixToZero) {
  TechRig rig;
  rig.state.Tech.SelectedTech = 4;
  rig.state.Tech.SelectedTechTimer = 50;
  CycleSelectedTech(rig.state, rig.input, rig.host);  // no button
  EXPECT_EQ(rig.state.Tech.SelectedTech, 4);
  EXPECT_EQ(rig.state.Tech.SelectedTechTimer, 50);
  EXPECT_TRUE(rig.host.sounds.empty());

  for (int32_t expected : {5, 6, 0, 1}) {
    // Set back to 50 each round so that the restart at 1 is visible again.
    rig.state.Tech.SelectedTechTimer = 50;
    rig.input.RightButtonDown = true;
    CycleSelectedTech(rig.state, rig.input, rig.host);
    CycleSelectedTech(rig.state, rig.input, rig.host);  // still held: the press is spent
    EXPECT_EQ(rig.state.Tech.SelectedTech, expected);
    EXPECT_EQ(rig.state.Tech.SelectedTechTimer, 1);
    EXPECT_FALSE(rig.input.RightButtonDown);
  }
  // Four sounds for eight calls, one for each press.
  EXPECT_EQ(rig.host.sounds, std::vector<PlayedSound>(4, PlayedSound{seChoice, 160}));
}

// --- shots ---

TEST(ShotTechTest, OneUseFires40PairsAsTheTimerReachesEachMultipleOf20) {
  TechRig rig;
  rig.state.Tech.TechStock[TechShot] = 1;
  rig.Use(TechShot);
  std::vector<int32_t> firedAt;
  // The five frames past the end show that a timer resting at 0, also a multiple of 20, does not
  // go on firing.
  for (int32_t frame = 0; frame < kTechRunFrames + 5; ++frame) {
    const int32_t before = rig.state.Tech.NextShot;
    UpdateTechTimers(rig.state);
    // A pair moves NextShot by two within the ring, so a changed value means that a pair was fired
    // in this frame.
    if (rig.state.Tech.NextShot != before) {
      firedAt.push_back(rig.state.Tech.ShotTimer);
      EXPECT_EQ(rig.state.Tech.NextShot, (before + 2) % kShotSlots);
    }
  }
  std::vector<int32_t> expected;
  for (int32_t t = 780; t >= 0; t -= 20) expected.push_back(t);
  EXPECT_EQ(firedAt, expected);
  EXPECT_EQ(rig.state.Tech.ShotInterval, 25);
}

// BarX is in hundredths of a pixel and is rounded first, halves going to the even pixel. The left
// shot is 8 * halfWidth left of that centre and the right one 8 * halfWidth + 6 right of it: for
// 11149 and 4, 111 - 32 = 79 and 111 + 38 = 149.
TEST(ShotTechTest, APairLeavesFromTheBarsOuterColumnsJustAboveIt) {
  struct PairCase {
    int32_t barX, halfWidth, leftX, rightX;
  };
  for (const PairCase& k : std::vector<PairCase>{
           {11000, 2, 94, 132},  // the bar covers pixels 94..133
           {11050, 2, 94, 132},  // 110.5 to the even 110
           {11150, 2, 96, 134},  // 111.5 to the even 112
           {11149, 4, 79, 149},
           {6400, 6, 16, 118},
           {15200, 6, 104, 206},
       }) {
    SCOPED_TRACE(::testing::Message() << k.barX << " half width " << k.halfWidth);
    TechRig rig;
    rig.state.Bar.BarX = k.barX;
    rig.state.Bar.BarHalfWidth = k.halfWidth;
    rig.state.Tech.NextShot = 6;
    FireShotPair(rig.state);
    EXPECT_EQ(rig.state.Tech.Shots[6].x, k.leftX);
    EXPECT_EQ(rig.state.Tech.Shots[6].y, 212);
    EXPECT_EQ(rig.state.Tech.Shots[7].x, k.rightX);
    EXPECT_EQ(rig.state.Tech.Shots[7].y, 212);
    EXPECT_EQ(rig.state.Tech.NextShot, 8);
  }
}

// There are sixteen slots. The slot is chosen by NextShot alone, so the ninth pair replaces the
// first even though one of its shots is still on its way up.
TEST(ShotTechTest, PairsFillConsecutiveSlotsAndTheSeventeenthShotOverwritesTheFirst) {
  TechRig rig;
  FireShotPair(rig.state);
  rig.state.Tech.Shots[0].y = 100;  // still flying
  rig.state.Bar.BarX = 9000;
  FireShotPair(rig.state);
  EXPECT_EQ(ShotSlots(rig.state.Tech)[1], std::make_pair(132, 212));
  EXPECT_EQ(ShotSlots(rig.state.Tech)[2], std::make_pair(74, 212));
  EXPECT_EQ(ShotSlots(rig.state.Tech)[3], std::make_pair(112, 212));
  EXPECT_EQ(ShotSlots(rig.state.Tech)[4], std::make_pair(0, 240));
  // Six more pairs make sixteen shots. NextShot is back at 0, yet slot 0 keeps its old shot until
  // the next pair is fired.
  for (int32_t pair = 2; pair < 8; ++pair) FireShotPair(rig.state);
  EXPECT_EQ(rig.state.Tech.NextShot, 0);
  EXPECT_EQ(ShotSlots(rig.state.Tech)[0], std::make_pair(94, 100));

  rig.state.Bar.BarX = 13000;
  FireShotPair(rig.state);
  EXPECT_EQ(ShotSlots(rig.state.Tech)[0], std::make_pair(114, 212));
  EXPECT_EQ(ShotSlots(rig.state.Tech)[1], std::make_pair(152, 212));
  EXPECT_EQ(rig.state.Tech.NextShot, 2);
}

// --- the gauges while the double gauge runs ---

TEST(DoubleGaugeTest, BreaksFillGaugesTwiceAsFastUntilTheTechFallsBack) {
  TechRig rig;
  Techs& t = rig.state.Tech;
  auto breakKind = [&](int32_t kind) {
    rig.Put(0, 0, kind);
    rig.Hit(0, 0, 5);
  };
  t.TechStock[TechDoubleGauge] = 1;
  rig.Use(TechDoubleGauge);
  ASSERT_EQ(t.GaugeRate, 2);

  // Ten breaks of kind 1 make twenty points: one more red ball.
  for (int32_t i = 0; i < 9; ++i) breakKind(1);
  EXPECT_EQ(t.TechGauge[TechRedBall], 18);
  EXPECT_EQ(t.TechStock[TechRedBall], 0);
  EXPECT_EQ(t.DoubleGaugeHit, 1);
  breakKind(1);
  EXPECT_EQ(t.TechGauge[TechRedBall], 0);
  EXPECT_EQ(t.TechStock[TechRedBall], 1);
  EXPECT_EQ(t.GotTechTimer, 1);
  EXPECT_EQ(t.GotTechIndex, TechRedBall);

  // A stock grows to 98 and stands still there.
  t.TechStock[TechShot] = 97;
  t.TechGauge[TechShot] = 18;
  breakKind(6);
  EXPECT_EQ(t.TechStock[TechShot], 98);
  EXPECT_EQ(t.TechGauge[TechShot], 0);
  breakKind(6);
  EXPECT_EQ(t.TechStock[TechShot], 98);
  EXPECT_EQ(t.TechGauge[TechShot], 0);

  // Once the timer has run out, a break adds one point again.
  rig.RunTimers(kTechRunFrames + 1);
  EXPECT_EQ(t.GaugeRate, 1);
  breakKind(2);
  EXPECT_EQ(t.TechGauge[TechThreeBalls], 1);
}

}  // namespace
}  // namespace pelmora::testing

// Balls on the bar, their movement, extra balls, lost balls and the serve reset.
#include <gtest/gtest.h>

#include <vector>

#include "game/balls.h"
#include "game/sound_ids.h"
#include "play_rig.h"

namespace pelmora::testing {
namespace {

TEST(BarBounceTest, FrictionMixesTheBarSpeedIntoTheBallRoundingHalvesToEven) {
  struct FrictionCase {
    int32_t friction, barSpeed, vx, bouncedVX;
  };
  for (const FrictionCase& k : std::vector<FrictionCase>{
           {75, 0, 200, 150},
           {75, 300, 0, 75},
           {75, 0, -2, -2},   // 0.75 x 2 = 1.5 -> 2
           {75, 0, -6, -4},   // 4.5 -> 4
           {75, 0, 6, 4},     // -4.5 -> -4
           {75, 0, -10, -8},  // 7.5 -> 8
           {50, 100, 0, 50},
           {5, 1000, 0, 950},
           {95, -300, 500, 460},
           // Exact halves that a double misses by an ulp: 31.5, 60.5, -31.5, 10.5.
           {35, 0, -90, -32},
           {55, 0, -110, -60},
           {70, 0, -45, -32},
           {35, 90, 0, 58},
           {14, 75, 0, 65},
       }) {
    SCOPED_TRACE(::testing::Message() << k.friction << " " << k.barSpeed << " " << k.vx);
    PlayRig rig;
    rig.tuning.Friction = k.friction;
    rig.state.Bar.BarSpeed = k.barSpeed;
    rig.MainBall() = {11200, 21700, k.vx, 150};
    BounceBallsOnBar(rig.state, rig.tuning, rig.host);
    EXPECT_EQ(Fields(rig.MainBall()), Fields(Ball{11200, 21600, k.bouncedVX, -151}));
    EXPECT_EQ(rig.host.sounds, (std::vector<PlayedSound>{{seReflect, 112}}));
  }
}

// Friction hundredths of d, to the nearest with halves to even, found the long way: the k
// whose 100k lies within 50 of Friction x d, the even one on a tie.
int32_t ExactShare(int32_t friction, int64_t d) {
  const int64_t product = friction * d;
  int64_t k = product / 100 - 2;
  while (100 * k + 50 < product) ++k;
  if (100 * k + 50 == product && k % 2 != 0) ++k;
  return static_cast<int32_t>(k);
}

TEST(BarBounceTest, EveryFrictionTheSettingsTakeRoundsExactlyOverEverySpeedPlayGives) {
  // The share depends only on Friction and d = BarSpeed - VX, and its fraction repeats every
  // 100 of d: the whole range near 0 and the far ends of what play gives (a bar flicked across
  // the 320-pixel screen at slide rate 300 against a guided ball going the other way).
  std::vector<int64_t> ds;
  for (int64_t d = -1000; d <= 1000; ++d) ds.push_back(d);
  for (int64_t d = 63800; d <= 64000; ++d) {
    ds.push_back(d);
    ds.push_back(-d);
  }
  int32_t wrong = 0;
  for (int32_t friction = 5; friction <= 95; ++friction) {
    for (const int64_t d : ds) {
      const int32_t barSpeed = static_cast<int32_t>(d / 2);
      const int32_t vx = static_cast<int32_t>(barSpeed - d);
      const int32_t expected = barSpeed - ExactShare(friction, d);
      if (BarReboundVX(friction, barSpeed, vx) != expected && ++wrong < 10)
        ADD_FAILURE() << "Friction " << friction << ", bar " << barSpeed << ", VX " << vx;
    }
  }
  EXPECT_EQ(wrong, 0);
}

TEST(BarBounceTest, TheBallMustBeFallingOntoTheBarsSpan) {
  // The bar at 11000 with half width 2 spans 9400..13400; its top is 22000.
  struct ContactCase {
    int32_t x, y, vy;
    bool bounces;
  };
  // The rows sit on both sides of each limit: X counts from 9000 up to but not including 13400,
  // and Y strictly between 21600 and 22400. A ball just put back at 21600 is thus out of contact
  // at once. VY must be above zero, so a ball at rest does not bounce.
  for (const ContactCase& k : std::vector<ContactCase>{
           {9000, 21700, 100, true},
           {8999, 21700, 100, false},
           {13399, 21700, 100, true},
           {13400, 21700, 100, false},
           {11000, 21601, 100, true},
           {11000, 21600, 100, false},
           {11000, 22399, 100, true},
           {11000, 22400, 100, false},
           {11000, 21700, 0, false},
           {11000, 21700, -100, false},
       }) {
    SCOPED_TRACE(::testing::Message() << k.x << "," << k.y << " vy " << k.vy);
    PlayRig rig;
    rig.MainBall() = {k.x, k.y, 0, k.vy};
    rig.state.Balls.Balls[5] = {k.x, k.y, 0, k.vy};  // every ball is tested, not only the main one
    BounceBallsOnBar(rig.state, rig.tuning, rig.host);
    EXPECT_EQ(rig.MainBall().VY, k.bounces ? -k.vy - 1 : k.vy);
    EXPECT_EQ(rig.state.Balls.Balls[5].VY, k.bounces ? -k.vy - 1 : k.vy);
    // One sound for each of the two balls that bounced.
    EXPECT_EQ(rig.host.sounds.size(), k.bounces ? 2u : 0u);
  }
}

TEST(BarBounceTest, AServedBallReachesTheVerticalLimitAfter250BouncesAndStaysThere) {
  PlayRig rig;
  rig.MainBall() = {11200, 21700, 0, 150};
  // A bounce turns VY to -VY - 1 and the loop turns it back, so each round adds one: 150 + 250 =
  // 400.
  for (int32_t bounce = 0; bounce < 250; ++bounce) {
    BounceBallsOnBar(rig.state, rig.tuning, rig.host);
    rig.MainBall().Y = 21700;  // back down, as from the ceiling
    rig.MainBall().VY = -rig.MainBall().VY;
  }
  EXPECT_EQ(rig.MainBall().VY, 400);
  // The bounce itself has no limit and gives -401; the next movement brings it back to -400 before
  // adding it to Y, hence 21600 - 400 below.
  BounceBallsOnBar(rig.state, rig.tuning, rig.host);
  EXPECT_EQ(rig.MainBall().VY, -401);
  // With the pointer where it was last seen, the bar gets no speed and stays put.
  PixelPoint mouse{rig.state.Bar.LastMouseX, 0};
  MoveBarAndBalls(rig.state, rig.tuning, rig.host, mouse);
  EXPECT_EQ(rig.MainBall().VY, -400);
  EXPECT_EQ(rig.MainBall().Y, 21600 - 400);
}

TEST(BallMovementTest, BallsAreHeldToTheirSpeedLimitsAndLeaveATrail) {
  PlayRig rig;
  auto& balls = rig.state.Balls.Balls;
  // Both speeds go past the limits of 800 across and 400 down or up. They are cut before the move,
  // so X becomes 5000 + 800 and not 5000 + 900.
  balls[1] = {5000, 5049, 900, -450};
  balls[2] = {5050, 5000, -900, 450};
  balls[3] = {5000, 1000, 0, 100};  // above the ceiling line but falling: left alone
  // A marker in the newest trail slot; it must turn up one slot further on after the move.
  rig.state.Balls.BallTrail[1][0] = {7, 8};
  PixelPoint mouse{rig.state.Bar.LastMouseX, 0};
  MoveBarAndBalls(rig.state, rig.tuning, rig.host, mouse);
  EXPECT_EQ(Fields(balls[1]), Fields(Ball{5800, 4649, 800, -400}));
  EXPECT_EQ(Fields(balls[2]), Fields(Ball{4250, 5400, -800, 400}));
  EXPECT_EQ(Fields(balls[3]), Fields(Ball{5000, 1100, 0, 100}));
  EXPECT_TRUE(rig.host.sounds.empty());
  // Where each ball was before its move, newest first.
  EXPECT_EQ(rig.state.Balls.BallTrail[1][0].x, 50);
  EXPECT_EQ(rig.state.Balls.BallTrail[1][0].y, 50);
  EXPECT_EQ(rig.state.Balls.BallTrail[1][1].x, 7);
  EXPECT_EQ(rig.state.Balls.BallTrail[2][0].x, 50);  // 50.5 to the even 50
}

TEST(BallMovementTest, TheGuidedMainBallFollowsTheBarAFrameBehind) {
  PlayRig rig;
  rig.state.Tech.GuideTimer = 10;
  rig.state.Bar.LastMouseX = 100;
  rig.MainBall() = {9000, 10000, 300, 500};
  rig.state.Balls.Balls[1] = {9000, 10000, 300, 500};  // an extra ball is not guided
  PixelPoint mouse{106, 0};                            // BarSpeed 6 x 50 / 3 = 100
  MoveBarAndBalls(rig.state, rig.tuning, rig.host, mouse);
  // X is the bar's old 11000 plus 200, the middle of the span that catches balls, while the bar
  // itself has already gone on to 11100. VX is replaced by the bar's speed, and VY stays at 500,
  // past the usual 400.
  EXPECT_EQ(Fields(rig.MainBall()), Fields(Ball{11200, 10500, 100, 500}));  // no speed limit
  EXPECT_EQ(Fields(rig.state.Balls.Balls[1]), Fields(Ball{9300, 10400, 300, 400}));
  EXPECT_EQ(rig.state.Bar.BarX, 11100);
  EXPECT_EQ(rig.state.Bar.BarTrail[0].x, 111);

  // The ceiling turns it as any other ball.
  rig.MainBall() = {9000, 1700, 0, -400};
  // The pointer has not moved since the last call, so the bar's speed and the ball's VX are 0. X
  // catches up to 11100 + 200, and Y, which would be 1300, is held at 1600 with VY turned.
  MoveBarAndBalls(rig.state, rig.tuning, rig.host, mouse);
  EXPECT_EQ(Fields(rig.MainBall()), Fields(Ball{11300, 1600, 0, 400}));
  EXPECT_EQ(rig.host.sounds, (std::vector<PlayedSound>{{seReflect, 113}}));
}

// Seeds whose first three launch angles are 0, 180 and 90 degrees.
constexpr uint32_t kSeedFor0_180_90 = 3070909260u;

TEST(ExtraBallsTest, ThreeBallsLeaveFromTheMainBallAndTheRestAreParked) {
  PlayRig rig;
  rig.state.Random.Seed = kSeedFor0_180_90;
  // A copy of the generator checks the seed's three angles first, so a change in the generator
  // fails here and not in the ball speeds. It also ends at the state that exactly three draws must
  // leave in the game's own generator.
  PlayRandom check = rig.state.Random;
  ASSERT_EQ(check.Next(360), 0);
  ASSERT_EQ(check.Next(360), 180);
  ASSERT_EQ(check.Next(360), 90);

  auto& balls = rig.state.Balls.Balls;
  balls[0] = {8000, 15000, 120, -200};
  for (int32_t i = 1; i < kBallCount; ++i) balls[i] = {1000 * i, 9000, 100, 100};  // in play
  SpawnExtraBalls(rig.state, 3);
  // The launch speed is 175: angle 0 goes right, 180 left, and 90 down, since Y grows downwards.
  EXPECT_EQ(Fields(balls[1]), Fields(Ball{8000, 15000, 175, 0}));
  EXPECT_EQ(Fields(balls[2]), Fields(Ball{8000, 15000, -175, 0}));
  EXPECT_EQ(Fields(balls[3]), Fields(Ball{8000, 15000, 0, 175}));
  for (int32_t i = 4; i < kBallCount; ++i)
    EXPECT_EQ(Fields(balls[i]), Fields(Ball{11200, 24000, 0, 0})) << i;
  EXPECT_EQ(rig.state.Random.Seed, check.Seed);
}

TEST(ExtraBallsTest, SevenBallsReplaceEveryExtraBall) {
  PlayRig rig;
  rig.state.Random.Seed = kSeedFor0_180_90;
  auto& balls = rig.state.Balls.Balls;
  balls[0] = {8000, 15000, 0, 0};
  for (int32_t i = 1; i < kBallCount; ++i) balls[i] = {1000 * i, 9000, 100, 100};
  SpawnExtraBalls(rig.state, 7);
  PlayRandom check;
  check.Seed = kSeedFor0_180_90;
  for (int32_t i = 0; i < 7; ++i) check.Next(360);
  EXPECT_EQ(rig.state.Random.Seed, check.Seed);
  for (int32_t i = 1; i < kBallCount; ++i) {
    EXPECT_EQ(balls[i].X, 8000) << i;
    EXPECT_EQ(balls[i].Y, 15000) << i;
    const int32_t squared = balls[i].VX * balls[i].VX + balls[i].VY * balls[i].VY;
    // Rounding each part of the speed to a whole number shifts the sum of squares by at most 248,
    // so a margin of 350 is enough at any angle.
    EXPECT_NEAR(squared, 175 * 175, 2 * 175) << i;
  }
  EXPECT_EQ(balls[1].VY, 0);
  EXPECT_EQ(balls[2].VY, 0);
}

// The line is at Y 23000 inclusive. The main ball stays where it is even at 23500, so its loss has
// to be handled elsewhere.
TEST(LostBallsTest, OnlyExtraBallsPastTheLossLineAreParked) {
  PlayRig rig;
  auto& balls = rig.state.Balls.Balls;
  balls[0] = {5000, 23500, 100, 300};
  balls[1] = {5000, 22999, 100, 300};
  balls[2] = {5000, 23000, 100, 300};
  balls[3] = {11200, 24000, 0, 0};  // parked already: parked again
  ParkLostBalls(rig.state);
  EXPECT_EQ(Fields(balls[0]), Fields(Ball{5000, 23500, 100, 300}));
  EXPECT_EQ(Fields(balls[1]), Fields(Ball{5000, 22999, 100, 300}));
  EXPECT_EQ(Fields(balls[2]), Fields(Ball{11000, 24000, 0, 0}));
  // Its X going from 11200 to 11000 shows that it was parked anew.
  EXPECT_EQ(Fields(balls[3]), Fields(Ball{11000, 24000, 0, 0}));
}

TEST(ResetPlayTest, ServePositionsAndACleanSlateButRunningTechsGoOn) {
  PlayRig rig;
  PlayState& s = rig.state;
  // Every field gets a value unlike its reset one, so that both a missed reset and an unwanted one
  // show up.
  for (Piece& p : s.Score.Pieces) p.Timer = 9;
  s.Score.NextPiece = 7;
  s.Score.HitTimer = 30;
  s.Score.HitCount = 5;
  s.Score.Score = 1234;
  s.Tech.GotTechTimer = 3;
  s.Tech.SelectedTechTimer = 4;
  s.Tech.DoubleGaugeHit = 1;
  s.Tech.Shots[3] = {50, 100};
  s.Tech.NextShot = 4;
  s.Tech.RedBallTimer = 300;
  s.Tech.TechStock[2] = 3;
  s.Balls.BallPower = 4;
  s.Bar.BarHalfWidth = 6;
  s.Bar.BarX = 5000;
  s.Bar.BarSpeed = 77;
  s.Bar.LastMouseX = 222;
  for (Ball& b : s.Balls.Balls) b = {100, 200, 300, 400};
  rig.Put(4, 4, 5);

  ResetPlay(s);

  for (const Piece& p : s.Score.Pieces) ASSERT_EQ(p.Timer, 0);
  EXPECT_EQ(s.Score.HitTimer, 0);
  EXPECT_EQ(s.Score.HitCount, 0);
  EXPECT_EQ(s.Tech.GotTechTimer, 0);
  EXPECT_EQ(s.Tech.SelectedTechTimer, 0);
  EXPECT_EQ(s.Tech.DoubleGaugeHit, 0);
  // 240 is the pixel height of a parked ball, 24000 / 100.
  EXPECT_EQ(s.Tech.Shots[3].y, 240);
  EXPECT_EQ(s.Tech.Shots[3].x, 0);
  EXPECT_EQ(s.Tech.NextShot, 0);
  EXPECT_EQ(Fields(s.Balls.Balls[0]), Fields(Ball{11200, 21600, 0, 0}));
  for (int32_t i = 1; i < kBallCount; ++i)
    EXPECT_EQ(Fields(s.Balls.Balls[i]), Fields(Ball{11200, 24000, 0, 0})) << i;
  // Trails are filled with the new positions in pixels, 21600 / 100 for the served ball and 24000
  // / 100 for a parked one, so none leads back to where the ball was.
  for (const PixelPoint& p : s.Balls.BallTrail[0]) EXPECT_EQ(p.y, 216);
  for (const PixelPoint& p : s.Balls.BallTrail[7]) EXPECT_EQ(p.y, 240);
  EXPECT_EQ(s.Balls.BallTrail[7][4].x, 112);
  EXPECT_EQ(s.Bar.BarX, 11000);
  EXPECT_EQ(s.Bar.BarY, 22000);
  EXPECT_EQ(s.Bar.BarSpeed, 0);
  for (const PixelPoint& p : s.Bar.BarTrail) EXPECT_TRUE(p.x == 110 && p.y == 220);

  // Left alone: the techs that run, their strengths, the score, the grid and the mouse.
  EXPECT_EQ(s.Tech.RedBallTimer, 300);
  EXPECT_EQ(s.Tech.TechStock[2], 3);
  EXPECT_EQ(s.Balls.BallPower, 4);
  EXPECT_EQ(s.Bar.BarHalfWidth, 6);
  EXPECT_EQ(s.Score.Score, 1234);
  EXPECT_EQ(s.Score.NextPiece, 7);
  // The bar's speed comes from the pointer's step since this value. Were it set to 0 with the
  // pointer at 222, the next move would give the bar a speed of 222 x 50 / 3 = 3700.
  EXPECT_EQ(s.Bar.LastMouseX, 222);
  EXPECT_TRUE(rig.Cell(4, 4).Present);
}

}  // namespace
}  // namespace pelmora::testing

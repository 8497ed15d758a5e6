// The replay file on its own: what it keeps comes back field for field, and a damaged, cut,
// foreign or tampered file is refused with a reason instead of being played.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "archive/little_endian.h"
#include "shell/replay_file.h"

namespace pelmora {
namespace {

Replay SmallReplay() {
  Replay r;
  r.Start.Theme = "quick";
  r.Start.WallPicture = "wall3.bmp";
  r.Start.Play.Tech.TechStock = {1, 2, 3, 0, 0, 0, 9};
  r.Start.Play.Random.Seed = 0xDEADBEEF;
  r.Start.Flow.GameMode = 2;
  r.Start.Flow.CurrentStage = 5;
  r.Start.Settings.Slider = 300;
  r.Start.RandSeed = 77;
  r.FrameCount = 500;
  ReplayEvent a;
  a.Frame = 3;
  a.Input.MousePos = {150, 200};
  a.Input.LeftButtonDown = true;
  ReplayEvent b;
  b.Frame = 3;
  b.Point = 2;
  b.Input = a.Input;
  b.Input.MousePos.x = -20;
  b.TechKeys = {6, 0};
  ReplayEvent c;
  c.Frame = 499;
  c.Input.ClickHoldFrames = 12;
  c.Input.CurrentFps = 61;
  r.Events = {a, b, c};
  r.Outcome.Score = 1234;
  r.Outcome.ElapsedMs = 9999;
  r.Outcome.MaxHit = 7;
  r.Outcome.ScreenState = 6;
  r.Outcome.StateDigest = 42;
  return r;
}

// The bytes with a fresh check value, as someone editing a file would leave them.
std::vector<uint8_t> Resealed(std::vector<uint8_t> bytes) {
  PutLe32(&bytes[bytes.size() - 4], ReplayCheckValue(bytes.data(), bytes.size() - 4));
  return bytes;
}

TEST(ReplayFile, KeepsEveryFieldAndEveryEvent) {
  const Replay r = SmallReplay();
  const std::vector<uint8_t> bytes = EncodeReplay(r);
  const Replay back = DecodeReplay(bytes.data(), bytes.size());
  EXPECT_EQ(back.Start.Theme, "quick");
  EXPECT_EQ(back.Start.WallPicture, "wall3.bmp");
  EXPECT_EQ(back.Start.Play.Tech.TechStock, r.Start.Play.Tech.TechStock);
  EXPECT_EQ(back.Start.Play.Random.Seed, 0xDEADBEEFu);
  EXPECT_EQ(DigestPlayState(back.Start.Play), DigestPlayState(r.Start.Play));
  EXPECT_EQ(back.Start.Flow.CurrentStage, 5);
  EXPECT_EQ(back.Start.Settings.Slider, 300);
  EXPECT_EQ(back.Start.RandSeed, 77u);
  EXPECT_EQ(back.FrameCount, 500u);
  ASSERT_EQ(back.Events.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(back.Events[i].Frame, r.Events[i].Frame);
    EXPECT_EQ(back.Events[i].Point, r.Events[i].Point);
    EXPECT_EQ(back.Events[i].Input, r.Events[i].Input);
    EXPECT_EQ(back.Events[i].TechKeys, r.Events[i].TechKeys);
  }
  EXPECT_EQ(back.Outcome, r.Outcome);
  EXPECT_EQ(EncodeReplay(back), bytes);
}

TEST(ReplayFile, TheDigestSeesEveryPartOfTheState) {
  const PlayState fresh;
  const uint32_t digest = DigestPlayState(fresh);
  const std::vector<std::function<void(PlayState&)>> changes = {
      [](PlayState& p) { p.Field.Grid.At(12, 25).Flash = 1; },
      [](PlayState& p) { p.Balls.BallTrail[7][4].y = 1; },
      [](PlayState& p) { p.Tech.Shots[15].x = 1; },
      [](PlayState& p) { p.Score.Pieces[191].Timer = 1; },
      [](PlayState& p) { p.Random.Seed = 2; },
  };
  for (const auto& change : changes) {
    PlayState p;
    change(p);
    EXPECT_NE(DigestPlayState(p), digest);
  }
}

struct Damage {
  const char* name;
  std::function<std::vector<uint8_t>(std::vector<uint8_t>)> edit;
  const char* reason;  // a part of the message
};

TEST(ReplayFile, RefusesDamagedForeignAndTamperedFilesWithAReason) {
  const std::vector<uint8_t> good = EncodeReplay(SmallReplay());
  const size_t body = good.size() - 4;
  Replay outOfRange = SmallReplay();
  outOfRange.Start.Play.Tech.SelectedTech = 9;
  Replay eventPastEnd = SmallReplay();
  eventPastEnd.FrameCount = 400;
  const std::vector<Damage> cases = {
      {"empty", [](auto) { return std::vector<uint8_t>{}; }, "not a replay"},
      {"another kind of file",
       [](auto b) {
         b[0] = 'X';
         return b;
       },
       "not a replay"},
      {"a byte changed",
       [&](auto b) {
         b[body / 2] ^= 0x40;
         return b;
       },
       "damaged"},
      {"cut short",
       [&](auto b) {
         b.resize(body - 9);
         b.resize(b.size() + 4);
         return Resealed(b);
       },
       "cut short"},
      {"a newer version",
       [](auto b) {
         b[8] = 3;
         return Resealed(b);
       },
       "another version"},
      {"a state play cannot reach", [&](auto) { return EncodeReplay(outOfRange); }, "outside 0..6"},
      {"an event past the end", [&](auto) { return EncodeReplay(eventPastEnd); }, "out of order"},
      {"more events than it holds",
       [&](auto) {
         // Without events the count sits just before the outcome's 29 bytes.
         Replay none = SmallReplay();
         none.Events.clear();
         std::vector<uint8_t> b = EncodeReplay(none);
         PutLe32(&b[b.size() - 4 - 29 - 4], 0x10000000u);
         return Resealed(b);
       },
       "more events than it holds"},
      {"bytes after its end",
       [&](auto b) {
         b.insert(b.end() - 4, {1, 2, 3});
         return Resealed(b);
       },
       "after its end"},
  };
  for (const Damage& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> bytes = c.edit(good);
    try {
      DecodeReplay(bytes.data(), bytes.size());
      ADD_FAILURE() << "decoded";
    } catch (const EReplayError& e) {
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace pelmora

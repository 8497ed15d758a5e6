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

// The valid replay that the tests start from; each refusal case spoils one thing in it or in its
// encoded bytes. Its values have to stay inside what the decoder accepts, or those cases would be
// refused for the wrong reason.
Replay SmallReplay() {
  Replay r;
  r.Start.Theme = "quick";
  r.Start.WallPicture = "wall3.bmp";
  r.Start.Play.Tech.TechStock = {1, 2, 3, 0, 0, 0, 9};
  // The top bit is set, so a seed that lost its upper bits or its unsignedness on the way would
  // show.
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
  // Same frame as the first event but with a higher Point, so two events of one frame have to come
  // back separately and in this order.
  b.Frame = 3;
  b.Point = 2;
  b.Input = a.Input;
  // A negative position checks that the coordinate keeps its sign. The rest of the input, the held
  // left button included, is the first event's.
  b.Input.MousePos.x = -20;
  b.TechKeys = {6, 0};
  ReplayEvent c;
  // The last frame of a 500-frame replay, counted from 0. Lowering FrameCount to 400 is therefore
  // enough to leave this event past the end.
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
  // The last four bytes hold the check value of everything before them, in little-endian order.
  // The vector must have at least four bytes, since size() - 4 would wrap round below that.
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
  // Compares the whole play state by its digest, beyond the two fields checked above. It counts
  // only as far as the digest covers the state, which the next test looks at.
  EXPECT_EQ(DigestPlayState(back.Start.Play), DigestPlayState(r.Start.Play));
  EXPECT_EQ(back.Start.Flow.CurrentStage, 5);
  EXPECT_EQ(back.Start.Settings.Slider, 300);
  EXPECT_EQ(back.Start.RandSeed, 77u);
  EXPECT_EQ(back.FrameCount, 500u);
  // Fatal on a mismatch, because the loop below indexes three events.
  ASSERT_EQ(back.Events.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(back.Events[i].Frame, r.Events[i].Frame);
    EXPECT_EQ(back.Events[i].Point, r.Events[i].Point);
    EXPECT_EQ(back.Events[i].Input, r.Events[i].Input);
    EXPECT_EQ(back.Events[i].TechKeys, r.Events[i].TechKeys);
  }
  EXPECT_EQ(back.Outcome, r.Outcome);
  // Encoding the decoded replay again must give the same bytes. This also catches values with no
  // line of their own above, such as GameMode, which would come out differently if decoding had
  // dropped them.
  EXPECT_EQ(EncodeReplay(back), bytes);
}

TEST(ReplayFile, TheDigestSeesEveryPartOfTheState) {
  const PlayState fresh;
  const uint32_t digest = DigestPlayState(fresh);
  // Each entry changes one value in a different part of a default state. The new value must differ
  // from the default, otherwise the digest stays the same and the check fails without the digest
  // being at fault.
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

// One way to spoil a file. The edit receives its own copy of the good bytes and returns what is to
// be decoded; edits that ignore the copy encode another replay instead.
struct Damage {
  const char* name;
  std::function<std::vector<uint8_t>(std::vector<uint8_t>)> edit;
  const char* reason;  // a part of the message
};

TEST(ReplayFile, RefusesDamagedForeignAndTamperedFilesWithAReason) {
  const std::vector<uint8_t> good = EncodeReplay(SmallReplay());
  // Size without the four-byte check value, so offsets below it fall in the checked content.
  const size_t body = good.size() - 4;
  Replay outOfRange = SmallReplay();
  // EncodeReplay writes the value as it is and seals the file properly, so the refusal has to come
  // from the decoder's range check and not from the check value.
  outOfRange.Start.Play.Tech.SelectedTech = 9;
  Replay eventPastEnd = SmallReplay();
  eventPastEnd.FrameCount = 400;
  const std::vector<Damage> cases = {
      {"empty", [](auto) { return std::vector<uint8_t>{}; }, "not a replay"},
      {"another kind of file",
       [](auto b) {
         // Not resealed, so the check value is wrong too. The expected reason shows that the start
         // of the file is judged before the check value.
         b[0] = 'X';
         return b;
       },
       "not a replay"},
      {"a byte changed",
       [&](auto b) {
         // Flips one bit and leaves the old check value in place, which is what must be noticed
         // here.
         b[body / 2] ^= 0x40;
         return b;
       },
       "damaged"},
      {"cut short",
       [&](auto b) {
         // Drops the check value and the last nine bytes of content, then adds four bytes for
         // Resealed to fill. With a body of 1000 bytes, 991 remain and the file is 995 long.
         // Without the new check value the answer would be "damaged" and the length would go
         // untested.
         b.resize(body - 9);
         b.resize(b.size() + 4);
         return Resealed(b);
       },
       "cut short"},
      {"a newer version",
       [](auto b) {
         // Resealed, so that the changed byte is reported as a version and not as damage.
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
         // The three events would otherwise lie between the count and the outcome, and the offset
         // below would miss the count.
         none.Events.clear();
         std::vector<uint8_t> b = EncodeReplay(none);
         // Counts back from the end over the check value (4), the outcome (29) and the count
         // itself (4): in a file of 1037 bytes the count is at 1000. It then claims 268,435,456
         // events where none follow.
         PutLe32(&b[b.size() - 4 - 29 - 4], 0x10000000u);
         return Resealed(b);
       },
       "more events than it holds"},
      {"bytes after its end",
       [&](auto b) {
         // Goes in front of the old check value, so the last four bytes are still the ones
         // Resealed overwrites and the three extra bytes count as content.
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
      // Reached only when decoding did not throw. The failure is not fatal, so the remaining cases
      // still run.
      ADD_FAILURE() << "decoded";
    } catch (const EReplayError& e) {
      // Looks for a part of the message, so a file refused for some other reason fails the test as
      // well.
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
    }
  }
}

// Each value of a start state just outside what play reaches and far outside it: the file is
// refused, never played. What it names as files must be plain names in their folders.
TEST(ReplayFile, RefusesEveryStartValueOutsideWhatPlayReaches) {
  using Edit = std::function<void(Replay&, int32_t)>;
  // One field and the values it must refuse. Each value is tried alone in an otherwise valid
  // replay, so nothing else can cause the refusal.
  struct Bound {
    const char* name;
    Edit edit;
    std::vector<int32_t> values;  // just outside, far outside
  };
  constexpr int32_t kMin = INT32_MIN, kMax = INT32_MAX;
  // The values are refused ones, so the accepted range lies between them: friction's 4 and 96
  // stand for 5 to 95. When a limit in the decoder moves, its row has to move too. The two fields
  // cast to uint8_t can only be given 0 to 255; 256 would wrap to 0 and test another value than
  // the trace names.
  const std::vector<Bound> bounds = {
      {"tech stock",
       [](Replay& r, int32_t v) { r.Start.Play.Tech.TechStock[0] = v; },
       {99, -1, kMax}},
      {"tech gauge",
       [](Replay& r, int32_t v) { r.Start.Play.Tech.TechGauge[3] = v; },
       {20, -1, kMin}},
      {"red ball timer",
       [](Replay& r, int32_t v) { r.Start.Play.Tech.RedBallTimer = v; },
       {801, -1}},
      {"guide timer", [](Replay& r, int32_t v) { r.Start.Play.Tech.GuideTimer = v; }, {801, kMax}},
      {"selected tech timer",
       [](Replay& r, int32_t v) { r.Start.Play.Tech.SelectedTechTimer = v; },
       {181}},
      {"ball power", [](Replay& r, int32_t v) { r.Start.Play.Balls.BallPower = v; }, {0, 6, kMax}},
      {"bar width", [](Replay& r, int32_t v) { r.Start.Play.Bar.BarHalfWidth = v; }, {1, 7}},
      {"shot interval",
       [](Replay& r, int32_t v) { r.Start.Play.Tech.ShotInterval = v; },
       {9, 26, 0}},
      {"gauge rate", [](Replay& r, int32_t v) { r.Start.Play.Tech.GaugeRate = v; }, {0, 3}},
      {"score", [](Replay& r, int32_t v) { r.Start.Play.Score.Score = v; }, {-1, kMin}},
      {"play time", [](Replay& r, int32_t v) { r.Start.Play.Score.ElapsedMs = v; }, {-1}},
      {"frame time", [](Replay& r, int32_t v) { r.Start.Play.Score.FrameMs = v; }, {15, 18}},
      {"last gauge",
       [](Replay& r, int32_t v) { r.Start.Play.Score.LastGaugeIndex = v; },
       {-2, 101}},
      {"next piece", [](Replay& r, int32_t v) { r.Start.Play.Score.NextPiece = v; }, {192, -1}},
      {"piece kind", [](Replay& r, int32_t v) { r.Start.Play.Score.Pieces[5].Kind = v; }, {12, -1}},
      {"piece cell",
       [](Replay& r, int32_t v) { r.Start.Play.Score.Pieces[0].CellX = v; },
       {13, -2}},
      {"game mode",
       [](Replay& r, int32_t v) { r.Start.Flow.GameMode = static_cast<uint8_t>(v); },
       {0, 3, 255}},
      {"spare balls", [](Replay& r, int32_t v) { r.Start.Flow.Lives = v; }, {4, -1, kMax}},
      {"stage", [](Replay& r, int32_t v) { r.Start.Flow.CurrentStage = v; }, {16, -1}},
      {"stages cleared",
       [](Replay& r, int32_t v) { r.Start.Flow.GameBest.StagesCleared = static_cast<uint8_t>(v); },
       {17}},
      {"screen counter", [](Replay& r, int32_t v) { r.Start.ScreenFrame = v; }, {256, -1}},
      {"pulse", [](Replay& r, int32_t v) { r.Start.PulseCounter = v; }, {32}},
      {"backdrop", [](Replay& r, int32_t v) { r.Start.BackdropScroll = v; }, {81, -1}},
      {"option page", [](Replay& r, int32_t v) { r.Start.OptionPage = v; }, {4}},
      {"menu click counter", [](Replay& r, int32_t v) { r.Start.Input.ClickHoldFrames = v; }, {-1}},
      {"frame rate", [](Replay& r, int32_t v) { r.Start.Input.CurrentFps = v; }, {1001, -1}},
      {"best score shown", [](Replay& r, int32_t v) { r.Start.NormalBestScore = v; }, {-1}},
      {"slide rate", [](Replay& r, int32_t v) { r.Start.Settings.Slider = v; }, {4, 301, kMax}},
      {"friction", [](Replay& r, int32_t v) { r.Start.Settings.Friction = v; }, {4, 96}},
      {"ball speed", [](Replay& r, int32_t v) { r.Start.Settings.BallSpeed = v; }, {49, 351}},
      {"pieces drawn", [](Replay& r, int32_t v) { r.Start.Settings.DrawNum = v; }, {192, -1}},
      {"frame wait", [](Replay& r, int32_t v) { r.Start.Settings.FrameRoop = v; }, {0}},
      {"channels", [](Replay& r, int32_t v) { r.Start.Settings.Channel = v; }, {0, 9}},
      {"volume", [](Replay& r, int32_t v) { r.Start.Settings.Volume = v; }, {0, 6}},
  };
  for (const Bound& b : bounds) {
    for (const int32_t v : b.values) {
      SCOPED_TRACE(::testing::Message() << b.name << " " << v);
      // Built anew for every value, so an earlier edit cannot carry over and hide a missing check.
      Replay r = SmallReplay();
      b.edit(r, v);
      const std::vector<uint8_t> bytes = EncodeReplay(r);
      try {
        DecodeReplay(bytes.data(), bytes.size());
        ADD_FAILURE() << "decoded";
      } catch (const EReplayError& e) {
        // The shared wording of the range messages. A refusal over the check value, the event
        // order or a name would not contain it.
        EXPECT_NE(std::string(e.what()).find("is outside"), std::string::npos) << e.what();
      }
    }
  }

  struct Named {
    const char* theme;
    const char* wall;
    const char* reason;
  };
  // Each row pairs one bad name with a good one, and the message is compared whole, so it must
  // blame the right field. Separators are refused even without climbing, as in "sub/wall1.bmp",
  // and ".." is refused although it has no separator.
  for (const Named& n : std::vector<Named>{
           {"", "wall1.bmp", "its theme name is not a plain file name"},
           {"../quick", "wall1.bmp", "its theme name is not a plain file name"},
           {"..", "wall1.bmp", "its theme name is not a plain file name"},
           {"quick", "../../../etc/passwd", "its back-wall picture is not a plain file name"},
           {"quick", "sub/wall1.bmp", "its back-wall picture is not a plain file name"},
       }) {
    SCOPED_TRACE(::testing::Message() << n.theme << " " << n.wall);
    Replay r = SmallReplay();
    r.Start.Theme = n.theme;
    r.Start.WallPicture = n.wall;
    const std::vector<uint8_t> bytes = EncodeReplay(r);
    try {
      DecodeReplay(bytes.data(), bytes.size());
      ADD_FAILURE() << "decoded";
    } catch (const EReplayError& e) {
      EXPECT_EQ(std::string(e.what()), n.reason);
    }
  }

  // One frame above the limit. The events still lie inside the replay, so only its length can be
  // the reason; the message is not looked at here.
  Replay tooLong = SmallReplay();
  tooLong.FrameCount = kMaxReplayFrames + 1;
  const std::vector<uint8_t> bytes = EncodeReplay(tooLong);
  EXPECT_THROW(DecodeReplay(bytes.data(), bytes.size()), EReplayError);
}

}  // namespace
}  // namespace pelmora

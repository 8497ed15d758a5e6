/*
 * Turns a recorded stage into a compact run of bytes and reads it back, refusing input that is
 * damaged or out of range with an EReplayError. One set of visitor templates lists the start
 * state's fields with their ranges; a collector walks them to write words, and a filler walks the
 * same list to read and check them, so the two directions cannot drift apart. Events follow as
 * differences from the one before, beginning from the start input, and a hash closes the file. The
 * same hash and visitors also give the play-state digest and build the play state a stage starts
 * with.
 */
#include "shell/replay_file.h"

#include <cstring>
#include <limits>

#include "platform/app/data_file.h"
#include "shell/settings_table.h"

#include "archive/little_endian.h"
#include "flow/stage_set_format.h"
#include "game/balls.h"
#include "game/block_grid.h"
#include "game/play_state_fields.h"
#include "game/tech_use.h"

namespace pelmora {

namespace {

// Eight characters with no terminating zero, so sizeof kMagic is exactly what is written and
// compared.
constexpr char kMagic[8] = {'P', 'L', 'M', 'R', 'E', 'P', 'L', 'Y'};
constexpr int32_t L = kFieldValueLimit;
constexpr int32_t C = kCounterLimit;
// An event's key count is written as one byte; EncodeReplay drops keys beyond this many.
constexpr size_t kMaxTechKeys = 255;
constexpr size_t kMaxName = 255;

// One bit for each part of an event that may follow its mask. The parts stand in the file in bit
// order, and the six bits add up to 63, the highest mask DecodeReplay takes; a new part needs that
// limit raised too.
enum : uint8_t {
  kHasX = 1,
  kHasY = 2,
  kHasFlags = 4,
  kHasClickHold = 8,
  kHasKeys = 16,
  kHasFps = 32,
};

constexpr uint32_t kFnvStart = 2166136261u;

// 32-bit FNV-1a. Passing an earlier result as `hash` goes on from it, so hashing in pieces gives
// the same value as hashing the joined bytes; DigestPlayState relies on this to feed one word at a
// time.
uint32_t Fnv1a(const uint8_t* data, size_t size, uint32_t hash = kFnvStart) {
  for (size_t i = 0; i < size; ++i) {
    hash ^= data[i];
    hash *= 16777619u;
  }
  return hash;
}

// Input may be const (writing) or not (reading). A visitor is called with a low and high bound for
// a ranged number and with the field alone for a bool or an unsigned word, where no range applies.
template <class Input, class F>
void VisitInput(Input& in, F&& f) {
  f(in.MousePos.x, -L, L);
  f(in.MousePos.y, -L, L);
  f(in.LeftButtonDown);
  f(in.RightButtonDown);
  f(in.EscapeRequested);
  f(in.DebugOverlay);
  f(in.ClickHoldFrames, 0, C);
  f(in.CurrentFps, 0, 1000);
}

// What carries over from one stage to the next, each within what play can reach: score and
// time, spare techs, gauges and running techs, the pieces of broken blocks (their ages start
// again at the stage's start), the bar's width and the pointer it last saw, the seed of play's
// random numbers. Everything else a stage's start screen begins from is made by laying out the
// stage and the serve reset.
template <class State, class F>
void VisitCarriedPlayFields(State& s, F&& f) {
  // StageStartPlay, the writer and the reader share this list, so a carried field left out here
  // would fall back to what a fresh PlayState, the layout and the reset give it.
  f(s.Field.BlocksBroken, 0, C);
  f(s.Balls.BallPower, 1, 5);
  f(s.Bar.BarHalfWidth, 2, 6);
  f(s.Bar.LastMouseX, -L, L);
  for (auto& stock : s.Tech.TechStock) f(stock, 0, 98);
  for (auto& gauge : s.Tech.TechGauge) f(gauge, 0, 19);
  f(s.Tech.SelectedTech, 0, kTechCount - 1);
  f(s.Tech.SelectedTechTimer, 0, 180);  // a tech key between frames starts it again
  f(s.Tech.GotTechIndex, 0, kTechCount - 1);
  f(s.Tech.GaugeRate, 1, 2);
  f(s.Tech.RedBallTimer, 0, kTechRunFrames);
  f(s.Tech.WideBarTimer, 0, kTechRunFrames);
  f(s.Tech.GuideTimer, 0, kTechRunFrames);
  f(s.Tech.ShotTimer, 0, kTechRunFrames);
  f(s.Tech.DoubleGaugeTimer, 0, kTechRunFrames);
  f(s.Tech.ShotInterval, 10, kNormalShotInterval);
  f(s.Score.Score, 0, C);
  f(s.Score.LastGaugeIndex, -1, 100);
  f(s.Score.ElapsedMs, 0, C);
  f(s.Score.FrameMs, 16, 17);
  f(s.Score.TimeStepPhase, 0, 2);
  for (auto& piece : s.Score.Pieces) {
    f(piece.Points, 0, C);
    f(piece.CellX, BlockGrid::kFirstColumn, BlockGrid::kLastColumn);
    f(piece.CellY, BlockGrid::kFirstRow, BlockGrid::kLastRow);
    f(piece.EffectX, -L, L);
    f(piece.EffectY, -L, L);
    f(piece.VX, -L, L);
    f(piece.VY, -L, L);
    f(piece.Kind, 0, kBlockScoreEntries - 1);
  }
  f(s.Score.NextPiece, 0, kPieceSlots - 1);
  f(s.Random.Seed);
}

// The order of visits is the file's format. A field added or removed changes the word count and
// old files are refused for it, but two fields swapped keep the count and would be read into each
// other's place, so such a change needs a new kReplayVersion.
template <class Start, class F>
void VisitStart(Start& s, F&& f) {
  VisitCarriedPlayFields(s.Play, f);
  f(s.Flow.GameMode, Normal, StageSelect);
  f(s.Flow.Lives, 0, 3);
  f(s.Flow.CurrentStage, 0, kStageLayouts - 1);
  f(s.Flow.GameBest.Score, 0, C);
  f(s.Flow.GameBest.StagesCleared, 0, kStageLayouts);
  f(s.Flow.GameBest.BlocksBroken, 0, C);
  f(s.Flow.GameBest.TimeMs, 0, C);
  f(s.ScreenFrame, 0, 255);
  f(s.PulseCounter, 0, 31);
  // The menu backdrop's phase stands at 80 between the frames that draw it.
  f(s.BackdropScroll, 0, 80);
  f(s.OptionPage, 0, 3);
  f(s.NewScoreRecord);
  f(s.NewTimeRecord);
  VisitInput(s.Input, f);
  f(s.RandSeed);
  f(s.NormalBestScore, 0, C);
  for (auto* r : {&s.ScoreRecord, &s.TimeRecord}) {
    f(r->Score, 0, C);
    f(r->MaxHit, 0, C);
    f(r->TimeMs, 0, C);
  }
  // The settings the table says a replay keeps, within the ranges the settings reader holds
  // them to (the drawing and the music take any value of the rest).
  VisitReplaySettings(s.Settings, f);
}

// A name from a file that the game makes a path of: a plain name in its folder.
bool IsPlainFileName(const std::string& name) {
  // Without a slash the name cannot lead out of its folder, and a zero byte would cut the path
  // short where it is passed as a C string. "." and ".." hold no slash but name folders, so they
  // are refused by themselves.
  if (name.empty() || name == "." || name == "..") return false;
  for (const char ch : name)
    if (ch == '/' || ch == '\0') return false;
  return true;
}

// --- writing ---

class Writer {
 public:
  void Bytes(const void* p, size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    out_.insert(out_.end(), b, b + n);
  }
  void U8(uint8_t v) { out_.push_back(v); }
  void U16(uint16_t v) {
    uint8_t b[2];
    PutLe16(b, v);
    Bytes(b, 2);
  }
  void U32(uint32_t v) {
    uint8_t b[4];
    PutLe32(b, v);
    Bytes(b, 4);
  }
  // Seven bits a byte, lowest first, with the top bit set while more follow: 300 becomes 0xAC
  // 0x02. Values below 128 take one byte.
  void Var(uint32_t v) {
    while (v >= 0x80) {
      U8(static_cast<uint8_t>(v | 0x80));
      v >>= 7;
    }
    U8(static_cast<uint8_t>(v));
  }
  // Folds the sign into the lowest bit, so that small steps either way stay short in Var: 0, -1,
  // 1, -2 become 0, 1, 2, 3, and -64..63 fit in one byte.
  void Signed(int32_t v) { Var((static_cast<uint32_t>(v) << 1) ^ static_cast<uint32_t>(v >> 31)); }
  // One length byte, then the characters; a longer name is cut to its first 255 bytes.
  void Name(const std::string& s) {
    const size_t n = std::min(s.size(), kMaxName);
    U8(static_cast<uint8_t>(n));
    Bytes(s.data(), n);
  }
  std::vector<uint8_t>& Out() { return out_; }

 private:
  std::vector<uint8_t> out_;
};

// Every field of the start state as a 32-bit word, in the visiting order.
struct WordCollector {
  // Bounds are ignored here: an out-of-range value is written as it stands and is refused when
  // read, which is why the director decodes a recording before keeping it.
  std::vector<int32_t> words;
  void operator()(const int32_t& v, int32_t, int32_t) { words.push_back(v); }
  void operator()(const uint8_t& v, int32_t, int32_t) { words.push_back(v); }
  void operator()(const bool& v) { words.push_back(v ? 1 : 0); }
  void operator()(const uint32_t& v) { words.push_back(static_cast<int32_t>(v)); }
};

// Runs of equal words as (length, value): most of a fresh stage's state is zeros and repeats.
void WriteWords(Writer& w, const std::vector<int32_t>& words) {
  // The total comes first, then the runs: 0, 0, 0, 5 is written as 4, then (3, 0) and (1, 5).
  w.U32(static_cast<uint32_t>(words.size()));
  for (size_t i = 0; i < words.size();) {
    size_t j = i + 1;
    while (j < words.size() && words[j] == words[i]) ++j;
    w.Var(static_cast<uint32_t>(j - i));
    w.Signed(words[i]);
    i = j;
  }
}

// Left is 1, right 2, escape 4 and the overlay 8, so the reader takes nothing above 15.
uint8_t Flags(const ReplayInput& in) {
  return static_cast<uint8_t>(in.LeftButtonDown | in.RightButtonDown << 1 |
                              in.EscapeRequested << 2 | in.DebugOverlay << 3);
}

// --- reading ---

class Reader {
 public:
  // Keeps pointers into the caller's bytes, which must outlive the reader.
  Reader(const uint8_t* data, size_t size) : p_(data), end_(data + size) {}
  void Bytes(void* out, size_t n) {
    if (n == 0) return;  // out may be an empty vector's null data
    Need(n);
    std::memcpy(out, p_, n);
    p_ += n;
  }
  uint8_t U8() {
    Need(1);
    return *p_++;
  }
  uint16_t U16() {
    Need(2);
    const uint16_t v = Le16(p_);
    p_ += 2;
    return v;
  }
  uint32_t U32() {
    Need(4);
    const uint32_t v = Le32(p_);
    p_ += 4;
    return v;
  }
  uint32_t Var() {
    uint32_t v = 0;
    for (int shift = 0; shift < 35; shift += 7) {
      const uint8_t b = U8();
      // The fifth byte has room for bits 28 to 31 alone; a higher bit, or the mark that another
      // byte follows, would not fit in 32 bits.
      if (shift == 28 && (b & 0xF0)) throw EReplayError("a number runs past 32 bits");
      v |= static_cast<uint32_t>(b & 0x7F) << shift;
      if (!(b & 0x80)) return v;
    }
    throw EReplayError("a number runs past 32 bits");
  }
  int32_t Signed() {
    const uint32_t v = Var();
    // Undoes Writer::Signed: 3 gives 1 with all bits flipped, which is -2.
    return static_cast<int32_t>((v >> 1) ^ (0u - (v & 1u)));
  }
  std::string Name() {
    const size_t n = U8();
    std::string s(n, '\0');
    Bytes(s.data(), n);
    return s;
  }
  size_t Left() const { return static_cast<size_t>(end_ - p_); }

 private:
  // Compares with the bytes left rather than moving the pointer first, so a large n cannot carry
  // it past the end.
  void Need(size_t n) const {
    if (static_cast<size_t>(end_ - p_) < n) throw EReplayError("the file is cut short");
  }
  const uint8_t* p_;
  const uint8_t* end_;
};

std::vector<int32_t> ReadWords(Reader& r, size_t expected) {
  const uint32_t count = r.U32();
  // Checked before the reserve, so a false count in the file cannot ask for a huge allocation.
  if (count != expected)
    throw EReplayError("its start state has " + std::to_string(count) + " values, not " +
                       std::to_string(expected));
  std::vector<int32_t> words;
  words.reserve(count);
  while (words.size() < count) {
    const uint32_t run = r.Var();
    const int32_t value = r.Signed();
    // The runs must fill the count exactly. With 4 words expected and 3 read, a run of 2 is
    // refused; the subtraction cannot wrap, as the loop runs while words are still wanted.
    if (run == 0 || run > count - words.size())
      throw EReplayError("its start state does not add up");
    words.insert(words.end(), run, value);
  }
  return words;
}

// Fills the start state from its words, refusing any value outside its field's range.
class WordFiller {
 public:
  // Refers to the caller's words and keeps its place between calls, so one filler must go through
  // the whole visit. ReadWords has already matched the count to the visit, so at() does not run
  // out.
  explicit WordFiller(const std::vector<int32_t>& words) : words_(words) {}
  void operator()(int32_t& v, int32_t lo, int32_t hi) { v = Take(lo, hi); }
  void operator()(uint8_t& v, int32_t lo, int32_t hi) { v = static_cast<uint8_t>(Take(lo, hi)); }
  void operator()(bool& v) { v = Take(0, 1) != 0; }
  void operator()(uint32_t& v) { v = static_cast<uint32_t>(words_.at(next_++)); }

 private:
  // The position moves on after the check, so the message names the refused word, counted from 0.
  int32_t Take(int32_t lo, int32_t hi) {
    const int32_t v = words_.at(next_);
    if (v < lo || v > hi)
      throw EReplayError("value " + std::to_string(next_) + " of its start state (" +
                         std::to_string(v) + ") is outside " + std::to_string(lo) + ".." +
                         std::to_string(hi));
    ++next_;
    return v;
  }
  const std::vector<int32_t>& words_;
  size_t next_ = 0;
};

// Counts by visiting a default start state, so a new field needs no number changed here. This
// holds as long as the visit gives the same number of words whatever the values are. The cast lets
// the temporary bind to the visitor's reference.
size_t StartWordCount() {
  WordCollector c;
  VisitStart(static_cast<const ReplayStart&>(ReplayStart{}), c);
  return c.words.size();
}

int32_t Bounded(int32_t v, int32_t lo, int32_t hi, const char* what) {
  if (v < lo || v > hi) throw EReplayError(std::string("an event's ") + what + " is out of range");
  return v;
}

}  // namespace

// ApplyInput is the mirror of this; a new input field must go into both, and into VisitInput and
// the event coding, or playback will miss it.
ReplayInput CaptureInput(const InputState& input, int32_t currentFps) {
  ReplayInput r;
  r.CurrentFps = currentFps;
  r.MousePos = input.MousePos;
  r.LeftButtonDown = input.LeftButtonDown;
  r.RightButtonDown = input.RightButtonDown;
  r.EscapeRequested = input.EscapeRequested;
  r.DebugOverlay = input.DebugOverlay;
  r.ClickHoldFrames = input.ClickHoldFrames;
  return r;
}

void ApplyInput(const ReplayInput& from, InputState& input, int32_t& currentFps) {
  currentFps = from.CurrentFps;
  input.MousePos = from.MousePos;
  input.LeftButtonDown = from.LeftButtonDown;
  input.RightButtonDown = from.RightButtonDown;
  input.EscapeRequested = from.EscapeRequested;
  input.DebugOverlay = from.DebugOverlay;
  input.ClickHoldFrames = from.ClickHoldFrames;
}

// Hashes the visited fields as little-endian words instead of the struct's memory, so padding and
// the machine's byte order do not affect the digest.
uint32_t DigestPlayState(const PlayState& play) {
  WordCollector fields;
  VisitPlayStateFields(play, fields);
  uint32_t hash = kFnvStart;
  for (int32_t v : fields.words) {
    uint8_t b[4];
    PutLe32(b, static_cast<uint32_t>(v));
    hash = Fnv1a(b, 4, hash);
  }
  return hash;
}

uint32_t StageSetDigest(const uint8_t* bytes, size_t size) {
  return Fnv1a(bytes, size);
}

// Copies the carried fields by collecting them from one state and filling them into a fresh one,
// so a value outside its range throws EReplayError here just as it does when read from a file.
PlayState StageStartPlay(const PlayState& carried, const uint8_t* layout192, int32_t stage) {
  WordCollector words;
  VisitCarriedPlayFields(carried, words);
  PlayState play;
  WordFiller filler(words.words);
  VisitCarriedPlayFields(play, filler);
  LayoutStage(play, layout192, stage);
  ResetPlay(play);
  // Set last, so the carried timer stands whatever the layout and the reset left in it.
  play.Tech.SelectedTechTimer = carried.Tech.SelectedTechTimer;
  return play;
}

ReplayOutcome OutcomeOf(const PlayState& play, const GameFlow& flow, uint8_t screenState) {
  ReplayOutcome o;
  o.Score = play.Score.Score;
  o.ElapsedMs = play.Score.ElapsedMs;
  o.MaxHit = play.Score.MaxHit;
  o.BlocksBroken = play.Field.BlocksBroken;
  o.BlocksLeft = play.Field.BlocksLeft;
  o.Lives = flow.Lives;
  o.ScreenState = screenState;
  o.StateDigest = DigestPlayState(play);
  return o;
}

// The hash that closes a replay file; it matches the last four bytes when given those before them.
uint32_t ReplayCheckValue(const uint8_t* data, size_t size) {
  return Fnv1a(data, size);
}

// Expects events in order of frame and then point: the frame steps are unsigned, so a step
// backwards would wrap to a huge number, which DecodeReplay refuses.
std::vector<uint8_t> EncodeReplay(const Replay& replay) {
  Writer w;
  w.Bytes(kMagic, sizeof kMagic);
  w.U16(kReplayVersion);
  // Two zero bytes that the reader steps over without looking at them.
  w.U16(0);
  w.Name(replay.Start.Theme);
  w.U32(replay.Start.ThemeDigest);
  w.Name(replay.Start.WallPicture);
  WordCollector start;
  VisitStart(replay.Start, start);
  WriteWords(w, start.words);

  w.U32(replay.FrameCount);
  w.U32(static_cast<uint32_t>(replay.Events.size()));
  // Both sides begin from the start input, so an event stores just what changed since then or
  // since the event before.
  ReplayInput last = replay.Start.Input;
  uint32_t lastFrame = 0;
  for (const ReplayEvent& e : replay.Events) {
    // Events on frames 10 and 12 store 10 and 2; a second event on frame 12 stores 0.
    w.Var(e.Frame - lastFrame);
    w.Var(e.Point);
    const size_t keys = std::min(e.TechKeys.size(), kMaxTechKeys);
    // Keys are presses rather than a state, so they are marked whenever there are some, not by
    // comparing with the event before. A pointer going from x 100 to 97 sets kHasX and stores -3.
    const uint8_t mask = static_cast<uint8_t>(
        (e.Input.MousePos.x != last.MousePos.x ? kHasX : 0) |
        (e.Input.MousePos.y != last.MousePos.y ? kHasY : 0) |
        (Flags(e.Input) != Flags(last) ? kHasFlags : 0) |
        (e.Input.ClickHoldFrames != last.ClickHoldFrames ? kHasClickHold : 0) |
        (keys ? kHasKeys : 0) | (e.Input.CurrentFps != last.CurrentFps ? kHasFps : 0));
    w.U8(mask);
    if (mask & kHasX) w.Signed(e.Input.MousePos.x - last.MousePos.x);
    if (mask & kHasY) w.Signed(e.Input.MousePos.y - last.MousePos.y);
    if (mask & kHasFlags) w.U8(Flags(e.Input));
    if (mask & kHasClickHold) w.Signed(e.Input.ClickHoldFrames);
    if (mask & kHasKeys) {
      w.U8(static_cast<uint8_t>(keys));
      w.Bytes(e.TechKeys.data(), keys);
    }
    if (mask & kHasFps) w.Var(static_cast<uint32_t>(e.Input.CurrentFps));
    last = e.Input;
    lastFrame = e.Frame;
  }

  const ReplayOutcome& o = replay.Outcome;
  for (int32_t v : {o.Score, o.ElapsedMs, o.MaxHit, o.BlocksBroken, o.BlocksLeft, o.Lives})
    w.U32(static_cast<uint32_t>(v));
  w.U8(o.ScreenState);
  w.U32(o.StateDigest);
  // Has to be the last thing written, as it covers all the bytes before it.
  w.U32(Fnv1a(w.Out().data(), w.Out().size()));
  return std::move(w.Out());
}

Replay DecodeReplay(const uint8_t* data, size_t size) {
  // The smallest size is 16: the magic, version and spare bytes at the front and the check value
  // at the end. This also keeps the size - 4 below from wrapping.
  if (size < sizeof kMagic + 8 || std::memcmp(data, kMagic, sizeof kMagic) != 0)
    throw EReplayError("it is not a replay");
  if (Fnv1a(data, size - 4) != Le32(data + size - 4))
    throw EReplayError("it is damaged (its check value does not match)");
  // The reader stops short of the check value, so nothing left at the end means the contents
  // filled the file exactly.
  Reader r(data, size - 4);
  char magic[sizeof kMagic];
  r.Bytes(magic, sizeof magic);
  const uint16_t version = r.U16();
  if (version != kReplayVersion)
    throw EReplayError("it was made by another version of the game (replay version " +
                       std::to_string(version) + ")");
  r.U16();

  Replay replay;
  replay.Start.Theme = r.Name();
  if (!IsPlainFileName(replay.Start.Theme))
    throw EReplayError("its theme name is not a plain file name");
  replay.Start.ThemeDigest = r.U32();
  replay.Start.WallPicture = r.Name();
  // An empty name is accepted here, unlike the theme's.
  if (!replay.Start.WallPicture.empty() && !IsPlainFileName(replay.Start.WallPicture))
    throw EReplayError("its back-wall picture is not a plain file name");
  const std::vector<int32_t> words = ReadWords(r, StartWordCount());
  WordFiller filler(words);
  VisitStart(replay.Start, filler);

  replay.FrameCount = r.U32();
  if (replay.FrameCount > kMaxReplayFrames)
    throw EReplayError("it claims more than four hours of frames");
  const uint32_t events = r.U32();
  // Every event takes at least three bytes, so a count the file cannot hold is damage found
  // before anything is reserved for it.
  if (events > r.Left() / 3) throw EReplayError("it claims more events than it holds");
  replay.Events.reserve(events);
  ReplayInput last = replay.Start.Input;
  uint32_t frame = 0, point = 0;
  for (uint32_t i = 0; i < events; ++i) {
    ReplayEvent e;
    const uint32_t delta = r.Var();
    e.Point = r.Var();
    // Within one frame the points must rise: point 0 after point 1 is refused, while the first
    // event may stand at frame 0, point 0. The frame reached is below FrameCount, so neither the
    // subtraction nor the addition after it can wrap.
    if (delta > replay.FrameCount - frame || (i > 0 && delta == 0 && e.Point <= point))
      throw EReplayError("its events are out of order");
    frame += delta;
    point = e.Point;
    e.Frame = frame;
    if (e.Frame >= replay.FrameCount) throw EReplayError("an event lies past its last frame");
    const uint8_t mask = r.U8();
    e.Input = last;
    // The step from the file may be any 32-bit number, so it is added in 64 bits to keep the sum
    // from overflowing.
    if (mask & kHasX)
      e.Input.MousePos.x =
          Bounded(static_cast<int32_t>(static_cast<int64_t>(last.MousePos.x) + r.Signed()), -L, L,
                  "pointer position");
    if (mask & kHasY)
      e.Input.MousePos.y =
          Bounded(static_cast<int32_t>(static_cast<int64_t>(last.MousePos.y) + r.Signed()), -L, L,
                  "pointer position");
    if (mask & kHasFlags) {
      const uint8_t flags = r.U8();
      if (flags > 15) throw EReplayError("an event's buttons are out of range");
      e.Input.LeftButtonDown = flags & 1;
      e.Input.RightButtonDown = flags & 2;
      e.Input.EscapeRequested = flags & 4;
      e.Input.DebugOverlay = flags & 8;
    }
    if (mask & kHasClickHold)
      e.Input.ClickHoldFrames = Bounded(r.Signed(), 0, C, "menu-click counter");
    if (mask & kHasKeys) {
      e.TechKeys.resize(r.U8());
      r.Bytes(e.TechKeys.data(), e.TechKeys.size());
      for (uint8_t key : e.TechKeys)
        if (key >= kTechCount) throw EReplayError("an event's tech key is out of range");
    }
    // A larger rate is first brought down to 1001, one past the range, so it is refused without a
    // huge value becoming negative in the cast.
    if (mask & kHasFps)
      e.Input.CurrentFps =
          Bounded(static_cast<int32_t>(std::min<uint32_t>(r.Var(), 1001)), 0, 1000, "frame rate");
    // Bits above the six known ones name no part of an event.
    if (mask > 63) throw EReplayError("an event is damaged");
    last = e.Input;
    replay.Events.push_back(std::move(e));
  }

  ReplayOutcome& o = replay.Outcome;
  // Taken without ranges; the director compares these with the outcome the playback reaches.
  for (int32_t* v : {&o.Score, &o.ElapsedMs, &o.MaxHit, &o.BlocksBroken, &o.BlocksLeft, &o.Lives})
    *v = static_cast<int32_t>(r.U32());
  o.ScreenState = r.U8();
  o.StateDigest = r.U32();
  if (r.Left() != 0) throw EReplayError("it has bytes after its end");
  return replay;
}

// Each failure becomes an EReplayError whose text reads on after the "refused:" of ReplayRefusal.
// The size limit is the one the director holds a recording to before writing it.
Replay ReadReplayFile(const std::string& path) {
  const platform::DataFile file = platform::ReadDataFile(path, kMaxReplayBytes);
  switch (file.status) {
    case platform::DataFileStatus::Ok:
      return DecodeReplay(file.bytes.data(), file.bytes.size());
    case platform::DataFileStatus::NotAFile:
      throw EReplayError("it is " + file.why);
    case platform::DataFileStatus::TooLarge:
      throw EReplayError("it is larger than a replay can be (8 MiB)");
    default:
      throw EReplayError("it cannot be opened: " + file.why);
  }
}

}  // namespace pelmora

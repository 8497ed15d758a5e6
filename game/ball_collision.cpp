#include "game/ball_collision.h"

#include <cstdlib>

#include "game/block_grid.h"
#include "game/rounding.h"

namespace pelmora {

namespace {

constexpr int32_t kNoCell = -2;

// Centre coordinates, hundredths of a pixel. A cell's faces, pushed out by the ball's half
// size, lie 1000 left and right of its centre and 600 above and below it.
int32_t CellCentreX(int32_t c) {
  return 2400 + 1600 * c;
}
int32_t CellCentreY(int32_t r) {
  return 2000 + 800 * r;
}

// One cycle's search for the face the ball came in through.
struct FaceSearch {
  const BlockGrid& grid;
  int32_t cx0, cy0;  // centre before the move
  int32_t cx1, cy1;  // centre now
  int32_t dCol = 0, dRow = 0;
  bool hitRight = false, hitLeft = false, hitTop = false, hitBottom = false;
  int32_t faceX = 0, faceY = 0;

  bool Stepped() const { return dCol != 0 || dRow != 0; }
  bool PresentAt(int32_t c, int32_t r) const { return grid.At(c, r).Present; }
};

// A face covered by a present neighbour cannot have been the way in: the neighbour is the
// block the ball really hit, and the search steps onto it.
void CrossRightFace(FaceSearch& s, int32_t c, int32_t r) {
  const int32_t face = 3400 + 1600 * c;
  if (s.cx0 == s.cx1 || !(s.cx1 < face && face <= s.cx0)) return;  // not moving left across it
  if (c != BlockGrid::kLastColumn && s.PresentAt(c + 1, r)) {
    s.dCol = 1;
  } else {
    s.hitRight = true;
    s.faceX = face;
  }
}

void CrossLeftFace(FaceSearch& s, int32_t c, int32_t r) {
  const int32_t face = 1400 + 1600 * c;
  if (s.cx0 == s.cx1 || !(s.cx0 <= face && face < s.cx1)) return;  // not moving right across it
  if (c != BlockGrid::kFirstColumn && s.PresentAt(c - 1, r)) {
    s.dCol = -1;
  } else {
    s.hitLeft = true;
    s.faceX = face;
  }
}

void CrossTopFace(FaceSearch& s, int32_t c, int32_t r) {
  const int32_t face = 1400 + 800 * r;
  if (s.cy0 == s.cy1 || !(s.cy0 <= face && face < s.cy1)) return;  // not moving down across it
  if (r != BlockGrid::kFirstRow && s.PresentAt(c, r - 1)) {
    s.dRow = -1;
  } else {
    s.hitTop = true;
    s.faceY = face;
  }
}

void CrossBottomFace(FaceSearch& s, int32_t c, int32_t r) {
  const int32_t face = 2600 + 800 * r;
  if (s.cy0 == s.cy1 || !(s.cy1 < face && face <= s.cy0)) return;  // not moving up across it
  if (r != BlockGrid::kLastRow && s.PresentAt(c, r + 1)) {
    s.dRow = 1;
  } else {
    s.hitBottom = true;
    s.faceY = face;
  }
}

// The first present cell of the lowest row that the ball overlaps, leaving out the column and
// the row of the cell handled last.
bool FindOverlappedCell(const BlockGrid& grid, int32_t cx, int32_t cy, int32_t lastCol,
                        int32_t lastRow, int32_t& hitCol, int32_t& hitRow) {
  hitCol = kNoCell;
  hitRow = kNoCell;
  for (int32_t r = BlockGrid::kFirstRow; r <= BlockGrid::kLastRow; ++r) {
    for (int32_t c = BlockGrid::kFirstColumn; c <= BlockGrid::kLastColumn; ++c) {
      if (!grid.At(c, r).Present || c == lastCol || r == lastRow) continue;
      if (std::abs(cx - CellCentreX(c)) < 1000 && std::abs(cy - CellCentreY(r)) < 600) {
        hitCol = c;
        hitRow = r;
        break;
      }
    }
  }
  return hitCol != kNoCell;
}

// Where the path from (a0, b0) to (a1, b1) crosses the line a = face, on the b axis:
// b1 + (b0 - b1) / (a0 - a1) * (face - a1), rounded exactly, halves to even.
int32_t CrossingAt(int32_t a0, int32_t b0, int32_t a1, int32_t b1, int32_t face) {
  const __int128 den = static_cast<int64_t>(a0) - a1;
  const __int128 num =
      static_cast<__int128>(static_cast<int64_t>(b0) - b1) * (static_cast<int64_t>(face) - a1) +
      static_cast<__int128>(b1) * den;
  return NearestRatio(num, den);
}

// A cycle of the loop is decided by the ball's position, the cell handled last and the blocks'
// hits. Hits only ever fall, and a wall's never reach the end of their 16777215 in a frame, so
// once only walls are being hit, coming back to a cycle already seen means the loop would go
// round the same cycles until a wall broke: it ends there instead. Every loop that ends on
// its own never comes back to a cycle, so it runs exactly as before. Seen cycles are
// remembered Brent's way: one saved cycle, saved afresh after 1, 2, 4, ... cycles.
class RepeatWatch {
 public:
  // A block that is not a wall was hit: nothing before can come round again.
  void BlockHit() { saved_ = false; }

  // True when this cycle is one already seen since the last block hit.
  bool Seen(int32_t x, int32_t y, int32_t lastCol, int32_t lastRow) {
    const Cycle now{x, y, lastCol, lastRow};
    if (saved_ && now == cycle_) return true;
    if (!saved_ || steps_ == span_) {
      if (!saved_)
        span_ = 1;
      else
        span_ *= 2;
      cycle_ = now;
      saved_ = true;
      steps_ = 0;
    }
    ++steps_;
    return false;
  }

 private:
  struct Cycle {
    int32_t x, y, lastCol, lastRow;
    bool operator==(const Cycle& o) const {
      return x == o.x && y == o.y && lastCol == o.lastCol && lastRow == o.lastRow;
    }
  };
  Cycle cycle_{};
  bool saved_ = false;
  uint64_t steps_ = 0;
  uint64_t span_ = 1;
};

}  // namespace

void CollideBallsWithBlocks(PlayState& state, const PlayTuning& tuning, GameHost& host) {
  for (int32_t i = 0; i < kBallCount; ++i) CollideBallWithBlocks(state, tuning, host, i);
}

void CollideBallWithBlocks(PlayState& state, const PlayTuning& tuning, GameHost& host,
                           int32_t index) {
  Ball& ball = state.Balls.Balls[index];
  BlockGrid& grid = state.Field.Grid;
  bool flipVX = false, flipVY = false, pierce = false;
  int32_t lastCol = kNoCell, lastRow = kNoCell;

  RepeatWatch watch;

  for (;;) {
    if (!host.ProcessMessages()) return;  // the program is ending: leave the frame
    if (watch.Seen(ball.X, ball.Y, lastCol, lastRow)) break;
    FaceSearch s{grid, ball.X - ball.VX + 200, ball.Y - ball.VY + 200, ball.X + 200, ball.Y + 200};
    int32_t hitCol, hitRow;
    if (!FindOverlappedCell(grid, s.cx1, s.cy1, lastCol, lastRow, hitCol, hitRow)) break;

    do {
      s.dCol = 0;
      s.dRow = 0;
      s.hitRight = s.hitLeft = s.hitTop = s.hitBottom = false;
      CrossRightFace(s, hitCol, hitRow);
      if (!s.Stepped() && !s.hitRight) CrossLeftFace(s, hitCol, hitRow);
      if (!s.Stepped()) CrossTopFace(s, hitCol, hitRow);
      if (!s.Stepped() && !s.hitTop) CrossBottomFace(s, hitCol, hitRow);
      hitCol += s.dCol;
      hitRow += s.dRow;
      if (!host.ProcessMessages()) return;
    } while (s.Stepped());

    // Back onto the entry face, a tenth of a pixel in front of it where the path crossed its
    // line. On a corner the side face comes last and decides both coordinates.
    if (s.hitTop) {
      ball.Y = s.faceY - 210;
      ball.X = CrossingAt(s.cy0, s.cx0, s.cy1, s.cx1, s.faceY) - 200;
      flipVY = true;
    }
    if (s.hitBottom) {
      ball.Y = s.faceY - 190;
      ball.X = CrossingAt(s.cy0, s.cx0, s.cy1, s.cx1, s.faceY) - 200;
      flipVY = true;
    }
    if (s.hitLeft) {
      ball.X = s.faceX - 210;
      ball.Y = CrossingAt(s.cx0, s.cy0, s.cx1, s.cy1, s.faceX) - 200;
      flipVX = true;
    }
    if (s.hitRight) {
      ball.X = s.faceX - 190;
      ball.Y = CrossingAt(s.cx0, s.cy0, s.cx1, s.cy1, s.faceX) - 200;
      flipVX = true;
    }

    // Also when no face applied (the ball already overlapped the block): damaged, not moved.
    HitBlock(state, tuning, host, hitCol, hitRow, state.Balls.BallPower, PixelOf(ball.X) - 6,
             PixelOf(ball.Y) - 6, ball.VX, ball.VY, HitByBall);
    if (state.Tech.RedBallTimer > 0 && grid.At(hitCol, hitRow).Hits < 0) pierce = true;
    if (!IsWallCell(hitCol, hitRow)) watch.BlockHit();

    lastCol = hitCol;
    lastRow = hitRow;
  }

  // One flip per orientation, however many faces were hit; none at all after a break-through.
  if (!pierce) {
    if (flipVY) ball.VY = -ball.VY;
    if (flipVX) ball.VX = -ball.VX;
  }
}

}  // namespace pelmora

// The sixteen back walls: the exact BMP layout the bitmap loader reads, a harmless colour
// key, and pictures dark and calm enough to play in front of.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/gamedata_media/media_test_util.h"

namespace pelmora::media_test {
namespace {

constexpr int kWidth = 192;
constexpr int kHeight = 224;
constexpr uint32_t kRowSize = kWidth * 3;  // already a multiple of 4
constexpr uint32_t kFileSize = 54 + kHeight * kRowSize;

std::string WallPath(const std::string& dir, int n) {
  return dir + "/wall" + std::to_string(n) + ".bmp";
}

std::vector<std::vector<uint8_t>> LoadWalls() {
  std::vector<std::vector<uint8_t>> walls;
  for (int n = 1; n <= 16; ++n) walls.push_back(ReadBytes(WallPath(PELMORA_WALL_DIR, n)));
  return walls;
}

TEST(WallFiles, Each24BitBottomUpBmpOfTheFieldSize) {
  const auto walls = LoadWalls();
  for (int n = 1; n <= 16; ++n) {
    SCOPED_TRACE("wall" + std::to_string(n));
    const auto& b = walls[n - 1];
    ASSERT_EQ(b.size(), kFileSize);
    EXPECT_TRUE(b[0] == 'B' && b[1] == 'M');
    EXPECT_EQ(Le32(b, 2), kFileSize);
    EXPECT_EQ(Le32(b, 10), 54u);  // pixel data right after the headers
    EXPECT_EQ(Le32(b, 14), 40u);
    EXPECT_EQ(Le32(b, 18), static_cast<uint32_t>(kWidth));
    EXPECT_EQ(Le32(b, 22), static_cast<uint32_t>(kHeight));  // positive: bottom row first
    EXPECT_EQ(Le16(b, 26), 1u);
    EXPECT_EQ(Le16(b, 28), 24u);
    EXPECT_EQ(Le32(b, 30), 0u);  // uncompressed
    EXPECT_EQ(Le32(b, 34), kHeight * kRowSize);
  }
}

// The 15-bit colour of the pixel at (x, y) (top-left origin) as a 5-5-5 screen shows it.
int Colour15(const std::vector<uint8_t>& b, int x, int y) {
  const size_t at = 54 + static_cast<size_t>(kHeight - 1 - y) * kRowSize + x * 3;
  return ((b[at + 2] >> 3) << 10) | ((b[at + 1] >> 3) << 5) | (b[at] >> 3);
}

TEST(WallFiles, TopLeftColourAppearsNowhereElse) {
  // The loader makes the top-left pixel the surface's colour key; keyed nowhere else, it
  // can never punch holes into the picture.
  const auto walls = LoadWalls();
  for (int n = 1; n <= 16; ++n) {
    SCOPED_TRACE("wall" + std::to_string(n));
    const auto& b = walls[n - 1];
    ASSERT_EQ(b.size(), kFileSize);
    const int key = Colour15(b, 0, 0);
    int matches = 0;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) matches += Colour15(b, x, y) == key;
    }
    EXPECT_EQ(matches, 1);
  }
}

TEST(WallFiles, DarkCalmAndDistinct) {
  const auto walls = LoadWalls();
  for (int n = 1; n <= 16; ++n) {
    SCOPED_TRACE("wall" + std::to_string(n));
    const auto& b = walls[n - 1];
    ASSERT_EQ(b.size(), kFileSize);
    std::vector<double> luma;
    for (size_t at = 54; at < b.size(); at += 3) {
      luma.push_back(0.114 * b[at] + 0.587 * b[at + 1] + 0.299 * b[at + 2]);
    }
    std::sort(luma.begin(), luma.end());
    double mean = 0.0;
    for (double l : luma) mean += l;
    mean /= luma.size();
    // Blocks, ball and bar must stand out: a dark wall with no large bright parts.
    EXPECT_LT(mean, 60.0);
    EXPECT_LT(luma[luma.size() * 99 / 100], 100.0);
    // ...but not one flat colour either.
    EXPECT_GT(luma[luma.size() * 95 / 100] - luma[luma.size() * 5 / 100], 3.0);
  }
  // Sixteen moods: no two walls alike.
  for (int i = 0; i < 16; ++i) {
    for (int j = i + 1; j < 16; ++j) {
      double diff = 0.0;
      for (size_t at = 54; at < walls[i].size(); ++at) {
        diff += std::abs(walls[i][at] - walls[j][at]);
      }
      EXPECT_GT(diff / (walls[i].size() - 54), 3.0) << "wall" << i + 1 << " vs wall" << j + 1;
    }
  }
}

TEST(WallFiles, ToolReproducesTheSameBytes) {
  const std::string dir = "fresh_walls";
  std::filesystem::remove_all(dir);
  ASSERT_TRUE(RunTool(PELMORA_WALLS_TOOL, dir));
  for (int n = 1; n <= 16; ++n) {
    SCOPED_TRACE("wall" + std::to_string(n));
    const std::vector<uint8_t> fresh = ReadBytes(WallPath(dir, n));
    ASSERT_FALSE(fresh.empty());  // two missing files would compare equal
    EXPECT_TRUE(fresh == ReadBytes(WallPath(PELMORA_WALL_DIR, n)));
  }
}

}  // namespace
}  // namespace pelmora::media_test

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "archive/archive_writer.h"
#include "archive/bpe_pack.h"
#include "archive/vxarc.h"
#include "tests/archive/fixtures.h"

namespace pelmora {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes Unpack(const Bytes& packed, size_t size) {
  MemoryStream stream(packed);
  return BpeExpand(stream, static_cast<int32_t>(size))->Bytes();
}

TEST(BpePack, RoundTripsEveryFixtureAtSeveralBlockSizes) {
  auto fixtures = testing::AllFixtures();
  // Data that changes character between blocks: text, then noise, then a run.
  Bytes mixed = testing::TextFixture();
  for (const Bytes& part : {testing::RandomFixture(9000, 3), testing::RepeatedFixture(7000, 0)}) {
    mixed.insert(mixed.end(), part.begin(), part.end());
  }
  fixtures.push_back({"mixed", mixed});
  for (const auto& fixture : fixtures) {
    for (size_t blockSize : {size_t{1}, size_t{100}, vxa::kBpeBlockSize, vxa::kBpeMaxBlockSize}) {
      SCOPED_TRACE(fixture.id + " in blocks of " + std::to_string(blockSize));
      const Bytes packed = vxa::BpePack(fixture.bytes, blockSize);
      EXPECT_EQ(Unpack(packed, fixture.bytes.size()), fixture.bytes);
    }
  }
}

TEST(BpePack, PacksWhatRepeatsAndBarelyGrowsWhatDoesNot) {
  const Bytes text = testing::TextFixture();
  EXPECT_LT(vxa::BpePack(text).size(), text.size() / 2);
  // Nested pairs take a run of one byte far past 255:1.
  const Bytes run = testing::RepeatedFixture(100000);
  EXPECT_LT(vxa::BpePack(run).size() * 255, run.size());
  // Noise uses every byte value: each block costs its 3-byte table and 4-byte count.
  const Bytes noise = testing::RandomFixture(20000);
  const size_t blocks = (noise.size() + vxa::kBpeBlockSize - 1) / vxa::kBpeBlockSize;
  EXPECT_LE(vxa::BpePack(noise).size(), noise.size() + 7 * blocks);
  EXPECT_TRUE(vxa::BpePack(Bytes{}).empty());
}

// Random pair tables, sparse to full, written by the packer's table encoder and expanded by
// the reader: every code must come back as its reference expansion.
TEST(BpePack, PairTableEncodingAgreesWithTheReader) {
  std::mt19937 rng(11);
  for (int density : {1, 10, 50, 90, 100}) {
    SCOPED_TRACE("pairs in " + std::to_string(density) + "% of the codes");
    uint8_t left[256], right[256] = {};
    std::vector<Bytes> expansion(256);
    for (int code = 0; code < 256; ++code) {
      left[code] = static_cast<uint8_t>(code);
      expansion[code] = {static_cast<uint8_t>(code)};
      // Code 0 stays literal; pairs refer to lower codes only, so there are no loops.
      if (code == 0 || static_cast<int>(rng() % 100) >= density) continue;
      const auto l = static_cast<uint8_t>(rng() % code);
      const auto r = static_cast<uint8_t>(rng() % code);
      if (expansion[l].size() + expansion[r].size() > 64) continue;
      left[code] = l;
      right[code] = r;
      expansion[code] = expansion[l];
      expansion[code].insert(expansion[code].end(), expansion[r].begin(), expansion[r].end());
    }
    Bytes packed;
    vxa::detail::WritePairTable(left, right, packed);
    Bytes expected;
    for (int i = 0; i < 4; ++i) packed.push_back(i == 1 ? 1 : 0);  // 256 codes follow
    for (int code = 0; code < 256; ++code) {
      packed.push_back(static_cast<uint8_t>(code));
      expected.insert(expected.end(), expansion[code].begin(), expansion[code].end());
    }
    EXPECT_EQ(Unpack(packed, expected.size()), expected);
  }
}

TEST(ArchiveWriter, RefusesIdsTheReaderCouldNotTellApart) {
  const std::vector<std::vector<vxa::ArchiveInput>> bad = {
      {{"a.bmp", {}}, {"A.BMP", {}}},
      {{"", {1}}},
      {{std::string(256, 'x'), {1}}},
      {{std::string("a\0b", 3), {1}}},
  };
  for (const auto& entries : bad) {
    EXPECT_THROW(vxa::BuildArchive(entries, false), std::runtime_error);
  }
  EXPECT_NO_THROW(vxa::BuildArchive({{std::string(255, 'x'), {1}}}, true));
}

}  // namespace
}  // namespace pelmora

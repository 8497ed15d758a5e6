/*
 * Packs small inputs by hand or with the packer's table encoder, runs them through BpeExpand and
 * checks the bytes or the error text that come back. Block joins a pair table, a code count and
 * the codes, and Concat chains such blocks into one stream. Expand checks position and size before
 * handing over the bytes, while the damage cases call BpeExpand directly so that they can catch
 * what it throws.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "archive/bpe_pack.h"
#include "archive/vxarc.h"

namespace pelmora {
namespace {

using Bytes = std::vector<uint8_t>;

// 255: codes 0-127 literal; 128: code 128 is itself; 254: codes 129-255 literal.
const Bytes kAllLiteral = {255, 128, 254};

Bytes Block(const Bytes& table, const Bytes& codes) {
  Bytes out = table;
  const auto n = static_cast<uint32_t>(codes.size());
  // The count goes in low byte first, whatever the host's byte order: two codes give 2, 0, 0, 0.
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(n >> (8 * i)));
  out.insert(out.end(), codes.begin(), codes.end());
  return out;
}

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

// A pair table written by the packer's encoder, for tables too long to write by hand.
Bytes Table(const std::map<int, std::pair<uint8_t, uint8_t>>& pairs) {
  uint8_t left[256], right[256] = {};
  // A code whose left half is itself stands for a literal, so the table starts with no pairs and
  // the zeros in right are not used for such codes.
  for (int code = 0; code < 256; ++code) left[code] = static_cast<uint8_t>(code);
  for (const auto& [code, pair] : pairs) {
    left[code] = pair.first;
    right[code] = pair.second;
  }
  Bytes out;
  vxa::detail::WritePairTable(left, right, out);
  return out;
}

Bytes Expand(const Bytes& packed, int32_t unpackedSize) {
  MemoryStream stream(packed);
  std::unique_ptr<MemoryStream> result = BpeExpand(stream, unpackedSize);
  // The result must come back rewound, so that a caller can read it from the start without
  // seeking.
  EXPECT_EQ(result->Position(), 0);
  EXPECT_EQ(result->Size(), unpackedSize);
  return result->Bytes();
}

TEST(BpeExpand, AllLiteralTableCopiesTheCodes) {
  EXPECT_EQ(Expand(Block(kAllLiteral, {0, 65, 128, 200, 255}), 5), (Bytes{0, 65, 128, 200, 255}));
}

TEST(BpeExpand, NestedPairsExpandDepthFirstLeftBeforeRight) {
  // Written out by hand: codes 0-128 literal, 129-199 literal, 200 = (65, 66),
  // 201 = (200, 67), 202-255 literal.
  const Bytes table = {255, 128, 127 + 71, 65, 66, 0, 200, 67, 127 + 54};
  // Code 201 opens to 200 then 67, and 200 opens to 65, 66, which gives 65, 66, 67; the plain 65
  // after it makes four bytes.
  EXPECT_EQ(Expand(Block(table, {201, 65}), 4), (Bytes{65, 66, 67, 65}));
}

TEST(BpeExpand, EachBlockStartsFromAnAllLiteralTable) {
  // Code 200 is a pair in the first block only; a block of no codes adds nothing.
  const Bytes packed = Concat({Block(Table({{200, {'x', 'y'}}}), {200}), Block(kAllLiteral, {}),
                               Block(kAllLiteral, {200, 'h', 'i'})});
  EXPECT_EQ(Expand(packed, 5), (Bytes{'x', 'y', 200, 'h', 'i'}));
}

// Too few bytes are no error, unlike too many: the result keeps the size the caller asked for,
// even when the packed stream is empty.
TEST(BpeExpand, ShortExpansionKeepsTheUnpackedSizeZeroFilled) {
  EXPECT_EQ(Expand(Block(kAllLiteral, {'a', 'b'}), 5), (Bytes{'a', 'b', 0, 0, 0}));
  EXPECT_EQ(Expand({}, 3), (Bytes{0, 0, 0}));
}

// The three 9s would be misread as a pair table if expansion began at the start of the stream
// rather than at its position.
TEST(BpeExpand, ReadsFromTheStreamPositionToItsEnd) {
  MemoryStream stream(Concat({{9, 9, 9}, Block(kAllLiteral, {'o', 'k'})}));
  ASSERT_TRUE(stream.Seek(3));
  EXPECT_EQ(BpeExpand(stream, 2)->Bytes(), (Bytes{'o', 'k'}));
  EXPECT_EQ(stream.Position(), stream.Size());
}

TEST(BpeExpand, DeepestChainOfPairsIsNotTakenForALoop) {
  // Code 1 = (0, 0) and code k = (k - 1, 0): the longest chain a table without loops can
  // have. Code 255 expands to 256 zeros with 255 right halves pending at the bottom.
  std::map<int, std::pair<uint8_t, uint8_t>> pairs;
  // Code k expands to k + 1 zeros, so 255 gives 256 and the literal 0 after it brings the total to
  // 257.
  for (int code = 1; code < 256; ++code) pairs[code] = {static_cast<uint8_t>(code - 1), 0};
  EXPECT_EQ(Expand(Block(Table(pairs), {255, 0}), 257), Bytes(257, 0));
}

struct DamageCase {
  const char* name;
  Bytes packed;
  int32_t unpackedSize;
  const char* message;
};

TEST(BpeExpand, DamagedDataRaisesEVXAError) {
  // Following left halves from 200 to 201 and back puts out no bytes, so the output limit can't
  // end this loop; the expander has to notice it by other means.
  const Bytes cycleThroughLeft = Table({{200, {201, 'b'}}, {201, {200, 'c'}}});
  // This loop puts out one 'b' each time round, so the limit of 1000 bytes is what stops it.
  const Bytes cycleThroughRight = Table({{200, {'b', 200}}});
  // The first cases break the table itself. In {255, 128, 255} the last byte skips 128 codes
  // starting at 129, which ends past 255.
  const DamageCase cases[] = {
      {"run of entries without bytes", {5}, 10, "ends inside its pair table"},
      {"pair without its right byte", {128, 5}, 10, "ends inside its pair table"},
      {"literal skip past code 255", {255, 128, 255}, 10, "literal run passes code 255"},
      {"entries past code 255", {255, 128, 252, 254, 5, 1, 1}, 10, "entries pass code 255"},
      {"cut inside the code count", {255, 128, 254, 1, 0}, 10, "ends before its code count"},
      {"fewer codes than counted",
       {255, 128, 254, 2, 0, 0, 0, 'a'},
       10,
       "holds 2 codes but only 1 bytes follow"},
      {"more bytes than unpacked size", Block(kAllLiteral, {'a', 'b', 'c'}), 2,
       "expands to more than 2 bytes"},
      {"table looping through left halves", Block(cycleThroughLeft, {200}), 1000,
       "leads back to itself"},
      {"table looping through right halves", Block(cycleThroughRight, {200}), 1000,
       "expands to more than 1000 bytes"},
      {"negative unpacked size", Block(kAllLiteral, {}), -1, "negative"},
      {"unpacked size over the limit", Block(kAllLiteral, {}), kArchiveMaxUnpackedSize + 1,
       "exceeds the limit"},
  };
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryStream stream(c.packed);
    try {
      BpeExpand(stream, c.unpackedSize);
      ADD_FAILURE() << "no error";
    } catch (const EVXAError& error) {
      EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
    }
  }
}

}  // namespace
}  // namespace pelmora

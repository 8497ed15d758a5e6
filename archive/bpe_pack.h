// The byte-pair packer: turns bytes into the packed blocks that BpeExpand reads back.
// Header-only so the benchmarks can pack their inputs without linking the archive library.
//
// Each block packs up to blockSize input bytes (halved where that packs smaller). Codes that do not
// occur in the block are free; the most frequent adjacent pair is repeatedly replaced by a free
// code until no code is free or no pair occurs often enough to pay for its table entry. A block is
// written as its pair table (runs over the codes 0..255, a count byte above 127 skipping literals),
// the 4-byte code count and the codes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pelmora::vxa {

constexpr size_t kBpeBlockSize = 16384;
// Pair counts are 16-bit, so a block is at most this long.
constexpr size_t kBpeMaxBlockSize = 65535;

namespace detail {

// A pair must occur this often to save more than the two table bytes it costs.
constexpr unsigned kMinPairCount = 4;

inline void WritePairTable(const uint8_t (&left)[256], const uint8_t (&right)[256],
                           std::vector<uint8_t>& out) {
  const auto isLiteral = [&](int code) { return left[code] == code; };
  const auto writeEntry = [&](int code) {
    out.push_back(left[code]);
    if (!isLiteral(code)) out.push_back(right[code]);
  };
  int c = 0;
  while (c < 256) {
    if (isLiteral(c)) {
      int run = 0;
      while (c + run < 256 && isLiteral(c + run)) ++run;
      const int skip = run < 128 ? run : 128;
      out.push_back(static_cast<uint8_t>(127 + skip));
      c += skip;
      if (c == 256) break;
      // A skip is always followed by exactly one entry: the next code, pair or literal.
      writeEntry(c++);
    } else {
      int run = 0;
      while (c + run < 256 && run < 128 && !isLiteral(c + run)) ++run;
      out.push_back(static_cast<uint8_t>(run - 1));
      for (int i = 0; i < run; ++i) writeEntry(c++);
    }
  }
}

inline void PackBlock(const uint8_t* data, size_t n, std::vector<uint16_t>& counts,
                      std::vector<uint8_t>& out) {
  std::vector<uint8_t> codes(data, data + n);
  uint8_t left[256];
  uint8_t right[256] = {};
  bool used[256] = {};
  for (int code = 0; code < 256; ++code) left[code] = static_cast<uint8_t>(code);
  for (uint8_t b : codes) used[b] = true;

  int nextFree = 0;
  for (;;) {
    while (nextFree < 256 && used[nextFree]) ++nextFree;
    if (nextFree == 256 || codes.size() < 2) break;

    // Count the pairs that a left-to-right replacement would actually take: in a run "aaa"
    // only one "aa" can go.
    unsigned best = 0;
    unsigned bestPair = 0;
    bool inRun = false;
    for (size_t i = 0; i + 1 < codes.size(); ++i) {
      const unsigned a = codes[i];
      const unsigned b = codes[i + 1];
      if (a == b && inRun) {
        inRun = false;
        continue;
      }
      inRun = a == b;
      const unsigned pair = a << 8 | b;
      const unsigned count = ++counts[pair];
      if (count > best) {
        best = count;
        bestPair = pair;
      }
    }
    for (size_t i = 0; i + 1 < codes.size(); ++i) counts[codes[i] << 8 | codes[i + 1]] = 0;
    if (best < kMinPairCount) break;

    const uint8_t a = static_cast<uint8_t>(bestPair >> 8);
    const uint8_t b = static_cast<uint8_t>(bestPair & 0xFF);
    const auto code = static_cast<uint8_t>(nextFree);
    size_t w = 0;
    for (size_t i = 0; i < codes.size();) {
      if (i + 1 < codes.size() && codes[i] == a && codes[i + 1] == b) {
        codes[w++] = code;
        i += 2;
      } else {
        codes[w++] = codes[i++];
      }
    }
    codes.resize(w);
    left[code] = a;
    right[code] = b;
    used[code] = true;
  }

  WritePairTable(left, right, out);
  const auto count = static_cast<uint32_t>(codes.size());
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(count >> shift));
  out.insert(out.end(), codes.begin(), codes.end());
}

// Packs n bytes as one block, or as its two halves packed the same way when that is
// smaller. Small blocks suit samples (fewer distinct byte values leave more free codes);
// large ones suit pictures with long flat runs. Splitting stops at kBpeMinSplit.
constexpr size_t kBpeMinSplit = 1024;

inline void PackBest(const uint8_t* data, size_t n, std::vector<uint16_t>& counts,
                     std::vector<uint8_t>& out) {
  const size_t start = out.size();
  PackBlock(data, n, counts, out);
  if (n < 2 * kBpeMinSplit) return;
  std::vector<uint8_t> split;
  PackBest(data, n / 2, counts, split);
  PackBest(data + n / 2, n - n / 2, counts, split);
  if (split.size() < out.size() - start) {
    out.resize(start);
    out.insert(out.end(), split.begin(), split.end());
  }
}

}  // namespace detail

// Packs n bytes into blocks of at most blockSize input bytes (clamped to 1..65535), each
// split further where that packs smaller. No input gives no blocks at all.
inline std::vector<uint8_t> BpePack(const uint8_t* data, size_t n,
                                    size_t blockSize = kBpeBlockSize) {
  if (blockSize == 0) blockSize = 1;
  if (blockSize > kBpeMaxBlockSize) blockSize = kBpeMaxBlockSize;
  std::vector<uint8_t> out;
  std::vector<uint16_t> counts(65536, 0);
  for (size_t done = 0; done < n; done += blockSize) {
    const size_t length = n - done < blockSize ? n - done : blockSize;
    detail::PackBest(data + done, length, counts, out);
  }
  return out;
}

inline std::vector<uint8_t> BpePack(const std::vector<uint8_t>& bytes,
                                    size_t blockSize = kBpeBlockSize) {
  return BpePack(bytes.data(), bytes.size(), blockSize);
}

}  // namespace pelmora::vxa

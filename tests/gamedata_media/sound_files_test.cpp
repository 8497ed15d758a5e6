// The eleven sound effects as the sound layer will read them: a RIFF WAVE form, "fmt " found
// from its start, "data" found after "fmt ", 16-bit mono PCM at 22050 Hz, and clean sound.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/gamedata_media/media_test_util.h"

namespace pelmora::media_test {
namespace {

struct Wave {
  uint16_t format_tag = 0, channels = 0, block_align = 0, bits = 0;
  uint32_t rate = 0, byte_rate = 0, fmt_size = 0;
  std::vector<int16_t> samples;
};

// Walks the chunks of [begin, end) for `tag`, skipping others (sizes padded to even).
bool FindChunk(const std::vector<uint8_t>& b, size_t begin, size_t end, const char* tag,
               size_t& body, uint32_t& size) {
  for (size_t at = begin; at + 8 <= end;) {
    const uint32_t chunk_size = Le32(b, at + 4);
    if (TagAt(b, at, tag)) {
      body = at + 8;
      size = chunk_size;
      return body + size <= end;
    }
    at += 8 + static_cast<size_t>(chunk_size) + (chunk_size & 1);
  }
  return false;
}

// Empty string on success, else what is wrong.
std::string Parse(const std::vector<uint8_t>& b, Wave& w) {
  if (b.size() < 12 || !TagAt(b, 0, "RIFF") || !TagAt(b, 8, "WAVE")) return "not RIFF WAVE";
  if (Le32(b, 4) != b.size() - 8) return "RIFF size does not match the file";
  size_t fmt = 0, data = 0;
  uint32_t data_size = 0;
  if (!FindChunk(b, 12, b.size(), "fmt ", fmt, w.fmt_size)) return "no fmt chunk";
  if (w.fmt_size < 16) return "short fmt chunk";
  w.format_tag = Le16(b, fmt);
  w.channels = Le16(b, fmt + 2);
  w.rate = Le32(b, fmt + 4);
  w.byte_rate = Le32(b, fmt + 8);
  w.block_align = Le16(b, fmt + 12);
  w.bits = Le16(b, fmt + 14);
  const size_t after_fmt = fmt + w.fmt_size + (w.fmt_size & 1);
  if (!FindChunk(b, after_fmt, b.size(), "data", data, data_size)) return "no data chunk";
  if (data_size % 2 != 0) return "odd data size";
  for (size_t i = 0; i < data_size; i += 2) {
    w.samples.push_back(static_cast<int16_t>(Le16(b, data + i)));
  }
  return "";
}

struct Expected {
  const char* name;
  double min_seconds, max_seconds;
};

// The quick effects (reflect, choice, break) recur many times a second and must stay short;
// the fanfare is the one long piece.
const Expected kEffects[] = {
    {"choicev.wav", 0.03, 0.2}, {"enterv.wav", 0.1, 0.5},    {"backv.wav", 0.1, 0.5},
    {"pausev.wav", 0.2, 1.0},   {"break2v.wav", 0.05, 0.3},  {"hansyav.wav", 0.03, 0.15},
    {"bubuuv.wav", 0.2, 0.8},   {"useitemv.wav", 0.15, 0.8}, {"getitemv.wav", 0.2, 1.0},
    {"stclearv.wav", 1.5, 3.0}, {"redball2v.wav", 0.1, 0.6},
};

std::string SoundPath(const std::string& name) {
  return std::string(PELMORA_SOUND_DIR) + "/" + name;
}

TEST(SoundFiles, EachLoadsAs16BitMonoPcmAndSoundsClean) {
  for (const Expected& e : kEffects) {
    SCOPED_TRACE(e.name);
    Wave w;
    ASSERT_EQ(Parse(ReadBytes(SoundPath(e.name)), w), "");
    // The loader reads the fmt chunk into an 18-byte format record.
    EXPECT_LE(w.fmt_size, 18u);
    EXPECT_EQ(w.format_tag, 1);
    EXPECT_EQ(w.channels, 1);
    EXPECT_EQ(w.rate, 22050u);
    EXPECT_EQ(w.bits, 16);
    EXPECT_EQ(w.block_align, 2);
    EXPECT_EQ(w.byte_rate, 44100u);

    const double seconds = static_cast<double>(w.samples.size()) / 22050.0;
    EXPECT_GE(seconds, e.min_seconds);
    EXPECT_LE(seconds, e.max_seconds);

    ASSERT_FALSE(w.samples.empty());
    int peak = 0;
    double sum = 0.0;
    for (int16_t s : w.samples) {
      peak = std::max(peak, std::abs(static_cast<int>(s)));
      sum += s;
    }
    // Headroom under full scale, no clipped samples, and no DC offset to thump the speakers.
    EXPECT_LT(peak, 32767 * 95 / 100);
    EXPECT_GT(peak, 32767 / 4) << "too quiet to hear beside the music";
    EXPECT_LT(std::fabs(sum / w.samples.size()), 100.0);
    // Faded in and out: no click when it starts or when it is cut at its end.
    EXPECT_LE(std::abs(w.samples.front()), 64);
    EXPECT_LE(std::abs(w.samples.back()), 64);
  }
}

TEST(SoundFiles, FolderHoldsExactlyTheElevenEffects) {
  // The archive step packs the eleven by name: an effect the tool writes under another name
  // would leave the archive packing a stale file of an earlier build.
  std::set<std::string> found;
  for (const auto& entry : std::filesystem::directory_iterator(PELMORA_SOUND_DIR)) {
    if (entry.path().extension() == ".wav") found.insert(entry.path().filename().string());
  }
  std::set<std::string> expected;
  for (const Expected& e : kEffects) expected.insert(e.name);
  EXPECT_EQ(found, expected);
}

TEST(SoundFiles, ToolReproducesTheSameBytes) {
  const std::string dir = "fresh_sounds";
  std::filesystem::remove_all(dir);
  ASSERT_TRUE(RunTool(PELMORA_SOUNDS_TOOL, dir));
  for (const Expected& e : kEffects) {
    SCOPED_TRACE(e.name);
    const std::vector<uint8_t> fresh = ReadBytes(dir + "/" + e.name);
    ASSERT_FALSE(fresh.empty());  // two missing files would compare equal
    EXPECT_TRUE(fresh == ReadBytes(SoundPath(e.name)));
  }
}

TEST(SoundFiles, ToolFailsWhenItCannotWrite) {
  // A plain file where the folder should be: the tool must say so and exit non-zero, or the
  // build would go on with stale or missing effects.
  { std::ofstream("not_a_folder") << "x"; }
  EXPECT_FALSE(RunTool(PELMORA_SOUNDS_TOOL, "not_a_folder"));
}

}  // namespace
}  // namespace pelmora::media_test

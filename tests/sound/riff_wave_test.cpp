// Finding the sound in a WAVE file: the chunk search, and every damaged shape a file can take
// ending in its own problem instead of a read outside the bytes.
#include "sound/riff_wave.h"

#include <gtest/gtest.h>

#include "wave_bytes.h"

namespace pelmora::testing {
namespace {

using sound::ParseWave;
using sound::WaveProblem;
using sound::WaveSound;

WaveProblem Parse(const std::string& file, WaveSound* out = nullptr) {
  WaveSound sound;
  const WaveProblem problem =
      ParseWave(reinterpret_cast<const uint8_t*>(file.data()), file.size(), sound);
  if (out) *out = sound;
  return problem;
}

TEST(RiffWave, FindsFormatAndSamplesPastOtherChunks) {
  const std::string samples = Samples16({1, -2, 3});
  // An odd-sized chunk before "fmt " and a LIST chunk between "fmt " and "data".
  const std::string file = Riff(Chunk("junk", "abc") + Chunk("fmt ", FmtBody(2, 44100, 16)) +
                                Chunk("LIST", "INFOsome") + Chunk("data", samples + samples));
  WaveSound sound;
  ASSERT_EQ(Parse(file, &sound), WaveProblem::None);
  EXPECT_EQ(sound.format.channels, 2);
  EXPECT_EQ(sound.format.samplesPerSec, 44100u);
  EXPECT_EQ(sound.format.bitsPerSample, 16);
  EXPECT_EQ(sound.format.blockAlign, 4);
  EXPECT_EQ(sound.dataSize, 12u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(sound.data), 6), samples);
}

// A RIFF header that claims more than follows it.
std::string LongRiffHeader() {
  std::string out = "RIFF";
  AppendLe(out, 1000, 4);
  return out + "WAVE";
}

TEST(RiffWave, DamagedFilesNameTheirProblem) {
  const std::string fmt = Chunk("fmt ", FmtBody(1, 22050, 16));
  const std::string data = Chunk("data", Samples16({5, 6}));
  std::string shortFmt = Chunk("fmt ", FmtBody(1, 22050, 16));
  shortFmt.resize(8 + 10);  // declared 18 bytes, file ends after 10
  const struct {
    const char* what;
    std::string file;
    WaveProblem problem;
  } cases[] = {
      {"empty file", "", WaveProblem::NotWave},
      {"header only", "RIFF", WaveProblem::NotWave},
      {"another RIFF form", Riff(fmt + data, "AVI "), WaveProblem::NotWave},
      {"no fmt", Riff(data), WaveProblem::NoFmt},
      {"data before fmt", Riff(data + fmt), WaveProblem::NoData},
      {"no data", Riff(fmt), WaveProblem::NoData},
      {"fmt cut short by the end of the file", LongRiffHeader() + shortFmt, WaveProblem::BadFmt},
      {"fmt too small", Riff(Chunk("fmt ", std::string(12, '\0')) + data), WaveProblem::BadFmt},
      {"not PCM", Riff(Chunk("fmt ", FmtBody(1, 22050, 16, 3)) + data), WaveProblem::BadFmt},
      {"24-bit", Riff(Chunk("fmt ", FmtBody(1, 22050, 24)) + data), WaveProblem::BadFmt},
      {"six channels", Riff(Chunk("fmt ", FmtBody(6, 22050, 16)) + data), WaveProblem::BadFmt},
      {"rate 0", Riff(Chunk("fmt ", FmtBody(1, 0, 16)) + data), WaveProblem::BadFmt},
  };
  for (const auto& c : cases) EXPECT_EQ(Parse(c.file), c.problem) << c.what;
}

TEST(RiffWave, ShortFormatsAndCutDataStillPlay) {
  // A 16-byte format (no extra-size field), a 40-byte one (extra bytes ignored), and a data
  // chunk that claims more than the file holds: it plays what is there, in whole frames.
  std::string fmt16 = FmtBody(1, 8000, 8);
  fmt16.resize(16);
  std::string fmt40 = FmtBody(1, 8000, 8);
  fmt40.resize(40, 'x');
  for (const std::string& fmt : {fmt16, fmt40}) {
    WaveSound sound;
    ASSERT_EQ(Parse(Riff(Chunk("fmt ", fmt) + Chunk("data", "\x80\x90")), &sound),
              WaveProblem::None);
    EXPECT_EQ(sound.format.bitsPerSample, 8);
    EXPECT_EQ(sound.dataSize, 2u);
  }
  std::string cut = MonoWave({1, 2, 3, 4});
  cut.resize(cut.size() - 3);  // one and a half samples gone
  WaveSound sound;
  ASSERT_EQ(Parse(cut, &sound), WaveProblem::None);
  EXPECT_EQ(sound.dataSize, 4u);
}

TEST(RiffWave, HugeDeclaredSizesStayInsideTheFile) {
  std::string file = MonoWave({1, 2});
  // The RIFF and data sizes both claim nearly 4 GiB.
  file[4] = file[5] = file[6] = file[7] = '\xFF';
  const size_t dataSize = file.find("data") + 4;
  file[dataSize] = file[dataSize + 1] = file[dataSize + 2] = file[dataSize + 3] = '\xFF';
  WaveSound sound;
  ASSERT_EQ(Parse(file, &sound), WaveProblem::None);
  EXPECT_EQ(sound.dataSize, 4u);
  // A chunk whose size runs past the end ends the search instead of wrapping around.
  std::string skipped =
      Riff(Chunk("fmt ", FmtBody(1, 22050, 16)) + "LIST\xF0\xFF\xFF\xFF" + Chunk("data", "ab"));
  EXPECT_EQ(Parse(skipped), WaveProblem::NoData);
}

}  // namespace
}  // namespace pelmora::testing

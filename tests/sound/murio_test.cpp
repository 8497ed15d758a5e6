// The sound component over the headless mixer: channels and their duplicates, waves from
// files and archives, the silent machine, and the lines murio.debug gets.
#include "sound/murio.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "platform/app/application.h"
#include "platform/app/headless/headless_window_system.h"
#include "platform/audio/headless/headless_audio_system.h"
#include "sound/murio_debug.h"
#include "sound/murio_wave.h"
#include "tests/support/test_folder.h"
#include "wave_bytes.h"

namespace pelmora::testing {
namespace {

namespace fs = std::filesystem;
using audio::headless::HeadlessAudioSystem;
using sound::TMurio;
using sound::TMurioGenWave;

// Runs the sound component against a headless audio system, with its log sent to a folder made
// afresh for each test. A test calls Start, makes waves with Wave, puts them on channels, then
// checks channel status, rendered samples or the text of the log. Start is separate from SetUp so
// that a test can first change how the audio system behaves.
class MurioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = FreshTestFolder("murio");
    // The log is shared by the whole process, so each test points it at its own folder and resets
    // it; numbering then begins at debug#00001, which the exact comparisons rely on.
    sound::MurioLog().SetFolder(dir.string());
    sound::MurioLog().Reset();
    app =
        std::make_unique<platform::Application>(std::make_unique<platform::HeadlessWindowSystem>());
    form = std::make_unique<platform::Form>(*app, "test", 320, 240);
  }
  void TearDown() override {
    // The component goes first, while the log still points at the test's folder and the form and
    // audio system it was built on still exist.
    murio.reset();
    sound::MurioLog().SetFolder("");
  }

  // Must run before Wave, which dereferences murio. Loaded is called by hand because the form here
  // is built directly in code.
  TMurio& Start() {
    murio = std::make_unique<TMurio>(*form, system);
    murio->Loaded();
    return *murio;
  }
  // A wave file in the test folder, loaded.
  std::unique_ptr<TMurioGenWave> Wave(const std::string& bytes, const std::string& name = "w.wav") {
    WriteTestFile(dir / name, bytes);
    return TMurioGenWave::CreateFromFile(*murio, (dir / name).string());
  }
  // A missing log also reads as an empty string, so tests that expect no log check that the file
  // doesn't exist.
  std::string Log() { return ReadTestFile(dir / "murio.debug"); }

  fs::path dir;
  HeadlessAudioSystem system{22050};
  std::unique_ptr<platform::Application> app;
  std::unique_ptr<platform::Form> form;
  std::unique_ptr<TMurio> murio;
};

// A full-scale square wave: easy to find in the mix at any position.
std::vector<int16_t> Square(size_t frames, int16_t level = 16000) {
  std::vector<int16_t> out(frames);
  // Eight frames low, then eight high: frames 0 to 7 are -16000, 8 to 15 are +16000, and the
  // pattern repeats every 16.
  for (size_t i = 0; i < frames; ++i) out[i] = (i / 8) % 2 ? level : -level;
  return out;
}

int PeakOf(const std::vector<int16_t>& stereo) {
  int peak = 0;
  for (int16_t s : stereo) peak = std::max(peak, std::abs(static_cast<int>(s)));
  return peak;
}

TEST_F(MurioTest, ChannelsPlayOneWaveTogetherEachFromItsStart) {
  TMurio& m = Start();
  ASSERT_TRUE(m.Available());
  auto wave = Wave(MonoWave(Square(2205)));
  ASSERT_TRUE(wave->Buffer);
  // 2205 mono frames of two bytes each.
  EXPECT_EQ(wave->DataSize, 4410u);
  EXPECT_EQ(wave->Format.samplesPerSec, 22050u);

  auto* a = m.GetChannel(0);
  auto* b = m.GetChannel(1);
  a->SetWaveData(wave.get());
  a->Play();
  // Rendering also moves channel 0 on by 512 frames, which is 32 whole periods of the square.
  // Channel 1 then starts in phase with it, so the peaks add up; half a period off, they would
  // cancel.
  const int alone = PeakOf(system.Render(512));
  b->SetWaveData(wave.get());
  b->Play();
  EXPECT_EQ(a->GetStatus() & audio::kStatusPlaying, audio::kStatusPlaying);
  EXPECT_EQ(b->GetStatus() & audio::kStatusPlaying, audio::kStatusPlaying);
  EXPECT_NE(a->Buffer, b->Buffer);  // each its own duplicate
  // Both sound: the mix is louder than one alone.
  EXPECT_GT(PeakOf(system.Render(512)), alone * 3 / 2);
  // Played once: both end and report idle.
  system.Render(4096);
  // Both are past their 2205 frames by now: channel 0 has had 512 + 512 + 4096, channel 1 has had
  // 512 + 4096.
  EXPECT_EQ(a->GetStatus(), 0u);
  EXPECT_EQ(b->GetStatus(), 0u);
  EXPECT_FALSE(fs::exists(dir / "murio.debug"));
}

TEST_F(MurioTest, SetWaveDataGivesAFreshDuplicateEveryTime) {
  TMurio& m = Start();
  auto wave = Wave(MonoWave(Square(100)));
  auto* channel = m.GetChannel(3);
  channel->SetWaveData(wave.get());
  // A weak pointer watches the first duplicate without keeping it alive; a shared one would make
  // the expiry check below fail.
  std::weak_ptr<audio::SoundBuffer> first = channel->Buffer;
  channel->SetWaveData(wave.get());
  EXPECT_TRUE(first.expired());  // released, not kept beside the new one
  EXPECT_TRUE(channel->Buffer);
  EXPECT_EQ(channel->WaveData, wave.get());
  EXPECT_EQ(channel->Frequency, 22050u);
  // Pan and volume pass through unchanged and are remembered.
  channel->SetPan(-1600);
  channel->SetVolume(-500);
  EXPECT_EQ(channel->CurrentPan, -1600);
  EXPECT_EQ(channel->CurrentVolume, -500);
  channel->SetWaveData(nullptr);
  EXPECT_FALSE(channel->Buffer);
  EXPECT_EQ(channel->GetStatus(), 0u);
}

TEST_F(MurioTest, WithoutASoundDeviceEverythingIsSilentAndNothingIsSaid) {
  // Set before Start, so the component already finds no device when it is created.
  system.SetNoDevice(true);
  TMurio& m = Start();
  EXPECT_FALSE(m.Available());
  auto wave = Wave(MonoWave(Square(100)));
  EXPECT_FALSE(wave->Buffer);
  for (int32_t i = 0; i < 8; ++i) {
    auto* channel = m.GetChannel(i);
    channel->SetWaveData(wave.get());
    channel->Play();
    EXPECT_EQ(channel->GetStatus(), 0u);
  }
  EXPECT_FALSE(fs::exists(dir / "murio.debug"));
}

TEST_F(MurioTest, DamagedWaveFilesGetOneLineNamingTheFileAndStayEmpty) {
  Start();
  const std::string fmt = Chunk("fmt ", FmtBody(1, 22050, 16));
  const std::string data = Chunk("data", Samples16({1, 2}));
  // Has to match Wave's default file name, since each expected line begins with this path.
  const std::string path = (dir / "w.wav").string();
  const struct {
    std::string file;
    std::string line;
  } cases[] = {
      {"not a wave at all", path + "は、WAVEファイルではありません"},
      {Riff(data), path + "には、fmtチャンクが有りません"},
      {Riff(Chunk("fmt ", std::string(10, '\0')) + data), path + "のfmtチャンクが不正です"},
      {Riff(data + fmt), path + "には、dataチャンクが有りません"},
  };
  for (const auto& c : cases) {
    // Without a reset for each case, earlier lines and a higher number would break the whole-log
    // comparison.
    sound::MurioLog().Reset();
    auto wave = Wave(c.file);
    EXPECT_FALSE(wave->Buffer) << c.line;
    EXPECT_EQ(Log(), "debug#00001 ... " + c.line + "\r\n");
  }
  sound::MurioLog().Reset();
  auto missing = TMurioGenWave::CreateFromFile(*murio, (dir / "none.wav").string());
  EXPECT_EQ(Log(), "debug#00001 ... " + (dir / "none.wav").string() + "が、見つかりません\r\n");
  // An empty wave on a channel is silence, not the end of the program.
  murio->GetChannel(0)->SetWaveData(missing.get());
  murio->GetChannel(0)->Play();
  EXPECT_EQ(murio->GetChannel(0)->GetStatus(), 0u);
}

TEST_F(MurioTest, AMissingArchiveEntryRaisesNamingArchiveThenEntry) {
  Start();
  // Caught by hand because the full message is compared, not just the exception type.
  try {
    sound::TMurioWaveData::Create(*murio, (dir / "none.vxa").string(), "choicev.wav");
    FAIL() << "no exception";
  } catch (const sound::EMurio& e) {
    // The reader's reason follows: here, the archive's file cannot be opened.
    const std::string archive = (dir / "none.vxa").string();
    EXPECT_EQ(std::string(e.what()), "アーカイブファイル " + archive +
                                         " からの choicev.wav のオープンに失敗しました: "
                                         "cannot open file '" +
                                         archive + "': No such file or directory");
  }
}

using MurioDeathTest = MurioTest;

TEST_F(MurioDeathTest, ChannelsOutsideTheRangeEndTheProgramAfterTheirLine) {
  for (int32_t index : {-1, 8}) {
    // The statement runs in a forked child, so Start is called there and the parent's murio stays
    // null. The log file on disk is what the parent can read afterwards. The parent's line counter
    // doesn't move, so the second child also starts at debug#00001.
    EXPECT_EXIT(
        {
          Start();
          murio->GetChannel(index);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(Log(), "debug#00001 ... チャンネル番号" + std::to_string(index) +
                         "は無効です、0～7の範囲で指定してください\r\n");
  }
}

TEST_F(MurioDeathTest, AFailedDuplicationIsFatalWithItsCode) {
  // The wave is loaded before the failure is armed, so only the duplication can fail. If
  // SetWaveData returned, abort would end the child by a signal and the exit code check would
  // fail.
  EXPECT_EXIT(
      {
        Start();
        auto wave = Wave(MonoWave(Square(100)));
        system.FailOperation(HeadlessAudioSystem::Op::Duplicate, audio::kErrOutOfMemory);
        murio->GetChannel(0)->SetWaveData(wave.get());
        std::abort();  // never reached
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(Log(),
            "debug#00001 ... setWaveData サウンドバッファの複製に失敗しました"
            "(Error Code(8007000E))\r\n");
}

}  // namespace
}  // namespace pelmora::testing

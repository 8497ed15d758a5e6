// Effects and music of the running game: the effects from the asset archive, the channel an
// effect takes, its pan and volume, the music the settings choose and its loop.
#include <gtest/gtest.h>

#include <filesystem>

#include "display/vexa.h"
#include "display/vexa_gen_surface.h"
#include "game_rig.h"
#include "platform/audio/media_player.h"
#include "sound/murio.h"
#include "sound/murio_wave.h"

namespace pelmora::testing {
namespace {

namespace fs = std::filesystem;

// Runs the game on the headless backends and looks at the sound channels after PlaySE rather than
// listening to output. Most tests write their settings or take away a resource before Start, so
// that start-up itself meets the condition, then play effects and compare what Holding reads from
// the channels. Form.Sound.NextSeChannel carries the rotation from one PlaySE to the next, so the
// order of calls within a test decides which channel holds what.
class SoundTest : public GameRig {
 protected:
  sound::TMurioChannel& Channel(TForm1& form, int32_t i) { return *form.Murio1().GetChannel(i); }
  // Which effect each of the first n channels holds (-1: none).
  std::vector<int32_t> Holding(TForm1& form, int32_t n) {
    std::vector<int32_t> out;
    for (int32_t i = 0; i < n; ++i) {
      int32_t which = -1;
      // Effects are told apart by the address of their wave. The null check keeps an empty channel
      // at -1 even when an effect has no wave loaded, since two null pointers would compare equal.
      for (int32_t e = 0; e < kSoundEffectCount; ++e)
        if (Channel(form, i).WaveData && Channel(form, i).WaveData == form.SoundEffects[e].get())
          which = e;
      out.push_back(which);
    }
    return out;
  }
};

TEST_F(SoundTest, StartUpLoadsTheElevenEffectsFromTheArchive) {
  TForm1& form = Start();
  ASSERT_TRUE(form.Murio1().Available());
  for (int32_t i = 0; i < kSoundEffectCount; ++i) {
    ASSERT_TRUE(form.SoundEffects[i]) << kSoundEffectEntries[i];
    EXPECT_TRUE(form.SoundEffects[i]->Buffer) << kSoundEffectEntries[i];
  }
  // The sound log appears when a load fails, so its absence shows that start-up logged nothing.
  EXPECT_FALSE(fs::exists(dir_ / "murio.debug"));
  // Shutdown frees them before the sound component goes.
  app_->Terminate();
  app_->Run();
}

TEST_F(SoundTest, LatestPriorityRotatesAndRestartsAfterTheChannelCountDrops) {
  WriteSettings("[Audio]\nPriority=1\nChannel=3\n");
  TForm1& form = Start();
  // With three channels the effects land on 0, 1, 2, 0, 1: seBuzzer replaces seBreak, seChoice
  // replaces seBack, and channel 2 is next.
  for (int32_t e : {seBreak, seBack, seEnter, seBuzzer, seChoice}) form.PlaySE(e, 160);
  EXPECT_EQ(Holding(form, 4), (std::vector<int32_t>{seBuzzer, seChoice, seEnter, -1}));
  EXPECT_EQ(form.Sound.NextSeChannel, 2);
  // Lowered below the next channel: that channel once more, then round from 0.
  form.Settings.Channel = 2;
  // The limit is checked only on moving on: seRedBall still goes to channel 2, then the next
  // channel wraps to 0 for seGetItem.
  form.PlaySE(seRedBall, 160);
  form.PlaySE(seGetItem, 160);
  EXPECT_EQ(Holding(form, 3), (std::vector<int32_t>{seGetItem, seChoice, seRedBall}));
}

TEST_F(SoundTest, EarliestPriorityTakesTheFirstIdleChannelOrDropsTheEffect) {
  WriteSettings("[Audio]\nPriority=0\nChannel=3\n");
  TForm1& form = Start();
  form.PlaySE(seBreak, 160);
  // The same effect again takes a second channel instead of restarting the first.
  form.PlaySE(seBreak, 160);
  EXPECT_EQ(Holding(form, 3), (std::vector<int32_t>{seBreak, seBreak, -1}));
  form.PlaySE(seEnter, 160);  // 0 and 1 busy, 2 idle
  EXPECT_EQ(Holding(form, 3), (std::vector<int32_t>{seBreak, seBreak, seEnter}));
  form.PlaySE(seBack, 160);  // all busy: dropped
  EXPECT_EQ(Holding(form, 4), (std::vector<int32_t>{seBreak, seBreak, seEnter, -1}));
  // Once the sounds are over, channel 0 is the first idle one again.
  audio_.Render(audio_.DeviceRate() * 3);
  form.PlaySE(seBack, 160);
  EXPECT_EQ(Holding(form, 1), (std::vector<int32_t>{seBack}));
}

TEST_F(SoundTest, PanAndVolumeFollowPositionAndSettings) {
  // The expected values fit (x - 160) * pan * 2 and (volume - 5) * 500: x 300 with pan 2 gives
  // 560, and volume 3 gives -1000.
  const struct {
    int32_t x, pan, volume;
    int32_t wantPan, wantVolume;
  } cases[] = {
      {160, 5, 5, 0, 0},       {160, 0, 3, 0, -1000}, {0, 5, 1, -1600, -2000},
      {320, 5, 4, 1600, -500}, {0, 0, 2, 0, -1500},   {300, 2, 5, 560, 0},
  };
  TForm1& form = Start();
  // Rotation ignores whether a channel is busy, so with the next channel reset to 0 each case
  // lands on channel 0 although the previous sound was never played out.
  form.Settings.Priority = true;
  for (const auto& c : cases) {
    form.Settings.Pan = c.pan;
    form.Settings.Volume = c.volume;
    form.Sound.NextSeChannel = 0;
    form.PlaySE(seChoice, c.x);
    EXPECT_EQ(Channel(form, 0).CurrentPan, c.wantPan) << c.x << " " << c.pan;
    EXPECT_EQ(Channel(form, 0).CurrentVolume, c.wantVolume) << c.volume;
  }
  EXPECT_EQ(EffectPan(0, 5), -1600);
  EXPECT_EQ(EffectVolume(5), 0);
}

TEST_F(SoundTest, EffectsOffOrNoDeviceMeanSilence) {
  WriteSettings("[Audio]\nEnableSE=0\n");
  TForm1& form = Start();
  form.PlaySE(seEnter, 160);
  EXPECT_EQ(Holding(form, 1), (std::vector<int32_t>{-1}));
  // A disabled effect must not use up a turn in the rotation.
  EXPECT_EQ(form.Sound.NextSeChannel, 0);
}

TEST_F(SoundTest, WithoutASoundDeviceTheGameRunsSilently) {
  audio_.SetNoDevice(true);
  WriteSettings("[Audio]\nBGM=1\n");
  TForm1& form = Start();
  EXPECT_FALSE(form.Murio1().Available());
  form.PlaySE(seEnter, 160);
  form.PlayMidi("select.mid");
  EXPECT_EQ(form.MediaPlayer1().Mode(), platform::TMPModes::mpNotReady);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(app_->Idle());
  // A missing device is not logged, unlike a missing effect.
  EXPECT_FALSE(fs::exists(dir_ / "murio.debug"));
}

TEST_F(SoundTest, AnEffectMissingFromTheArchiveIsLoggedAndTheGameGoesOn) {
  fs::remove(dir_ / "Pelmora.vxa");
  TForm1& form = Start();
  EXPECT_NE(
      ReadFile(dir_ / "murio.debug").find("アーカイブファイル Pelmora.vxa からの choicev.wav"),
      std::string::npos);
  // With the whole archive gone, an effect that could not be loaded is asked for, and the next
  // frame must still run.
  form.PlaySE(seChoice, 160);
  EXPECT_FALSE(app_->Idle());
}

}  // namespace
}  // namespace pelmora::testing

// The form's sound effects and music: the effects loaded at start-up and freed at shutdown,
// the stage music the settings choose, and the music player's loop.
#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include "archive/stream.h"
#include "archive/vxarc.h"
#include "display/vexa.h"
#include "display/vexa_gen_surface.h"
#include "display/vexa_surface.h"
#include "draw/sprite_rects.h"
#include "platform/app/application.h"
#include "platform/app/data_file.h"
#include "platform/app/file_list.h"
#include "platform/audio/media_player.h"
#include "shell/main.h"
#include "sound/murio.h"
#include "sound/murio_debug.h"
#include "sound/murio_wave.h"

namespace pelmora {

namespace {

constexpr const char* kAssetArchive = "Pelmora.vxa";
constexpr int32_t kRandomMusicAttempts = 256;
constexpr int32_t kStageMusicCount = 16;

// Whether the archive opens and its header and directory read: an archive that fails there
// fails every entry alike.
bool ArchiveDirectoryReadable(const std::string& path) {
  std::unique_ptr<FileStream> file = FileStream::Open(path);
  if (!file) return false;
  try {
    ReadArchiveDirectory(*file);
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

}  // namespace

void TForm1::LoadSoundEffects() {
  for (int32_t i = 0; i < kSoundEffectCount; ++i) {
    try {
      SoundEffects[i] =
          sound::TMurioWaveData::Create(*murio1_, kAssetArchive, kSoundEffectEntries[i]);
    } catch (const sound::EMurio& e) {
      // Without an effect the game is quieter, not broken: say which and why, and go on. An
      // archive that is missing, or whose directory cannot be read, says so once, not once
      // for every effect: the rest would fail for the same reason.
      sound::MurioDebugLog(e.what());
      if (!ArchiveDirectoryReadable(kAssetArchive)) return;
    }
  }
}

void TForm1::FreeSoundEffects() {
  for (auto& effect : SoundEffects) effect.reset();
}

void TForm1::PlaySE(int32_t index, int32_t x) {
  pelmora::PlaySE(*murio1_, SoundEffects, Settings, Sound, index, x);
}

void TForm1::SelectBgm() {
  const int32_t bgm = Settings.BGM;
  if (bgm == 0) {
    PlayMidi("");
  } else if (bgm >= 1 && bgm <= kStageMusicCount) {
    PlayMidi("game" + std::to_string(bgm) + ".mid");
  } else if (bgm == 17) {
    PlayMidi("game" + std::to_string(Flow.CurrentStage + 1) + ".mid");
  } else if (bgm == 18) {
    for (int32_t attempt = 0; attempt < kRandomMusicAttempts; ++attempt) {
      const std::string name =
          "game" + std::to_string(Random.Random(kStageMusicCount) + 1) + ".mid";
      if (platform::IsRegularFile(Startup.AppDir + "midi/" + name)) {
        PlayMidi(name);
        return;
      }
    }
  }
}

void TForm1::PlayMidi(const std::string& name) {
  platform::TMediaPlayer& player = *mediaPlayer1_;
  const std::string path = Startup.AppDir + "midi/" + name;
  // Missing music is silence; a folder, FIFO or device under the name goes on to the player,
  // which says why it plays nothing.
  const bool nothingThere =
      !platform::IsRegularFile(path) && platform::NotAFileReason(path).empty();
  if (name.empty() || nothingThere) {
    Sound.BgmLoop = false;
    if (player.Mode() == platform::TMPModes::mpPlaying) player.Stop();
    Pump();
    return;
  }
  if (Settings.BGM == 0) return;
  if (player.Mode() == platform::TMPModes::mpPlaying && player.FileName == path) {
    Pump();
    return;
  }
  ShowLoadingLabel();
  Sound.BgmLoop = true;
  player.SetWait(true);
  player.FileName = path;
  player.DeviceType = platform::TMPDeviceTypes::dtSequencer;
  player.Open();
  player.SetNotify(true);
  Pump();
}

// Opening a piece can take a moment, so the label goes straight onto the visible screen; the
// next frame covers it again.
void TForm1::ShowLoadingLabel() {
  if (!vexa1_ || !vexa1_->PrimarySurface() || !SpriteSheet_) return;
  const int32_t scale = Startup.VgaActive && Settings.Stretch ? 2 : 1;
  const video::Rect& label = draw::kLoadingLabelRect;
  const video::Rect dest{Startup.ScreenOffsetX, Startup.ScreenOffsetY,
                         Startup.ScreenOffsetX + (label.right - label.left) * scale,
                         Startup.ScreenOffsetY + (label.bottom - label.top) * scale};
  vexa1_->PrimarySurface()->Blt(SpriteSheet_.get(), dest, label,
                                video::kBltWait | video::kBltKeySrc, Startup.BltFx);
}

void TForm1::MediaPlayer1Notify(platform::TMediaPlayer& sender) {
  sender.SetNotify(true);
  if (Sound.BgmLoop) sender.Play();
}

}  // namespace pelmora

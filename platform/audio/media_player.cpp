#include "platform/audio/media_player.h"

#include <cstdio>

#include "platform/app/application.h"
#include "platform/app/warning.h"

namespace pelmora::platform {

namespace {
// The end of a piece, posted by the renderer; told apart from a command's completion on the
// GUI thread by whether a play is still waiting for its end.
constexpr int32_t kEndMessage = TMediaPlayer::kNotifyMessage + 1;
}  // namespace

TMediaPlayer::TMediaPlayer(Application& app, audio::MusicSequencer* sequencer)
    : app_(app), sequencer_(sequencer) {
  if (sequencer_) {
    WindowSystem* system = &app_.System();
    sequencer_->SetEndHandler([system] { system->PostUserEvent(kEndMessage); });
  }
}

TMediaPlayer::~TMediaPlayer() {
  if (sequencer_) {
    sequencer_->SetEndHandler({});
    sequencer_->Close();
  }
}

bool TMediaPlayer::TakeNotify() {
  const bool notify = notifySet_ ? notify_ : true;
  notifySet_ = false;
  wait_ = false;
  return notify;
}

void TMediaPlayer::PostNotify() {
  app_.System().PostUserEvent(kNotifyMessage);
}

void TMediaPlayer::Open() {
  const bool notify = TakeNotify();
  Close();
  if (!sequencer_) return;
  std::string error;
  if (!sequencer_->Open(FileName, error)) {
    // Music is a nicety: say once why this file stays silent, and go on.
    if (reported_.insert(FileName + '\n' + error).second) {
      Warn("no music from " + FileName + ": " + error);
    }
    return;
  }
  open_ = true;
  if (notify) PostNotify();
}

void TMediaPlayer::Close() {
  endNotifyPending_ = false;
  if (!open_) return;
  open_ = false;
  if (sequencer_) sequencer_->Close();
}

void TMediaPlayer::Play() {
  const bool notify = TakeNotify();
  if (!open_ || !sequencer_) return;
  if (sequencer_->AtEnd()) sequencer_->Rewind();
  endNotifyPending_ = notify;
  sequencer_->Play();
}

void TMediaPlayer::Stop() {
  const bool notify = TakeNotify();
  if (!open_ || !sequencer_) return;
  endNotifyPending_ = false;
  sequencer_->Stop();
  if (notify) PostNotify();
}

TMPModes TMediaPlayer::Mode() const {
  if (!open_ || !sequencer_) return TMPModes::mpNotReady;
  return sequencer_->Playing() ? TMPModes::mpPlaying : TMPModes::mpStopped;
}

bool TMediaPlayer::HandleUserEvent(int32_t code) {
  if (code == kEndMessage) {
    // An end that no play waits for any more (stopped or replaced since) is dropped.
    if (endNotifyPending_ && open_ && sequencer_ && sequencer_->AtEnd()) {
      endNotifyPending_ = false;
      if (OnNotify) OnNotify(*this);
    }
    return true;
  }
  if (code != kNotifyMessage) return false;
  if (OnNotify) OnNotify(*this);
  return true;
}

}  // namespace pelmora::platform

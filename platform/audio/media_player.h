// The hidden media player that plays the background music: a file name, a device type, open,
// play, stop, a mode, and notifications that arrive as window messages on the GUI thread
// when a command completes (an open at once, a play when the piece has ended, a stop at
// once). It plays through the MIDI sequencer of the sound device; without one nothing opens.
#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>

#include "platform/audio/audio_service.h"

namespace pelmora::platform {

class Application;

enum class TMPModes { mpNotReady, mpStopped, mpPlaying, mpOpen };
enum class TMPDeviceTypes { dtAutoSelect, dtSequencer, dtWaveAudio };

class TMediaPlayer {
 public:
  using NotifyEvent = std::function<void(TMediaPlayer& sender)>;
  // The user-event code of the player's notifications.
  static constexpr int32_t kNotifyMessage = 0x4D50;

  // sequencer: the sound device's, or null on a machine without sound (nothing then opens).
  TMediaPlayer(Application& app, audio::MusicSequencer* sequencer);
  ~TMediaPlayer();
  TMediaPlayer(const TMediaPlayer&) = delete;
  TMediaPlayer& operator=(const TMediaPlayer&) = delete;

  std::string FileName;
  TMPDeviceTypes DeviceType = TMPDeviceTypes::dtAutoSelect;
  // Both apply to the next command only. A command whose Notify was not set notifies.
  void SetWait(bool wait) { wait_ = wait; }
  void SetNotify(bool notify) {
    notify_ = notify;
    notifySet_ = true;
  }
  NotifyEvent OnNotify;

  // Closes what was open and opens FileName. A file that cannot be played gets one line on
  // stderr (once per file and reason) and leaves the player not ready.
  void Open();
  void Close();
  // From the current position; at the end of the piece it rewinds first. Notifies when the
  // piece has played to its end.
  void Play();
  void Stop();
  TMPModes Mode() const;

  // The application's user events come here first: true when it was this player's.
  bool HandleUserEvent(int32_t code);

 private:
  bool TakeNotify();
  void PostNotify();

  Application& app_;
  audio::MusicSequencer* sequencer_;
  bool open_ = false;
  bool wait_ = false;
  bool notify_ = false;
  bool notifySet_ = false;
  bool endNotifyPending_ = false;
  std::set<std::string> reported_;
};

}  // namespace pelmora::platform

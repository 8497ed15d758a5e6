/*
 * Mix splits a request into chunks and, for each, sums voices, orphaned tails and music into one
 * float buffer, then applies the output gain and converts to 16 bits. Detach moves what a leaving
 * voice still sounds into a fixed set of orphan slots. Mixing only marks a slot as finished; its
 * store is let go in a later Attach or Detach, which keeps freeing memory out of Mix. The music
 * end handler runs after the mixer lock is released, under a mutex of its own.
 */
#include "platform/audio/mixer_core.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace pelmora::audio {
namespace {

// Rounded and clamped to 16 bits; a NaN from a misbehaving source comes out as silence.
int16_t ToSample(float x) {
  // Only a NaN differs from itself; clamp would let it through to the integer cast, where the
  // result is undefined.
  if (x != x) return 0;
  return int16_t(std::clamp(std::nearbyint(x), -32768.0f, 32767.0f));
}

}  // namespace

MixerCore::MixerCore(uint32_t deviceRate, std::shared_ptr<const FaultTable> faults)
    : rate_(deviceRate),
      rampFrames_(std::max<uint32_t>(16, deviceRate / 250)),
      faults_(std::move(faults)) {}

void MixerCore::Attach(const Guard&, Voice* voice) {
  ReapOrphans();
  voices_.push_back(voice);
}

void MixerCore::Detach(const Guard&, Voice* voice) {
  voices_.erase(std::remove(voices_.begin(), voices_.end(), voice), voices_.end());
  // The older tail is handed over first, because CutToTail below reuses the voice's only tail.
  if (voice->tailSounding) {
    Adopt(voice->store, voice->tail, voice->step, voice->tailLooping, voice->gain);
  }
  if (voice->playing) {
    CutToTail(*voice, rampFrames_);
    if (voice->tailSounding) {
      Adopt(voice->store, voice->tail, voice->step, voice->tailLooping, voice->gain);
    }
  }
  voice->playing = false;
  voice->tailSounding = false;
  ReapOrphans();
}

void MixerCore::Adopt(const std::shared_ptr<SampleStore>& store, const Playhead& tail,
                      uint64_t step, bool looping, StereoGain gain) {
  for (OrphanTail& o : orphans_) {
    // A finished slot counts as taken until ReapOrphans has emptied its store.
    if (o.sounding || o.store) continue;
    o.store = store;
    o.tail = tail;
    o.step = step;
    o.looping = looping;
    o.gain = gain;
    o.sounding = true;
    return;
  }
  // All slots busy: this tail is cut short, which only happens with many releases at once.
}

void MixerCore::ReapOrphans() {
  for (OrphanTail& o : orphans_) {
    if (!o.sounding) o.store.reset();
  }
}

void MixerCore::SetMusicEndHandler(std::function<void()> onEnd) {
  // Mix holds this mutex while the handler runs, so the call waits for a running handler; a
  // handler must not call it itself.
  std::lock_guard<std::mutex> lock(endMutex_);
  onMusicEnd_ = std::move(onEnd);
}

bool MixerCore::AnythingSounding() const {
  for (const Voice* v : voices_) {
    if ((v->playing || v->tailSounding) && v->store->lockedBy == nullptr) return true;
  }
  for (const OrphanTail& o : orphans_) {
    if (o.sounding) return true;
  }
  return music_ != nullptr && music_->Sounding();
}

void MixerCore::Mix(int16_t* out, uint32_t frames) {
  bool musicEnded = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    while (frames > 0) {
      if (!AnythingSounding()) {
        std::memset(out, 0, size_t(frames) * 2 * sizeof(int16_t));
        break;
      }
      // mix_ holds one chunk, so 1200 frames are mixed as 512, 512 and 176.
      const uint32_t n = std::min(frames, kChunkFrames);
      MixChunk(out, n, musicEnded);
      out += 2 * size_t(n);
      frames -= n;
    }
  }
  // The flag gathers over all chunks, so the handler is called at most once per Mix.
  if (musicEnded) {
    std::lock_guard<std::mutex> lock(endMutex_);
    if (onMusicEnd_) onMusicEnd_();
  }
}

void MixerCore::MixChunk(int16_t* out, uint32_t frames, bool& musicEnded) {
  float* mix = mix_.data();
  std::fill(mix, mix + 2 * size_t(frames), 0.0f);
  for (Voice* v : voices_) MixVoice(*v, rampFrames_, mix, frames);
  for (OrphanTail& o : orphans_) {
    // A tail over a locked store is passed over without moving, and goes on after Unlock.
    if (!o.sounding || o.store->lockedBy != nullptr) continue;
    o.sounding = MixTail(*o.store, o.tail, o.step, o.looping, o.gain, rampFrames_, mix, frames);
  }
  if (music_ != nullptr && music_->Sounding() && music_->Render(mix, frames)) musicEnded = true;

  const StereoGain g = output_.gain;
  for (uint32_t i = 0; i < frames; ++i) {
    out[2 * i] = ToSample(mix[2 * i] * g.left);
    out[2 * i + 1] = ToSample(mix[2 * i + 1] * g.right);
  }
}

size_t MixerCore::LiveBuffers() {
  std::lock_guard<std::mutex> lock(mutex_);
  return voices_.size();
}

size_t MixerCore::PlayingVoices() {
  std::lock_guard<std::mutex> lock(mutex_);
  return size_t(
      std::count_if(voices_.begin(), voices_.end(), [](const Voice* v) { return v->playing; }));
}

size_t MixerCore::SoundingVoices() {
  std::lock_guard<std::mutex> lock(mutex_);
  size_t n = 0;
  // One voice can count twice, for its playing head and for an earlier tail.
  for (const Voice* v : voices_) n += (v->playing ? 1 : 0) + (v->tailSounding ? 1 : 0);
  for (const OrphanTail& o : orphans_) n += o.sounding ? 1 : 0;
  return n;
}

}  // namespace pelmora::audio

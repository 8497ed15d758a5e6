/*
 * Carries out the buffer calls as changes to state the mixer reads: a secondary buffer edits its
 * own Voice, the primary buffer edits the core's Output. That state is touched under the core's
 * lock, which Mix holds while it mixes, so a change falls between two Mix calls and not inside
 * one. The core keeps a plain pointer to each voice, so constructors attach it last and the
 * destructor detaches it. Duplicates share one SampleStore, and with it a single lock owner.
 */
#include "platform/audio/mixer_buffers.h"

namespace pelmora::audio {
namespace {

bool VolumeInRange(int32_t v) {
  return v >= kVolumeMin && v <= kVolumeMax;
}
bool PanInRange(int32_t p) {
  return p >= kPanLeft && p <= kPanRight;
}

}  // namespace

MixerSoundBuffer::MixerSoundBuffer(std::shared_ptr<MixerCore> core,
                                   std::shared_ptr<SampleStore> store)
    : core_(std::move(core)) {
  voice_.store = std::move(store);
  voice_.frequency = voice_.store->format.samplesPerSec;
  voice_.step = StepFor(voice_.frequency, core_->Rate());
  // Comes last, because the audio thread may read the voice as soon as it is attached.
  Register();
}

MixerSoundBuffer::MixerSoundBuffer(std::shared_ptr<MixerCore> core,
                                   const MixerSoundBuffer& original)
    : core_(std::move(core)) {
  // One guard covers both reading original's voice and attaching the new one. Play state and
  // position are not copied.
  auto lock = core_->Lock();
  voice_.store = original.voice_.store;
  voice_.frequency = original.voice_.frequency;
  voice_.step = original.voice_.step;
  voice_.volume = original.voice_.volume;
  voice_.pan = original.voice_.pan;
  voice_.gain = original.voice_.gain;
  // Attaches directly, since Register would take the same non-recursive mutex again and deadlock.
  core_->Attach(lock, &voice_);
}

void MixerSoundBuffer::Register() {
  auto lock = core_->Lock();
  core_->Attach(lock, &voice_);
}

MixerSoundBuffer::~MixerSoundBuffer() {
  // The guard is released at the end of the body, before core_ lets go of what may be the last
  // reference to the mutex.
  auto lock = core_->Lock();
  // Duplicates may keep the store alive; a lock left behind by this buffer would shut them out of
  // it for good.
  if (voice_.store->lockedBy == this) voice_.store->lockedBy = nullptr;
  core_->Detach(lock, &voice_);
}

Result MixerSoundBuffer::Lock(uint32_t offset, uint32_t bytes, void** part1, uint32_t* bytes1,
                              void** part2, uint32_t* bytes2) {
  if (const Result fault = core_->Fault(DeviceOp::Lock)) return fault;
  if (part1 == nullptr || bytes1 == nullptr) return kErrInvalidParams;
  auto lock = core_->Lock();
  SampleStore& store = *voice_.store;
  if (store.lockedBy != nullptr) return kErrInvalidCall;
  const uint64_t size = store.bytes.size();
  // Added in 64 bits so the sum cannot wrap. With a size of 1000, offset 800 and 200 bytes pass,
  // while offset 900 and 200 bytes are refused.
  if (bytes == 0 || offset >= size || uint64_t(offset) + bytes > size) return kErrInvalidParams;
  store.lockedBy = this;
  lockedAt_ = store.bytes.data() + offset;
  *part1 = store.bytes.data() + offset;
  *bytes1 = bytes;
  // A range never wraps round the end of the buffer, so the second part is always empty.
  if (part2 != nullptr) *part2 = nullptr;
  if (bytes2 != nullptr) *bytes2 = 0;
  return kOk;
}

Result MixerSoundBuffer::Unlock(void* part1, uint32_t, void*, uint32_t) {
  if (const Result fault = core_->Fault(DeviceOp::Unlock)) return fault;
  auto lock = core_->Lock();
  if (voice_.store->lockedBy != this) return kErrInvalidCall;
  // The pointer must be the one Lock handed out; on a mismatch the store stays locked.
  if (part1 != lockedAt_) return kErrInvalidParams;
  voice_.store->lockedBy = nullptr;
  lockedAt_ = nullptr;
  return kOk;
}

Result MixerSoundBuffer::SetCurrentPosition(uint32_t byteOffset) {
  auto lock = core_->Lock();
  const SampleStore& store = *voice_.store;
  // Rounds down to a whole frame: with a blockAlign of 4, byte 10 is frame 2.
  const uint32_t frame = byteOffset / store.format.blockAlign;
  if (frame >= store.frames) return kErrInvalidParams;  // a partial last frame is not played
  // The upper 32 bits of a position hold the frame number.
  const uint64_t pos = uint64_t(frame) << 32;
  if (voice_.playing) {
    // While playing, the old position ramps out as a tail as the new one ramps in, which avoids a
    // click at the jump.
    CutToTail(voice_, core_->RampFrames());
    StartHead(voice_, pos, core_->RampFrames());
  } else {
    voice_.head = Playhead{pos, 0};
  }
  return kOk;
}

Result MixerSoundBuffer::Play(uint32_t flags) {
  auto lock = core_->Lock();
  // Set before the early return, so Play on a playing buffer changes its looping without
  // restarting it.
  voice_.looping = (flags & kPlayLooping) != 0;
  if (voice_.playing || voice_.store->frames == 0) return kOk;
  voice_.playing = true;
  StartHead(voice_, voice_.head.pos, core_->RampFrames());
  return kOk;
}

Result MixerSoundBuffer::Stop() {
  auto lock = core_->Lock();
  // Runs before the flags are cleared, so it sees the voice as it was before the stop.
  CutToTail(voice_, core_->RampFrames());
  voice_.playing = false;
  voice_.looping = false;
  return kOk;
}

Result MixerSoundBuffer::SetVolume(int32_t hundredthsDb) {
  if (!VolumeInRange(hundredthsDb)) return kErrInvalidParams;
  auto lock = core_->Lock();
  voice_.volume = hundredthsDb;
  // Worked out here once, so the mixer needs no power function while it runs.
  voice_.gain = VolumePanGain(voice_.volume, voice_.pan);
  return kOk;
}

Result MixerSoundBuffer::SetPan(int32_t hundredthsDb) {
  if (!PanInRange(hundredthsDb)) return kErrInvalidParams;
  auto lock = core_->Lock();
  voice_.pan = hundredthsDb;
  voice_.gain = VolumePanGain(voice_.volume, voice_.pan);
  return kOk;
}

Result MixerSoundBuffer::SetFrequency(uint32_t samplesPerSec) {
  if (samplesPerSec != 0 && (samplesPerSec < 100 || samplesPerSec > 200000)) {
    return kErrInvalidParams;
  }
  auto lock = core_->Lock();
  // The step depends on the frequency and must be renewed with it.
  voice_.frequency = samplesPerSec == 0 ? voice_.store->format.samplesPerSec : samplesPerSec;
  voice_.step = StepFor(voice_.frequency, core_->Rate());
  return kOk;
}

Result MixerSoundBuffer::GetStatus(uint32_t& status) {
  auto lock = core_->Lock();
  status = 0;
  if (voice_.playing) status = kStatusPlaying | (voice_.looping ? kStatusLooping : 0);
  return kOk;
}

uint32_t MixerSoundBuffer::CurrentPosition() {
  auto lock = core_->Lock();
  return uint32_t(voice_.head.pos >> 32) * voice_.store->format.blockAlign;
}

Result MixerPrimaryBuffer::Play(uint32_t flags) {
  auto lock = core_->Lock();
  MixerCore::Output& out = core_->PrimaryOutput(lock);
  // Only recorded for GetStatus; the mixer produces sound whether or not the primary buffer was
  // played.
  out.playing = true;
  out.looping = (flags & kPlayLooping) != 0;
  return kOk;
}

Result MixerPrimaryBuffer::Stop() {
  auto lock = core_->Lock();
  MixerCore::Output& out = core_->PrimaryOutput(lock);
  out.playing = false;
  out.looping = false;
  return kOk;
}

Result MixerPrimaryBuffer::SetVolume(int32_t hundredthsDb) {
  if (!VolumeInRange(hundredthsDb)) return kErrInvalidParams;
  auto lock = core_->Lock();
  MixerCore::Output& out = core_->PrimaryOutput(lock);
  out.volume = hundredthsDb;
  out.gain = VolumePanGain(out.volume, out.pan);
  return kOk;
}

Result MixerPrimaryBuffer::SetPan(int32_t hundredthsDb) {
  if (!PanInRange(hundredthsDb)) return kErrInvalidParams;
  auto lock = core_->Lock();
  MixerCore::Output& out = core_->PrimaryOutput(lock);
  out.pan = hundredthsDb;
  out.gain = VolumePanGain(out.volume, out.pan);
  return kOk;
}

Result MixerPrimaryBuffer::GetStatus(uint32_t& status) {
  auto lock = core_->Lock();
  const MixerCore::Output& out = core_->PrimaryOutput(lock);
  status = out.playing ? kStatusPlaying | (out.looping ? kStatusLooping : 0) : 0;
  return kOk;
}

}  // namespace pelmora::audio

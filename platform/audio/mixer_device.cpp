/*
 * Turns requests for sound buffers into mixer buffers that share one MixerCore, refusing those
 * outside the service's limits. The methods returning a Result clear their output pointer first if
 * they have one, then ask the core for a planned fault, and only then check the arguments. A
 * created secondary buffer gets a fresh SampleStore filled with silence, while a duplicate is
 * built from an existing buffer on the same core. The sequencer is made on first request and
 * receives the soundfont path remembered until then.
 */
#include "platform/audio/mixer_device.h"

#include <new>

#include "platform/audio/mixer_buffers.h"
#include "platform/audio/sample_store.h"

namespace pelmora::audio {
namespace {

// The two sizes a buffer description has had.
constexpr uint32_t kDescSizeShort = 20;
constexpr uint32_t kDescSizeLong = 36;
// Bounds of a secondary buffer's size.
constexpr uint32_t kMinBufferBytes = 4;
constexpr uint32_t kMaxBufferBytes = 0x0FFFFFFF;

}  // namespace

MixerDevice::MixerDevice(uint32_t deviceRate, std::shared_ptr<const FaultTable> faults)
    : core_(std::make_shared<MixerCore>(deviceRate, std::move(faults))) {}

// The sequencer goes first: it takes itself out of the mixer, which buffers may keep alive.
MixerDevice::~MixerDevice() {
  sequencer_.reset();
}

Result MixerDevice::SetCooperativeLevel(platform::NativeWindow*, uint32_t level) {
  if (const Result fault = core_->Fault(DeviceOp::CooperativeLevel)) return fault;
  if (level < kCoopNormal || level > 4) return kErrInvalidParams;
  return kOk;
}

Result MixerDevice::CreateSoundBuffer(const BufferDesc& desc, std::shared_ptr<SoundBuffer>& out) {
  out.reset();
  const bool primary = (desc.flags & kBufferPrimary) != 0;
  // The primary flag is read ahead of this because the two kinds of buffer have separate fault
  // entries.
  if (const Result fault =
          core_->Fault(primary ? DeviceOp::CreatePrimary : DeviceOp::CreateBuffer)) {
    return fault;
  }
  if (desc.size != kDescSizeShort && desc.size != kDescSizeLong) return kErrInvalidParams;
  if (primary) {
    if (desc.bufferBytes != 0) return kErrInvalidParams;
    out = std::make_shared<MixerPrimaryBuffer>(core_);
    return kOk;
  }
  if (const Result bad = CheckWaveFormat(desc.format)) return bad;
  if (desc.bufferBytes < kMinBufferBytes || desc.bufferBytes > kMaxBufferBytes) {
    return kErrInvalidParams;
  }
  // A 3-D voice is placed in space, which only a mono source can be.
  if ((desc.flags & kBufferCtrl3D) != 0 && desc.format.channels != 1) return kErrInvalidParams;

  auto store = std::make_shared<SampleStore>();
  store->format = desc.format;
  try {
    // Silence depends on the sample width: 8-bit samples are unsigned around 0x80, 16-bit samples
    // are signed around zero. Filling 8-bit data with zeros would give full negative level.
    store->bytes.assign(desc.bufferBytes, desc.format.bitsPerSample == 8 ? 0x80 : 0x00);
  } catch (const std::bad_alloc&) {
    return kErrOutOfMemory;
  }
  // Rounds down, so 10 bytes at a block alignment of 4 give 2 frames and the last 2 bytes lie
  // outside playback. CheckWaveFormat has already ruled out a zero divisor.
  store->frames = desc.bufferBytes / desc.format.blockAlign;
  out = std::make_shared<MixerSoundBuffer>(core_, std::move(store));
  return kOk;
}

Result MixerDevice::DuplicateSoundBuffer(const std::shared_ptr<SoundBuffer>& original,
                                         std::shared_ptr<SoundBuffer>& out) {
  out.reset();
  if (const Result fault = core_->Fault(DeviceOp::Duplicate)) return fault;
  // Tested before the secondary cast so that a primary buffer gets its own error code. A null
  // original passes through both casts as null and ends in kErrInvalidParams.
  if (dynamic_cast<const MixerPrimaryBuffer*>(original.get()) != nullptr) {
    return kErrInvalidCall;
  }
  const auto* source = dynamic_cast<const MixerSoundBuffer*>(original.get());
  if (source == nullptr || source->Core() != core_) return kErrInvalidParams;
  out = std::make_shared<MixerSoundBuffer>(core_, *source);
  return kOk;
}

MusicSequencer& MixerDevice::Sequencer() {
  if (!sequencer_) {
    sequencer_ = std::make_unique<FluidSequencer>(core_);
    sequencer_->SetSoundFont(soundFont_);
  }
  return *sequencer_;
}

void MixerDevice::SetSoundFont(std::string path) {
  soundFont_ = std::move(path);
  if (sequencer_) sequencer_->SetSoundFont(soundFont_);
}

}  // namespace pelmora::audio

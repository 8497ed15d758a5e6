/*
 * Walks the bytes from front to back and returns the first problem it meets as text, or an empty
 * string. CheckStandardMidiFile reads the fixed 14-byte header, then steps from chunk to chunk by
 * their stated lengths. The body of an MTrk chunk goes to CheckTrack, which follows its events
 * through a TrackReader that stops at the end of that chunk. Lengths are compared with the bytes
 * left before anything behind them is read, and that order must stay.
 */
#include "platform/audio/midi_file_check.h"

namespace pelmora::audio {
namespace {

// The synthesizer's player keeps at most this many tracks.
constexpr uint32_t kMaxTracks = 128;

uint32_t Be32(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

class TrackReader {
 public:
  TrackReader(const uint8_t* data, uint32_t size) : p_(data), end_(data + size) {}

  bool AtEnd() const { return p_ >= end_; }
  const uint8_t* Here() const { return p_; }
  bool Byte(uint8_t& b) {
    if (p_ >= end_) return false;
    b = *p_++;
    return true;
  }
  bool Skip(uint32_t n) {
    // Compares with what is left instead of forming p_ + n, which for a large n would point
    // outside the data.
    if (uint32_t(end_ - p_) < n) return false;
    p_ += n;
    return true;
  }
  // A variable-length number of at most four bytes.
  bool VarLen(uint32_t& value) {
    value = 0;
    // Each byte adds seven bits, high ones first: 0x81 0x48 gives 1 * 128 + 72 = 200. A fourth
    // byte with its top bit still set is refused.
    for (int i = 0; i < 4; ++i) {
      uint8_t b = 0;
      if (!Byte(b)) return false;
      value = (value << 7) | (b & 0x7F);
      if ((b & 0x80) == 0) return true;
    }
    return false;
  }

 private:
  const uint8_t* p_;
  const uint8_t* end_;
};

// The data length a meta event of this type must have, or -1 for any.
int MetaLength(uint8_t type) {
  switch (type) {
    case 0x2F:  // end of track
      return 0;
    case 0x51:  // tempo
      return 3;
    case 0x54:  // SMPTE offset
      return 5;
    case 0x58:  // time signature
      return 4;
    case 0x59:  // key signature
      return 2;
    default:
      return -1;
  }
}

std::string CheckTrack(const uint8_t* data, uint32_t size) {
  TrackReader r(data, size);
  // -1 until the track has had a status byte, so a track cannot begin with data.
  int running = -1;
  while (!r.AtEnd()) {
    uint32_t delta = 0;
    if (!r.VarLen(delta)) return "an event time is cut off or too long";
    uint8_t status = 0;
    if (!r.Byte(status)) return "an event is cut off";
    if (status < 0x80) {
      if (running < 0) return "data without a status byte";
      status = uint8_t(running);
      // The byte read was the event's first data byte.
      if (status >= 0xF0) return "data without a status byte";
      // Program change and channel pressure (0xC0, 0xD0) have a single data byte, which is already
      // read; the other channel events need one more.
      const uint32_t more = (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0 ? 0 : 1;
      if (!r.Skip(more)) return "an event is cut off";
      continue;
    }
    // 0xF0 and 0xFF are stored here too, so that data bytes straight after such an event are
    // refused above.
    running = status;
    if (status == 0xFF) {
      uint8_t type = 0;
      uint32_t length = 0;
      if (!r.Byte(type) || !r.VarLen(length)) return "a meta event is cut off";
      // Taken before Skip moves on. The tempo test reads three bytes through it, which is in
      // bounds only because the length check comes first.
      const uint8_t* data = r.Here();
      if (!r.Skip(length)) return "a meta event is cut off";
      const int wanted = MetaLength(type);
      if (wanted >= 0 && length != uint32_t(wanted)) return "a meta event has the wrong length";
      // A tempo of zero would stop the player's clock for good.
      if (type == 0x51 && (data[0] | data[1] | data[2]) == 0) return "a tempo of zero";
      if (type == 0x2F) return "";  // the rest of the chunk is ignored
    } else if (status == 0xF0) {
      uint32_t length = 0;
      if (!r.VarLen(length) || !r.Skip(length)) return "a system exclusive event is cut off";
    } else if (status > 0xF0) {
      return "an event the player cannot read";
    } else {
      const uint32_t length = (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0 ? 1 : 2;
      if (!r.Skip(length)) return "an event is cut off";
    }
  }
  // A track that runs out exactly between two events passes, even without an end-of-track event.
  return "";
}

}  // namespace

std::string CheckStandardMidiFile(const std::vector<uint8_t>& bytes) {
  const uint8_t* d = bytes.data();
  const size_t size = bytes.size();
  if (size < 14 || d[0] != 'M' || d[1] != 'T' || d[2] != 'h' || d[3] != 'd') {
    return "not a Standard MIDI File";
  }
  if (Be32(d + 4) != 6) return "damaged Standard MIDI File: the header has the wrong length";
  const uint32_t format = uint32_t(d[8]) << 8 | d[9];
  const uint32_t tracks = uint32_t(d[10]) << 8 | d[11];
  if (format > 2) return "damaged Standard MIDI File: unknown format";
  if (tracks == 0 || tracks > kMaxTracks) {
    return "damaged Standard MIDI File: " + std::to_string(tracks) + " tracks";
  }
  if (d[12] & 0x80) return "Standard MIDI File with SMPTE time, which the player cannot play";
  if ((uint32_t(d[12]) << 8 | d[13]) == 0) return "damaged Standard MIDI File: no time division";

  size_t pos = 14;
  // Only MTrk chunks advance track. Other named chunks are stepped over, and the file must still
  // hold as many tracks as the header states.
  for (uint32_t track = 1; track <= tracks;) {
    // pos never passes size, so this subtraction cannot wrap.
    if (size - pos < 8) {
      return "damaged Standard MIDI File: track " + std::to_string(track) + " is missing";
    }
    const uint8_t* chunk = d + pos;
    const uint32_t length = Be32(chunk + 4);
    // At least 8 bytes are left here, so the right side cannot wrap, and no sum with a huge length
    // is formed.
    if (length > size - pos - 8) {
      return "damaged Standard MIDI File: a chunk runs past the end of the file";
    }
    for (int i = 0; i < 4; ++i) {
      if (chunk[i] < 0x20 || chunk[i] > 0x7E) {
        return "damaged Standard MIDI File: a chunk without a name";
      }
    }
    if (chunk[0] == 'M' && chunk[1] == 'T' && chunk[2] == 'r' && chunk[3] == 'k') {
      const std::string why = CheckTrack(chunk + 8, length);
      if (!why.empty()) {
        return "damaged Standard MIDI File: in track " + std::to_string(track) + ", " + why;
      }
      ++track;
    }
    pos += 8 + size_t(length);
  }
  return "";
}

}  // namespace pelmora::audio

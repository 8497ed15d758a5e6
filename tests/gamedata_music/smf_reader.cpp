/*
 * Turns the bytes of a MIDI file into tracks of events at absolute ticks, then turns those events
 * into notes with a start and an end. ParseSmf checks the header and cuts out each track chunk,
 * and ParseTrack decodes it through a Cursor that cannot read past the chunk. PairNotes runs
 * afterwards and relies on the data byte counts and ranges checked there. Failures return false
 * with a reason in error, and the output may then hold what was read before the fault.
 */
#include "tests/gamedata_music/smf_reader.h"

namespace pelmora::music::testing {
namespace {

// Reads forward within [begin, end) and keeps a reference to the bytes, which must outlive it.
// pos_ never passes end_, given begin <= end.
class Cursor {
 public:
  Cursor(const std::vector<uint8_t>& bytes, size_t begin, size_t end)
      : bytes_(bytes), pos_(begin), end_(end) {}
  bool AtEnd() const { return pos_ >= end_; }
  bool Byte(uint8_t& out) {
    if (pos_ >= end_) return false;
    out = bytes_[pos_++];
    return true;
  }
  bool Peek(uint8_t& out) const {
    if (pos_ >= end_) return false;
    out = bytes_[pos_];
    return true;
  }
  // Each byte gives seven bits, highest first, and a clear top bit ends the number: 81 48 is (1 <<
  // 7) | 72 = 200. A fourth byte that still asks for more is an error, so values stay below 2^28.
  bool VarLen(uint32_t& out) {
    out = 0;
    for (int i = 0; i < 4; ++i) {
      uint8_t b;
      if (!Byte(b)) return false;
      out = (out << 7) | (b & 0x7F);
      if (!(b & 0x80)) return true;
    }
    return false;
  }
  bool Bytes(size_t count, std::vector<uint8_t>& out) {
    // Comparing with the bytes left, instead of adding count to pos_, keeps a huge length from
    // overflowing the check.
    if (count > end_ - pos_) return false;
    out.assign(bytes_.begin() + static_cast<long>(pos_),
               bytes_.begin() + static_cast<long>(pos_ + count));
    pos_ += count;
    return true;
  }

 private:
  const std::vector<uint8_t>& bytes_;
  size_t pos_;
  size_t end_;
};

// Big-endian read of up to four bytes. It has no bounds check, so callers test the size first.
uint32_t Be(const std::vector<uint8_t>& b, size_t at, int count) {
  uint32_t v = 0;
  for (int i = 0; i < count; ++i) v = (v << 8) | b[at + static_cast<size_t>(i)];
  return v;
}

bool ParseTrack(const std::vector<uint8_t>& bytes, size_t begin, size_t end, SmfTrack& track,
                std::string& error) {
  Cursor in(bytes, begin, end);
  uint32_t tick = 0;
  // Zero means no running status; a real status has its top bit set.
  uint8_t running = 0;
  while (!in.AtEnd()) {
    uint32_t delta;
    // The comma expression stores the reason and then yields false.
    if (!in.VarLen(delta)) return error = "bad delta time", false;
    tick += delta;
    SmfEvent e;
    e.tick = tick;
    uint8_t first;
    // The byte is only peeked at, because under running status it is already the first data byte
    // and must stay for the read below.
    if (!in.Peek(first)) return error = "event cut short", false;
    if (first & 0x80) {
      in.Byte(first);
      e.status = first;
    } else {
      if (!running) return error = "running status without a status", false;
      e.status = running;
    }
    if (e.status == 0xFF) {
      uint32_t length;
      if (!in.Byte(e.metaType) || !in.VarLen(length) || !in.Bytes(length, e.data))
        return error = "meta event cut short", false;
      // A meta or sysex event cancels running status, so the next channel message must bring its
      // own status byte.
      running = 0;
      track.events.push_back(e);
      if (e.metaType == 0x2F) {
        if (!in.AtEnd()) return error = "bytes after end-of-track", false;
        return true;
      }
    } else if (e.status == 0xF0 || e.status == 0xF7) {
      uint32_t length;
      if (!in.VarLen(length) || !in.Bytes(length, e.data)) return error = "sysex cut short", false;
      running = 0;
      track.events.push_back(e);
    } else if (e.status >= 0xF0) {
      return error = "system message in a file", false;
    } else {
      // Program change and channel pressure carry one data byte, the other channel messages two.
      size_t count = ((e.status & 0xF0) == 0xC0 || (e.status & 0xF0) == 0xD0) ? 1 : 2;
      if (!in.Bytes(count, e.data)) return error = "channel message cut short", false;
      for (uint8_t d : e.data)
        if (d & 0x80) return error = "data byte with the top bit set", false;
      running = e.status;
      track.events.push_back(e);
    }
  }
  error = "track without end-of-track";
  return false;
}

}  // namespace

bool ParseSmf(const std::vector<uint8_t>& bytes, Smf& smf, std::string& error) {
  if (bytes.size() < 14 || Be(bytes, 0, 4) != 0x4D546864 || Be(bytes, 4, 4) != 6)
    return error = "no MThd header of 6 bytes", false;
  smf.format = static_cast<int>(Be(bytes, 8, 2));
  uint32_t count = Be(bytes, 10, 2);
  smf.division = static_cast<int>(Be(bytes, 12, 2));
  size_t pos = 14;
  for (uint32_t i = 0; i < count; ++i) {
    // pos never exceeds the file size, so the subtraction cannot wrap.
    if (bytes.size() - pos < 8 || Be(bytes, pos, 4) != 0x4D54726B)
      return error = "missing MTrk chunk", false;
    uint32_t length = Be(bytes, pos + 4, 4);
    pos += 8;
    if (length > bytes.size() - pos) return error = "track chunk past the end of the file", false;
    SmfTrack track;
    if (!ParseTrack(bytes, pos, pos + length, track, error)) return false;
    smf.tracks.push_back(std::move(track));
    pos += length;
  }
  if (pos != bytes.size()) return error = "bytes after the last track", false;
  return true;
}

bool PairNotes(const Smf& smf, std::vector<SmfNote>& notes, std::string& error) {
  for (size_t t = 0; t < smf.tracks.size(); ++t) {
    // For each channel and key, the index in notes of the note now sounding, or -1. The table
    // starts afresh for each track, so two tracks may hold the same key at once.
    int open[16][128];
    for (auto& channel : open)
      for (int& n : channel) n = -1;
    for (const SmfEvent& e : smf.tracks[t].events) {
      uint8_t kind = e.status & 0xF0;
      if (e.status >= 0xF0 || (kind != 0x80 && kind != 0x90)) continue;
      int channel = e.status & 0x0F;
      // ParseTrack refused data bytes above 127, so the pitch fits the table.
      int pitch = e.data[0];
      std::string where = "track " + std::to_string(t) + " tick " + std::to_string(e.tick) +
                          " key " + std::to_string(pitch);
      if (kind == 0x90 && e.data[1] > 0) {
        if (open[channel][pitch] >= 0) return error = "note-on of a sounding key, " + where, false;
        // An index stays valid when push_back moves the notes, which a pointer would not. The end
        // tick starts equal to the start and is set by the note-off.
        open[channel][pitch] = static_cast<int>(notes.size());
        notes.push_back({static_cast<int>(t), channel, pitch, e.data[1], e.tick, e.tick});
      } else {
        int index = open[channel][pitch];
        if (index < 0) return error = "note-off of a silent key, " + where, false;
        notes[static_cast<size_t>(index)].off = e.tick;
        open[channel][pitch] = -1;
      }
    }
    for (int c = 0; c < 16; ++c)
      for (int p = 0; p < 128; ++p)
        if (open[c][p] >= 0)
          return error = "key " + std::to_string(p) + " still sounds at the end of track " +
                         std::to_string(t),
                 false;
  }
  return true;
}

}  // namespace pelmora::music::testing

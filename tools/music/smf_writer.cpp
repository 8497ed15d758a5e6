/*
 * Turns a song's tracks of absolute-tick events into the bytes of a Standard MIDI File. WriteSmf
 * checks the song and writes the header, then has TrackBytes encode each track into a buffer of
 * its own, because a chunk's length stands ahead of its bytes. The Put helpers only append, so the
 * order of calls is the order in the file. A malformed event throws, and no partial result is
 * returned.
 */
#include "tools/music/smf_writer.h"

#include <algorithm>
#include <stdexcept>

namespace pelmora::music {
namespace {

// Seven bits per byte, high group first, with the top bit set on all but the last byte: 200
// becomes 0x81 0x48. The limit is 28 bits, which is what four bytes can carry.
void PutVarLen(std::vector<uint8_t>& out, uint32_t value) {
  if (value > 0x0FFFFFFF) throw std::invalid_argument("value too large for a MIDI number");
  uint8_t bytes[4];
  int count = 0;
  do {
    bytes[count++] = static_cast<uint8_t>(value & 0x7F);
    value >>= 7;
  } while (value != 0);
  while (count > 1) out.push_back(static_cast<uint8_t>(bytes[--count] | 0x80));
  out.push_back(bytes[0]);
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v >> 8));
  out.push_back(static_cast<uint8_t>(v));
}

// Data bytes that follow a channel status byte.
size_t ChannelDataBytes(uint8_t status) {
  uint8_t kind = status & 0xF0;
  return (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
}

// Sorts pointers, so the caller's events stay as they are. The sort is stable: events equal in
// tick and order keep the sequence in which they were added.
std::vector<uint8_t> TrackBytes(const MidiTrack& track, uint32_t endTick) {
  std::vector<const MidiEvent*> events;
  for (const MidiEvent& e : track.events) events.push_back(&e);
  std::stable_sort(events.begin(), events.end(), [](const MidiEvent* a, const MidiEvent* b) {
    return a->tick != b->tick ? a->tick < b->tick : a->order < b->order;
  });
  std::vector<uint8_t> out;
  uint32_t now = 0;
  uint8_t running = 0;
  for (const MidiEvent* e : events) {
    if (e->tick > endTick) throw std::invalid_argument("event after the end of the track");
    if (e->data.empty()) throw std::invalid_argument("empty MIDI event");
    // Cannot wrap below zero: the events are sorted by tick, and now is the tick of the one
    // before.
    PutVarLen(out, e->tick - now);
    now = e->tick;
    uint8_t status = e->data[0];
    if (status == 0xFF) {
      // An end-of-track event (0x2F) is refused here because this function writes the closing one
      // itself.
      if (e->data.size() < 2 || e->data[1] == 0x2F) throw std::invalid_argument("bad meta event");
      out.push_back(0xFF);
      out.push_back(e->data[1]);
      PutVarLen(out, static_cast<uint32_t>(e->data.size() - 2));
      out.insert(out.end(), e->data.begin() + 2, e->data.end());
      running = 0;  // meta events cancel running status for safe readers
    } else {
      if (status < 0x80 || status >= 0xF0 || e->data.size() != 1 + ChannelDataBytes(status))
        throw std::invalid_argument("bad channel message");
      for (size_t i = 1; i < e->data.size(); ++i)
        if (e->data[i] > 0x7F) throw std::invalid_argument("bad MIDI data byte");
      // A status equal to the last one is left out. running starts at 0, which is no valid status,
      // so a track's first channel message carries its own.
      if (status != running) out.push_back(status);
      running = status;
      out.insert(out.end(), e->data.begin() + 1, e->data.end());
    }
  }
  PutVarLen(out, endTick - now);
  out.push_back(0xFF);
  out.push_back(0x2F);
  out.push_back(0x00);
  return out;
}

}  // namespace

MidiEvent Meta(uint32_t tick, uint8_t type, const std::vector<uint8_t>& payload) {
  MidiEvent e;
  e.tick = tick;
  e.data = {0xFF, type};
  e.data.insert(e.data.end(), payload.begin(), payload.end());
  return e;
}

MidiEvent MetaText(uint32_t tick, uint8_t type, const std::string& text) {
  return Meta(tick, type, std::vector<uint8_t>(text.begin(), text.end()));
}

std::vector<uint8_t> WriteSmf(const Song& song) {
  if (song.tracks.empty() || song.tracks.size() > 0xFFFF)
    throw std::invalid_argument("a MIDI file needs 1 to 65535 tracks");
  // The top bit of the 16-bit division must stay clear; set, it would mean SMPTE time instead of
  // ticks per quarter note.
  if (song.division <= 0 || song.division > 0x7FFF)
    throw std::invalid_argument("bad MIDI division");
  std::vector<uint8_t> out = {'M', 'T', 'h', 'd'};
  Put32(out, 6);
  Put16(out, 1);
  Put16(out, static_cast<uint32_t>(song.tracks.size()));
  Put16(out, static_cast<uint32_t>(song.division));
  for (const MidiTrack& track : song.tracks) {
    std::vector<uint8_t> bytes = TrackBytes(track, song.endTick);
    out.insert(out.end(), {'M', 'T', 'r', 'k'});
    Put32(out, static_cast<uint32_t>(bytes.size()));
    out.insert(out.end(), bytes.begin(), bytes.end());
  }
  return out;
}

}  // namespace pelmora::music

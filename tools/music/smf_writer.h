// Standard MIDI File (format 1) output.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pelmora::music {

// One event at an absolute tick. data is a channel message (status byte first) or a meta
// event written as 0xFF, type, payload (the writer adds the length).
struct MidiEvent {
  uint32_t tick = 0;
  int order = 0;  // among events of one tick: lower first (set-up, then note-offs, then note-ons)
  std::vector<uint8_t> data;
};

struct MidiTrack {
  std::vector<MidiEvent> events;
};

struct Song {
  int division = 480;    // ticks per quarter note
  uint32_t endTick = 0;  // where every track's end-of-track goes
  std::vector<MidiTrack> tracks;
};

MidiEvent Meta(uint32_t tick, uint8_t type, const std::vector<uint8_t>& payload);
MidiEvent MetaText(uint32_t tick, uint8_t type, const std::string& text);

// The bytes of the file: header, then each track's events in time order with running status,
// each track closed by end-of-track at song.endTick. Throws std::invalid_argument when an event
// lies past endTick or is malformed.
std::vector<uint8_t> WriteSmf(const Song& song);

}  // namespace pelmora::music

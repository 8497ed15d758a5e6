// A reader of Standard MIDI Files for the tests, written apart from the tool's writer so that
// a fault in the writer cannot hide itself.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pelmora::music::testing {

struct SmfEvent {
  uint32_t tick = 0;          // absolute
  uint8_t status = 0;         // channel status, 0xFF meta, 0xF0/0xF7 sysex
  uint8_t metaType = 0;       // meta events
  std::vector<uint8_t> data;  // channel data bytes or meta/sysex payload
};

struct SmfTrack {
  std::vector<SmfEvent> events;
};

struct Smf {
  int format = -1;
  int division = 0;
  std::vector<SmfTrack> tracks;
};

struct SmfNote {
  int track = 0;
  int channel = 0;  // 0-based: the drum channel is 9
  int pitch = 0;
  int velocity = 0;
  uint32_t on = 0;
  uint32_t off = 0;
};

// Parses bytes; returns false with a reason for anything malformed (bad chunk, running status
// without a status, a length past the chunk, no end-of-track or bytes after it).
bool ParseSmf(const std::vector<uint8_t>& bytes, Smf& smf, std::string& error);

// Pairs every note-on with its note-off (a note-on of velocity 0 counts as a note-off). Fails for
// a note-on while the same key still sounds, a note-off of a silent key, or a key still
// sounding when its track ends.
bool PairNotes(const Smf& smf, std::vector<SmfNote>& notes, std::string& error);

}  // namespace pelmora::music::testing

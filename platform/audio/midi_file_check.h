// A walk over a Standard MIDI File before the synthesizer's player sees it: the header, every
// track chunk and every event in it must be whole and of a kind the player reads, so a
// damaged file is turned away at Open instead of half-playing or ending at once.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pelmora::audio {

// "" when bytes are a playable file; otherwise why not, in a few words.
std::string CheckStandardMidiFile(const std::vector<uint8_t>& bytes);

}  // namespace pelmora::audio

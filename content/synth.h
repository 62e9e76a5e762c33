// Instrument synthesis: every sample of the songs is made here, as floating
// point first and then as the 8-bit unsigned data an S3M file carries.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace synth {

struct Sample {
    std::vector<float> pcm;  // mono, about -1..1 (normalised when converted)
    double rate = 22050;     // samples per second at which it sounds at base_midi
    int base_midi = 60;   // concert pitch recorded (MIDI number, 60 = middle C); drums: the note that plays it as made
    bool pitched = true;  // false for drums
    bool looped = false;
    std::uint32_t loop_begin = 0, loop_end = 0;  // loop_end = first sample after the loop
};

// Every preset the songs may name; throws std::runtime_error for an unknown one.
Sample make(const std::string& preset);
std::vector<std::string> preset_names();

// Normalises the peak to `peak` of full scale, removes any DC, and returns
// 8-bit unsigned data (0x80 = silence).
std::vector<std::uint8_t> to_u8(const std::vector<float>& pcm, double peak = 0.99);

}  // namespace synth

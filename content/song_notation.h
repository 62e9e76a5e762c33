// The song notation: songs are text files (content/songs/*.txt) compiled to
// an S3M module. See content/songs/NOTATION.md for the language.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "content/s3m_writer.h"
#include "content/synth.h"

namespace song {

struct InstrumentInfo {
    std::string name, preset;
    int base_midi = 60;   // concert pitch that plays the sample as made
    int offset = 0;       // S3M note index = concert MIDI number + offset
    bool pitched = true;  // drums are not moved by a pattern's transpose
};

struct Compiled {
    s3mfile::Module module;
    std::vector<InstrumentInfo> instruments;  // index i = S3M instrument i + 1
    std::vector<std::string> pattern_names;   // index = pattern number
    std::vector<std::string> warnings;
};

using SampleMaker = std::function<synth::Sample(const std::string& preset)>;

// Compiles a song text; throws std::runtime_error with the line number on errors.
Compiled compile(const std::string& text, const SampleMaker& make_sample);

// The commands the show's player implements, as the compiler accepts them.
bool command_allowed(char letter, int param);

// Pitch of a note as the show's player plays it (integer periods and frequency words): the rate in Hz
// at which the sample advances, for S3M note byte `note`, c2spd and channel count.
double player_rate(int note_byte, unsigned c2spd, int channels);

}  // namespace song

/*
 * Loads a song's text from the content directory and compiles it into an S3M module. Instrument
 * samples are synthesised the first time a preset is asked for and reused from a process-wide
 * cache after that. build_song keeps only the serialised module and drops the names and warnings.
 */
#include "content/songs.h"

#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

#include "content/inputs.h"
#include "content/s3m_writer.h"
#include "content/synth.h"

#ifndef VORN_CONTENT_DIR
#error "VORN_CONTENT_DIR must name the content/ directory"
#endif

namespace song {

std::string song_text(int n) {
    // Only songs 1 and 2 exist; any other number throws before the file system is touched.
    if (n != 1 && n != 2) throw std::invalid_argument("build_song: song 1 or 2");
    const std::string path = std::string(VORN_CONTENT_DIR) + "/songs/song" + std::to_string(n) + ".txt";
    note_input(path);
    // Binary mode keeps the bytes exactly as stored, with no newline translation.
    std::ifstream f(path, std::ios::binary);
    if (!f) throw std::runtime_error("cannot read " + path);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

Compiled compile_song(int n) {
    // Instruments are synthesised once per preset and shared by both songs.
    static std::map<std::string, synth::Sample> cache;
    // The lambda returns the cached Sample by value, so each compile gets its own copy of the PCM.
    return compile(song_text(n), [](const std::string& preset) {
        auto it = cache.find(preset);
        if (it == cache.end()) it = cache.emplace(preset, synth::make(preset)).first;
        return it->second;
    });
}

}  // namespace song

std::vector<std::uint8_t> build_song(int n) { return s3mfile::write(song::compile_song(n).module); }

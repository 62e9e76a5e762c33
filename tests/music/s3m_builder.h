// Builds small S3M modules for the player's tests.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace s3m {

using Bytes = std::vector<std::uint8_t>;

// Marks a note or volume as absent; pack_pattern then leaves that field's mask bit clear.
constexpr int NONE = -1;

// Note byte of octave and semitone (C = 0).
constexpr int note(int octave, int semitone) { return octave << 4 | semitone; }

// Command number of an effect letter.
constexpr int cmd(char letter) { return letter - 'A' + 1; }

// One packed pattern entry; pack_pattern writes only the fields whose markers say they are
// present.
struct Cell {
    int row = 0;
    int channel = 0;
    int note = NONE;     // note byte, or 254/255; NONE: no note/instrument pair
    int instrument = 0;  // written with the note
    int volume = NONE;
    int command = 0;  // 0: no command pair
    int parameter = 0;
};

// Fields written into the 0x50-byte instrument header; build lays out the data and sets the
// parapointer.
struct Instrument {
    std::uint8_t type = 1;
    Bytes data;  // unsigned 8-bit sample data
    std::uint32_t loop_begin = 0, loop_end = 0;
    bool loop = false;
    std::uint8_t volume = 64;
    std::uint32_t c2spd = 8363;
    bool no_sample_pointer = false;     // sample parapointer 0
    std::uint32_t declared_length = 0;  // 0: the data's size
};

struct Module {
    std::vector<int> orders{0};  // written as they stand (254/255 allowed)
    std::vector<Instrument> instruments;
    std::vector<std::vector<Cell>> patterns{{}};
    int channels = 4;  // channel settings below 16 for 0..channels-1
    // Written to header bytes 0x30, 0x31 and 0x32.
    std::uint8_t speed = 6, tempo = 125, global_volume = 64;
    bool empty_pattern_pointer_zero = false;  // patterns without cells get parapointer 0
};

// Little-endian: low byte first. Values above 0xFFFF lose their high bits.
inline void put16(Bytes& b, std::size_t at, std::uint32_t v) {
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
// Low word first, so 0x12345678 is written as 78 56 34 12.
inline void put32(Bytes& b, std::size_t at, std::uint32_t v) {
    put16(b, at, v & 0xFFFF);
    put16(b, at + 2, v >> 16);
}
// Zero padding up to a multiple of 16, so that offset / 16 is an exact parapointer.
inline void align16(Bytes& b) {
    while (b.size() % 16) b.push_back(0);
}

// The packed data of one pattern (64 rows), without the length word.
inline Bytes pack_pattern(const std::vector<Cell>& cells) {
    // Packed patterns are written one row at a time, in row order; a row's cells keep the order
    // they have in the vector.
    Bytes p;
    for (int r = 0; r < 64; ++r) {
        for (const Cell& c : cells) {
            if (c.row != r) continue;
            // The low five bits hold the channel, so channels above 31 wrap around.
            std::uint8_t mask = static_cast<std::uint8_t>(c.channel & 31);
            if (c.note != NONE) mask |= 0x20;
            if (c.volume != NONE) mask |= 0x40;
            if (c.command) mask |= 0x80;
            p.push_back(mask);
            if (mask & 0x20) {
                p.push_back(static_cast<std::uint8_t>(c.note));
                p.push_back(static_cast<std::uint8_t>(c.instrument));
            }
            if (mask & 0x40) p.push_back(static_cast<std::uint8_t>(c.volume));
            if (mask & 0x80) {
                p.push_back(static_cast<std::uint8_t>(c.command));
                p.push_back(static_cast<std::uint8_t>(c.parameter));
            }
        }
        // Every row ends with a 0 byte, even an empty one, so a pattern without cells packs to 64
        // zeros.
        p.push_back(0);
    }
    return p;
}

// Layout: the 0x60-byte header, orders, instrument and pattern parapointers, padding, 0x50-byte
// instrument headers, patterns, then sample data. The headers are filled in last because each
// sample's parapointer is known only once the patterns are placed.
inline Bytes build(const Module& m) {
    Bytes b(0x60, 0);
    std::memcpy(b.data(), "TEST MODULE", 11);
    b[0x1C] = 0x1A;
    b[0x1D] = 16;
    put16(b, 0x20, static_cast<std::uint32_t>(m.orders.size()));
    put16(b, 0x22, static_cast<std::uint32_t>(m.instruments.size()));
    put16(b, 0x24, static_cast<std::uint32_t>(m.patterns.size()));
    put16(b, 0x28, 0x1320);
    put16(b, 0x2A, 2);
    std::memcpy(&b[0x2C], "SCRM", 4);
    b[0x30] = m.global_volume;
    b[0x31] = m.speed;
    b[0x32] = m.tempo;
    b[0x33] = 0xB0;
    // Channels below m.channels get the setting c % 16; the rest get 255.
    for (int c = 0; c < 32; ++c) b[0x40 + c] = c < m.channels ? static_cast<std::uint8_t>(c % 16) : 255;
    for (int o : m.orders) b.push_back(static_cast<std::uint8_t>(o));
    const std::size_t inst_ptrs = b.size();
    b.resize(b.size() + 2 * m.instruments.size());
    const std::size_t pat_ptrs = b.size();
    b.resize(b.size() + 2 * m.patterns.size());
    align16(b);

    std::vector<std::size_t> headers;
    for (std::size_t i = 0; i < m.instruments.size(); ++i) {
        // Exact because the buffer was aligned before the headers; each header is 0x50 bytes, so
        // later ones stay aligned too.
        put16(b, inst_ptrs + 2 * i, static_cast<std::uint32_t>(b.size() / 16));
        headers.push_back(b.size());
        b.resize(b.size() + 0x50, 0);
    }
    for (std::size_t p = 0; p < m.patterns.size(); ++p) {
        // A skipped pattern keeps parapointer 0, since the table was zero-filled by resize.
        if (m.empty_pattern_pointer_zero && m.patterns[p].empty()) continue;
        put16(b, pat_ptrs + 2 * p, static_cast<std::uint32_t>(b.size() / 16));
        const Bytes packed = pack_pattern(m.patterns[p]);
        const std::size_t at = b.size();
        b.resize(at + 2);
        // The length word counts itself: an empty pattern gives 64 + 2 = 66.
        put16(b, at, static_cast<std::uint32_t>(packed.size() + 2));
        b.insert(b.end(), packed.begin(), packed.end());
        align16(b);
    }
    for (std::size_t i = 0; i < m.instruments.size(); ++i) {
        const Instrument& in = m.instruments[i];
        const std::size_t h = headers[i];
        b[h] = in.type;
        std::uint32_t pointer = 0;
        // No data, or no_sample_pointer, writes parapointer 0 and no bytes, while the length below
        // is still written.
        if (!in.data.empty() && !in.no_sample_pointer) {
            align16(b);
            pointer = static_cast<std::uint32_t>(b.size() / 16);
            b.insert(b.end(), in.data.begin(), in.data.end());
        }
        put16(b, h + 0x0E, pointer);
        // declared_length can claim more or less than the bytes that are actually present.
        put32(b, h + 0x10, in.declared_length ? in.declared_length : static_cast<std::uint32_t>(in.data.size()));
        put32(b, h + 0x14, in.loop_begin);
        put32(b, h + 0x18, in.loop_end);
        b[h + 0x1C] = in.volume;
        // Flag bit 0 enables the loop.
        b[h + 0x1F] = in.loop ? 1 : 0;
        put32(b, h + 0x20, in.c2spd);
        std::memcpy(&b[h + 0x30], "SMP", 3);
        std::memcpy(&b[h + 0x4C], "SCRS", 4);
    }
    // Pads the end so the image length is a multiple of 16.
    align16(b);
    return b;
}

// A sample of `length` bytes: a square wave of period 32 around 0x80.
inline Bytes square(std::size_t length, int amplitude = 100) {
    // Bytes 0 to 15 are 0x80 + amplitude and bytes 16 to 31 are 0x80 - amplitude; with the default
    // 100 that is 0xE4 and 0x1C.
    Bytes d(length);
    for (std::size_t k = 0; k < length; ++k)
        d[k] = static_cast<std::uint8_t>(0x80 + ((k / 16) % 2 ? amplitude : -amplitude));
    return d;
}

}  // namespace s3m

/*
 * Serialises a Module into S3M bytes: a 0x60-byte header, the order list, instrument and pattern
 * pointer tables, a panning table, then instrument headers, packed patterns and sample data.
 * Pointer slots are reserved first and filled in once each block's position is known. Blocks start
 * on 16-byte boundaries so paragraph pointers can reach them. Instrument headers are reserved
 * blank and filled only when their sample is placed, since they hold the sample's paragraph. Every
 * limit check throws std::runtime_error, so a module that fails a check yields no bytes.
 */
#include "content/s3m_writer.h"

#include <stdexcept>

namespace s3mfile {

namespace {

// Little-endian low 16 bits; writes into bytes that already exist, never growing the buffer.
void put16(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    b[at] = static_cast<std::uint8_t>(v & 0xFF);
    b[at + 1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
}

// Low half first, giving a 32-bit little-endian value.
void put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    put16(b, at, v & 0xFFFF);
    put16(b, at + 2, v >> 16);
}

// Copies at most `max` characters with no terminator; the rest of the field keeps the zeros the
// buffer was created with.
void put_text(std::vector<std::uint8_t>& b, std::size_t at, const std::string& s, std::size_t max) {
    for (std::size_t i = 0; i < s.size() && i < max; ++i) b[at + i] = static_cast<std::uint8_t>(s[i]);
}

// Zero padding up to the next multiple of 16.
void align16(std::vector<std::uint8_t>& b) {
    while (b.size() % 16 != 0) b.push_back(0);
}

// An offset becomes a 16-byte paragraph number, e.g. 0x70 becomes 7. It throws when the offset is
// unaligned or the number exceeds 16 bits.
std::uint16_t para(std::size_t offset) {
    if (offset % 16 != 0 || offset / 16 > 0xFFFF) throw std::runtime_error("s3m: offset beyond parapointer range");
    return static_cast<std::uint16_t>(offset / 16);
}

}  // namespace

// Each row writes only its non-empty cells. Each gets a mask byte with the channel number in the
// low bits and flags 0x20 (note and instrument), 0x40 (volume) and 0x80 (command and parameter),
// followed by those bytes. A zero ends the row, so an empty pattern packs to 64 zero bytes.
std::vector<std::uint8_t> pack_pattern(const Pattern& p, int channels) {
    std::vector<std::uint8_t> out;
    for (int r = 0; r < ROWS; ++r) {
        for (int c = 0; c < channels; ++c) {
            const Cell& cell = p.rows[r][c];
            if (cell.empty()) continue;
            std::uint8_t mask = static_cast<std::uint8_t>(c);
            // A cell with only an instrument still writes the note byte, which stays 255.
            if (cell.note != NOTE_NONE || cell.instrument != 0) mask |= 0x20;
            if (cell.volume >= 0) mask |= 0x40;
            if (cell.command != 0) mask |= 0x80;
            out.push_back(mask);
            if (mask & 0x20) {
                out.push_back(cell.note);
                out.push_back(cell.instrument);
            }
            if (mask & 0x40) out.push_back(static_cast<std::uint8_t>(cell.volume));
            if (mask & 0x80) {
                out.push_back(cell.command);
                out.push_back(cell.param);
            }
        }
        out.push_back(0);
    }
    return out;
}

// Checks every count against the format's limits before writing anything.
std::vector<std::uint8_t> write(const Module& m) {
    if (m.channels < 1 || m.channels > 16) throw std::runtime_error("s3m: 1 to 16 channels");
    if (m.orders.empty() || m.orders.size() > 250) throw std::runtime_error("s3m: 1 to 250 orders");
    if (m.instruments.empty() || m.instruments.size() > 99) throw std::runtime_error("s3m: 1 to 99 instruments");
    if (m.patterns.empty() || m.patterns.size() > 100) throw std::runtime_error("s3m: 1 to 100 patterns");
    // Every order entry must name an existing pattern.
    for (std::uint8_t o : m.orders)
        if (o >= m.patterns.size()) throw std::runtime_error("s3m: order names a missing pattern");

    // Order list: the orders, the end marker 255, padded to an even count with 255.
    std::vector<std::uint8_t> orders = m.orders;
    orders.push_back(255);
    if (orders.size() % 2) orders.push_back(255);

    const std::size_t n_ins = m.instruments.size();
    const std::size_t n_pat = m.patterns.size();
    // The fixed header, zero-filled so unset fields read as 0.
    std::vector<std::uint8_t> b(0x60, 0);
    put_text(b, 0, m.name, 27);
    b[0x1C] = 0x1A;
    b[0x1D] = 16;  // ST3 module
    put16(b, 0x20, static_cast<std::uint32_t>(orders.size()));
    put16(b, 0x22, static_cast<std::uint32_t>(n_ins));
    put16(b, 0x24, static_cast<std::uint32_t>(n_pat));
    put16(b, 0x26, 0);       // flags
    put16(b, 0x28, 0x1320);  // made with: ST 3.20
    put16(b, 0x2A, 2);       // unsigned samples
    b[0x2C] = 'S';
    b[0x2D] = 'C';
    b[0x2E] = 'R';
    b[0x2F] = 'M';
    b[0x30] = m.global_volume;
    b[0x31] = m.speed;
    b[0x32] = m.tempo;
    // Bit 7 marks stereo; the mask keeps master_volume from clearing or duplicating it.
    b[0x33] = static_cast<std::uint8_t>(0x80 | (m.master_volume & 0x7F));  // stereo
    b[0x34] = 0;                                                           // click removal (GUS)
    b[0x35] = 0xFC;                                                        // a default-panning table follows
    // Channels: even ones on the left (L1..L8), odd ones on the right (R1..R8),
    // which is where the show's player puts them (pan 4 and 12).
    for (int c = 0; c < 32; ++c) {
        // Channel c = 0, 1, 2, 3 get 0, 8, 1, 9: even channels count up from 0 and odd ones from
        // 8. Unused slots are 255.
        if (c < m.channels)
            b[0x40 + c] = static_cast<std::uint8_t>((c % 2) ? 8 + c / 2 : c / 2);
        else
            b[0x40 + c] = 255;
    }
    b.insert(b.end(), orders.begin(), orders.end());
    // Two bytes per instrument pointer, filled once each header is placed.
    const std::size_t ins_ptrs = b.size();
    b.resize(b.size() + 2 * n_ins, 0);
    const std::size_t pat_ptrs = b.size();
    // After the pattern pointer slots comes the panning table, 0x20 | pan per used channel and 0
    // for the rest.
    b.resize(b.size() + 2 * n_pat, 0);
    // Default panning: the show's fixed 4 / 12.
    for (int c = 0; c < 32; ++c) b.push_back(c < m.channels ? static_cast<std::uint8_t>(0x20 | ((c % 2) ? 12 : 4)) : 0);
    // The first header must start on a paragraph; each header is 0x50 bytes, five paragraphs, so
    // the following ones stay aligned.
    align16(b);

    // Instrument headers.
    std::vector<std::size_t> ins_at(n_ins);
    for (std::size_t i = 0; i < n_ins; ++i) {
        ins_at[i] = b.size();
        // The header's paragraph is known now; its content is written with the sample data.
        put16(b, ins_ptrs + 2 * i, para(b.size()));
        b.resize(b.size() + 0x50, 0);
    }
    // Patterns.
    for (std::size_t p = 0; p < n_pat; ++p) {
        align16(b);
        put16(b, pat_ptrs + 2 * p, para(b.size()));
        const std::vector<std::uint8_t> packed = pack_pattern(m.patterns[p], m.channels);
        // The stored length counts its own two bytes.
        const std::size_t len = packed.size() + 2;
        b.push_back(static_cast<std::uint8_t>(len & 0xFF));
        b.push_back(static_cast<std::uint8_t>(len >> 8));
        b.insert(b.end(), packed.begin(), packed.end());
    }
    // Samples.
    for (std::size_t i = 0; i < n_ins; ++i) {
        const Instrument& in = m.instruments[i];
        // Samples are checked here, after headers and patterns are already laid out; a throw
        // discards everything.
        if (in.data.size() > 0xFFFF) throw std::runtime_error("s3m: sample '" + in.name + "' longer than 65535 bytes");
        if (in.c2spd == 0 || in.c2spd > 0xFFFF)
            throw std::runtime_error("s3m: c2spd of '" + in.name + "' out of range");
        if (in.looped && (in.loop_begin >= in.loop_end || in.loop_end > in.data.size()))
            throw std::runtime_error("s3m: bad loop in '" + in.name + "'");
        if (in.volume > 64) throw std::runtime_error("s3m: volume above 64");
        align16(b);
        // An empty sample gets segment 0 rather than a position.
        const std::size_t data_at = in.data.empty() ? 0 : b.size();
        b.insert(b.end(), in.data.begin(), in.data.end());
        const std::size_t h = ins_at[i];
        b[h + 0x00] = 1;  // sampled instrument
        put_text(b, h + 0x01, in.filename, 12);
        // Alignment at the previous step guarantees para() accepts data_at.
        const std::uint16_t seg = data_at ? para(data_at) : 0;
        b[h + 0x0D] = 0;
        put16(b, h + 0x0E, seg);
        put32(b, h + 0x10, static_cast<std::uint32_t>(in.data.size()));
        // Loop points are written as 0 when the sample does not loop.
        put32(b, h + 0x14, in.looped ? in.loop_begin : 0);
        put32(b, h + 0x18, in.looped ? in.loop_end : 0);
        b[h + 0x1C] = in.volume;
        b[h + 0x1E] = 0;  // not packed
        b[h + 0x1F] = in.looped ? 1 : 0;
        put32(b, h + 0x20, in.c2spd);
        put_text(b, h + 0x30, in.name, 27);
        b[h + 0x4C] = 'S';
        b[h + 0x4D] = 'C';
        b[h + 0x4E] = 'R';
        b[h + 0x4F] = 'S';
    }
    // A final check on the whole file, including the sample data after the last paragraph pointer.
    if (b.size() >= (1u << 20)) throw std::runtime_error("s3m: module of 1 MiB or more");
    return b;
}

}  // namespace s3mfile

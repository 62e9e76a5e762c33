// The two songs as the show's player reads them and as
// other players load them; the notation and the S3M writer on small cases.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "content/s3m_writer.h"
#include "content/song_notation.h"
#include "content/songs.h"
#include "content/synth.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Reads a little-endian 16-bit value; `at` throws std::out_of_range rather than reading past the
// end, and u32 builds on it so the same bound holds for both words.
unsigned u16(const Bytes& b, std::size_t at) { return b.at(at) | (b.at(at + 1) << 8); }
unsigned u32(const Bytes& b, std::size_t at) { return u16(b, at) | (u16(b, at + 2) << 16); }

// What the show's player takes from a module, read the way it reads it.
struct Read {
    // channels starts at 0 because read() counts it up from the channel settings; the other fields
    // are all assigned by read().
    unsigned order_count, ins_count, pat_count, channels = 0;
    unsigned global_volume, speed, tempo;
    // Order bytes of 254 and above are skipped, so this holds only pattern numbers, in play order.
    std::vector<unsigned> orders;  // markers dropped
    struct Ins {
        // length, loop_begin, loop_end and c2spd keep only the low 16 bits of their 32-bit fields,
        // and looped is bit 0 of the flags byte.
        unsigned type, ptr, length, loop_begin, loop_end, volume, looped, c2spd;
    };
    std::vector<Ins> ins;
    std::vector<unsigned> pat_ptrs;
};

// Walks the header at fixed offsets: the order list starts at 0x60, the instrument parapointers
// follow it, and the pattern parapointers follow those. A parapointer times 16 gives the byte
// offset. A wrong signature is reported but parsing goes on.
Read read(const Bytes& b) {
    Read r;
    EXPECT_EQ(std::string(b.begin() + 0x2C, b.begin() + 0x30), "SCRM");
    r.order_count = u16(b, 0x20);
    r.ins_count = u16(b, 0x22);
    r.pat_count = u16(b, 0x24);
    r.global_volume = b[0x30];
    r.speed = b[0x31];
    r.tempo = b[0x32];
    for (int c = 0; c < 32; ++c)
        if (b[0x40 + c] < 16) ++r.channels;
    for (unsigned i = 0; i < r.order_count; ++i)
        if (b[0x60 + i] < 254) r.orders.push_back(b[0x60 + i]);
    const std::size_t ip = 0x60 + r.order_count, pp = ip + 2 * r.ins_count;
    for (unsigned i = 0; i < r.ins_count; ++i) {
        // Instrument header offset, for example parapointer 5 gives byte 80.
        const std::size_t h = u16(b, ip + 2 * i) * 16;
        // Only the 16-bit word at h+0x0E is taken as the sample's parapointer.
        Read::Ins in{b[h],
                     u16(b, h + 0x0E),
                     u32(b, h + 0x10) & 0xFFFF,
                     u32(b, h + 0x14) & 0xFFFF,
                     u32(b, h + 0x18) & 0xFFFF,
                     b[h + 0x1C],
                     b[h + 0x1F] & 1u,
                     u32(b, h + 0x20) & 0xFFFF};
        // A zero sample pointer means no data, so the length is forced to 0; check_song's
        // positive-length check then fails on it.
        if (in.ptr == 0) in.length = 0;
        r.ins.push_back(in);
    }
    for (unsigned i = 0; i < r.pat_count; ++i) r.pat_ptrs.push_back(u16(b, pp + 2 * i));
    return r;
}

// A note of -1 or a vol of -1 means the field was absent, and a cmd of 0 means no command,
// matching the bits of the mask byte.
struct CellRead {
    int row, channel, note = -1, ins = 0, vol = -1, cmd = 0, param = 0;
};

// Decodes a packed pattern like the sequencer (64 rows, each ended by a 0).
std::vector<CellRead> cells(const Bytes& b, unsigned para) {
    std::vector<CellRead> out;
    // Skips the pattern's two-byte packed length that precedes the rows.
    std::size_t p = para * 16 + 2;
    for (int row = 0; row < 64; ++row) {
        while (true) {
            // Mask byte: the low 5 bits give the channel, 0x20 adds note and instrument, 0x40 adds
            // volume, and 0x80 adds command and parameter.
            const unsigned m = b.at(p++);
            // A zero mask ends the current row. A pattern that is short of 64 row ends runs into
            // `at` and throws.
            if (m == 0) break;
            CellRead c{row, static_cast<int>(m & 31)};
            if (m & 0x20) {
                c.note = b.at(p++);
                c.ins = b.at(p++);
            }
            if (m & 0x40) c.vol = b.at(p++);
            if (m & 0x80) {
                c.cmd = b.at(p++);
                c.param = b.at(p++);
            }
            out.push_back(c);
        }
    }
    return out;
}

// Each song is built once and shared by every test. Any n other than 1 returns song 2.
const Bytes& song_bytes(int n) {
    static Bytes s1 = build_song(1), s2 = build_song(2);
    return n == 1 ? s1 : s2;
}

// Indexed by song number, so entry 0 is unused. Each entry is the largest byte size check_song
// accepts for that song.
constexpr std::size_t SLOT[3] = {0, 902921, 208150};

// Checks one built module against what the show's player can handle: header, order list, channel
// layout, every instrument's sample data, and every pattern cell.
void check_song(int n) {
    const Bytes& b = song_bytes(n);
    SCOPED_TRACE("song " + std::to_string(n));
    // An ASSERT here ends check_song early, so later checks never read an oversized file.
    ASSERT_LE(b.size(), SLOT[n]);
    ASSERT_LT(b.size(), 1u << 20);
    const Read r = read(b);
    EXPECT_EQ(r.global_volume, 64u) << "the driver fades from 64 to 1";
    EXPECT_GE(r.ins_count, 1u);
    EXPECT_LE(r.ins_count, 99u);
    EXPECT_LE(r.channels, 16u);
    // The only marker is the end of the list.
    for (unsigned i = 0; i < r.order_count; ++i)
        if (b[0x60 + i] >= 254) {
            EXPECT_GE(i, r.orders.size());
        }
    // Channel settings: channels 0..N-1 enabled, nothing else.
    for (unsigned c = 0; c < 32; ++c) EXPECT_EQ(b[0x40 + c] < 16, c < r.channels) << "channel " << c;

    // Instruments: type 1, samples inside the file, at most 65535 bytes, 1 MiB in all.
    std::size_t total = 0;
    for (std::size_t i = 0; i < r.ins.size(); ++i) {
        const auto& in = r.ins[i];
        SCOPED_TRACE("instrument " + std::to_string(i + 1));
        EXPECT_EQ(in.type, 1u);
        EXPECT_GT(in.length, 0u);
        // The full 32-bit length must equal the masked one, so no length uses more than 16 bits.
        EXPECT_EQ(u32(b, u16(b, 0x60 + r.order_count + 2 * i) * 16 + 0x10), in.length) << "no length above 16 bits";
        // The sample starts at its parapointer times 16 and must end inside the file.
        EXPECT_LE(in.ptr * 16 + in.length, b.size());
        EXPECT_LE(in.volume, 64u);
        EXPECT_GT(in.c2spd, 0u);
        if (in.looped) {
            EXPECT_LT(in.loop_begin, in.loop_end);
            EXPECT_LE(in.loop_end, in.length);
        }
        total += in.length;
        // Sound design: no DC, a clean start, one-shots end in silence, seamless loops.
        const std::uint8_t* d = b.data() + in.ptr * 16;
        double sum = 0;
        for (unsigned k = 0; k < in.length; ++k) sum += d[k] - 128.0;
        EXPECT_LT(std::fabs(sum / in.length), 1.5) << "DC offset";
        EXPECT_LE(std::abs(d[0] - 128), 3) << "clean attack";
        if (!in.looped) {
            EXPECT_LE(std::abs(d[in.length - 1] - 128), 2) << "one-shot ends in silence";
        } else {
            // The last byte of the loop and the byte just before the loop start may differ by at
            // most 3, so jumping back to loop_begin continues smoothly.
            EXPECT_LE(std::abs(int(d[in.loop_end - 1]) - int(d[in.loop_begin - 1])), 3) << "loop seam";
        }
        int peak = 0;
        for (unsigned k = 0; k < in.length; ++k) peak = std::max(peak, std::abs(d[k] - 128));
        // A peak of at least 100 out of the 127 available.
        EXPECT_GE(peak, 100) << "samples use the 8 bits";
    }
    EXPECT_LE(total, 1u << 20) << "sample memory";

    // Patterns: only implemented commands, every note with its instrument, sound in every order.
    const std::set<int> letters = {'A', 'C', 'D', 'E', 'F', 'G', 'J', 'K', 'L', 'O', 'Q', 'S', 'T', 'X'};
    ASSERT_EQ(r.pat_ptrs.size(), r.pat_count);
    // Every order must name an existing pattern before cells() follows its parapointer.
    for (unsigned o : r.orders) ASSERT_LT(o, r.pat_count);
    for (unsigned p = 0; p < r.pat_count; ++p) {
        SCOPED_TRACE("pattern " + std::to_string(p));
        int notes = 0;
        for (const CellRead& c : cells(b, r.pat_ptrs[p])) {
            EXPECT_LT(static_cast<unsigned>(c.channel), r.channels);
            // Note bytes of 254 and above are not pitches. The high nibble is the octave and the
            // low nibble the semitone, which must be below 12.
            if (c.note >= 0 && c.note < 254) {
                ++notes;
                EXPECT_GT(c.note, 0);
                EXPECT_LT(c.note >> 4, 8);
                EXPECT_LT(c.note & 15, 12);
                EXPECT_GE(c.ins, 1) << "a note without instrument is silent in the show's player";
                EXPECT_LE(static_cast<unsigned>(c.ins), r.ins_count);
            }
            EXPECT_LE(c.vol, 64);
            if (c.cmd) {
                const char letter = static_cast<char>('A' + c.cmd - 1);
                EXPECT_TRUE(letters.count(letter)) << "command " << letter << " row " << c.row;
                if (letter == 'S') {
                    const int hi = c.param >> 4, lo = c.param & 15;
                    // Only the S8x, SAx, SCx and SDx subcommands are allowed.
                    EXPECT_TRUE(hi == 0x8 || hi == 0xA || hi == 0xC || hi == 0xD) << "S" << std::hex << c.param;
                    if (hi == 0xC || hi == 0xD) {
                        EXPECT_GE(lo, 1);
                        // SCx and SDx act on tick x of a row, so x must be 1 to speed-1. At speed
                        // 6 that means 1 to 5.
                        EXPECT_LT(lo, static_cast<int>(r.speed));
                    }
                }
                if (letter == 'D' || letter == 'E' || letter == 'F' || letter == 'G' || letter == 'J' ||
                    letter == 'Q') {
                    EXPECT_NE(c.param, 0) << letter << "00 would depend on a command memory";
                }
                // The cell must also pass the notation compiler's own rule for this command.
                EXPECT_TRUE(song::command_allowed(letter, c.param));
            }
        }
        EXPECT_GT(notes, 0) << "every pattern starts notes";
    }
}

}  // namespace

TEST(Songs, Song1HeaderOrdersAndContent) {
    check_song(1);
    const Read r = read(song_bytes(1));
    EXPECT_EQ(r.speed, 6u);
    EXPECT_EQ(r.tempo, 125u);
    EXPECT_GE(r.orders.size(), 40u);
    EXPECT_EQ(r.channels, 16u);
    // About five minutes: 64 rows of 0.12 s per order.
    const double seconds = r.orders.size() * 64 * 6 * (2982950 / r.tempo) / 1193182.0;
    EXPECT_GT(seconds, 280);
    EXPECT_LT(seconds, 330);
}

TEST(Songs, Song2HeaderOrdersAndContent) {
    check_song(2);
    const Read r = read(song_bytes(2));
    EXPECT_EQ(r.orders.size(), 8u);
    // Same formula, but with song 2's own speed from the header.
    const double seconds = r.orders.size() * 64 * r.speed * (2982950 / r.tempo) / 1193182.0;
    EXPECT_GT(seconds, 50);
    EXPECT_LT(seconds, 75);
}

TEST(Songs, SamplesTogetherFitTheCard) {
    // Both modules are loaded one after the other, each must fit 1 MiB on its own.
    for (int n = 1; n <= 2; ++n) {
        std::size_t total = 0;
        // Sums the masked 16-bit lengths, as read() gives them.
        for (const auto& in : read(song_bytes(n)).ins) total += in.length;
        EXPECT_LE(total, 1u << 20);
    }
}

TEST(Songs, Song1FadeSendsVolumeEveryRow) {
    // Order 37: the driver lowers the global volume; the player only applies it when it
    // sends a channel's volume, so every sounding channel carries a volume on every row.
    const Bytes& b = song_bytes(1);
    const Read r = read(b);
    ASSERT_GT(r.orders.size(), 37u);
    // has[row][channel] records whether that cell carries a volume, for 64 rows and all 32
    // possible channels.
    std::vector<std::vector<bool>> has(64, std::vector<bool>(32));
    std::set<int> sounding;
    for (const CellRead& c : cells(b, r.pat_ptrs[r.orders[37]])) {
        if (c.vol >= 0) has[c.row][c.channel] = true;
        // A channel counts as sounding in the fade when row 0 gives it an instrument.
        if (c.row == 0 && c.ins) sounding.insert(c.channel);
    }
    EXPECT_GE(sounding.size(), 5u);
    for (int ch : sounding)
        for (int row = 0; row < 64; ++row) EXPECT_TRUE(has[row][ch]) << "channel " << ch << " row " << row;
}

TEST(Songs, Deterministic) {
    // A fresh build must match, byte for byte, the copy song_bytes cached earlier.
    EXPECT_EQ(build_song(1), song_bytes(1));
    EXPECT_EQ(build_song(2), song_bytes(2));
}

TEST(Songs, TuningInTheShowsPlayer) {
    // Every note the songs play is within 10 cents of its pitch in the show's player.
    for (int n = 1; n <= 2; ++n) {
        const song::Compiled c = song::compile_song(n);
        // Each tuning warning from compiling the song becomes its own failure.
        for (const std::string& w : c.warnings) ADD_FAILURE() << "song " << n << ": " << w;
    }
}

// Other players: openmpt123 and xmp load both songs without complaint.
namespace {
// Runs cmd through the shell and returns everything it printed to stdout. If popen fails the
// result is empty.
std::string run(const std::string& cmd) {
    std::string out;
    if (FILE* f = popen(cmd.c_str(), "r")) {
        char buf[512];
        while (fgets(buf, sizeof buf, f)) out += buf;
        pclose(f);
    }
    return out;
}
// `command -v` prints the tool's path only when it exists, so empty output means it is absent.
bool have(const char* tool) { return !run(std::string("command -v ") + tool + " 2>/dev/null").empty(); }
// Each player gets its own copy: the tests may run at the same time.
std::string dump(int n, const std::string& player) {
    // The file name includes both the player and the song number, so parallel runs never share a
    // file.
    const std::string path = ::testing::TempDir() + "songs_test_" + player + "_song" + std::to_string(n) + ".s3m";
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(song_bytes(n).data()), static_cast<std::streamsize>(song_bytes(n).size()));
    // The stream is closed when dump returns, so the player reads a complete file.
    return path;
}
}  // namespace

TEST(Songs, OpenMptLoadsThemCleanly) {
    if (!have("openmpt123")) GTEST_SKIP() << "openmpt123 not installed";
    for (int n = 1; n <= 2; ++n) {
        // The path is single-quoted for the shell, and stderr is merged so warnings reach the
        // search below.
        const std::string out = run("openmpt123 --info '" + dump(n, "openmpt") + "' 2>&1");
        EXPECT_NE(out.find("Type.......: s3m"), std::string::npos) << out;
        // "arn" and "rror" match warning and error whether or not the first letter is capitalised.
        EXPECT_EQ(out.find("arn"), std::string::npos) << out;
        EXPECT_EQ(out.find("rror"), std::string::npos) << out;
        const Read r = read(song_bytes(n));
        // The trailing newline stops a count of 8 from matching 80.
        EXPECT_NE(out.find("Orders.....: " + std::to_string(r.orders.size()) + "\n"), std::string::npos) << out;
    }
}

TEST(Songs, XmpLoadsThemCleanly) {
    if (!have("xmp")) GTEST_SKIP() << "xmp not installed";
    for (int n = 1; n <= 2; ++n) {
        const std::string out = run("xmp -d null -t 1 --nocmd '" + dump(n, "xmp") + "' 2>&1");
        EXPECT_NE(out.find("Scream Tracker 3"), std::string::npos) << out;
        EXPECT_EQ(out.find("arn"), std::string::npos) << out;
        EXPECT_EQ(out.find("rror"), std::string::npos) << out;
    }
}

// ---- the notation and the writer on small cases ---------------------------------------

namespace {
// The name is ignored. The sample has 1000 frames with zeros at both ends and a sine between them,
// and base_midi 60 makes C4 its own pitch.
synth::Sample test_sample(const std::string&) {
    synth::Sample s;
    s.pcm.assign(1000, 0.0f);
    for (int i = 1; i < 999; ++i) s.pcm[i] = static_cast<float>(std::sin(i * 0.1));
    s.rate = 22050;
    s.base_midi = 60;
    return s;
}
song::Compiled compile(const std::string& body) {
    // Every case gets 4 channels, instrument a at volume 40 and instrument b at volume 20; the
    // gain test's numbers follow from these volumes.
    return song::compile("channels 4\ninstrument a x vol 40\ninstrument b y vol 20\n" + body, test_sample);
}
const s3mfile::Cell& cell(const song::Compiled& c, int pat, int row, int ch) {
    return c.module.patterns.at(pat).rows[row][ch];
}
int midi_of(const song::Compiled& c, const s3mfile::Cell& x) {
    // Turns the note byte back into a semitone count (octave*12 + semitone) and subtracts the
    // instrument's offset, which gives MIDI. The tests expect C4 to give 60.
    const int w = (x.note >> 4) * 12 + (x.note & 15);
    return w - c.instruments.at(x.instrument - 1).offset;
}
}  // namespace

TEST(Notation, RowsDurationsRepeatsAndTransposition) {
    // d covers four rows: C4, a held row, then E4 for two rows. $d*2 starts it at rows 0 and 4,
    // and [$d]+12 starts it at row 8, giving 72 and 76. Channel 1 rests three rows, then plays G4
    // at row 3.
    const auto c = compile("def d @a C4 . E4/2\npattern p\n  0: $d*2 [$d]+12\n  1: @b ./3 G4v10:J37 x\norder p p\n");
    ASSERT_EQ(c.module.patterns.size(), 1u);
    ASSERT_EQ(c.module.orders.size(), 2u);
    EXPECT_EQ(midi_of(c, cell(c, 0, 0, 0)), 60);
    EXPECT_EQ(midi_of(c, cell(c, 0, 2, 0)), 64);
    EXPECT_TRUE(cell(c, 0, 3, 0).empty());
    EXPECT_EQ(midi_of(c, cell(c, 0, 4, 0)), 60);
    EXPECT_EQ(midi_of(c, cell(c, 0, 8, 0)), 72);
    EXPECT_EQ(midi_of(c, cell(c, 0, 10, 0)), 76);
    const s3mfile::Cell& g = cell(c, 0, 3, 1);
    EXPECT_EQ(g.instrument, 2);
    EXPECT_EQ(g.volume, 10);
    EXPECT_EQ(g.command, 'J' - 'A' + 1);
    EXPECT_EQ(g.param, 0x37);
    EXPECT_EQ(midi_of(c, cell(c, 0, 4, 1)), 60);  // x: the instrument's own note
}

TEST(Notation, InheritShiftRefreshAndRests) {
    const auto c = compile(
        "pattern p\n  0: @a A4/4 ^ .:D04\n  1: @a [C4 D4 E4 F4]>2v30\npattern q from p refresh\n  0: @a A4/4 ^\n  2: "
        "@b C5v12/3\n"
        "order p q\n");
    // The ^ after the four-row A4 puts volume 0 on row 4.
    EXPECT_EQ(cell(c, 0, 4, 0).volume, 0);
    EXPECT_EQ(cell(c, 0, 5, 0).command, 'D' - 'A' + 1);
    // >2 shifts the group two rows down, so C4 lands on row 2, F4 on row 5, and row 6 stays empty.
    EXPECT_EQ(midi_of(c, cell(c, 0, 2, 1)), 60);
    EXPECT_EQ(cell(c, 0, 2, 1).volume, 30);
    EXPECT_EQ(midi_of(c, cell(c, 0, 3, 1)), 62);
    EXPECT_TRUE(cell(c, 0, 6, 1).empty());
    // q inherits p and sends the volume on every row of channel 2.
    for (int r = 0; r < 64; ++r) EXPECT_EQ(cell(c, 1, r, 2).volume, 12) << r;
}

TEST(Notation, PatternGainAndFirstRowCommand) {
    // gain scales every note's volume (the instrument's default when it has none) and volume-only rows;
    // :Xhh after a group puts a command on its first row.
    const auto c = compile("pattern p gain 150\n  0: @a C4 D4v20 .v10 ^\n  1: [@b C4 D4]v8:S8E\norder p\n");
    // Gain 150 scales instrument a's default of 40 to 60, v20 to 30 and v10 to 15. The ^ stays 0.
    EXPECT_EQ(cell(c, 0, 0, 0).volume, 60);
    EXPECT_EQ(cell(c, 0, 1, 0).volume, 30);
    EXPECT_EQ(cell(c, 0, 2, 0).volume, 15);
    EXPECT_EQ(cell(c, 0, 3, 0).volume, 0);
    // v8 on the group becomes 12 under the gain. The S8E lands only on the group's first row, as
    // the next line checks.
    EXPECT_EQ(cell(c, 0, 0, 1).volume, 12);
    EXPECT_EQ(cell(c, 0, 0, 1).command, 'S' - 'A' + 1);
    EXPECT_EQ(cell(c, 0, 0, 1).param, 0x8E);
    EXPECT_EQ(cell(c, 0, 1, 1).command, 0);
    EXPECT_THROW(compile("pattern p gain 200\n  0: @a C4\norder p\n"), std::runtime_error);   // 80 is above 64
    EXPECT_THROW(compile("pattern p\n  0: [@a C4:J37]:S8E\norder p\n"), std::runtime_error);  // the row has a command
}

TEST(Notation, RefusesWhatThePlayerLacks) {
    EXPECT_THROW(compile("pattern p\n  0: @a C4:H44\norder p\n"), std::runtime_error);  // vibrato
    EXPECT_THROW(compile("pattern p\n  0: @a C4:B02\norder p\n"), std::runtime_error);  // order jump
    EXPECT_THROW(compile("pattern p\n  0: @a C4:SE2\norder p\n"), std::runtime_error);  // pattern delay
    EXPECT_THROW(compile("pattern p\n  0: @a C4:V20\norder p\n"),
                 std::runtime_error);  // the driver owns the global volume
    EXPECT_THROW(compile("pattern p\n  0: @a C4:D00\norder p\n"),
                 std::runtime_error);  // memories differ between players
    EXPECT_THROW(compile("pattern p\n  0: @a C4:SD6\norder p\n"), std::runtime_error);  // never sounds at speed 6
    EXPECT_THROW(compile("pattern p\n  0: C4\norder p\n"), std::runtime_error);         // no instrument
    EXPECT_THROW(compile("pattern p\n  0: @a C4/65\norder p\n"), std::runtime_error);   // more than 64 rows
    EXPECT_THROW(compile("pattern p\n  4: @a C4\norder p\n"), std::runtime_error);      // beyond the channels
    // One of each allowed command form compiles without complaint.
    EXPECT_NO_THROW(
        compile("pattern p\n  0: @a C4:J37 .:SC3 .:SD2 .:S8F .:Q92 .:F01 .:E01 .:G04 .:O10 .:C00\norder p\n"));
}

TEST(Writer, HeaderPanningAndPacking) {
    s3mfile::Module m;
    m.name = "t";
    m.channels = 3;
    m.orders = {0, 0};
    s3mfile::Instrument in;
    in.data.assign(100, 0x80);
    in.looped = true;
    in.loop_begin = 10;
    in.loop_end = 100;
    in.c2spd = 22050;
    in.volume = 33;
    m.instruments.push_back(in);
    m.patterns.resize(1);
    // Note 0x45 is octave 4, semitone 5, on channel 1, with instrument 1, volume 20 and command
    // J37.
    m.patterns[0].rows[0][1] = s3mfile::Cell{0x45, 1, 20, 'J' - 'A' + 1, 0x37};
    const Bytes b = s3mfile::write(m);
    const Read r = read(b);
    EXPECT_EQ(r.channels, 3u);
    EXPECT_EQ(b[0x40], 0);  // left
    EXPECT_EQ(b[0x41], 8);  // right
    EXPECT_EQ(b[0x42], 1);
    EXPECT_EQ(r.order_count, 4u);  // two orders, the end marker, padded to even
    EXPECT_EQ(r.orders, (std::vector<unsigned>{0, 0}));
    ASSERT_EQ(r.ins.size(), 1u);
    EXPECT_EQ(r.ins[0].length, 100u);
    EXPECT_EQ(r.ins[0].loop_begin, 10u);
    EXPECT_EQ(r.ins[0].loop_end, 100u);
    EXPECT_EQ(r.ins[0].looped, 1u);
    EXPECT_EQ(r.ins[0].c2spd, 22050u);
    EXPECT_EQ(r.ins[0].volume, 33u);
    const auto cs = cells(b, r.pat_ptrs[0]);
    ASSERT_EQ(cs.size(), 1u);
    EXPECT_EQ(cs[0].channel, 1);
    EXPECT_EQ(cs[0].note, 0x45);
    EXPECT_EQ(cs[0].vol, 20);
    EXPECT_EQ(cs[0].cmd, 10);
    EXPECT_EQ(cs[0].param, 0x37);
    // The packed length counts its own two bytes; 64 row ends follow the cell.
    EXPECT_EQ(u16(b, r.pat_ptrs[0] * 16), 2u + 6u + 64u);
}

TEST(Writer, RefusesLongSamples) {
    s3mfile::Module m;
    m.orders = {0};
    s3mfile::Instrument in;
    // 70000 bytes is more than the 65535 a sample may hold, so write must throw.
    in.data.assign(70000, 0x80);
    m.instruments.push_back(in);
    m.patterns.resize(1);
    EXPECT_THROW(s3mfile::write(m), std::runtime_error);
}

TEST(Synth, EveryPresetIsCleanAndFits) {
    for (const std::string& name : synth::preset_names()) {
        SCOPED_TRACE(name);
        const synth::Sample s = synth::make(name);
        ASSERT_FALSE(s.pcm.empty());
        EXPECT_LE(s.pcm.size(), 65535u);
        if (s.looped) {
            EXPECT_LT(s.loop_begin, s.loop_end);
            // A looped preset must loop right up to its last frame.
            EXPECT_EQ(s.loop_end, s.pcm.size());
        }
        const Bytes d = synth::to_u8(s.pcm);
        // After conversion to unsigned bytes the first one sits within 3 of silence.
        EXPECT_LE(std::abs(d.front() - 128), 3);
    }
}

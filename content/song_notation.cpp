/*
 * Compiles a line-based song text into an S3M Module plus instrument and pattern information. run
 * splits the text into statements, each an unindented line with its indented continuation lines,
 * and handles them in order. Instruments are built through the SampleMaker, defs are stored as
 * token lists, and patterns are expanded into event rows per channel. Only the patterns the order
 * list reaches are built and numbered. Each used instrument's c2spd is then tuned against
 * player_rate. Compiler holds the state these steps share. Errors throw with a line number; other
 * findings go to warnings.
 */
#include "content/song_notation.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <sstream>
#include <stdexcept>

namespace song {

namespace {

// Derived from std::runtime_error, so callers can catch the base type.
struct Error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Every error carries the song line it refers to.
[[noreturn]] void fail(int line, const std::string& msg) {
    throw Error("song line " + std::to_string(line) + ": " + msg);
}

// One row of a channel before it becomes an S3M cell.
struct Ev {
    bool has_note = false;
    // Pitch as 12 * (octave + 1) + semitone, so C4 is 60.
    int midi = 0;
    int ins = 0;  // 1-based
    // 0..64, or -1 when the row sets no volume.
    int vol = -1;
    // The effect letter; 0 means none.
    char cmd = 0;
    int param = 0;
};

struct Statement {
    // The first line; errors in the first line and in the options refer to it.
    int line;
    std::vector<std::string> words;                 // first line's words
    std::string text;                               // first line, comment removed
    std::vector<std::pair<int, std::string>> more;  // continuation lines (line number, text)
};

// Quote marks toggle a flag, so '#' inside quotes stays text. "C#4 # bass" becomes "C#4 ",
// trailing blank kept.
std::string strip_comment(const std::string& s) {
    std::string out;
    bool quote = false;
    // '#' begins a comment at the start of a line or after a blank (C#4 is a note).
    for (char c : s) {
        if (c == '"') quote = !quote;
        if (c == '#' && !quote && (out.empty() || std::isspace(static_cast<unsigned char>(out.back())))) break;
        out += c;
    }
    return out;
}

// '[' becomes its own token. ']' gets a space only before it, so "]*2" stays one token holding its
// modifiers. Bar lines '|' become plain spaces. "[C4 D4]*2" splits into "[", "C4", "D4", "]*2".
std::vector<std::string> split(const std::string& s) {
    std::string t;
    for (char c : s) {
        if (c == '[')
            t += " [ ";
        else if (c == ']')
            t += " ]";
        else if (c == '|')
            t += ' ';
        else
            t += c;
    }
    std::istringstream in(t);
    std::vector<std::string> w;
    std::string x;
    while (in >> x) w.push_back(x);
    return w;
}

// The empty string counts as blank.
bool blank(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c); });
}

// Accepts digits only, so a sign or an empty word is an error.
int parse_int(const std::string& s, int line) {
    if (s.empty() || !std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); }))
        fail(line, "expected a number, got '" + s + "'");
    return std::stoi(s);
}

struct Compiler {
    const SampleMaker& make_sample;
    Compiled out;
    // Instrument numbers are 1-based, in order of definition.
    std::map<std::string, int> ins_by_name;  // -> 1-based
    std::map<std::string, std::vector<std::string>> defs;
    std::map<std::string, int> def_line;
    std::map<std::string, int> pat_by_name;
    // Indexed by pattern number in order of definition; each channel holds 64 rows.
    std::vector<std::vector<std::vector<Ev>>> pat_channels;  // per pattern, per channel rows (size 64)
    std::vector<bool> pat_refresh;
    // 100 means unchanged.
    std::vector<int> pat_gain;  // percent applied to every volume of the pattern
    // Set by the channels statement, which must come before any pattern, since patterns are sized
    // by it.
    int channels = 16;
    // How many def expansions are open now, limited to guard against defs that expand themselves.
    int depth = 0;

    explicit Compiler(const SampleMaker& m) : make_sample(m) {}

    // --- sequences ---------------------------------------------------------

    struct Mods {
        // Defaults: once, no transpose, no volume (-1), no delay.
        int repeat = 1, transpose = 0, vol = -1, shift = 0;
        char cmd = 0;  // a command for the first row (e.g. a panning S8x)
        int param = 0;
    };

    // Reads modifiers from pos to the end of the string. +n and -n transpose, *n repeats, >n
    // delays, vn sets a volume, and :Xhh sets a command. "]*2+12" read from index 1 gives repeat 2
    // and transpose 12. Repeated transposes add up; the other modifiers keep the last value.
    Mods parse_mods(const std::string& s, std::size_t pos, int line) {
        Mods m;
        while (pos < s.size()) {
            const char c = s[pos++];
            std::size_t e = pos;
            if (c == '+' || c == '-' || c == '*' || c == 'v' || c == '>') {
                while (e < s.size() && std::isdigit(static_cast<unsigned char>(s[e]))) ++e;
                if (e == pos) fail(line, "modifier '" + std::string(1, c) + "' needs a number in '" + s + "'");
                const int n = std::stoi(s.substr(pos, e - pos));
                if (c == '+')
                    m.transpose += n;
                else if (c == '-')
                    m.transpose -= n;
                else if (c == '*')
                    m.repeat = n;
                else if (c == '>')
                    m.shift = n;
                else
                    m.vol = n;
                pos = e;
            } else if (c == ':' && pos + 3 <= s.size() && std::isupper(static_cast<unsigned char>(s[pos])) &&
                       std::isxdigit(static_cast<unsigned char>(s[pos + 1])) &&
                       std::isxdigit(static_cast<unsigned char>(s[pos + 2]))) {
                m.cmd = s[pos];
                // Parsed as two hexadecimal digits, 0..255.
                m.param = std::stoi(s.substr(pos + 1, 2), nullptr, 16);
                pos += 3;
            } else {
                fail(line, "bad modifier in '" + s + "'");
            }
        }
        return m;
    }

    // The steps run in a fixed order: transpose and the default volume (only for notes without
    // one), then repeat, then delay, then the first-row command. So with a delay, the command
    // lands on an inserted empty row.
    void apply_mods(std::vector<Ev>& evs, const Mods& m, int line) {
        for (Ev& e : evs)
            if (e.has_note) {
                e.midi += m.transpose;
                if (m.vol >= 0 && e.vol < 0) e.vol = m.vol;
            }
        if (m.repeat > 1) {
            std::vector<Ev> one = evs;
            for (int i = 1; i < m.repeat; ++i) evs.insert(evs.end(), one.begin(), one.end());
        }
        if (m.shift > 0) {  // delay by `shift` rows, keeping the length
            // Inserting `shift` rows and cutting as many from the end keeps the length. A delay at
            // or beyond the length leaves every row empty.
            evs.insert(evs.begin(), m.shift, Ev{});
            evs.resize(evs.size() - m.shift);
        }
        if (m.cmd) {
            // A modifier command may not overwrite one the first row already has.
            if (evs.empty() || evs[0].cmd) fail(line, "the first row already has a command");
            evs[0].cmd = m.cmd;
            evs[0].param = m.param;
        }
    }

    // The caller guarantees t[pos] is A..G. '#' and 'b' move a semitone, '-' is filler, and one
    // digit gives the octave. C-4 gives 60, A4 gives 69, Cb4 gives 59.
    int note_midi(const std::string& t, std::size_t& pos, int line) {
        static const int semis[] = {9, 11, 0, 2, 4, 5, 7};  // A..G
        int n = semis[t[pos] - 'A'];
        ++pos;
        if (pos < t.size() && t[pos] == '#') {
            ++n;
            ++pos;
        } else if (pos < t.size() && t[pos] == 'b') {
            --n;
            ++pos;
        } else if (pos < t.size() && t[pos] == '-') {
            ++pos;
        }
        if (pos >= t.size() || !std::isdigit(static_cast<unsigned char>(t[pos]))) fail(line, "bad note '" + t + "'");
        const int oct = t[pos++] - '0';
        return 12 * (oct + 1) + n;
    }

    // Appends events for toks from i onward. Inside a group it returns at the ']' token without
    // consuming it, so the caller can read that token's modifiers. cur_ins is shared by reference,
    // so an instrument change lasts past groups and defs.
    void expand(const std::vector<std::string>& toks, std::size_t& i, int& cur_ins, std::vector<Ev>& events, int line,
                bool in_group) {
        while (i < toks.size()) {
            const std::string& t = toks[i];
            if (t[0] == ']') {
                if (!in_group) fail(line, "unmatched ']'");
                return;
            }
            ++i;
            // After the inner call, toks[i] is the "]..." token; its modifiers start after the
            // bracket.
            if (t == "[") {
                std::vector<Ev> g;
                expand(toks, i, cur_ins, g, line, true);
                if (i >= toks.size()) fail(line, "missing ']'");
                const Mods m = parse_mods(toks[i], 1, line);
                ++i;
                apply_mods(g, m, line);
                events.insert(events.end(), g.begin(), g.end());
                continue;
            }
            // The def name is letters, digits and '_' after '$'; the rest of the token is
            // modifiers.
            if (t[0] == '$') {
                std::size_t e = 1;
                while (e < t.size() && (std::isalnum(static_cast<unsigned char>(t[e])) || t[e] == '_')) ++e;
                const std::string name = t.substr(1, e - 1);
                auto it = defs.find(name);
                if (it == defs.end()) fail(line, "unknown def '" + name + "'");
                if (++depth > 32) fail(line, "defs nest too deep");
                std::vector<Ev> g;
                std::size_t j = 0;
                // The def body is expanded with the def's own line number, so its errors point at
                // the def.
                expand(it->second, j, cur_ins, g, def_line[name], false);
                --depth;
                apply_mods(g, parse_mods(t, e, line), line);
                events.insert(events.end(), g.begin(), g.end());
                continue;
            }
            // A bare @NAME token sets the instrument for the notes that follow.
            if (t[0] == '@' && t.find_first_of("v:/", 1) == std::string::npos) {
                auto it = ins_by_name.find(t.substr(1));
                if (it == ins_by_name.end()) fail(line, "unknown instrument '" + t.substr(1) + "'");
                cur_ins = it->second;
                continue;
            }
            // A row token.
            Ev ev;
            std::size_t pos = 0;
            const char c = t[0];
            // '.' is an empty row, '^' a volume-0 row, 'x' the instrument's own base note, and
            // A..G a named note.
            if (c == '.') {
                pos = 1;
            } else if (c == '^') {
                pos = 1;
                ev.vol = 0;
            } else if (c == 'x') {
                pos = 1;
                ev.has_note = true;
                ev.midi = -1000;  // the instrument's own note, resolved below
            } else if (c >= 'A' && c <= 'G') {
                ev.has_note = true;
                ev.midi = note_midi(t, pos, line);
            } else {
                fail(line, "cannot read '" + t + "'");
            }
            int rows = 1;
            int ins = cur_ins;
            // Suffixes: vN volume (at most 64), /N length in rows, :Xhh command, @NAME instrument
            // for this note only. "C4v32/4" is a note with volume 32 followed by three empty rows.
            while (pos < t.size()) {
                const char s = t[pos++];
                std::size_t e = pos;
                if (s == 'v' || s == '/') {
                    while (e < t.size() && std::isdigit(static_cast<unsigned char>(t[e]))) ++e;
                    if (e == pos) fail(line, "number expected in '" + t + "'");
                    const int n = std::stoi(t.substr(pos, e - pos));
                    if (s == 'v') {
                        if (n > 64) fail(line, "volume above 64 in '" + t + "'");
                        ev.vol = n;
                    } else {
                        if (n < 1) fail(line, "duration below 1 in '" + t + "'");
                        rows = n;
                    }
                    pos = e;
                } else if (s == ':') {
                    if (pos + 3 > t.size() || !std::isupper(static_cast<unsigned char>(t[pos])))
                        fail(line, "command expected in '" + t + "'");
                    ev.cmd = t[pos];
                    const std::string hex = t.substr(pos + 1, 2);
                    if (!std::isxdigit(static_cast<unsigned char>(hex[0])) ||
                        !std::isxdigit(static_cast<unsigned char>(hex[1])))
                        fail(line, "hex parameter expected in '" + t + "'");
                    ev.param = std::stoi(hex, nullptr, 16);
                    pos += 3;
                } else if (s == '@') {
                    while (e < t.size() && (std::isalnum(static_cast<unsigned char>(t[e])) || t[e] == '_')) ++e;
                    auto it = ins_by_name.find(t.substr(pos, e - pos));
                    if (it == ins_by_name.end()) fail(line, "unknown instrument in '" + t + "'");
                    ins = it->second;
                    pos = e;
                } else {
                    fail(line, "cannot read '" + t + "'");
                }
            }
            if (ev.has_note) {
                // Resolved after the suffixes, so an @NAME suffix counts and 'x' takes that
                // instrument's base note. Rows without a note keep instrument 0.
                if (ins == 0) fail(line, "note without an instrument: '" + t + "'");
                ev.ins = ins;
                if (ev.midi == -1000) ev.midi = out_ins(ins).base_midi;
            }
            events.push_back(ev);
            for (int r = 1; r < rows; ++r) events.push_back(Ev{});
        }
        if (in_group) fail(line, "missing ']'");
    }

    // Converts the 1-based instrument number.
    InstrumentInfo& out_ins(int i) { return out.instruments[i - 1]; }

    // Each sequence starts with no current instrument, so every channel line must select one
    // before its first note.
    std::vector<Ev> sequence(const std::vector<std::string>& toks, int line) {
        std::vector<Ev> evs;
        std::size_t i = 0;
        int cur = 0;
        expand(toks, i, cur, evs, line, false);
        return evs;
    }

    // --- statements --------------------------------------------------------------

    void instrument(const Statement& st) {
        // Form: instrument NAME PRESET vol N. The sample comes from the SampleMaker for PRESET.
        const auto& w = st.words;
        if (w.size() != 5 || w[3] != "vol") fail(st.line, "instrument NAME PRESET vol N");
        if (ins_by_name.count(w[1])) fail(st.line, "instrument '" + w[1] + "' twice");
        const int vol = parse_int(w[4], st.line);
        if (vol > 64) fail(st.line, "volume above 64");
        synth::Sample s = make_sample(w[2]);
        s3mfile::Instrument in;
        in.name = w[1];
        // The first 8 characters in upper case plus ".SMP" fit the 12-byte field.
        std::string fn = w[1].substr(0, 8);
        for (char& ch : fn) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        in.filename = fn + ".SMP";
        in.data = synth::to_u8(s.pcm);
        in.looped = s.looped;
        in.loop_begin = s.loop_begin;
        in.loop_end = s.loop_end;
        in.volume = static_cast<std::uint8_t>(vol);
        // S3M index w = MIDI + offset; note index 48 (C-4) plays at c2spd.
        const double need = 48.0 - s.base_midi - 12.0 * std::log2(60000.0 / s.rate);
        const int offset = 12 * static_cast<int>(std::ceil(need / 12.0));
        in.c2spd =
            static_cast<std::uint32_t>(std::lround(s.rate * std::pow(2.0, (48.0 - s.base_midi - offset) / 12.0)));
        InstrumentInfo info{w[1], w[2], s.base_midi, offset, s.pitched};
        out.module.instruments.push_back(std::move(in));
        out.instruments.push_back(info);
        // Registered after pushing, so the number is 1-based.
        ins_by_name[w[1]] = static_cast<int>(out.instruments.size());
    }

    void pattern(const Statement& st) {
        const auto& w = st.words;
        if (w.size() < 2) fail(st.line, "pattern NAME [from BASE] [transpose N] [gain N] [refresh]");
        const std::string name = w[1];
        if (pat_by_name.count(name)) fail(st.line, "pattern '" + name + "' twice");
        // Without "from", every channel starts as 64 empty rows.
        std::vector<std::vector<Ev>> chans(channels, std::vector<Ev>(s3mfile::ROWS));
        bool refresh = false;
        int transpose = 0, gain = 100;
        for (std::size_t k = 2; k < w.size(); ++k) {
            if (w[k] == "from" && k + 1 < w.size()) {
                auto it = pat_by_name.find(w[k + 1]);
                if (it == pat_by_name.end()) fail(st.line, "unknown base pattern '" + w[k + 1] + "'");
                // A whole copy of the base pattern's channels, to which transpose and channel
                // lines are applied.
                chans = pat_channels[it->second];
                ++k;
            } else if (w[k] == "refresh") {
                refresh = true;
            } else if (w[k] == "transpose" && k + 1 < w.size()) {
                // std::stoi accepts a sign here, so transpose can be negative.
                transpose = std::stoi(w[k + 1]);
                ++k;
            } else if (w[k] == "gain" && k + 1 < w.size()) {
                gain = std::stoi(w[k + 1]);
                if (gain < 1 || gain > 400) fail(st.line, "gain in percent, 1 to 400");
                ++k;
            } else {
                fail(st.line, "unexpected '" + w[k] + "'");
            }
        }
        // Channel lines: "N: tokens", further lines without "N:" continue the channel.
        std::map<int, std::pair<int, std::vector<std::string>>> lines;
        int cur = -1;
        for (const auto& [ln, text] : st.more) {
            std::vector<std::string> toks = split(text);
            if (toks.empty()) continue;
            const std::string& f = toks[0];
            const std::size_t colon = f.find(':');
            // "3: C4" and "3:C4" both start channel 3; text after the colon in the same word
            // becomes the first token.
            if (colon != std::string::npos && colon > 0 &&
                std::all_of(f.begin(), f.begin() + colon, [](unsigned char c) { return std::isdigit(c); })) {
                cur = std::stoi(f.substr(0, colon));
                if (cur >= channels) fail(ln, "channel " + std::to_string(cur) + " beyond the song's channels");
                if (lines.count(cur)) fail(ln, "channel " + std::to_string(cur) + " twice");
                std::string rest = f.substr(colon + 1);
                toks.erase(toks.begin());
                if (!rest.empty()) toks.insert(toks.begin(), rest);
                lines[cur] = {ln, toks};
            } else {
                // A line that is not a channel line continues the channel named last.
                if (cur < 0) fail(ln, "channel line expected (N: ...)");
                auto& v = lines[cur].second;
                v.insert(v.end(), toks.begin(), toks.end());
            }
        }
        // "transpose N" moves every pitched note inherited from the base (not the drums).
        if (transpose)
            for (auto& ch : chans)
                for (Ev& e : ch)
                    if (e.has_note && out_ins(e.ins).pitched) e.midi += transpose;
        // A channel line replaces the whole channel, inherited rows included.
        for (auto& [ch, lt] : lines) {
            std::vector<Ev> evs;
            // A lone "-" clears the channel to empty rows.
            if (!(lt.second.size() == 1 && lt.second[0] == "-")) evs = sequence(lt.second, lt.first);
            if (evs.size() > s3mfile::ROWS)
                fail(lt.first, "channel " + std::to_string(ch) + " of '" + name + "' has " +
                                   std::to_string(evs.size()) + " rows");
            // Short channels are padded with empty rows up to 64.
            evs.resize(s3mfile::ROWS);
            chans[ch] = evs;
        }
        // The pattern's number is its index in pat_channels.
        pat_by_name[name] = static_cast<int>(pat_channels.size());
        pat_channels.push_back(chans);
        pat_refresh.push_back(refresh);
        pat_gain.push_back(gain);
        out.pattern_names.push_back(name);
    }

    // Checks happen while patterns are built, after all statements, so the speed used is the
    // song's final one.
    void check_command(const Ev& e, int line, const std::string& where) {
        if (!e.cmd) return;
        if (!command_allowed(e.cmd, e.param))
            fail(line, where + ": command " + std::string(1, e.cmd) + " with parameter " + std::to_string(e.param) +
                           " is not one the show's player implements as the songs use it");
        if (e.cmd == 'S') {
            const int hi = e.param >> 4, lo = e.param & 15;
            // A delay or cut tick must fall in 1..speed-1.
            if ((hi == 0xC || hi == 0xD) && (lo < 1 || lo >= out.module.speed))
                fail(line, where + ": SC/SD tick outside the row");
        }
    }

    // Turns pattern p's events into cells. Gain, note conversion and the refresh rule are applied
    // per row, and `vol` tracks the last volume on the channel in this pattern.
    s3mfile::Pattern build_pattern(int p, int line) {
        s3mfile::Pattern pat;
        for (int c = 0; c < channels; ++c) {
            int vol = -1;
            for (int r = 0; r < s3mfile::ROWS; ++r) {
                Ev e = pat_channels[p][c][r];
                const std::string where =
                    out.pattern_names[p] + " ch " + std::to_string(c) + " row " + std::to_string(r);
                check_command(e, line, where);
                s3mfile::Cell& cell = pat.rows[r][c];
                if (pat_gain[p] != 100) {
                    // Every note and volume of the pattern scaled: a note without a volume
                    // gets its instrument's default, scaled.
                    if (e.has_note && e.vol < 0) e.vol = out.module.instruments[e.ins - 1].volume;
                    if (e.vol >= 0) {
                        // Rounded to the nearest step: volume 40 with gain 150 becomes (6000 + 50)
                        // / 100 = 60.
                        e.vol = (e.vol * pat_gain[p] + 50) / 100;
                        if (e.vol > 64) fail(line, where + ": volume above 64 after the pattern's gain");
                    }
                }
                if (e.has_note) {
                    const InstrumentInfo& in = out_ins(e.ins);
                    // The S3M note index is the pitch plus the instrument's octave offset; w = 60
                    // gives note byte (5 << 4) | 0 = 0x50.
                    const int w = e.midi + in.offset;
                    if (w < 12 || w > 95) fail(line, where + ": note out of range for " + in.name);
                    cell.note = static_cast<std::uint8_t>(((w / 12) << 4) | (w % 12));
                    cell.instrument = static_cast<std::uint8_t>(e.ins);
                    // In a refresh pattern a note resets the tracked volume to its own or its
                    // instrument's default.
                    if (pat_refresh[p]) vol = e.vol >= 0 ? e.vol : out.module.instruments[e.ins - 1].volume;
                }
                if (e.vol >= 0) {
                    cell.volume = static_cast<std::int16_t>(e.vol);
                    vol = e.vol;
                }
                // Refresh repeats the last volume on every later row of the channel that has none.
                // D and Q are refused because they change volume in ways this tracking does not
                // follow.
                if (pat_refresh[p]) {
                    if (e.cmd == 'D' || e.cmd == 'Q') fail(line, where + ": no volume commands in a refresh pattern");
                    if (cell.volume < 0 && vol >= 0) cell.volume = static_cast<std::int16_t>(vol);
                }
                if (e.cmd) {
                    // Letters A..Z become 1..26.
                    cell.command = static_cast<std::uint8_t>(e.cmd - 'A' + 1);
                    cell.param = static_cast<std::uint8_t>(e.param);
                }
            }
        }
        return pat;
    }

    // Parses all statements before building anything. Instruments, defs and base patterns must
    // each precede their first use, and ordering and tuning happen after the last statement.
    void run(const std::string& text) {
        // Statements: a line starting in column 0 begins one; indented lines continue it.
        std::vector<Statement> sts;
        std::istringstream in(text);
        std::string raw;
        int ln = 0;
        while (std::getline(in, raw)) {
            ++ln;
            const std::string s = strip_comment(raw);
            if (blank(s)) continue;
            // A line starting in column 0 opens a statement; w[0] exists because the line is not
            // blank.
            if (!std::isspace(static_cast<unsigned char>(s[0]))) {
                sts.push_back(Statement{ln, split(s), s, {}});
            } else {
                if (sts.empty()) fail(ln, "indented line before any statement");
                sts.back().more.emplace_back(ln, s);
            }
        }
        std::vector<std::string> order_names;
        int order_line = 0;
        for (const Statement& st : sts) {
            const auto& w = st.words;
            const std::string& k = w[0];
            // For statements of exactly one number, checked against [lo, hi].
            auto num = [&](int lo, int hi) {
                if (w.size() != 2) fail(st.line, k + " N");
                const int v = parse_int(w[1], st.line);
                if (v < lo || v > hi) fail(st.line, k + " out of range");
                return v;
            };
            if (k == "song") {
                const std::string& l = st.text;
                // The name lies between the first and the last quote mark.
                const std::size_t q1 = l.find('"'), q2 = l.rfind('"');
                if (q1 == std::string::npos || q2 == q1) fail(st.line, "song \"NAME\"");
                out.module.name = l.substr(q1 + 1, q2 - q1 - 1);
            } else if (k == "speed") {
                out.module.speed = static_cast<std::uint8_t>(num(1, 31));
            } else if (k == "tempo") {
                out.module.tempo = static_cast<std::uint8_t>(num(46, 255));
            } else if (k == "channels") {
                if (!pat_channels.empty()) fail(st.line, "channels before any pattern");
                channels = num(1, 16);
                out.module.channels = channels;
            } else if (k == "globalvolume") {
                out.module.global_volume = static_cast<std::uint8_t>(num(0, 64));
            } else if (k == "mastervolume") {
                out.module.master_volume = static_cast<std::uint8_t>(num(16, 127));
            } else if (k == "instrument") {
                instrument(st);
            } else if (k == "def") {
                if (w.size() < 2) fail(st.line, "def NAME tokens");
                // The def body is the rest of the first line plus all continuation lines.
                std::vector<std::string> toks(w.begin() + 2, w.end());
                for (const auto& [l2, t2] : st.more) {
                    std::vector<std::string> more = split(t2);
                    toks.insert(toks.end(), more.begin(), more.end());
                }
                if (defs.count(w[1])) fail(st.line, "def '" + w[1] + "' twice");
                defs[w[1]] = toks;
                def_line[w[1]] = st.line;
            } else if (k == "pattern") {
                pattern(st);
            } else if (k == "order") {
                order_line = st.line;
                // Tokens are NAME or NAME*N. Several order statements append, and errors refer to
                // the last one.
                std::vector<std::string> toks(w.begin() + 1, w.end());
                for (const auto& [l2, t2] : st.more) {
                    std::vector<std::string> more = split(t2);
                    toks.insert(toks.end(), more.begin(), more.end());
                }
                for (const std::string& t : toks) {
                    const std::size_t star = t.find('*');
                    const std::string name = t.substr(0, star);
                    const int rep = star == std::string::npos ? 1 : parse_int(t.substr(star + 1), st.line);
                    for (int r = 0; r < rep; ++r) order_names.push_back(name);
                }
            } else {
                fail(st.line, "unknown statement '" + k + "'");
            }
        }
        // ln is the last line read, so the error points at the end of the text.
        if (order_names.empty()) fail(ln, "no order list");
        // Only the patterns the order list uses are written, in order of first use.
        std::map<int, int> number;
        for (const std::string& n : order_names) {
            auto it = pat_by_name.find(n);
            if (it == pat_by_name.end()) fail(order_line, "order names unknown pattern '" + n + "'");
            if (!number.count(it->second)) {
                number[it->second] = static_cast<int>(out.module.patterns.size());
                out.module.patterns.push_back(build_pattern(it->second, order_line));
            }
            out.module.orders.push_back(static_cast<std::uint8_t>(number[it->second]));
        }
        std::vector<std::string> names(out.module.patterns.size());
        // pattern_names is re-indexed by output number.
        for (auto& [p, n] : number) names[n] = out.pattern_names[p];
        for (auto& [n, p] : pat_by_name)
            if (!number.count(p)) out.warnings.push_back("pattern '" + n + "' is not in the order list");
        out.pattern_names = names;
        // Tuning: each instrument's c2spd is nudged (by at most 3 cents) so that the notes
        // it plays land as close as possible to their pitch in the show's player, whose
        // periods and frequency words are whole numbers; then what remains is reported.
        std::vector<std::vector<int>> used(out.module.instruments.size());
        for (const s3mfile::Pattern& p : out.module.patterns)
            for (int r = 0; r < s3mfile::ROWS; ++r)
                for (int c = 0; c < channels; ++c) {
                    const s3mfile::Cell& cell = p.rows[r][c];
                    if (cell.note == s3mfile::NOTE_NONE || !cell.instrument) continue;
                    int w = (cell.note >> 4) * 12 + (cell.note & 15);
                    std::vector<int>& u = used[cell.instrument - 1];
                    if (std::find(u.begin(), u.end(), cell.note) == u.end()) u.push_back(cell.note);
                    (void)w;
                }
        for (std::size_t i = 0; i < used.size(); ++i) {
            s3mfile::Instrument& instrument = out.module.instruments[i];
            if (used[i].empty()) continue;
            const double nominal = instrument.c2spd;
            // The largest error in cents over the used notes, each against its pitch at the
            // nominal c2spd. The candidate's own distance from nominal counts too, so the search
            // cannot drift far.
            auto worst = [&](unsigned c2) {
                double m = std::fabs(1200.0 * std::log2(c2 / nominal));
                for (int nb : used[i]) {
                    const int w = (nb >> 4) * 12 + (nb & 15);
                    const double want = nominal * std::pow(2.0, (w - 48) / 12.0);
                    m = std::max(m, std::fabs(1200.0 * std::log2(player_rate(nb, c2, channels) / want)));
                }
                return m;
            };
            unsigned best = instrument.c2spd;
            double best_err = worst(best);
            const unsigned lo = static_cast<unsigned>(nominal * 0.99827), hi = static_cast<unsigned>(nominal * 1.00173);
            for (unsigned c2 = lo; c2 <= hi && c2 <= 0xFFFF; ++c2) {
                const double e = worst(c2);
                // A candidate must beat the best by more than 1e-9 cents; ties keep the earlier
                // value, which is the original first.
                if (e < best_err - 1e-9) {
                    best_err = e;
                    best = c2;
                }
            }
            instrument.c2spd = best;
            // Tuning always applies; an error above 10 cents is also reported as a warning.
            if (best_err > 10.0)
                out.warnings.push_back(instrument.name + ": notes up to " + std::to_string(best_err) +
                                       " cents off in the show's player");
        }
    }
};

}  // namespace

// Returns true only for command letters and parameters in this list. C allows 00..63 with both hex
// digits below 10. D, E, F, G, J and Q need a nonzero parameter. S allows only the 8, A, C and D
// subcommands, and T needs 46 or more.
bool command_allowed(char letter, int param) {
    switch (letter) {
    case 'A': return param >= 1;
    case 'C': return (param >> 4) <= 6 && (param & 15) <= 9 && param < 0x64;
    case 'D':
    case 'E':
    case 'F':
    case 'G':
    case 'J':
    case 'Q': return param != 0;  // no reliance on memories
    case 'O': return true;
    case 'S': {
        const int hi = param >> 4;
        return hi == 0x8 || hi == 0xA || hi == 0xC || hi == 0xD;
    }
    case 'T': return param >= 46;
    case 'X': return true;
    default:
        return false;  // K and L (vibrato halves elsewhere), V (the driver fades with the global volume), and the rest
    }
}

// Gives the playback rate a note gets in the show's player. The period comes from the table row,
// shifted per octave, and is scaled by 8363 / c2spd. The constant 14318180 is divided by the
// period, turned into a frequency word that is even and rounded against the mixing rate, and
// converted back to Hz. C-4 at c2spd 8363 with 16 channels or fewer gives period 1712, f 8363 and
// word 194, so 194 / 1024 * 44100, about 8354.9 Hz.
double player_rate(int note_byte, unsigned c2spd, int channels) {
    static const unsigned table[12] = {1712, 1616, 1524, 1440, 1356, 1280, 1208, 1140, 1076, 1016, 960, 906};
    const int oct = note_byte >> 4, semi = note_byte & 15;
    // SP_PERIODTABLE: octave 4 row halved (rounded down) per octave up, doubled per octave down.
    unsigned t = table[semi];
    if (oct < 4) t <<= (4 - oct);
    for (int o = 5; o <= oct; ++o) {
        const bool up = o == 7 && (semi == 4 || semi == 7 || semi == 8);  // the three rounded-up entries
        t = up ? (t + 1) / 2 : t / 2;
    }
    // Only the low 16 bits of c2spd are used.
    const std::uint32_t period = static_cast<std::uint32_t>(std::uint64_t(t) * 8363u / (c2spd & 0xFFFF));
    // A zero period is replaced by 856.
    const std::uint32_t p = period ? period : 856;
    static const unsigned rates[] = {44100, 41160, 38587, 36317, 34300, 32494, 30870, 29400, 28063, 26843,
                                     25725, 24696, 23746, 22866, 22050, 21289, 20580, 19916, 19293};
    // Fewer than 14 channels mix at 44100; from 14 on, the rate comes from the table by channel
    // count.
    const unsigned mix = channels < 14 ? 44100 : rates[channels - 14];
    const std::uint32_t f = 14318180u / p;
    const std::uint32_t word = 2u * ((f * 512u + mix / 2) / mix);
    return word / 1024.0 * mix;
}

// Each call uses a new Compiler, so no state is carried between songs.
Compiled compile(const std::string& text, const SampleMaker& make_sample) {
    Compiler c(make_sample);
    c.run(text);
    return std::move(c.out);
}

}  // namespace song

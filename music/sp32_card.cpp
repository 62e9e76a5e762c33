// The card operations: every access is a port write or read on the GF1.
#include <algorithm>

#include "music/sp32.h"
#include "platform/ports.h"
#include "platform/services.h"

namespace {

// Register offsets are added to SP_GUSBASE in 16 bits, so SP_GUSBASE must already be set before
// any card access.
word port(word offset) { return static_cast<word>(SP_GUSBASE + offset); }

// Later per-voice register writes apply to the voice selected here, so the voice must be selected
// first.
void select_voice(int voice) { outp(port(0x102), static_cast<byte>(voice)); }

// The register number goes to base + 0x103 first; only then is the value written to the data port.
void write8(byte reg, byte value) {
    outp(port(0x103), reg);
    outp(port(0x105), value);
}

void write16(byte reg, word value) {
    outp(port(0x103), reg);
    outpw(port(0x104), value);
}

byte read8(byte reg) {
    outp(port(0x103), reg);
    return inp(port(0x105));
}

word read16(byte reg) {
    outp(port(0x103), reg);
    return inpw(port(0x104));
}

// A card address in the format of the address register pairs: bits 19-7 in
// the first register, bits 6-0 in bits 15-9 of the second.
void write_address(byte first_reg, dword address) {
    // For address 0x12345 the first register gets 0x246 and the second gets 0x45 << 9 = 0x8A00.
    write16(first_reg, static_cast<word>(address >> 7));
    write16(static_cast<byte>(first_reg + 1), static_cast<word>((address & 0x7F) << 9));
}

// Bits 15-0 go to register 0x43 and bits 23-16 to register 0x44. A following byte on port 0x107
// reads or writes that address: 0x10000 sets 0x43 to 0 and 0x44 to 1.
void set_dram_address(dword address) {
    write16(0x43, static_cast<word>(address & 0xFFFF));
    write8(0x44, static_cast<byte>(address >> 16));
}

// Port writes a sample upload hands to the bus at once.
constexpr std::size_t UPLOAD_RUN = 768;

// The port and the three registers are read and their values discarded. SP_RESETGUS does this both
// before and after stopping the voices.
void clear_interrupts() {
    inp(port(0x006));
    read8(0x41);
    read8(0x49);
    read8(0x8F);
}

}  // namespace

// The eight reads serve only as a pause between card writes.
void SP_DELAY() {
    for (int i = 0; i < 8; ++i) inp(port(0x107));
}

void SP_POKE(dword address, byte value) {
    set_dram_address(address);
    outp(port(0x107), value);
}

byte SP_PEEK(dword address) {
    set_dram_address(address);
    return inp(port(0x107));
}

// A nonzero base is accepted without probing. Otherwise the six bases 0x210 to 0x260 are tried,
// and a base counts only when 0xAA reads back from address 0 after 0x55 has been written to
// 0x10000. On failure the base is set back to 0.
bool SP_DETECTGUS() {
    if (SP_GUSBASE != 0) return true;
    for (word base = 0x210; base <= 0x260; base += 0x10) {
        SP_GUSBASE = base;
        write8(0x4C, 0);
        SP_DELAY();
        SP_DELAY();
        write8(0x4C, 1);
        SP_POKE(0, 0xAA);
        SP_POKE(0x10000, 0x55);
        const byte b = SP_PEEK(0);
        SP_POKE(0, 0);
        write8(0x4C, 0);
        if (b == 0xAA) return true;
    }
    SP_GUSBASE = 0;
    return false;
}

void SP_RESETGUS() {
    // At least 14 voices are used: 8 channels gives 14 and 20 gives 20. Register 0x0E then gets 13
    // | 0xC0 = 0xCD for 14 voices.
    SP_VOICES = static_cast<byte>(std::max<dword>(14, SP_CHANNELS));
    outp(port(0x000), 2);
    SP_POKE(0, 0);
    write8(0x4C, 0);
    for (int i = 0; i < 10; ++i) SP_DELAY();
    write8(0x4C, 1);
    outp(port(0x100), 3);
    for (int i = 0; i < 10; ++i) SP_DELAY();
    outp(port(0x100), 0);
    write8(0x41, 0);
    write8(0x45, 0);
    write8(0x49, 0);
    write8(0x0E, static_cast<byte>((SP_VOICES - 1) | 0xC0));
    clear_interrupts();
    // All 32 voices are stopped, whatever SP_VOICES is.
    for (int v = 31; v >= 0; --v) {
        select_voice(v);
        write8(0x00, 3);
        write8(0x0D, 3);
        SP_DELAY();
    }
    clear_interrupts();
    write8(0x4C, 7);
    outp(port(0x000), 0);
}

// Larger sizes are tried first, so the first address that keeps 0xFC decides the size. When none
// keeps it, 256 KiB and message 9 are used.
void SP_PROBEMEMORY() {
    static const struct {
        dword address, memory;
        int message;
    } sizes[] = {{819200, 1048576, 12}, {614400, 786432, 11}, {409600, 524288, 10}};
    for (const auto& s : sizes) {
        SP_POKE(s.address, 0xFC);
        if (SP_PEEK(s.address) == 0xFC) {
            SP_GUSMEMORY = s.memory;
            SP_MESSAGE(s.message);
            return;
        }
    }
    SP_GUSMEMORY = 262144;
    SP_MESSAGE(9);
}

// SP_SAMPLEPTR counts 16-byte units, so pointer 3 starts at byte 48. A reduction of 1 takes every
// second byte. Interrupts stay off throughout, since each byte relies on the register selection
// and the DRAM address set just before it.
void SP_UPLOADSAMPLE(int instrument) {
    if (!SP_QUIET) dos_putchar(static_cast<char>(0xFE));
    const dword length = SP_SAMPLELENGTH[instrument];
    const dword source = SP_SAMPLEPTR[instrument] * 16;
    const dword stride = 1u << SP_REDUCTION[instrument];
    disable_interrupts();
    dword high = SP_GUSADDRESS >> 16;
    word low = static_cast<word>(SP_GUSADDRESS);
    write8(0x44, static_cast<byte>(high));
    // Each byte: the low address word into register 0x43, then the byte to
    // the data port; register 0x44 again where the low word wraps. Handed to
    // the bus in runs.
    const word select = port(0x103), data_word = port(0x104), data_high = port(0x105), dram = port(0x107);
    PortWrite run[UPLOAD_RUN];
    std::size_t n = 0;
    // Writing register 0x44 at a wrap changes the selected register, so 0x43 must be selected
    // again before the next byte.
    bool selected = false;
    for (dword k = 0; k < length; ++k) {
        // Sample bytes the image does not hold are sent as silence.
        const dword at = source + k * stride;
        const byte unsigned_byte = at < SP_MODULESIZE ? SP_MODULE[at] : 0x80;
        if (!selected) run[n++] = {select, 0x43, false};
        selected = true;
        run[n++] = {data_word, low, true};
        // XOR with 0x80 turns unsigned samples into signed ones: 0x80 becomes 0x00 and 0xFF
        // becomes 0x7F.
        run[n++] = {dram, static_cast<byte>(unsigned_byte ^ 0x80), false};
        // When the low word wraps from 0xFFFF to 0, the next byte goes into the following 64 KiB
        // bank.
        if (++low == 0) {
            ++high;
            run[n++] = {select, 0x44, false};
            run[n++] = {data_high, static_cast<byte>(high), false};
            selected = false;
        }
        // One byte emits at most five writes, so the run is flushed before it could overflow.
        if (n + 5 > UPLOAD_RUN) {
            outp_run(run, n);
            n = 0;
        }
    }
    outp_run(run, n);
    enable_interrupts();
}

void SP_SETVOLUME(int channel) {
    // For example, a channel volume of 48 with a master volume of 32 gives index 24.
    dword index = static_cast<dword>(GUSVOLUMES[channel]) * SP_MASTERVOLUME / 64;
    if (index > 64) index = 64;  // volumes above 64 play at full volume
    const word volume = SP_VOLUMETABLE[index];
    select_voice(channel);
    write16(0x09, volume);
    SP_DELAY();
    write16(0x09, volume);
}

void SP_SETFREQ(int voice, word frequency) {
    select_voice(voice);
    write16(0x01, frequency);
}

word SP_PERIODFREQ(dword period) {
    // A period of 0 is treated as 856. Then f = 16726, and at a mix rate of 44100 the rounded
    // quotient is 194, so 388 is returned. The low bit of the result is always 0.
    if (period == 0) period = 856;
    const dword f = 14318180u / period;
    const word quotient = static_cast<word>((f * 512u + SP_MIXRATE / 2) / SP_MIXRATE);
    return static_cast<word>(2 * quotient);
}

void SP_SETPAN(int voice, byte position) {
    select_voice(voice);
    write8(0x0C, position);
}

void SP_STOPVOICE(int voice) {
    select_voice(voice);
    write8(0x00, 3);
    write8(0x0D, 3);
    SP_DELAY();
}

void SP_STARTVOICE(int voice, int instrument, dword offset) {
    // Instruments 1 to 99 map to table indices 0 to 98.
    if (instrument < 1 || instrument > 99) return;  // no instrument: nothing to start
    const int i = instrument - 1;
    select_voice(voice);
    // The current volume is read back and ramped toward entry 0 of the volume table when the
    // master volume is 0, or entry 2 otherwise. The ramp limits take the top bytes, and 0x40 ramps
    // downward. No ramp is set when the top bytes already match.
    const word target = SP_VOLUMETABLE[SP_MASTERVOLUME == 0 ? 0 : 2];
    write8(0x0D, 3);
    const word current = read16(0x89);
    const byte current_top = static_cast<byte>(current >> 8);
    const byte target_top = static_cast<byte>(target >> 8);
    if (current_top != target_top) {
        write8(0x07, std::min(current_top, target_top));
        write8(0x08, std::max(current_top, target_top));
        write8(0x06, 0x3F);
        write8(0x0D, current >= target ? 0x40 : 0x00);
    }
    SP_STOPVOICE(voice);
    select_voice(voice);
    // The loop, start (plus offset) and end addresses are all written before the mode register,
    // which is written last.
    write_address(0x02, SP_GUSLOOP[i]);
    write_address(0x0A, SP_GUSSTART[i] + offset);
    write_address(0x04, SP_GUSEND[i]);
    write8(0x00, SP_VOICEMODE[i]);
}

// POLLMUSIC: the pattern sequencer, one call per timer tick. Row ticks read
// a row of packed pattern data from the module image and apply the commands'
// row-time actions; the ticks between apply their per-tick actions.
#include "music/sp32.h"

namespace {

// Each value is the command letter's place in the alphabet (A = 1, X = 24), matched against the
// command byte read_cell stores.
enum Command : byte {
    CMD_A = 1,
    CMD_C = 3,
    CMD_D = 4,
    CMD_E = 5,
    CMD_F = 6,
    CMD_G = 7,
    CMD_J = 10,
    CMD_K = 11,
    CMD_L = 12,
    CMD_O = 15,
    CMD_Q = 17,
    CMD_S = 19,
    CMD_T = 20,
    CMD_V = 22,
    CMD_X = 24,
};

// Packed pattern bytes beyond the image read as 0, which ends a row.
byte next_byte() {
    if (SP_PATTERNPOS >= SP_MODULESIZE) return 0;
    return SP_MODULE[SP_PATTERNPOS++];
}

// The instrument whose sample a note of channel c plays.
int note_instrument(int c) {
    // Sample number 0 in the cell means the channel's last instrument.
    const int n = SP_SAMPLENUM[c];
    return n ? n : SP_LASTSAMPLE[c];
}

// The period of `note` for instrument `instrument`; false when either lies
// outside the tables (no instrument, or a note above B-8).
bool period_of(word note, int instrument, dword* period) {
    // The high nibble is the octave and the low nibble the semitone: note 0x45 gives index 53,
    // which is period 1280 at rate 8363 and 640 at 16726.
    const dword index = 12u * (note >> 4) + (note & 15);
    if (index >= 108 || instrument < 1 || instrument > 99) return false;
    dword c2spd = SP_C2SPD[instrument - 1];
    if (c2spd == 0) c2spd = 8363;  // no middle-C rate given: the standard one
    *period = static_cast<dword>(SP_PERIODTABLE[index]) * 8363u / c2spd;
    return true;
}

void note_period(int c, word note) {
    if (note == 0) return;
    dword p;
    if (!period_of(note, note_instrument(c), &p)) return;
    SP_PERIOD[c] = static_cast<word>(p);
    SP_SETFREQ(c, SP_PERIODFREQ(p));
}

void send_period(int c) { SP_SETFREQ(c, SP_PERIODFREQ(SP_PERIOD[c])); }

void volume_up(int c, int amount) {
    int v = GUSVOLUMES[c] + amount;
    if (v > 64) v = 64;
    GUSVOLUMES[c] = static_cast<byte>(v);
}

void volume_down(int c, int amount) {
    int v = GUSVOLUMES[c] - amount;
    if (v < 0) v = 0;
    GUSVOLUMES[c] = static_cast<byte>(v);
}

void volume_slide(int c) {
    byte p = SP_EFFECTPAR[c];
    if (p == 0) p = SP_SLIDEMEMORY[c];
    SP_SLIDEMEMORY[c] = p;
    const int x = p >> 4, y = p & 15;
    // 0xF0 raises by 15 every tick; x = 0 lowers by y every tick; x = 15 lowers by y once; any
    // other x with a nonzero y raises by x once; x alone raises by x every tick. The one-off cases
    // clear SP_EFFECTNUM so later ticks skip them.
    if (p == 0xF0) {
        volume_up(c, 15);
    } else if (x == 0) {
        volume_down(c, y);
    } else if (x == 15) {
        volume_down(c, y);
        SP_EFFECTNUM[c] = 0;
    } else if (y != 0) {
        volume_up(c, x);
        SP_EFFECTNUM[c] = 0;
    } else {
        volume_up(c, x);
    }
    SP_SETVOLUME(c);
}

void portamento(int c, bool down) {
    byte p = SP_EFFECTPAR[c];
    const int x = p >> 4;
    word amount;
    // x = 15 moves by y * 4 and x = 14 by y, both once and with the memory cleared; any other
    // parameter moves by p * 4 on each tick and is remembered, with 0 reusing the last one.
    if (x == 15 || x == 14) {
        amount = static_cast<word>(x == 15 ? (p & 15) * 4 : (p & 15));
        SP_PORTAMEMORY[c] = 0;
        SP_EFFECTNUM[c] = 0;
    } else {
        if (p == 0) p = SP_PORTAMEMORY[c];
        SP_PORTAMEMORY[c] = p;
        amount = static_cast<word>(p * 4);
    }
    SP_PERIOD[c] = static_cast<word>(down ? SP_PERIOD[c] + amount : SP_PERIOD[c] - amount);
    send_period(c);
}

void tone_portamento(int c) {
    const dword step = SP_TONESPEED[c] * 4u;
    const dword t = SP_TONETARGET[c];
    dword p = SP_PERIOD[c];
    // Moves step = speed * 4 toward the target without passing it; a period below step jumps
    // straight to the target, which keeps the unsigned subtraction from wrapping. Example: period
    // 100, target 50 and speed 10 give 100, 60, then 50.
    if (t > p) {
        p += step;
        if (p >= t) p = t;
    } else if (p < step) {
        p = t;
    } else {
        p -= step;
        if (p <= t) p = t;
    }
    SP_PERIOD[c] = static_cast<word>(p);
    send_period(c);
}

void arpeggio(int c) {
    byte p = SP_EFFECTPAR[c];
    if (p == 0) p = SP_ARPEGGIOMEMORY[c];
    SP_ARPEGGIOMEMORY[c] = p;
    // Ticks cycle through the base note, +x semitones and +y semitones; SP_TICK counts from 1
    // after a row, so the first tick takes +x.
    const int k = SP_TICK % 3;
    if (k == 0) {
        note_period(c, SP_LASTNOTE[c]);
        return;
    }
    const int offset = k == 1 ? p >> 4 : p & 15;
    const word note = SP_NOTE[c] ? static_cast<word>(SP_NOTE[c]) : SP_LASTNOTE[c];
    // Example: note 0x4B plus 3 gives index 62, re-encoded as 0x52; an index past 107 makes
    // period_of refuse, which leaves the period unchanged.
    const int index = 12 * (note >> 4) + (note & 15) + offset;
    note_period(c, static_cast<word>((index / 12) << 4 | index % 12));
}

void retrigger(int c) {
    const byte p = SP_EFFECTPAR[c];
    const int y = p & 15, x = p >> 4;
    // The voice restarts on every y-th tick, with the volume changed by x first: 7 halves it, 15
    // doubles it up to 64, and the others step by the table.
    if (++SP_RETRIGCOUNT[c] != y) return;
    static const int change[16] = {0, -1, -2, -4, -8, -16, 0, 0, 0, 1, 2, 4, 8, 16, 0, 0};
    if (x == 7) {
        GUSVOLUMES[c] = static_cast<byte>(GUSVOLUMES[c] / 2);
    } else if (x == 15) {
        GUSVOLUMES[c] = static_cast<byte>(GUSVOLUMES[c] <= 32 ? GUSVOLUMES[c] * 2 : 64);
    } else if (change[x] > 0) {
        volume_up(c, change[x]);
    } else if (change[x] < 0) {
        volume_down(c, -change[x]);
    }
    SP_SETVOLUME(c);
    SP_RETRIGCOUNT[c] = 0;
    SP_STARTVOICE(c, SP_LASTSAMPLE[c], SP_SAMPLEOFFSET[c]);
}

void command_s_tick(int c) {
    const byte p = SP_EFFECTPAR[c];
    const int x = p & 15;
    switch (p >> 4) {
    case 0xC:
        // SP_TICK is compared with the low nibble: C cuts the volume and D starts the delayed note
        // on that tick.
        if (SP_TICK == x) {
            GUSVOLUMES[c] = 0;
            SP_SETVOLUME(c);
        }
        break;
    case 0xD:
        if (SP_TICK == x) {
            SP_EFFECTNUM[c] = 0;
            SP_EFFECTPAR[c] = 0;
            // Clearing the command stops later ticks from starting the note again.
            SP_NOTEPERIOD(c);
            SP_STARTVOICE(c, note_instrument(c), SP_SAMPLEOFFSET[c]);
        }
        break;
    default: break;
    }
}

void effect_tick(int c) {
    switch (SP_EFFECTNUM[c]) {
    case CMD_D:
    case CMD_K: volume_slide(c); break;
    case CMD_E: portamento(c, true); break;
    case CMD_F: portamento(c, false); break;
    case CMD_G: tone_portamento(c); break;
    case CMD_J: arpeggio(c); break;
    case CMD_L:
        volume_slide(c);
        tone_portamento(c);
        break;
    case CMD_Q: retrigger(c); break;
    case CMD_S: command_s_tick(c); break;
    default: break;
    }
}

// The row-time action of the cell's command; false when the note must not start.
bool row_command(int c) {
    const byte p = SP_EFFECTPAR[c];
    switch (SP_EFFECTNUM[c]) {
    case CMD_A:
        if (p) SP_SPEEDDEFAULT = p;
        return true;
    case CMD_C:
        // Only the first break of a row counts: SP_BREAKSTATE stays 1 until read_row acts on it.
        if (SP_BREAKSTATE == 0) {
            // The parameter is decimal per nibble: 0x32 gives row 32.
            const int target = 10 * (p >> 4) + (p & 15);
            SP_BREAKROW = static_cast<byte>(target < 64 ? target : 0);  // past the pattern: its first row
            SP_BREAKSTATE = 1;
        }
        return true;
    case CMD_G:
        if (SP_NOTE[c]) {
            if (p) SP_TONESPEED[c] = p;
            dword target;
            if (period_of(SP_NOTE[c], note_instrument(c), &target)) SP_TONETARGET[c] = static_cast<word>(target);
        }
        // A tone-portamento note only sets the target; the voice that is playing keeps playing.
        return false;
    case CMD_O: {
        const int last = SP_LASTSAMPLE[c];
        const int reduction = last >= 1 && last <= 99 ? SP_REDUCTION[last - 1] : 0;
        // p * 256, shifted by the instrument's halvings: 0x10 gives 4096, or 2048 after one
        // halving.
        SP_SAMPLEOFFSET[c] = (p * 256u) >> reduction;
        return true;
    }
    case CMD_S:
        switch (p >> 4) {
        case 0x8: SP_SETPAN(c, p & 15); break;
        case 0xA: {
            const int x = p & 15;
            SP_SETPAN(c, x == 0 ? 8 : x == 7 ? 15 : x == 8 ? 0 : 7);
            break;
        }
        case 0xD:
            // A delay longer than the speed drops the cell; otherwise the note waits for
            // command_s_tick.
            if ((p & 15) > SP_SPEEDDEFAULT) {
                SP_NOTE[c] = 0;
                SP_SAMPLENUM[c] = 0;
                SP_EFFECTNUM[c] = 0;
                SP_EFFECTPAR[c] = 0;
            }
            return false;
        default: break;
        }
        return true;
    case CMD_T:
        if (p >= 32) SP_SETTEMPO(p);
        return true;
    case CMD_V:
        if (p <= 64) {
            SP_MASTERVOLUME = p;
            for (int v = 0; v < 32; ++v) SP_SETVOLUME(v);
        }
        return true;
    case CMD_X: SP_SETPAN(c, p >> 4); return true;
    default: return true;
    }
}

void read_cell(byte mask) {
    // The low 5 bits pick the channel; 0x20 brings note and instrument bytes, 0x40 a volume byte,
    // and 0x80 command and parameter bytes.
    const int c = mask & 31;
    if (mask & 0x20) {
        const byte n = next_byte();
        const byte i = next_byte();
        // Notes 254 and 255 leave SP_NOTE at the 0 that read_row set, so no note starts.
        if (n < 254) {
            SP_NOTE[c] = n;
            if (n) SP_LASTNOTE[c] = n;
        }
        SP_SAMPLENUM[c] = i;
        if (i) {
            SP_LASTSAMPLE[c] = i;
            // Numbers past the 99 the tables hold are empty instruments.
            GUSVOLUMES[c] = i <= 99 ? SP_DEFAULTVOLUME[i - 1] : 0;
        }
    } else {
        SP_NOTE[c] = 0;
        SP_SAMPLENUM[c] = 0;
    }
    if (mask & 0x40) {
        GUSVOLUMES[c] = next_byte();
        SP_SETVOLUME(c);
    }
    if (mask & 0x80) {
        SP_EFFECTNUM[c] = next_byte();
        SP_EFFECTPAR[c] = next_byte();
    } else {
        SP_EFFECTNUM[c] = 0;
        SP_EFFECTPAR[c] = 0;
    }
    SP_RETRIGCOUNT[c] = 0;
    SP_SAMPLEOFFSET[c] = 0;
    // A cell with an instrument sends its volume, whether the default or the one from the volume
    // byte.
    if (SP_SAMPLENUM[c]) SP_SETVOLUME(c);
    bool start = true;
    // Only a cell with a command runs row_command, and a false answer keeps the note from
    // starting.
    if (SP_EFFECTNUM[c] || SP_EFFECTPAR[c]) start = row_command(c);
    if (start && SP_NOTE[c] && SP_SAMPLENUM[c]) {
        SP_NOTEPERIOD(c);
        SP_STARTVOICE(c, SP_SAMPLENUM[c], SP_SAMPLEOFFSET[c]);
    }
}

// The first row of the pattern of order entry `order`. A pattern without
// data (parapointer 0) is 64 empty rows: its rows are read past the image.
void enter_pattern(byte order) {
    const word pointer = SP_PATTERNPTRS[SP_ORDERS[order]];
    // Pattern data starts 2 bytes into the pointer's 16-byte unit.
    SP_PATTERNPOS = pointer ? static_cast<dword>(pointer) * 16 + 2 : SP_MODULESIZE;
}

byte next_order(byte order) {
    ++order;
    // Past SP_SONGLENGTH the song wraps to order 0; 255 wraps as well, because the byte overflows
    // to 0.
    return order > SP_SONGLENGTH ? 0 : order;
}

void skip_rows(int rows) {
    // Consumes bytes in read_cell's layout without acting on them; each 0 byte ends a row.
    while (rows > 0) {
        const byte m = next_byte();
        if (m == 0) {
            --rows;
            continue;
        }
        if (m & 0x20) {
            next_byte();
            next_byte();
        }
        if (m & 0x40) next_byte();
        if (m & 0x80) {
            next_byte();
            next_byte();
        }
    }
}

void read_row() {
    for (int c = 0; c < 32; ++c) {
        SP_NOTE[c] = 0;
        SP_SAMPLENUM[c] = 0;
        SP_EFFECTNUM[c] = 0;
        SP_EFFECTPAR[c] = 0;
        SP_RETRIGCOUNT[c] = 0;
    }
    // The position is kept here and published once the row has been read, so
    // the host never sees a half-made one.
    byte order = SP_ACTORDER;
    byte row = SP_ACTROW;
    // A break moves to the next order and skips to SP_BREAKROW; otherwise a new pattern starts
    // after row 63. After sp32_reset, order 255 and row 64 make the first call enter order 0 at
    // row 0.
    if (SP_BREAKSTATE == 1) {
        SP_BREAKSTATE = 0;
        order = next_order(order);
        enter_pattern(order);
        skip_rows(SP_BREAKROW);
        row = SP_BREAKROW;
    } else if (row == 64) {
        row = 0;
        order = next_order(order);
        enter_pattern(order);
    }
    for (byte m = next_byte(); m != 0; m = next_byte()) read_cell(m);
    SP_ACTORDER = order;
    SP_ACTROW = static_cast<byte>(row + 1);
}

}  // namespace

void SP_NOTEPERIOD(int channel) { note_period(channel, SP_NOTE[channel]); }

void POLLMUSIC() {
    ++SP_TICK;
    // At speed 6, calls 1 to 5 run effect ticks and the sixth reads a row; speed 0 or 1 reads a
    // row on every call.
    if (SP_TICK < SP_SPEEDDEFAULT) {
        for (dword c = 0; c < SP_CHANNELS && c < 32; ++c) effect_tick(static_cast<int>(c));
        return;
    }
    SP_TICK = 0;
    read_row();
}

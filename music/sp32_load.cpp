// SP_START: module loading, sample fitting and upload, and the player's
// messages.
#include <cstring>

#include "music/sp32.h"
#include "platform/services.h"

namespace {

// The image is read only within its bounds: bytes beyond it read as 0.
byte image_byte(dword offset) { return offset < SP_MODULESIZE ? SP_MODULE[offset] : 0; }
// Little-endian, each byte read through image_byte, so a word straddling the end of the image
// reads its missing half as 0.
word image_word(dword offset) { return static_cast<word>(image_byte(offset) | image_byte(offset + 1) << 8); }

void read_header() {
    SP_ORDERCOUNT = image_word(0x20);
    SP_INSTRUMENTCOUNT = image_word(0x22);
    SP_PATTERNCOUNT = image_word(0x24);
    SP_MASTERVOLUME = image_byte(0x30);
    SP_SPEEDDEFAULT = image_byte(0x31);
    SP_TEMPODEFAULT = image_byte(0x32);
    // Each of the 32 bytes from 0x40 that is below 16 adds a channel, counted up from the 0 that
    // sp32_reset leaves.
    for (dword c = 0; c < 32; ++c)
        if (image_byte(0x40 + c) < 16) ++SP_CHANNELS;
    // The tables have room for 99 instruments and 256 patterns.
    if (SP_INSTRUMENTCOUNT > 99 || SP_PATTERNCOUNT > 256) SP_MESSAGE(0);
}

void read_orders() {
    dword kept = 0;
    for (dword i = 0; i < SP_ORDERCOUNT; ++i) {
        const byte pattern = image_byte(0x60 + i);
        // Entries 254 and 255 are dropped, so SP_ORDERS holds only pattern numbers, packed
        // together.
        if (pattern >= 254) continue;
        // A song of no order, or of more than the 256 the list holds, is refused.
        if (kept == 256) SP_MESSAGE(0);
        SP_ORDERS[kept++] = pattern;
    }
    if (kept == 0) SP_MESSAGE(0);
    // The index of the last kept entry: 3 kept orders give 2.
    SP_SONGLENGTH = static_cast<byte>(kept - 1);

    // The pointer tables follow all SP_ORDERCOUNT order bytes, dropped ones included.
    const dword instruments = 0x60 + SP_ORDERCOUNT;
    for (dword i = 0; i < SP_INSTRUMENTCOUNT; ++i) SP_INSTRUMENTPTRS[i] = image_word(instruments + 2 * i);
    const dword patterns = instruments + 2u * SP_INSTRUMENTCOUNT;
    for (dword i = 0; i < SP_PATTERNCOUNT; ++i) SP_PATTERNPTRS[i] = image_word(patterns + 2 * i);
}

void read_instruments() {
    for (dword i = 0; i < SP_INSTRUMENTCOUNT; ++i) {
        const dword at = static_cast<dword>(SP_INSTRUMENTPTRS[i]) * 16;
        if (image_byte(at) > 1) SP_MESSAGE(8);
        SP_SAMPLEPTR[i] = image_word(at + 0x0E);
        // No sample pointer gives length 0, so the instrument adds nothing to SP_SAMPLESSIZE.
        SP_SAMPLELENGTH[i] = SP_SAMPLEPTR[i] ? image_word(at + 0x10) : 0;
        SP_LOOPBEGIN[i] = image_word(at + 0x14);
        SP_LOOPEND[i] = image_word(at + 0x18);
        SP_DEFAULTVOLUME[i] = image_byte(at + 0x1C);
        SP_LOOPFLAG[i] = image_byte(at + 0x1F) & 1;
        SP_C2SPD[i] = image_word(at + 0x20);
        SP_REDUCTION[i] = 0;
    }
}

void sum_samples() {
    SP_SAMPLESSIZE = 0;
    for (dword i = 0; i < SP_INSTRUMENTCOUNT; ++i) SP_SAMPLESSIZE += SP_SAMPLELENGTH[i];
}

// Halving the rate doubles the period that period_of computes for this instrument; SP_REDUCTION
// later becomes the shift on its sample offsets.
void halve(dword i, byte reduction) {
    SP_REDUCTION[i] = reduction;
    SP_SAMPLELENGTH[i] >>= 1;
    SP_LOOPBEGIN[i] >>= 1;
    SP_LOOPEND[i] >>= 1;
    SP_C2SPD[i] >>= 1;
}

// Halves instrument i and tells whether the samples now fit.
bool halve_and_fit(dword i, byte reduction) {
    halve(i, reduction);
    sum_samples();
    return SP_SAMPLESSIZE <= SP_GUSMEMORY;
}

// Packs the samples back to back from card address 0, so loop and end addresses are absolute.
void upload_samples() {
    SP_GUSADDRESS = 0;
    for (dword i = 0; i < SP_INSTRUMENTCOUNT; ++i) {
        SP_GUSSTART[i] = SP_GUSADDRESS;
        SP_GUSLOOP[i] = SP_GUSADDRESS + SP_LOOPBEGIN[i];
        if (SP_LOOPFLAG[i]) {
            SP_GUSEND[i] = SP_GUSADDRESS + SP_LOOPEND[i];
            SP_VOICEMODE[i] = 8;
        } else {
            SP_GUSEND[i] = SP_GUSADDRESS + SP_SAMPLELENGTH[i];
            SP_VOICEMODE[i] = 0;
        }
        SP_UPLOADSAMPLE(static_cast<int>(i));
        SP_GUSADDRESS += SP_SAMPLELENGTH[i];
    }
}

}  // namespace

// Stops at the first halving that fits: first samples longer than 10000, then each one not yet
// halved, then each again. Example: memory 100000 and lengths 60000, 50000 and 30000: 60000 is
// halved (110000), then 50000 is halved (85000), and it returns.
void SP_FITSAMPLES() {
    sum_samples();
    if (SP_SAMPLESSIZE <= SP_GUSMEMORY) return;
    SP_MESSAGE(13);
    for (dword i = 0; i < SP_INSTRUMENTCOUNT; ++i)
        if (SP_SAMPLELENGTH[i] > 10000 && halve_and_fit(i, 1)) return;
    for (dword i = 0; i < SP_INSTRUMENTCOUNT; ++i)
        if (SP_REDUCTION[i] == 0 && halve_and_fit(i, 1)) return;
    SP_MESSAGE(14);
    for (dword i = 0; i < SP_INSTRUMENTCOUNT; ++i)
        if (halve_and_fit(i, 2)) return;
}

// sp32_reset must come before read_header, which counts channels up, and memory must be probed
// before SP_FITSAMPLES; errors 0, 1 and 8 end the process through SP_MESSAGE.
void SP_START(byte* module, dword image_size) {
    SP_MODULE = module;
    // A null module gets size 0, so every image read is 0 and the signature check refuses it.
    SP_MODULESIZE = module ? image_size : 0;
    if (!(image_byte(0x2C) == 'S' && image_byte(0x2D) == 'C' && image_byte(0x2E) == 'R' && image_byte(0x2F) == 'M'))
        SP_MESSAGE(0);
    sp32_reset();
    read_header();
    read_orders();
    // Example: 16 channels pick SP_RATETABLE[2], which is 38587.
    SP_MIXRATE = SP_CHANNELS < 14 ? 44100 : SP_RATETABLE[SP_CHANNELS - 14];
    read_instruments();
    SP_MESSAGE(2);
    if (!SP_DETECTGUS()) SP_MESSAGE(1);
    SP_RESETGUS();
    SP_PROBEMEMORY();
    SP_FITSAMPLES();
    for (int c = 0; c < 32; ++c) SP_SETVOLUME(c);
    SP_MESSAGE(3);
    upload_samples();
    SP_MESSAGE(4);
    SP_HOOKTIMER();
    for (int v = 0; v < 32; ++v) SP_SETPAN(v, (v & 1) ? 12 : 4);
    SP_MESSAGE(5);
}

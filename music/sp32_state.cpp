// The player's variables and fixed-size tables.
#include "music/sp32.h"

#include <cstring>

// Atomic because POLLMUSIC, run from the timer handler, writes these while code outside the
// handler may read them.
std::atomic<byte> SP_ACTORDER;
std::atomic<byte> SP_ACTROW;
std::atomic<byte> SP_MASTERVOLUME;
std::atomic<byte> SP_QUIET{0};
std::atomic<byte> SP_SPEEDDEFAULT;
std::atomic<word> SP_NOTE[32];
std::atomic<word> SP_SAMPLENUM[32];
std::atomic<byte> SP_EFFECTNUM[32];
std::atomic<byte> SP_EFFECTPAR[32];
std::atomic<byte> GUSVOLUMES[32];
// SP_STOP resets the card only when this is not 0.
word SP_GUSBASE = 0;

byte* SP_MODULE = nullptr;
// The bound of every image read: offsets at or past it read as 0.
dword SP_MODULESIZE = 0;
word SP_ORDERCOUNT;
word SP_INSTRUMENTCOUNT;
word SP_PATTERNCOUNT;
// The index of the last order in SP_ORDERS, not a count.
byte SP_SONGLENGTH;
byte SP_VOICES;
dword SP_CHANNELS;
dword SP_SAMPLESSIZE;
dword SP_GUSMEMORY;
dword SP_GUSADDRESS;
dword SP_MIXRATE;
byte SP_TEMPODEFAULT;
byte SP_ACTCHANNEL;

byte SP_ORDERS[256];
word SP_INSTRUMENTPTRS[99];
word SP_PATTERNPTRS[256];

dword SP_SAMPLEPTR[99];
word SP_SAMPLELENGTH[99];
word SP_LOOPBEGIN[99];
word SP_LOOPEND[99];
word SP_C2SPD[99];
byte SP_LOOPFLAG[99];
byte SP_DEFAULTVOLUME[99];
// How many times an instrument was halved to fit card memory (0 to 2); it is also the shift
// applied to its sample offsets.
byte SP_REDUCTION[99];
// Card addresses, set by upload_samples.
dword SP_GUSSTART[99];
dword SP_GUSLOOP[99];
dword SP_GUSEND[99];
byte SP_VOICEMODE[99];

byte SP_TICK;
// Image offset of the next packed pattern byte; SP_MODULESIZE reads as empty rows.
dword SP_PATTERNPOS;
// Holds 1 while a pattern break waits for the next row.
byte SP_BREAKSTATE;
byte SP_BREAKROW;
byte SP_RETRIGCOUNT[32];
// Per-channel memories: last note and instrument, current period, and parameters that are reused
// when a command comes with 0.
word SP_LASTNOTE[32];
byte SP_LASTSAMPLE[32];
word SP_PERIOD[32];
dword SP_SAMPLEOFFSET[32];
byte SP_TONESPEED[32];
word SP_TONETARGET[32];
byte SP_SLIDEMEMORY[32];
byte SP_PORTAMEMORY[32];
byte SP_ARPEGGIOMEMORY[32];

std::atomic<SP_CALLBACKROUTINE> SP_CALLBACK;

// The player's starting values: the program starts with them, and SP_START
// puts them back before it loads a module.
void sp32_reset() {
    std::memset(SP_SAMPLEPTR, 0, sizeof SP_SAMPLEPTR);
    std::memset(SP_SAMPLELENGTH, 0, sizeof SP_SAMPLELENGTH);
    std::memset(SP_LOOPBEGIN, 0, sizeof SP_LOOPBEGIN);
    std::memset(SP_LOOPEND, 0, sizeof SP_LOOPEND);
    std::memset(SP_C2SPD, 0, sizeof SP_C2SPD);
    std::memset(SP_LOOPFLAG, 0, sizeof SP_LOOPFLAG);
    std::memset(SP_DEFAULTVOLUME, 0, sizeof SP_DEFAULTVOLUME);
    std::memset(SP_REDUCTION, 0, sizeof SP_REDUCTION);
    std::memset(SP_GUSSTART, 0, sizeof SP_GUSSTART);
    std::memset(SP_GUSLOOP, 0, sizeof SP_GUSLOOP);
    std::memset(SP_GUSEND, 0, sizeof SP_GUSEND);
    std::memset(SP_VOICEMODE, 0, sizeof SP_VOICEMODE);
    std::memset(SP_ORDERS, 0, sizeof SP_ORDERS);
    std::memset(SP_INSTRUMENTPTRS, 0, sizeof SP_INSTRUMENTPTRS);
    std::memset(SP_PATTERNPTRS, 0, sizeof SP_PATTERNPTRS);
    SP_ORDERCOUNT = SP_INSTRUMENTCOUNT = SP_PATTERNCOUNT = 0;
    SP_SONGLENGTH = 0;
    SP_SAMPLESSIZE = 0;
    for (int c = 0; c < 32; ++c) {
        GUSVOLUMES[c] = 0;
        SP_NOTE[c] = 0;
        SP_SAMPLENUM[c] = 0;
        SP_EFFECTNUM[c] = 0;
        SP_EFFECTPAR[c] = 0;
    }
    std::memset(SP_LASTSAMPLE, 0, sizeof SP_LASTSAMPLE);
    std::memset(SP_PERIOD, 0, sizeof SP_PERIOD);
    std::memset(SP_RETRIGCOUNT, 0, sizeof SP_RETRIGCOUNT);
    SP_GUSMEMORY = 0;
    SP_GUSADDRESS = 0;
    SP_VOICES = 14;
    SP_MASTERVOLUME = 64;
    SP_CALLBACK = nullptr;
    SP_CHANNELS = 0;
    SP_BREAKROW = 0;
    SP_BREAKSTATE = 0;
    SP_TEMPODEFAULT = 125;
    // Speed 6 makes POLLMUSIC read a row on every 6th call.
    SP_SPEEDDEFAULT = 6;
    SP_TICK = 0;
    // With row 64, the first row wraps this byte to order 0.
    SP_ACTORDER = 255;
    SP_MIXRATE = 44100;
    SP_ACTROW = 64;
    SP_ACTCHANNEL = 0;
    SP_PATTERNPOS = 0;
}

namespace {
// Its constructor runs during dynamic initialization, so sp32_reset has run before main starts.
struct StartingValues {
    StartingValues() { sp32_reset(); }
} starting_values;  // after every definition above: they are set by then
}  // namespace

// The music player: loads an S3M module from memory into the GF1 card and
// plays it from the timer interrupt.
#pragma once
#include <atomic>
#include "platform/types.h"

// --- Shared with the timer interrupt -----------------------------------------
// The interrupt runs on the audio thread in the window host: every value the
// host may read while the song plays is a single-value atomic, never torn.

extern std::atomic<byte> SP_ACTORDER;      // order index now sounding, 255 before the first row
extern std::atomic<byte> SP_ACTROW;        // one more than the row now sounding, 64 before the first
extern std::atomic<byte> SP_MASTERVOLUME;  // global volume 0..64
extern std::atomic<byte> SP_QUIET;         // nonzero: no status messages
extern std::atomic<byte> SP_SPEEDDEFAULT;  // ticks per row
extern std::atomic<word> SP_NOTE[32];      // row arrays of the current row
extern std::atomic<word> SP_SAMPLENUM[32];
extern std::atomic<byte> SP_EFFECTNUM[32];
extern std::atomic<byte> SP_EFFECTPAR[32];
extern std::atomic<byte> GUSVOLUMES[32];  // channel volumes 0..64
extern word SP_GUSBASE;                   // card base port, 0 = probe for it

// --- The module and its tables (written by SP_START) ----------------------------
extern byte* SP_MODULE;
extern dword SP_MODULESIZE;  // bytes of the image that may be read
extern word SP_ORDERCOUNT;
extern word SP_INSTRUMENTCOUNT;
extern word SP_PATTERNCOUNT;
extern byte SP_SONGLENGTH;
extern byte SP_VOICES;
extern dword SP_CHANNELS;
extern dword SP_SAMPLESSIZE;
extern dword SP_GUSMEMORY;
extern dword SP_GUSADDRESS;
extern dword SP_MIXRATE;
extern byte SP_TEMPODEFAULT;
extern byte SP_ACTCHANNEL;

extern byte SP_ORDERS[256];
extern word SP_INSTRUMENTPTRS[99];
extern word SP_PATTERNPTRS[256];

extern dword SP_SAMPLEPTR[99];
extern word SP_SAMPLELENGTH[99];
extern word SP_LOOPBEGIN[99];
extern word SP_LOOPEND[99];
extern word SP_C2SPD[99];
extern byte SP_LOOPFLAG[99];
extern byte SP_DEFAULTVOLUME[99];
extern byte SP_REDUCTION[99];
extern dword SP_GUSSTART[99];
extern dword SP_GUSLOOP[99];
extern dword SP_GUSEND[99];
extern byte SP_VOICEMODE[99];

// --- Sequencer state ---------------------------------------------------------------
extern byte SP_TICK;
extern dword SP_PATTERNPOS;  // offset in the image of the next packed byte
extern byte SP_BREAKSTATE;
extern byte SP_BREAKROW;
extern byte SP_RETRIGCOUNT[32];
extern word SP_LASTNOTE[32];
extern byte SP_LASTSAMPLE[32];
extern word SP_PERIOD[32];
extern dword SP_SAMPLEOFFSET[32];
extern byte SP_TONESPEED[32];
extern word SP_TONETARGET[32];
extern byte SP_SLIDEMEMORY[32];
extern byte SP_PORTAMEMORY[32];
extern byte SP_ARPEGGIOMEMORY[32];

// --- Tables ------------------------------------------------------------------------------
extern const word SP_PERIODTABLE[108];
extern const word SP_VOLUMETABLE[65];
extern const dword SP_RATETABLE[19];
constexpr dword SP_TIMERCONSTANT = 2982950;

// --- Entries ----------------------------------------------------------------------------
// Loads the module image of `image_size` readable bytes at `module` and
// starts it. Ends the process (dos_exit) on a bad module, an unsupported
// instrument type or no card. The image must stay unchanged until SP_STOP.
void SP_START(byte* module, dword image_size);
void SP_STOP();
// Puts every variable and table of the player back to its starting value
// (the program starts with them; SP_START does this before loading).
void sp32_reset();
// Everything the player keeps, as the program starts: what sp32_reset sets,
// and what SP_START leaves alone (the quiet flag, the card's port, the module,
// the effect memories of the channels, the timer hook).
void sp32_power_on();
void sp32_timer_reset();
using SP_CALLBACKROUTINE = void (*)();
void SP_SETCALLBACK(SP_CALLBACKROUTINE routine);
extern std::atomic<SP_CALLBACKROUTINE> SP_CALLBACK;

// --- The sequencer --------------------------------------------------------------------
void POLLMUSIC();
void SP_NOTEPERIOD(int channel);

// --- Card operations ---------------------------------------------------------------
void SP_DELAY();
void SP_POKE(dword address, byte value);
byte SP_PEEK(dword address);
bool SP_DETECTGUS();
void SP_RESETGUS();
void SP_PROBEMEMORY();
void SP_FITSAMPLES();
void SP_UPLOADSAMPLE(int instrument);  // instrument index 0..98
void SP_SETVOLUME(int channel);
void SP_SETFREQ(int voice, word frequency);
word SP_PERIODFREQ(dword period);
void SP_SETPAN(int voice, byte position);
void SP_STOPVOICE(int voice);
void SP_STARTVOICE(int voice, int instrument, dword offset);  // instrument 1..99

// --- Timer -----------------------------------------------------------------------------
// Writes a mode command and a 16-bit divisor (low byte first) to PIT channel 0.
void program_channel0(byte command, dword divisor);
void SP_SETTEMPO(byte tempo);
void SP_HOOKTIMER();
void SP_UNHOOKTIMER();
void SP_NEWINT8();

// --- Messages ----------------------------------------------------------------------------
// Prints message `number` of the player's table: status messages (2..14) only
// while SP_QUIET is 0; error messages (0, 1, 8) always, then the process ends
// with status 0.
void SP_MESSAGE(int number);
extern const char* const SP_MESSAGES[15];

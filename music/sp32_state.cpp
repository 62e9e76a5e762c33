// The player's variables and fixed-size tables.
#include "music/sp32.h"

std::atomic<byte> SP_ACTORDER{255};
std::atomic<byte> SP_ACTROW{64};
std::atomic<byte> SP_MASTERVOLUME{64};
std::atomic<byte> SP_QUIET{0};
std::atomic<byte> SP_SPEEDDEFAULT{6};
std::atomic<word> SP_NOTE[32];
std::atomic<word> SP_SAMPLENUM[32];
std::atomic<byte> SP_EFFECTNUM[32];
std::atomic<byte> SP_EFFECTPAR[32];
std::atomic<byte> GUSVOLUMES[32];
word SP_GUSBASE = 0;

byte* SP_MODULE = nullptr;
dword SP_MODULESIZE = 0;
word SP_ORDERCOUNT = 0;
word SP_INSTRUMENTCOUNT = 0;
word SP_PATTERNCOUNT = 0;
byte SP_SONGLENGTH = 0;
byte SP_VOICES = 14;
dword SP_CHANNELS = 0;
dword SP_SAMPLESSIZE = 0;
dword SP_GUSMEMORY = 0;
dword SP_GUSADDRESS = 0;
dword SP_MIXRATE = 44100;
byte SP_TEMPODEFAULT = 125;
byte SP_ACTCHANNEL = 0;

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
byte SP_REDUCTION[99];
dword SP_GUSSTART[99];
dword SP_GUSLOOP[99];
dword SP_GUSEND[99];
byte SP_VOICEMODE[99];

byte SP_TICK = 0;
dword SP_PATTERNPOS = 0;
byte SP_BREAKSTATE = 0;
byte SP_BREAKROW = 0;
byte SP_RETRIGCOUNT[32];
word SP_LASTNOTE[32];
byte SP_LASTSAMPLE[32];
word SP_PERIOD[32];
dword SP_SAMPLEOFFSET[32];
byte SP_TONESPEED[32];
word SP_TONETARGET[32];
byte SP_SLIDEMEMORY[32];
byte SP_PORTAMEMORY[32];
byte SP_ARPEGGIOMEMORY[32];

std::atomic<SP_CALLBACKROUTINE> SP_CALLBACK{nullptr};

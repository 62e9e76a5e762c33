// The video engine: mode menu and set-up, frame presentation, block
// routines and palette services.
#pragma once
#include "platform/types.h"

constexpr int FAKEBUFFER_SIZE = 96640;
constexpr int WORKBUFFER_SIZE = 96000;  // 320 x 100 x 3

extern sdword videomode;        // 0..6, the viewer's choice
extern byte motionblur;         // 0 none, 1 blend 15:1, 2 blend 3:1
extern sdword sourcedepth;      // 24 in display, 8 in display256
extern sdword pageoffset;       // Mode X page drawn next: 0 or 0x8000
extern dword linearaddress;     // VESA linear frame buffer
extern dword vesa_granularity;  // VESA window granularity in KB
extern byte fakebuffer[FAKEBUFFER_SIZE];
// The presentation's variables and fakebuffer as the program starts.
void present_reset();

// Mode selection and set-up.
void headermessy();
void dravinitl();
void dravinit();
void setvmode(sdword mode);

// Frame presentation.
void display(sdword mode, const byte* frame);
void display256(sdword mode, const byte* frame, const byte* palette);
void prepare18(const byte* frame, const byte* palette);
void prepare24(const byte* frame, const byte* palette);

// Block routines.
void copymem(const byte* source, byte* destination, dword length);
void copymem2(const byte* source, byte* destination, dword length);
void putlogo(const byte* source, byte* destination, dword length);
void putbox(const byte* source, byte* destination, sdword offset);
void rasterwait();

// Palette services.
void setpal8(const byte* palette);
void palmorph(byte* current, const byte* target);
void setramppal();

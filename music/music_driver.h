// The main module's music routines: card port, embedded songs (the song
// position is copied by updateinfo, driver/demo.h).
#pragma once
#include "platform/types.h"

constexpr dword ofs1 = 287359;
constexpr dword ofs2 = 1190280;
constexpr dword SONG1_LENGTH = 902921;
constexpr dword SONG2_LENGTH = 208150;

void getgusport();
void startmusic();
void startmusic2();
void stopmusic();

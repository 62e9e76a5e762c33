// The music player's public surface.
#pragma once
#include <atomic>
#include "platform/types.h"

// Shared with the timer interrupt (which runs on the audio thread in the
// window host): single-value atomics, never torn.

extern std::atomic<byte> SP_ACTORDER;
extern std::atomic<byte> SP_ACTROW;
extern std::atomic<byte> SP_MASTERVOLUME;
extern std::atomic<byte> SP_QUIET;
extern word SP_GUSBASE;

void SP_START(byte* module);
void SP_STOP();

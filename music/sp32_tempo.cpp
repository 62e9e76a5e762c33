// The tempo: the rate of PIT channel 0, which calls the player's handler.
#include "music/sp32.h"
#include "platform/ports.h"
#include "platform/services.h"

void program_channel0(byte command, dword divisor) {
    outp(0x43, command);
    outp(0x40, static_cast<byte>(divisor));
    outp(0x40, static_cast<byte>(divisor >> 8));
}

void SP_SETTEMPO(byte tempo) {
    // Tempos below 46 (and 0) would need a divisor above the timer's 16 bits:
    // they get its slowest rate, divisor 65536 (written as 0).
    dword divisor = tempo ? SP_TIMERCONSTANT / tempo : 0x10000;
    if (divisor > 0xFFFF) divisor = 0;
    disable_interrupts();
    program_channel0(0x34, divisor);
    enable_interrupts();
}

// The timer: the player's INT 08h handler and the entries that hook, unhook
// and stop (the tempo rate is set in sp32_tempo.cpp).
#include "music/sp32.h"
#include "platform/ports.h"
#include "platform/services.h"

namespace {
InterruptHandler saved_int8 = nullptr;
bool timer_hooked = false;
}  // namespace

void sp32_timer_reset() {
    saved_int8 = nullptr;
    timer_hooked = false;
}

void SP_NEWINT8() {
    POLLMUSIC();
    if (SP_CALLBACKROUTINE routine = SP_CALLBACK.load()) routine();
    outp(0x20, 0x20);
}

void SP_HOOKTIMER() {
    saved_int8 = dos_getvect(8);
    dos_setvect(8, SP_NEWINT8);
    timer_hooked = true;
    program_channel0(0x36, 23863);
    SP_SETTEMPO(SP_TEMPODEFAULT);
}

void SP_UNHOOKTIMER() {
    if (!timer_hooked) return;  // nothing was saved: the vector stays as it is
    disable_interrupts();       // waits for a handler that is running to finish
    dos_setvect(8, saved_int8);
    timer_hooked = false;
    program_channel0(0x36, 0);
    outp(0x43, 0xB6);
    outp(0x42, static_cast<byte>(1331));
    outp(0x42, static_cast<byte>(1331 >> 8));
    outp(0x61, static_cast<byte>(inp(0x61) & ~3));
    enable_interrupts();
}

void SP_STOP() {
    SP_MESSAGE(6);
    SP_UNHOOKTIMER();
    SP_MESSAGE(7);
    if (SP_GUSBASE != 0) SP_RESETGUS();
}

void SP_SETCALLBACK(SP_CALLBACKROUTINE routine) { SP_CALLBACK = routine; }

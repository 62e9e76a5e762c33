// Interrupt delivery of the virtual PC. "Interrupts disabled" is a lock:
// the thread that delivers the timer interrupt (the audio thread in the
// window) waits while another thread holds it.
#pragma once
#include "platform/types.h"

// --- Interrupt vectors (INT 21h functions 25h/35h) --------------------------
using InterruptHandler = void (*)();
InterruptHandler dos_getvect(byte vector);
void dos_setvect(byte vector, InterruptHandler handler);
void disable_interrupts();  // cli
void enable_interrupts();   // sti

// Runs the handler installed for `vector`, with interrupts held off for the
// handler's duration, so it is never entered twice at once.
void raise_interrupt(byte vector);
void interrupts_reset();

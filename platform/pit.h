// The 8253/8254 programmable interval timer (ports 0x40-0x43), the PIC's
// command port (0x20) and the speaker gate (0x61). Channel 0 raises INT 08h
// at PIT_HZ / divisor calls a second; the handler is the one installed in
// the interrupt vector table.
#pragma once
#include <cstdint>

void pit_reset();
// Divisor of channel 0 (65536 when programmed as 0).
std::uint32_t pit_divisor();
// Whether channel 0 was given a new count outside the INT 08h handler since
// the last call: its period then restarts from that moment.
bool pit_take_restart();
// Number of INT 08h calls delivered so far.
std::uint64_t pit_ticks_delivered();
// Runs the INT 08h handler once; while another thread has interrupts
// disabled it waits for them to be enabled again.
void pit_deliver_tick();

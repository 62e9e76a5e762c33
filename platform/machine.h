// The virtual PC as a whole: its clock, the vertical retrace and the host
// that shows (or records) what the monitor would show.
#pragma once
#include <cstdint>
#include "platform/types.h"

constexpr double RETRACE_HZ = 70.086;   // vertical retraces per second
constexpr std::uint32_t PIT_HZ = 1193182;  // PIT input clock

// Number of retraces that have passed since the machine was started.
std::uint64_t retraces_passed();

// Blocks until the next vertical retrace has passed (the retrace is an
// instant). At the retrace the monitor's picture is scanned out and handed
// to the host; timer interrupts and sound up to that instant have been run.
void wait_next_retrace();

// The host behind the virtual PC: the SDL window or the headless recorder.
struct Host;
void machine_set_host(Host* host);
Host* machine_host();

// Puts every device back to its power-on state (tests use this between cases).
void machine_reset();

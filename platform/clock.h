// The virtual PC's clock: the vertical retrace, which every device and the
// host keep time by, and the host the machine runs on.
#pragma once
#include <cstdint>

constexpr double RETRACE_HZ = 70.086;      // vertical retraces per second
constexpr std::uint32_t PIT_HZ = 1193182;  // PIT input clock

constexpr int SCREEN_WIDTH = 640;   // the monitor's picture: every mode fills 640 x 400
constexpr int SCREEN_HEIGHT = 400;  // and is shown at 4:3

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
// Whether the host will ever look at a picture of this run (true without a host).
bool machine_pictures_wanted();

// The monitor: draws the picture of retrace `retrace` into `rgb` (640 x 400
// RGB). The graphics card installs itself here when it is powered on.
using MonitorScanout = void (*)(std::uint8_t* rgb, std::uint64_t retrace);
void clock_set_monitor(MonitorScanout scanout);

// Back to retrace 0 (machine_reset does this).
void clock_reset();

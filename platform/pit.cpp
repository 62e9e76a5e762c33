/*
 * Emulates channels 0 and 2 of the interval timer, the PIC's end-of-interrupt port and the speaker
 * port as one PortDevice. A write to 0x43 resets the low/high byte flip-flop, and the next two
 * writes to 0x40 or 0x42 form a 16-bit count. pit_deliver_tick counts a tick and raises INT 08h
 * with the thread marked as delivering. A channel-0 reload made inside the handler therefore does
 * not set the flag that pit_take_restart consumes. pit_reset attaches the device, so it must run
 * before the ports are used.
 */
#include "platform/pit.h"

#include <atomic>

#include "platform/interrupts.h"
#include "platform/ports.h"

namespace {

// Thread-local, so only reloads made by the thread running the handler are kept from setting
// restarted.
thread_local bool delivering = false;  // this thread runs the INT 08h handler
std::atomic<bool> restarted{false};

struct Pit final : PortDevice {
    std::atomic<std::uint32_t> divisor0{65536};
    std::uint32_t divisor2 = 65536;
    int channel = 0;
    bool want_high = false;
    std::uint32_t latch = 0;
    byte speaker = 0;

    void write8(word port, byte v) override {
        switch (port) {
        case 0x43:
            channel = v >> 6;
            want_high = false;
            break;
        case 0x40:
        case 0x42: {
            const int ch = port - 0x40;
            if (!want_high) {
                latch = v;
                want_high = true;
            } else {
                latch |= static_cast<std::uint32_t>(v) << 8;
                want_high = false;
                // A count of 0 means 65536. Bytes 0x00, 0x00 give 65536; bytes 0x9B, 0x2E give
                // 11931.
                const std::uint32_t d = latch ? latch : 65536;
                if (ch == 0) {
                    divisor0.store(d);
                    // A count loaded after a command byte starts a new period
                    // at once. Within the handler the period already counts
                    // from the tick, so there is nothing to restart.
                    if (!delivering) restarted.store(true);
                } else {
                    divisor2 = d;
                }
            }
            break;
        }
        case 0x61: speaker = v; break;
        default: break;  // 0x20: end of interrupt
        }
    }
    // Only the speaker byte reads back; the counters read 0.
    byte read8(word port) override { return port == 0x61 ? speaker : 0; }
};

Pit pit;
std::atomic<std::uint64_t> delivered{0};

}  // namespace

void pit_reset() {
    port_attach(0x40, 0x43, &pit);
    port_attach(0x20, 0x20, &pit);
    port_attach(0x61, 0x61, &pit);
    pit.divisor0.store(65536);
    pit.divisor2 = 65536;
    pit.want_high = false;
    pit.speaker = 0;
    delivered.store(0);
    restarted.store(false);
}

std::uint32_t pit_divisor() { return pit.divisor0.load(); }
std::uint64_t pit_ticks_delivered() { return delivered.load(); }
bool pit_take_restart() { return restarted.exchange(false); }

void pit_deliver_tick() {
    ++delivered;
    struct Delivering {
        Delivering() { delivering = true; }
        ~Delivering() { delivering = false; }
    } during;
    raise_interrupt(8);
}

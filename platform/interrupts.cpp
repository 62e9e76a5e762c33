#include "platform/interrupts.h"

#include <array>
#include <atomic>
#include <mutex>

#include "platform/services.h"

namespace {

std::atomic<unsigned long> bios_timer_ticks{0};
void bios_timer() { ++bios_timer_ticks; }  // the system's own 18.2 Hz handler

std::array<std::atomic<InterruptHandler>, 256> vectors{};
std::mutex interrupt_lock;
thread_local int held = 0;        // cli depth of this thread
thread_local bool in_handler = false;

}  // namespace

InterruptHandler dos_getvect(byte vector) { return vectors[vector].load(); }
void dos_setvect(byte vector, InterruptHandler handler) { vectors[vector].store(handler); }

void disable_interrupts() {
    if (in_handler) return;  // a handler already runs with interrupts off
    if (held++ == 0) interrupt_lock.lock();
}

void enable_interrupts() {
    if (in_handler || held == 0) return;
    if (--held == 0) interrupt_lock.unlock();
}

void raise_interrupt(byte vector) {
    InterruptHandler h = vectors[vector].load();
    if (!h) return;
    if (held > 0 || in_handler) {  // this thread has interrupts off: run inside its section
        in_handler = true;
        h();
        in_handler = false;
        return;
    }
    std::lock_guard<std::mutex> g(interrupt_lock);
    in_handler = true;
    h();
    in_handler = false;
}

void interrupts_reset() {
    for (auto& v : vectors) v.store(nullptr);
    vectors[8].store(bios_timer);
}

#include "platform/interrupts.h"

#include <array>
#include <atomic>
#include <mutex>

namespace {

std::atomic<unsigned long> bios_timer_ticks{0};
void bios_timer() { ++bios_timer_ticks; }  // the system's own 18.2 Hz handler

std::array<std::atomic<InterruptHandler>, 256> vectors{};
std::mutex interrupt_lock;
thread_local int held = 0;  // cli depth of this thread
thread_local bool in_handler = false;
thread_local int pending = -1;  // vector raised while this thread had interrupts off

void run_handler(InterruptHandler h) {
    in_handler = true;
    h();
    in_handler = false;
}

}  // namespace

InterruptHandler dos_getvect(byte vector) { return vectors[vector].load(); }
void dos_setvect(byte vector, InterruptHandler handler) { vectors[vector].store(handler); }

void disable_interrupts() {
    if (in_handler) return;  // a handler already runs with interrupts off
    if (held++ == 0) interrupt_lock.lock();
}

void enable_interrupts() {
    if (in_handler || held == 0) return;
    if (--held > 0) return;
    // An interrupt that came in meanwhile is taken now, still under the lock.
    if (pending >= 0) {
        InterruptHandler h = vectors[static_cast<std::size_t>(pending)].load();
        pending = -1;
        if (h) run_handler(h);
    }
    interrupt_lock.unlock();
}

void raise_interrupt(byte vector) {
    InterruptHandler h = vectors[vector].load();
    if (!h) return;
    if (in_handler) return;  // never entered twice
    if (held > 0) {          // this thread has interrupts off: held until it enables them
        pending = vector;
        return;
    }
    std::lock_guard<std::mutex> g(interrupt_lock);
    run_handler(h);
}

void interrupts_reset() {
    for (auto& v : vectors) v.store(nullptr);
    vectors[8].store(bios_timer);
}

#include <gtest/gtest.h>

#include "platform/interrupts.h"
#include "platform/machine.h"
#include "platform/services.h"

namespace {
int calls = 0;
void counting_handler() { ++calls; }
}  // namespace

// A timer interrupt that comes while interrupts are off is held until they
// are enabled again, and then taken once.
TEST(Interrupts, HeldWhileDisabledTakenOnEnable) {
    machine_reset();
    calls = 0;
    dos_setvect(8, counting_handler);
    raise_interrupt(8);
    EXPECT_EQ(calls, 1);
    disable_interrupts();
    disable_interrupts();
    raise_interrupt(8);
    raise_interrupt(8);
    EXPECT_EQ(calls, 1);
    enable_interrupts();
    EXPECT_EQ(calls, 1) << "still off after one of two enables";
    enable_interrupts();
    EXPECT_EQ(calls, 2);
    enable_interrupts();  // more enables than disables change nothing
    raise_interrupt(8);
    EXPECT_EQ(calls, 3);
    machine_reset();
}

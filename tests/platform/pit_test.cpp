// The timer on the sound timeline: when the ticks fall after channel 0 is
// reprogrammed.
#include <gtest/gtest.h>

#include <vector>

#include "platform/interrupts.h"
#include "platform/machine.h"
#include "platform/pit.h"
#include "platform/ports.h"
#include "platform/services.h"
#include "platform/sound.h"

namespace {

std::vector<std::uint64_t> tick_frames;  // frame at which each tick came
std::uint64_t frame_now = 0;
std::uint32_t reprogram_to = 0;  // nonzero: the first tick loads this count

void program_channel0(std::uint32_t divisor) {
    outp(0x43, 0x34);
    outp(0x40, static_cast<byte>(divisor));
    outp(0x40, static_cast<byte>(divisor >> 8));
}

void handler() {
    tick_frames.push_back(frame_now);
    if (reprogram_to && tick_frames.size() == 1) program_channel0(reprogram_to);
    outp(0x20, 0x20);
}

// Renders one frame at a time up to `frames`.
void run(std::uint64_t frames) {
    std::int16_t out[2];
    for (; frames > 0; --frames) {
        sound_timeline_render(out, 1);
        ++frame_now;
    }
}

// The first frame at or after the instant `clocks` PIT clocks after frame 0.
std::uint64_t frame_of(std::uint64_t clocks, std::uint64_t rate) { return (clocks * rate + PIT_HZ - 1) / PIT_HZ; }

}  // namespace

// A count written with its command byte starts a full period from that
// moment, whatever part of the old period had passed; a count written by the
// handler itself counts from its tick, with no drift.
TEST(Pit, NewCountStartsAFullPeriod) {
    struct Case {
        std::uint64_t frames_before;
        std::uint32_t divisor, in_handler;
    };
    const Case cases[] = {{0, 23863, 0}, {700, 23863, 0}, {1234, 11697, 0}, {3000, 23863, 46608}, {0, 65535, 0}};
    const std::uint64_t rate = static_cast<std::uint64_t>(sound_output_rate());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frames_before);
        machine_reset();
        frame_now = 0;
        tick_frames.clear();
        reprogram_to = 0;
        run(c.frames_before);  // the system timer's period runs on
        dos_setvect(8, handler);
        reprogram_to = c.in_handler;
        program_channel0(c.divisor);
        const std::uint64_t start = frame_now;
        run(frame_of(3ull * (c.divisor + c.in_handler), rate) + 2);
        ASSERT_GE(tick_frames.size(), 2u);
        EXPECT_EQ(tick_frames[0] - start, frame_of(c.divisor, rate));
        const std::uint64_t second = c.divisor + (c.in_handler ? c.in_handler : c.divisor);
        EXPECT_EQ(tick_frames[1] - start, frame_of(second, rate));
    }
    interrupts_reset();
}

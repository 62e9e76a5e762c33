// A virtual PC with a GF1 at 0x220 and the player, driven tick by tick.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "music/sp32.h"
#include "platform/gf1.h"
#include "platform/host.h"
#include "platform/machine.h"
#include "tests/music/s3m_builder.h"

class PlayerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        machine_reset();
        gf1_install(0x220);
        // The player as the program starts, then on the card at 0x220.
        sp32_power_on();
        SP_GUSBASE = 0x220;
        SP_QUIET = 1;
    }

    void TearDown() override {
        SP_QUIET = 1;
        SP_STOP();
        gf1_remove();
        SP_GUSBASE = 0;
        SP_QUIET = 0;
    }

    // Loads and starts `module`; returns the exit status when the player ends the
    // process, -1 when it starts.
    int start(const s3m::Module& module) { return start_image(s3m::build(module)); }

    int start_image(s3m::Bytes bytes) {
        image = std::move(bytes);
        try {
            SP_START(image.data(), static_cast<dword>(image.size()));
        } catch (const ProgramExit& e) {
            return e.status;
        }
        return -1;
    }

    static void ticks(int count) {
        for (int i = 0; i < count; ++i) POLLMUSIC();
    }

    static Gf1Voice voice(int v) { return gf1_card()->voice(v); }

    s3m::Bytes image;
};

// One instrument of `length` bytes of square wave, default volume `volume`.
inline s3m::Instrument square_instrument(std::size_t length = 2000, std::uint8_t volume = 64) {
    s3m::Instrument in;
    in.data = s3m::square(length);
    in.volume = volume;
    return in;
}

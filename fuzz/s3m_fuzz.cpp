// Fuzz target: the S3M loader, then 200 ticks of the player through the
// sound card, the card rendering a few samples after each tick.
//
// Input: the module image. The player either refuses it with its message or
// plays it without reading outside the image, its tables or the card's memory.
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/fuzz_common.h"
#include "music/sp32.h"
#include "platform/gf1.h"
#include "platform/host.h"
#include "platform/machine.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_quiet_stdout();
    machine_reset();
    // A card with 256 KiB, as the first ones came: the player probes it and
    // fits the samples into it, and uploading them (one port write a byte)
    // takes a quarter of the time it would on a full card.
    gf1_install(0x220, 256 * 1024);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The player starts from the state a fresh program has.
    sp32_power_on();
    SP_GUSBASE = 0x220;
    SP_QUIET = 1;
    // A copy of exactly `size` bytes, so that a read past the image is caught.
    std::vector<byte> image(data, data + size);
    try {
        SP_START(image.data(), static_cast<dword>(image.size()));
    } catch (const ProgramExit& e) {
        if (e.status != 0) std::abort();
        return 0;
    }
    float out[2 * 32];
    for (int tick = 0; tick < 200; ++tick) {
        POLLMUSIC();
        // A low output rate: each sample steps far through the card's memory.
        gf1_card()->render(out, 32, 4000);
    }
    SP_STOP();
    return 0;
}

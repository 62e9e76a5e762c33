// Palette services: load the DAC, step a palette towards another.
#include "platform/ports.h"
#include "video/drav20.h"

// Starts at index 0 and writes 768 components in order, one three-byte entry after another for all
// 256 colours.
void setpal8(const byte* palette) {
    outp(0x3C8, 0);
    for (int i = 0; i < 768; ++i) outp(0x3C9, palette[i]);
}

// Moves each component one step toward the target per call; repeated calls arrive after as many
// calls as the largest difference.
void palmorph(byte* current, const byte* target) {
    for (int i = 0; i < 768; ++i) {
        if (current[i] < target[i])
            ++current[i];
        else if (current[i] > target[i])
            --current[i];
    }
}

void setramppal() {
    outp(0x3C8, 0);
    // Ramps 0-2 fill indices 0-191 with red, green and blue; ramp 3 fills 192-255 with grey.
    for (int ramp = 0; ramp < 4; ++ramp) {
        for (int i = 0; i < 64; ++i) {
            const byte v = static_cast<byte>(i);
            outp(0x3C9, ramp == 0 || ramp == 3 ? v : 0);
            outp(0x3C9, ramp == 1 || ramp == 3 ? v : 0);
            outp(0x3C9, ramp == 2 || ramp == 3 ? v : 0);
        }
    }
}

// The constant wave and step tables, computed by their rules before main
// runs. Each rule reproduces the fixed values the effects were tuned with.
#include <cmath>
#include <numbers>

#include "effects/tables.h"

byte tunnelwave1[256];
byte tunnelwave2[256];
byte tunnelwave3[256];
byte plazmawave[PLAZMAWAVE_SIZE];
sword stepsin[256];
sword stepcos[256];
sword rowcos[256];
sword rowsin[256];
sdword vectsin[256];
sdword vectcos[256];

namespace {

constexpr double PI = std::numbers::pi;

// Nearest integer, halves rounded upward.
int nearest(double v) { return static_cast<int>(std::floor(v + 0.5)); }

void build_wave_tables() {
    for (int i = 0; i < 256; ++i) {
        const int w1 = nearest(32 + 31.5 * std::sin(2 * PI * i / 51.2));
        tunnelwave1[i] = static_cast<byte>(w1 > 63 ? 63 : w1);
        tunnelwave2[i] = static_cast<byte>(nearest(128 * std::fabs(std::sin(2 * PI * i / 102.4))));
        tunnelwave3[i] = static_cast<byte>(nearest(64 + 63.5 * std::sin(2 * PI * i / 85.2)));

        const double theta = 2 * PI * i / 256;
        stepsin[i] = static_cast<sword>(nearest(256 * std::sin(theta)));
        stepcos[i] = static_cast<sword>(nearest(256 * std::cos(theta)));
        rowcos[i] = static_cast<sword>(nearest(307.2 * std::cos(theta)));
        rowsin[i] = static_cast<sword>(nearest(-307.2 * std::sin(theta)));
        vectsin[i] = nearest(256 * std::sin(theta));
        vectcos[i] = nearest(256 * std::cos(theta));
    }
    for (int i = 0; i < 360; ++i)
        plazmawave[i] = static_cast<byte>(static_cast<int>(128 + 127 * std::sin(i * PI / 180)));
    // The second copy lets the plasmas index up to 720 without wrapping.
    for (int i = 360; i < PLAZMAWAVE_SIZE; ++i) plazmawave[i] = plazmawave[i - 360];
}

const bool wave_tables_built = (build_wave_tables(), true);

}  // namespace

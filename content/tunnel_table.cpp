// Archive file 2: the tunnel's angle/depth table, one (angle, depth) byte
// pair per work-buffer pixel in row order.
#include <cmath>
#include "content/generators.h"

Bytes make_tunnel_table() {
    Bytes table(64000);
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 320; ++x) {
            const double dx = x - 160;
            const double dy = y - 50;
            // Rows count double: the 100-row frame is shown twice as tall.
            const double d = std::sqrt(dx * dx + (2 * dy) * (2 * dy));
            const int angle = 2 * static_cast<int>(std::floor(std::atan2(-2 * dy, dx) * 128 / M_PI));
            // At the very centre the depth is unbounded; clamp before the wrap.
            const double depth = d > 0 ? 3840 / d + 128 : 1e9;
            const long long depth_int = static_cast<long long>(std::min(depth, 1e9));
            const int i = 2 * (320 * y + x);
            table[i] = static_cast<std::uint8_t>(angle & 255);
            table[i + 1] = static_cast<std::uint8_t>(depth_int & 255);
        }
    }
    return table;
}

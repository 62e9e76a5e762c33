/*
 * Times one memcpy of a given size and remembers the result for each size for the rest of the
 * process, so later callers reuse it without timing again. The copy count is first doubled until a
 * single batch is long enough, then held fixed for fifteen timed batches, and the middle per-copy
 * time is returned.
 */
#include "bench/copy_reference.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

double copy_seconds(std::size_t bytes) {
    static std::map<std::size_t, double> known;
    if (auto it = known.find(bytes); it != known.end()) return it->second;
    std::vector<unsigned char> from(bytes, 1), to(bytes, 0);
    using Clock = std::chrono::steady_clock;
    // Batches of at least about 200 microseconds; the median of 15.
    int copies = 1;
    for (;;) {
        const Clock::time_point start = Clock::now();
        for (int i = 0; i < copies; ++i) {
            std::memcpy(to.data(), from.data(), bytes);
            benchmark::ClobberMemory();
        }
        // The cap of 1 << 20 copies ends calibration for sizes too small to ever reach the
        // threshold.
        if (Clock::now() - start > std::chrono::microseconds(200) || copies >= (1 << 20)) break;
        copies *= 2;
    }
    std::vector<double> batch;
    for (int b = 0; b < 15; ++b) {
        const Clock::time_point start = Clock::now();
        for (int i = 0; i < copies; ++i) {
            std::memcpy(to.data(), from.data(), bytes);
            benchmark::ClobberMemory();
        }
        batch.push_back(std::chrono::duration<double>(Clock::now() - start).count() / copies);
    }
    // nth_element puts only the middle value at index 7, the 8th of 15, and leaves the rest
    // unsorted.
    std::nth_element(batch.begin(), batch.begin() + 7, batch.end());
    return known[bytes] = batch[7];
}

// Both songs rendered through our own player and card: clean levels and
// sound in every order.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

#include "content/songs.h"
#include "driver/memory.h"
#include "music/sp32.h"
#include "platform/gf1.h"
#include "platform/machine.h"
#include "platform/sound.h"

namespace {

struct OrderLevel {
    double peak = 0;   // of full scale
    double sum_squares = 0;
    long frames = 0;
    double rms_db() const { return 10 * std::log10(sum_squares / std::max(1L, frames) + 1e-12); }
};

// Plays song `n` once through its order list; levels per order index.
std::map<int, OrderLevel> render(int n, double max_seconds) {
    std::vector<std::uint8_t> file = build_song(n);
    std::vector<byte> image(MODPLACE_SIZE, 0);
    std::copy(file.begin(), file.end(), image.begin());
    machine_reset();
    SP_QUIET = 1;
    SP_START(image.data(), MODPLACE_SIZE);
    std::map<int, OrderLevel> levels;
    const int rate = sound_output_rate();
    std::vector<std::int16_t> chunk(2 * 480);
    bool wrapped = false;
    int last = -1;
    for (long done = 0; done < static_cast<long>(max_seconds * rate) && !wrapped; done += 480) {
        sound_timeline_render(chunk.data(), 480);
        const int order = SP_ACTORDER;
        if (order == 255) continue;
        if (order < last) wrapped = true;  // back at the start: one pass is enough
        last = order;
        OrderLevel& l = levels[order];
        for (std::int16_t s : chunk) {
            const double v = s / 32768.0;
            l.peak = std::max(l.peak, std::abs(v));
            l.sum_squares += v * v;
        }
        l.frames += static_cast<long>(chunk.size());
    }
    SP_STOP();
    return levels;
}

TEST(SongsInOurPlayer, LevelsAndSoundInEveryOrder) {
    struct Case { int song; int orders; double seconds; int quiet_from; } cases[] = {
        {1, 40, 330, 38},  // orders 38 on are the quiet tail
        {2, 8, 75, 99},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.song);
        const auto levels = render(c.song, c.seconds);
        ASSERT_EQ(static_cast<int>(levels.size()), c.orders);
        for (const auto& [order, l] : levels) {
            EXPECT_LT(l.peak, 0.97) << "order " << order << " comes close to clipping";
            const double rms = l.rms_db();
            EXPECT_GT(rms, order >= c.quiet_from ? -45.0 : -36.0) << "order " << order << " is too quiet";
            EXPECT_LT(rms, -9.0) << "order " << order << " is too loud";
        }
    }
}

}  // namespace

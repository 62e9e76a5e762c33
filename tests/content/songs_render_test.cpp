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
    double peak = 0;  // of full scale
    double sum_squares = 0, left_squares = 0, right_squares = 0;
    long frames = 0;  // samples of both channels
    double rms_db() const { return 10 * std::log10(sum_squares / std::max(1L, frames) + 1e-12); }
    OrderLevel& operator+=(const OrderLevel& o) {
        peak = std::max(peak, o.peak);
        sum_squares += o.sum_squares, left_squares += o.left_squares, right_squares += o.right_squares;
        frames += o.frames;
        return *this;
    }
};

// The levels of orders first..last together.
OrderLevel section(const std::map<int, OrderLevel>& levels, int first, int last) {
    OrderLevel s;
    for (int o = first; o <= last; ++o) s += levels.at(o);
    return s;
}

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
        for (std::size_t k = 0; k < chunk.size(); ++k) {
            const double v = chunk[k] / 32768.0;
            l.peak = std::max(l.peak, std::abs(v));
            l.sum_squares += v * v;
            (k % 2 ? l.right_squares : l.left_squares) += v * v;
        }
        l.frames += static_cast<long>(chunk.size());
    }
    SP_STOP();
    return levels;
}

// Song 1's arc: loud and clean at the climax (the tori, orders 30-35), the breakdowns
// well below it, left and right in balance.
TEST(SongsInOurPlayer, Song1HasAnArcAndIsMastered) {
    const auto levels = render(1, 330);
    const OrderLevel show = section(levels, 0, 37), climax = section(levels, 30, 35);
    const double peak_db = 20 * std::log10(show.peak);
    EXPECT_GT(peak_db, -2.5) << "mastered too quietly";
    EXPECT_LT(peak_db, -0.5) << "too close to clipping";
    EXPECT_GE(climax.peak, show.peak) << "the climax holds the loudest moment";
    const struct {
        const char* name;
        int first, last;
    } breakdowns[] = {{"plasmas", 10, 11}, {"lenses", 16, 17}, {"first picture", 28, 29}, {"last picture", 36, 36}};
    for (const auto& b : breakdowns)
        EXPECT_GE(climax.rms_db() - section(levels, b.first, b.last).rms_db(), 6.0) << b.name << " is not a breakdown";
    for (int o = 0; o < 30; ++o)
        EXPECT_LT(levels.at(o).rms_db(), climax.rms_db()) << "order " << o << " outdoes the climax";
    EXPECT_NEAR(10 * std::log10(show.left_squares / show.right_squares), 0.0, 0.5) << "left and right out of balance";
}

// The show fades song 1 during order 37 by lowering the master volume one step every
// four retraces (about 57 ms) from 64 to 1. Every voice still sounding must follow it:
// at the end of the fade the song is all but silent.
TEST(SongsInOurPlayer, Song1FadesOutUnderTheDriversFade) {
    std::vector<std::uint8_t> file = build_song(1);
    std::vector<byte> image(MODPLACE_SIZE, 0);
    std::copy(file.begin(), file.end(), image.begin());
    machine_reset();
    SP_QUIET = 1;
    SP_START(image.data(), MODPLACE_SIZE);
    const int rate = sound_output_rate();
    const int step = rate * 4 * 1000 / 70086;  // four retraces
    std::vector<std::int16_t> chunk(2 * static_cast<std::size_t>(step));
    for (long done = 0; SP_ACTORDER != 37 && done < 330L * rate; done += step)
        sound_timeline_render(chunk.data(), step);
    ASSERT_EQ(SP_ACTORDER, 37);
    for (int v = 63; v >= 1; --v) {
        SP_MASTERVOLUME = static_cast<byte>(v);
        sound_timeline_render(chunk.data(), step);
    }
    double squares = 0;
    for (int k = 0; k < 4; ++k) {
        sound_timeline_render(chunk.data(), step);
        for (std::int16_t x : chunk) squares += (x / 32768.0) * (x / 32768.0);
    }
    SP_STOP();
    EXPECT_LT(10 * std::log10(squares / (4.0 * chunk.size()) + 1e-12), -45.0) << "a voice ignores the fade";
}

TEST(SongsInOurPlayer, LevelsAndSoundInEveryOrder) {
    struct Case {
        int song;
        int orders;
        double seconds;
        int quiet_from;
    } cases[] = {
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

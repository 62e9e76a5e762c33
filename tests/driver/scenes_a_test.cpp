// Scenes run frame by frame against a scripted song: a host sets the
// player's order and row at chosen retraces, counts the frames shown and
// stops a scene that runs far past its end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

#include "driver/demo.h"
#include "driver/loader.h"
#include "driver/memory.h"
#include "driver/scenes.h"
#include "effects/light_s.h"
#include "effects/tables.h"
#include "effects/tunnel.h"
#include "music/sp32.h"
#include "platform/host.h"
#include "platform/machine.h"
#include "video/drav20.h"
#include "video/vesa.h"

namespace {

struct RunawayScene {};

class ScriptedSong : public Host {
  public:
    // Called at every retrace with the index (from 0) of the scene's next
    // frame; what it sets in SP_ACTORDER / SP_ACTROW that frame reads. A row
    // counter read at a frame's end test sees the change one frame earlier.
    std::function<void(int next_frame)> script;
    int frames = 0;
    int limit = 3000;

    void wait_for_retrace(std::uint64_t) override {
        if (script) script(frames + 1);
    }
    void show_frame(const std::uint8_t*, std::uint64_t) override {
        if (++frames > limit) throw RunawayScene{};
    }
    bool input_possible() const override { return false; }
};

class SceneTest : public ::testing::Test {
  protected:
    void SetUp() override {
        machine_reset();
        machine_set_host(&song);
        AllocateMem();
        set_data_file_path(VORN_BUILD_DIR "/VORN.EXE");
        generate_surface_patterns();
        loader(2, angrad, sizeof angrad);
        loader(6, pic4, PICTURE_SIZE);
        loader(7, pic3, PICTURE_SIZE);
        vesa_get_mode_info(0x101);
        linearaddress = vesa_addy;
        videomode = 4;
        setvmode(videomode);
        position = row = oldpos = 0;
        SP_ACTORDER = 0;
        SP_ACTROW = 1;
    }
    void TearDown() override {
        DeAllocateMem();
        machine_set_host(nullptr);
        SP_ACTORDER = 255;
        SP_ACTROW = 64;
    }
    // Runs one scene; returns the number of frames it showed.
    int run(void (*scene)(), std::function<void(int)> script) {
        song.frames = 0;
        song.script = std::move(script);
        try {
            scene();
        } catch (const RunawayScene&) {
            ADD_FAILURE() << "the scene did not end within " << song.limit << " frames";
        }
        song.script = nullptr;
        return song.frames;
    }
    // The song stands at `order` when the next scene starts, as the last
    // frame of the scene before it read.
    static void song_at(int order) {
        SP_ACTROW = 1;
        SP_ACTORDER = static_cast<byte>(order);
        position = order;
    }
    // The tunnel's buffers as scenes 5 and 9 set them for those after.
    static void tunnel_buffers_set() {
        texture = pic3;
        vmem = pic1;
    }
    // Frame `frame` (from 0) of the scene is the first to read `order`.
    static std::function<void(int)> order_at(int frame, int order) {
        return [=](int next) {
            if (next == frame) SP_ACTORDER = static_cast<byte>(order);
        };
    }
    bool frame_has_light(const byte* frame) const {
        for (int i = 0; i < 96000; ++i)
            if (frame[i] != 0) return true;
        return false;
    }
    ScriptedSong song;
};

}  // namespace

TEST_F(SceneTest, LogoSlideEndsAtRow32) {
    // The row counter reaches 32 at the retrace of frame 99 (the 100th),
    // whose end test reads it. n moved at frames 2, 4, ..., 98: 49 pixels.
    const int frames = run(scene1, [](int next) {
        if (next == 100) SP_ACTROW = 32;
    });
    EXPECT_EQ(frames, 100);
    EXPECT_EQ(n, -900 + 49 * 3);
    EXPECT_EQ(oldpos, 0);
}

TEST_F(SceneTest, LogoSlideCompletesIn601Frames) {
    EXPECT_EQ(run(scene1, nullptr), 601);
    EXPECT_EQ(n, 0);
    // Scene 3 continues from n = 0 to 960 (the right half) in 641 frames.
    EXPECT_EQ(run(scene3, nullptr), 641);
    EXPECT_EQ(n, 960);
}

TEST_F(SceneTest, CreditsEndCountedFromTheSlidesStart) {
    run(scene1, [](int next) {
        if (next == 10) SP_ACTROW = 32;
    });
    // Scene 2 never set oldpos: it ends when the order index first reaches 1.
    EXPECT_EQ(run(scene2, order_at(30, 1)), 31);
    EXPECT_EQ(oldpos, 0);
    float expected = 2.0f;
    for (int i = 0; i < 31; ++i) expected = expected + 0.02f;
    EXPECT_EQ(x, expected);
    EXPECT_TRUE(frame_has_light(pic2 + B));  // the light swarm at least
}

TEST_F(SceneTest, TunnelScenesFollowTheOrderIndex) {
    song_at(2);
    const byte p0 = tunnelphase, q0 = tunnelscroll;
    EXPECT_EQ(run(scene5, order_at(50, 3)), 51);
    EXPECT_EQ(oldpos, 2);
    EXPECT_EQ(texture, pic3);
    EXPECT_EQ(vmem, pic1);
    EXPECT_EQ(motionblur, 1);
    EXPECT_EQ(tunnelphase, static_cast<byte>(p0 + 51));
    EXPECT_EQ(tunnelscroll, static_cast<byte>(q0 + 3 * 51));
    EXPECT_TRUE(frame_has_light(pic1));
    // tunnel4 steps the phase backwards.
    const byte p1 = tunnelphase;
    EXPECT_EQ(run(scene8, order_at(20, 4)), 21);
    EXPECT_EQ(tunnelphase, static_cast<byte>(p1 - 2 * 21));
}

TEST_F(SceneTest, BumpTunnelsCarryTheLightPhase) {
    song_at(6);
    EXPECT_EQ(run(scene9, order_at(40, 7)), 41);
    double expected = 2.0;
    for (int i = 0; i < 41; ++i) expected = expected + 0.05;
    EXPECT_EQ(xx, expected);
    EXPECT_EQ(run(scene10, order_at(10, 8)), 11);
    EXPECT_EQ(oldpos, 7);
    // xx went on from scene 9.
    for (int i = 0; i < 11; ++i) expected = expected + 0.05;
    EXPECT_EQ(xx, expected);
    EXPECT_EQ(bumpx, static_cast<sdword>(std::sin(expected) * 150 + 160));
    EXPECT_EQ(bumpy, static_cast<sdword>(std::cos(expected) * 60 + 50));
}

TEST_F(SceneTest, SceneWaitsForTheExactOrderIndex) {
    // Scene 11 ends at +2; a jump past it (to +3) does not end it, the
    // return to +2 does.
    song_at(8);
    tunnel_buffers_set();
    const int frames = run(scene11, [](int next) {
        if (next == 10) SP_ACTORDER = 9;
        if (next == 20) SP_ACTORDER = 11;
        if (next == 40) SP_ACTORDER = 10;
    });
    EXPECT_EQ(frames, 41);
    EXPECT_EQ(oldpos, 8);
}

TEST_F(SceneTest, PulsingLightGoesNegative) {
    // sin(xx) * 200 + 60 is below zero for part of each period; the frame
    // then holds only the swarm over a dark picture.
    song_at(8);
    tunnel_buffers_set();
    bool seen_negative = false;
    const int frames = run(scene11, [&](int next) {
        if (lsize < 0) seen_negative = true;
        if (next == 100) SP_ACTORDER = 10;
    });
    EXPECT_EQ(frames, 101);
    EXPECT_TRUE(seen_negative);
}

TEST_F(SceneTest, PlasmasAndCirclingPictures) {
    song_at(10);
    EXPECT_EQ(run(scene12, order_at(5, 11)), 6);
    EXPECT_EQ(run(scene13, order_at(5, 12)), 6);
    EXPECT_EQ(run(scene14, order_at(60, 14)), 61);
    EXPECT_EQ(motionblur, 0);
    EXPECT_EQ(run(scene15, order_at(60, 16)), 61);
    EXPECT_EQ(motionblur, 1);
    EXPECT_EQ(wan, static_cast<sdword>(std::cos(static_cast<double>(x)) * 80));
    EXPECT_EQ(wan2, static_cast<sdword>(std::sin(static_cast<double>(x)) * 80));
}

// The waving and circling scenes displace the window of pic1 by up to
// (rows, columns) = (40, 70) through the lens and (80, 80) through the
// swirl; every read must stay inside the 288,000-byte picture.
TEST(DisplacedWindows, StayInsideThePicture) {
    struct Case {
        const sdword* table;
        void (*build)();
        int rows, cols;
        const char* scenes;
    };
    const Case cases[] = {
        {pregen, pregeneralo2, 40, 70, "2 and 4"},
        {pregen3, pregeneralo, 80, 80, "14 and 15"},
    };
    for (const Case& c : cases) {
        c.build();
        long lowest = 0, highest = 0;
        for (int i = 0; i < SCREEN_PIXELS; ++i) {
            const long offset = 320L * c.table[2 * i + 1] + c.table[2 * i];
            lowest = std::min(lowest, offset);
            highest = std::max(highest, offset);
        }
        const long first = static_cast<long>(B) - c.rows * 960L - c.cols * 3L + lowest;
        const long last = static_cast<long>(B) + c.rows * 960L + c.cols * 3L + highest + 2;
        EXPECT_GE(first, 0) << "scenes " << c.scenes;
        EXPECT_LT(last, static_cast<long>(PICTURE_SIZE)) << "scenes " << c.scenes;
    }
}

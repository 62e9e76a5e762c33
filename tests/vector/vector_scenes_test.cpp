// The two 3D scenes against a scripted song position, on a virtual machine
// whose host notes what every presented frame showed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "driver/demo.h"
#include "driver/loader.h"
#include "driver/memory.h"
#include "music/sp32.h"
#include "platform/host.h"
#include "platform/machine.h"
#include "vector/vect_sys.h"
#include "vector/vector_scenes.h"
#include "video/drav20.h"

namespace {

constexpr sdword U = 65536;

struct Shown {
    sdword posy, veloy, posz;
    byte blur;
    int lit;  // non-black pixels of the engine's frame
};

// Moves the song to an order at given retraces and notes node 0 as each
// frame is presented (after the fill, before update_objects).
class ScriptedSong : public Host {
  public:
    std::vector<std::pair<std::uint64_t, byte>> orders;
    std::vector<Shown> frames;

    void wait_for_retrace(std::uint64_t number) override {
        for (const auto& [at, order] : orders)
            if (number == at) SP_ACTORDER = order;
        int lit = 0;
        for (dword i = 0; i < PICBUFF_SIZE; i += 3) lit += (picbuff[i] | picbuff[i + 1] | picbuff[i + 2]) != 0;
        frames.push_back({prelinks[0].posy, prelinks[0].veloy, prelinks[0].posz, motionblur, lit});
    }
    void show_frame(const std::uint8_t*, std::uint64_t) override {}
    bool input_possible() const override { return false; }
};

class VectorScenes : public ::testing::Test {
  protected:
    ScriptedSong song;
    void SetUp() override {
        machine_reset();
        machine_set_host(&song);
        set_data_file_path(VORN_BUILD_DIR "/VORN.EXE");
        AllocateMem();
        videomode = 3;
        setvmode(videomode);
        song.frames.clear();
    }
    void TearDown() override {
        DeAllocateMem();
        machine_set_host(nullptr);
    }
    void start_at(byte order) {
        SP_ACTORDER = order;
        SP_ACTROW = 1;
        frame_begin();
    }
};

}  // namespace

TEST_F(VectorScenes, FirstSceneDescendsHoldsAndLeavesInFixedFrameCounts) {
    start_at(30);
    song.orders = {{150, 31}, {200, 40}};  // 40 is past the awaited 33
    vectorpart1();

    int descent = 0, hold = 0, exit = 0;
    for (const Shown& f : song.frames) {
        if (f.veloy == 0)
            ++hold;
        else if (hold == 0)
            ++descent;
        else
            ++exit;
        EXPECT_EQ(f.blur, 2);
    }
    EXPECT_EQ(descent, 100);
    EXPECT_EQ(exit, 100);
    EXPECT_GT(hold, 90);
    EXPECT_LT(hold, 110);
    EXPECT_EQ(song.frames.front().posy, -300 * U);
    EXPECT_EQ(song.frames[100].posy, 0);         // first frame of the hold
    EXPECT_EQ(song.frames[100 + hold].posy, 0);  // first frame of the exit
    EXPECT_EQ(prelinks[0].posy, 300 * U);
    EXPECT_EQ(bodynumber, 2u);
    EXPECT_GT(song.frames[150].lit, 1000);  // the group is on screen during the hold
}

TEST_F(VectorScenes, SecondSceneSwingsInDepthThenSwitchesToTheBumpPhase) {
    start_at(33);
    std::memset(pic2, 0x7F, 196608);
    song.orders = {{60, 35}, {120, 36}};
    vectorpart2();

    ASSERT_GT(song.frames.size(), 100u);
    // The first frame is drawn at the file's depth 0, where the torus fills
    // the frame; the depth step after it (xx = 2.05: bumpx 293) puts the
    // second at 586 units, far smaller.
    EXPECT_EQ(song.frames[0].posz, 293 * 2 * U);
    EXPECT_GT(song.frames[0].lit, 30000);
    EXPECT_LT(song.frames[1].lit, song.frames[0].lit / 2);
    double phase = 2.0;
    for (std::size_t i = 0; i < song.frames.size(); ++i) phase += 0.05;
    EXPECT_EQ(xx, phase);
    EXPECT_EQ(bumpx, static_cast<sdword>(std::sin(phase) * 150.0 + 160.0));
    std::size_t plain = 0;
    while (plain < song.frames.size() && song.frames[plain].blur == 2) ++plain;
    EXPECT_GT(plain, 55u);
    EXPECT_LT(plain, 65u);
    for (std::size_t i = plain; i < song.frames.size(); ++i) EXPECT_EQ(song.frames[i].blur, 0);
    EXPECT_GT(song.frames.size() - plain, 55u);
    EXPECT_GT(song.frames[30].lit, 1000);
    EXPECT_EQ(bodynumber, 1u);
    EXPECT_EQ(facenum, 1380u);
}

// Scenes 16 to 25, 28 and 29 in-process, the song position written by the
// test: frame pairs, zoom and colour runs, the picture fades, the greetings
// and its fade, and the keyboard during fades and the scroller.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "driver/demo.h"
#include "driver/memory.h"
#include "driver/scenes.h"
#include "effects/movs.h"
#include "effects/scroller.h"
#include "music/sp32.h"
#include "platform/keyboard.h"
#include "platform/vga.h"
#include "tests/driver/show_harness.h"

namespace {

constexpr word KEY_A = 0x1E61;

// Sets the song's order index and the driver's copy, as at a scene change.
void at_order(byte order) {
    SP_ACTORDER = order;
    SP_ACTROW = 1;
    position = order;
}

// The scroller keeps its place in the text for the whole run; a test that
// plays the greetings again starts it afresh.
void fresh_scroller() {
    lineraster = 0;
    textpos = 0;
}

// A frame's fingerprint.
std::uint64_t fingerprint(const std::uint8_t* rgb) {
    std::uint64_t h = 1469598103934665603ull;
    for (int i = 0; i < SCREEN_WIDTH * SCREEN_HEIGHT * 3; ++i) h = (h ^ rgb[i]) * 1099511628211ull;
    return h;
}

TEST(ScenesB, LensScenesShowTwoFramesPerPass) {
    struct Case {
        void (*scene)();
        byte order;
    };
    for (Case c : {Case{scene16, 16}, Case{scene17, 17}, Case{scene21, 22}}) {
        ShowHarness show(4);
        int frames = 0, frames_at_advance = -1;
        const byte advance = c.scene == scene21 ? 2 : 1;
        show.on_frame = [&](const std::uint8_t*, std::uint64_t) {
            // The song moves on in the middle of a pass.
            if (++frames == 11) {
                SP_ACTORDER = static_cast<byte>(c.order + advance);
                frames_at_advance = frames;
            }
        };
        fresh_scroller();
        const int status = show.run([&] {
            at_order(c.order);
            c.scene();
        });
        EXPECT_EQ(status, -1);
        EXPECT_EQ(frames_at_advance, 11);
        // The pass in which the song moved on is finished; the next one sees it.
        EXPECT_EQ(frames, 14) << "scene starting at order " << int(c.order);
    }
}

TEST(ScenesB, WireframeZoomsAndColoursRun) {
    ShowHarness show(2);
    std::vector<sdword> zooms, rotations;
    std::vector<byte> reds, greens, blues;
    int frames = 0;
    show.on_frame = [&](const std::uint8_t*, std::uint64_t) {
        ++frames;
        zooms.push_back(zoomdiv);
        rotations.push_back(rotdegy);
        reds.push_back(colorr);
        greens.push_back(colorg);
        blues.push_back(colorb);
        if (frames == 100) SP_ACTORDER = 19;
        if (frames == 160) SP_ACTORDER = 20;
    };
    const byte red0 = colorr, green0 = colorg;
    const int status = show.run([] {
        at_order(18);
        wan = -5;  // as a negative term of the scene before leaves it
        scene18();
        scene19();
    });
    ASSERT_EQ(status, -1);
    ASSERT_EQ(frames, 161);
    // Scene 18 (frames 1-101): the first frame turns from angle 0; zoomdiv
    // steps from 900 to 40 after each frame and stays there.
    EXPECT_EQ(rotations[0], 0);
    EXPECT_EQ(zooms[0], 900);
    EXPECT_EQ(zooms[85], 50);
    EXPECT_EQ(zooms[86], 40);
    EXPECT_EQ(zooms[100], 40);
    // Scene 19 (frames 102-161): 500 down to 30; red +2 and green -3 a
    // frame, blue their mean.
    EXPECT_EQ(zooms[101], 500);
    EXPECT_EQ(zooms[147], 40);
    EXPECT_EQ(zooms[148], 30);
    EXPECT_EQ(zooms[160], 30);
    for (int f = 101; f <= 160; ++f) {
        const int n = f - 100;
        EXPECT_EQ(reds[f], static_cast<byte>(red0 + 2 * n)) << f;
        EXPECT_EQ(greens[f], static_cast<byte>(green0 - 3 * n)) << f;
        EXPECT_EQ(blues[f], (reds[f] + greens[f]) / 2) << f;
        EXPECT_EQ(rotations[f] & 3, 0) << f;
    }
    EXPECT_EQ(szenvedes, 0);
}

TEST(ScenesB, RotozoomScenesEndByOrder) {
    ShowHarness show(0);
    int frames = 0;
    std::vector<int> starts;
    show.on_scene = [&](int, sdword, std::uint64_t) { starts.push_back(frames); };
    show.on_frame = [&](const std::uint8_t*, std::uint64_t) {
        ++frames;
        if (frames == 30) SP_ACTORDER = 25;  // scene 22 waits for two orders
        if (frames == 40) SP_ACTORDER = 26;
        if (frames == 70) SP_ACTORDER = 27;
        if (frames == 90) SP_ACTORDER = 28;
    };
    const int status = show.run([] {
        at_order(24);
        scene22();
        scene23();
        scene24();
    });
    ASSERT_EQ(status, -1);
    // Each scene ends with the frame that first reads the new order.
    EXPECT_EQ(starts, (std::vector<int>{0, 41, 71}));
    EXPECT_EQ(frames, 91);
}

// Scene 25: white to the picture until the order advance, then 63 steps of
// one retrace each to black. Each retrace shows the palette of the step
// before it.
TEST(ScenesB, PictureFadeFromWhiteToBlack) {
    ShowHarness show(5);
    std::vector<std::vector<byte>> dac;
    std::vector<byte> palette, after;
    show.on_frame = [&](const std::uint8_t*, std::uint64_t) {
        if (dac.empty()) palette.assign(pal1, pal1 + 768);
        dac.emplace_back(vga_dac(), vga_dac() + 768);
        if (dac.size() == 20) SP_ACTORDER = 30;
    };
    const int status = show.run([&] {
        at_order(28);
        scene25();
        after.assign(vga_dac(), vga_dac() + 768);
    });
    ASSERT_EQ(status, -1);
    ASSERT_EQ(dac.size(), 21u + 63u);
    for (int i = 0; i < 768; ++i) {
        const int p = palette[i];
        ASSERT_EQ(dac[0][i], 63) << i;                         // white
        ASSERT_EQ(dac[1][i], std::max(p, 62)) << i;            // one step
        ASSERT_EQ(dac[21][i], std::max(p, 42)) << i;           // all 21 steps in
        ASSERT_EQ(dac[21 + 10][i], std::max(p - 10, 0)) << i;  // 10 steps out
        ASSERT_EQ(after[i], 0) << i;
    }
}

// Scene 28: the same fade, four retraces a step, the music falling with it.
TEST(ScenesB, LastPictureFadesTheMusic) {
    ShowHarness show(3);
    std::vector<int> volume;
    show.on_frame = [&](const std::uint8_t*, std::uint64_t) {
        volume.push_back(SP_MASTERVOLUME.load());
        if (volume.size() == 10) SP_ACTORDER = 37;
    };
    SP_MASTERVOLUME = 64;
    const int status = show.run([] {
        at_order(36);
        scene28();
    });
    ASSERT_EQ(status, -1);
    ASSERT_EQ(volume.size(), 11u + 63u * 4u);
    for (int step = 0; step < 63; ++step)
        for (int wait = 0; wait < 4; ++wait) EXPECT_EQ(volume[11 + 4 * step + wait], 64 - step) << step;
    EXPECT_EQ(SP_MASTERVOLUME.load(), 1);
}

// Other keys are read one per frame and change nothing on the screen.
TEST(ScenesB, AKeyBurstIsConsumedOnePerFrame) {
    std::vector<std::uint64_t> plain, pressed;
    std::vector<bool> waiting;
    for (bool keys : {false, true}) {
        ShowHarness show(5);
        if (keys)
            for (int i = 0; i < 5; ++i) show.keys.push_back({10, KEY_A});
        std::vector<std::uint64_t>& frames = keys ? pressed : plain;
        show.on_frame = [&](const std::uint8_t* rgb, std::uint64_t) {
            frames.push_back(fingerprint(rgb));
            if (keys) waiting.push_back(keyboard_has_key());
            if (frames.size() == 40) SP_ACTORDER = 30;
        };
        EXPECT_EQ(show.run([] {
            at_order(28);
            scene25();
        }),
                  -1);
    }
    EXPECT_EQ(plain, pressed);
    int frames_with_keys = 0;
    for (bool w : waiting) frames_with_keys += w;
    EXPECT_GE(frames_with_keys, 4);  // not all at once
    EXPECT_LE(frames_with_keys, 6);
    EXPECT_FALSE(waiting.back());
}

// Esc ends the show at once, wherever it is: text mode, end screen, 0.
TEST(ScenesB, EscEndsTheShowInAFadeA3DSceneAndTheScroller) {
    struct Case {
        const char* where;
        void (*scene)();
        byte order;
        std::uint64_t esc;
        sdword mode;
    };
    const Case cases[] = {
        {"picture fade", scene25, 28, 30, 1},
        {"3D scene", scene26, 30, 300, 6},
        {"scroller", scene29, 37, 400, 1},
    };
    for (const Case& c : cases) {
        ShowHarness show(c.mode);
        show.keys.push_back({c.esc, KEY_ESC});
        std::uint64_t last = 0;
        int frames = 0;
        show.on_frame = [&](const std::uint8_t*, std::uint64_t retrace) {
            last = retrace;
            if (++frames == 5 && c.scene == scene25) SP_ACTORDER = 30;
        };
        SP_QUIET = 0;
        fresh_scroller();
        const int status = show.run([&] {
            at_order(c.order);
            c.scene();
        });
        EXPECT_EQ(status, 0) << c.where;
        EXPECT_LE(last, c.esc + 10) << c.where;
        EXPECT_EQ(SP_QUIET.load(), 1) << c.where;
        std::string why;
        EXPECT_TRUE(shows_end_screen(show.retraces(), &why)) << c.where << ": " << why;
    }
}

// Scene 29 runs the text to its end marker, one step per frame of two
// retraces, then fades the music over 63 steps of eight retraces.
TEST(ScenesB, GreetingsRunToTheEndMarkerThenFade) {
    ShowHarness show(4);
    std::uint64_t retraces = 0;
    std::uint64_t end_of_text = 0;
    std::vector<int> volume;
    show.on_frame = [&](const std::uint8_t*, std::uint64_t) {
        ++retraces;
        if (scrollend == 1 && end_of_text == 0) end_of_text = retraces;
        volume.push_back(SP_MASTERVOLUME.load());
    };
    SP_MASTERVOLUME = 1;  // as scene 28 leaves it
    fresh_scroller();
    const int status = show.run([] {
        at_order(37);
        scene29();
    });
    ASSERT_EQ(status, -1);
    EXPECT_EQ(scrollend, 1);
    EXPECT_EQ(retraces, 1737u * 2 + 63u * 8);
    EXPECT_EQ(end_of_text, 1737u * 2 - 1);  // set in the frame's scroller call
    EXPECT_EQ(volume[0], 64);
    EXPECT_EQ(volume[1737 * 2 - 1], 64);
    EXPECT_EQ(volume[1737 * 2], 63);
    EXPECT_EQ(volume.back(), 1);
    EXPECT_EQ(fontbuffer, pic3);
    EXPECT_EQ(scrollbuffer, pic1);
}

}  // namespace

// The software GF1 as a device: memory access, voices, volume, pan and mix.
#include "platform/gf1.h"
#include "platform/gf1_mix.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

// A card of its own at base 0, driven through its ports.
class Gf1Test : public ::testing::Test {
  protected:
    // Held by pointer so a test can swap in a fresh card; every helper below drives whichever card
    // is current.
    std::unique_ptr<Gf1> card = std::make_unique<Gf1>();

    // Selects register r through port 0x103, then writes its 8-bit value at port 0x105.
    void reg8(byte r, byte v) {
        card->write8(0x103, r);
        card->write8(0x105, v);
    }
    // Like reg8, but the 16-bit value goes to port 0x104.
    void reg16(byte r, word v) {
        card->write8(0x103, r);
        card->write16(0x104, v);
    }
    // Selects register r and reads its 16-bit value back from port 0x104.
    word read16(byte r) {
        card->write8(0x103, r);
        return card->read16(0x104);
    }
    // Splits a sample address over registers first and first + 1: the high word takes a >> 7 and
    // the low word takes the bottom seven bits shifted up by 9, so together they hold a << 9. For
    // a = 1000 that is 7 and 104 << 9 = 53248.
    void address(byte first, dword a) {
        reg16(first, static_cast<word>(a >> 7));
        reg16(static_cast<byte>(first + 1), static_cast<word>((a & 0x7F) << 9));
    }
    // Puts the low 16 address bits in register 0x43 and the rest in 0x44, then writes the byte
    // through port 0x107; peek reads it back the same way.
    void poke(dword a, byte v) {
        reg16(0x43, static_cast<word>(a));
        reg8(0x44, static_cast<byte>(a >> 16));
        card->write8(0x107, v);
    }
    byte peek(dword a) {
        reg16(0x43, static_cast<word>(a));
        reg8(0x44, static_cast<byte>(a >> 16));
        return card->read8(0x107);
    }
    // Writes 7 to register 0x4C and 0 to port 0x000, which the tests below rely on to leave reset
    // and to hear the line out, then sets the active-voice register: 0xCD gives 14 voices, 0xCF 16
    // and 0xDF 32.
    void run(byte active = 0xCD) {
        reg8(0x4C, 7);
        card->write8(0x000, 0);
        reg8(0x0E, active);
    }
    // Selects voice v through port 0x102 and writes its frequency, volume, pan and the three
    // addresses, with the mode register last: mode 0 plays once, 8 loops and 3 leaves the voice
    // stopped.
    void start_voice(int v, dword start, dword loop, dword end, word frequency, byte mode, word volume = 0xFA9E,
                     byte pan = 7) {
        card->write8(0x102, static_cast<byte>(v));
        reg16(0x01, frequency);
        reg16(0x09, volume);
        reg8(0x0C, pan);
        address(0x02, loop);
        address(0x0A, start);
        address(0x04, end);
        reg8(0x00, mode);
    }
    // Current address in samples, from the registers.
    double position(int v) {
        card->write8(0x102, static_cast<byte>(v));
        // Registers 0x8A and 0x8B read the address back; dividing by 512 undoes the nine-bit shift
        // that address() applies, which leaves samples with a fraction.
        const dword value = Gf1::register_address(read16(0x8A), read16(0x8B));
        return value / 512.0;
    }
    std::vector<float> render(int frames, int rate) {
        // Two floats a frame, left then right, zeroed before render fills them.
        std::vector<float> out(2 * static_cast<std::size_t>(frames), 0.0f);
        card->render(out.data(), frames, rate);
        return out;
    }
};

TEST_F(Gf1Test, MemoryIsReadAndWrittenAByteAtATimeWithin20Bits) {
    poke(0, 0xAA);
    poke(0x10000, 0x55);
    poke(0xFFFFF, 0x12);
    EXPECT_EQ(peek(0), 0xAA);
    EXPECT_EQ(peek(0x10000), 0x55);
    EXPECT_EQ(peek(0xFFFFF), 0x12);
    poke(0x100003, 0x77);  // register 0x44 holds address bits 19-16 only
    EXPECT_EQ(peek(3), 0x77);

    // This card is made with 262144 bytes: a byte written past that size is not kept, and reading
    // it back gives 0xFF.
    Gf1 small(262144);
    small.write8(0x103, 0x43);
    small.write16(0x104, 0x0000);
    small.write8(0x103, 0x44);
    small.write8(0x105, 0x0C);  // 786432: not on a 256 KiB card
    small.write8(0x107, 0xFC);
    EXPECT_EQ(small.read8(0x107), 0xFF);
}

TEST_F(Gf1Test, VoicesAdvanceByFrequencyOver1024PerChipFrame) {
    struct Case {
        byte active;
        word frequency;
        int rate, frames;
        double samples;
    };
    // Each expected value is frequency / 1024 samples per chip frame, times chip frames per
    // second, over the output rate, times the frames rendered. For the second row that is 1000 x
    // 0.5 x 44100 / 48000 = 459.375 samples.
    const std::vector<Case> cases = {
        {0xCD, 1024, 44100, 1000, 1000.0},  // 14 voices: 44100 frames a second
        {0xCD, 512, 48000, 1000, 1000 * 0.5 * 44100 / 48000.0},
        {0xDF, 2048, 48000, 960, 960 * 2.0 * 19293.75 / 48000.0},  // 32 voices
        {0xCF, 194, 22050, 500, 500 * 194 / 1024.0 * 38587.5 / 22050.0},
        {0xC0, 1024, 44100, 100, 100.0},  // fewer than 14 counts as 14
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.samples);
        // Each case starts from power-on, which holds the card in reset until run releases it.
        card->power_on();
        run(c.active);
        // The end address lies far past the longest run here (under 800 samples), so the one-shot
        // voice never stops.
        start_voice(0, 1000, 1000, 200000 & 0xFFFFF, c.frequency, 0);
        render(c.frames, c.rate);
        // 1/512 of a sample is the finest step the address registers show.
        EXPECT_NEAR(position(0) - 1000, c.samples, 1.0 / 512);
    }
}

TEST_F(Gf1Test, LoopsJumpBackAndOneShotsStop) {
    run();
    start_voice(0, 100, 150, 200, 1024, 8);  // loop 150..200
    start_voice(1, 100, 150, 200, 1024, 0);
    render(180, 44100);
    // At frequency 1024 with 14 voices both voices move one sample a frame, and 100 + 180 = 280
    // passes the end. The looping voice wraps to 150 + (280 - 200) % 50 = 180.
    EXPECT_DOUBLE_EQ(position(0), 180.0);
    render(40, 44100);  // 220 samples on: 100 + 220 = 320 -> 150 + (320 - 200) % 50
    EXPECT_DOUBLE_EQ(position(0), 170.0);
    // Bit 0 of control set marks a stopped voice: the looping voice runs on, and the one-shot has
    // stopped at or past its end.
    EXPECT_EQ(card->voice(0).control & 1, 0);
    EXPECT_EQ(card->voice(1).control & 1, 1);  // stopped at the end
    EXPECT_GE(position(1), 200.0);
}

TEST_F(Gf1Test, VolumeWordIsLogarithmicAndPanIsConstantPower) {
    EXPECT_NEAR(Gf1::volume_gain(0xFFF0), 511.0 / 512.0, 1e-9);
    EXPECT_NEAR(Gf1::volume_gain(0xEFF0), 511.0 / 1024.0, 1e-9);  // one exponent step: half
    EXPECT_NEAR(Gf1::volume_gain(0xF800), 0.75, 1e-9);            // mantissa: linear within the step
    EXPECT_LT(Gf1::volume_gain(0x1500), 1e-4);

    for (dword a = 0; a < 1000; ++a) poke(a, 0x40);  // +64 of 128
    run();
    struct Case {
        byte pan;
        double left, right;
    };
    const std::vector<Case> cases = {
        {0, 1.0, 0.0}, {15, 0.0, 1.0}, {4, std::cos(M_PI * 4 / 30), std::sin(M_PI * 4 / 30)}};
    for (const Case& c : cases) {
        start_voice(0, 0, 0, 999, 100, 0, 0xFA9E, c.pan);
        const std::vector<float> out = render(10, 44100);
        // Every byte is 64, half of 128, so interpolation yields the same value at any position
        // and the output is the gain times one half.
        const double full = Gf1::volume_gain(0xFA9E) * GF1_OUTPUT_GAIN * 0.5;
        EXPECT_NEAR(out[10], full * c.left, 1e-6) << int(c.pan);
        EXPECT_NEAR(out[11], full * c.right, 1e-6) << int(c.pan);
    }
}

TEST_F(Gf1Test, InterpolatesLinearlyAndAcrossTheLoopPoint) {
    poke(10, 0);
    poke(11, 100);
    poke(12, 0);
    poke(13, 100);   // the last sample of the loop
    poke(14, 0x9C);  // -100, after the loop: never played
    run();
    start_voice(0, 10, 12, 14, 256, 8, 0xFFF0, 0);  // a quarter sample per frame
    const std::vector<float> out = render(14, 44100);
    // With pan 0 the left gain is the whole gain, so dividing the left channel by the gain per
    // unit of byte gives the interpolated byte value.
    const double unit = Gf1::volume_gain(0xFFF0) * GF1_OUTPUT_GAIN / 128.0;
    // Read from index 12 on: at position 13 the value is 100. At 13.25 it is 75, because from the
    // last byte of the loop the next byte is taken at the loop start 12, not at byte 14.
    const std::vector<double> expected = {0, 25, 50, 75, 100, 75, 50, 25, 0, 25, 50, 75, 100, 75};
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(out[2 * i] / unit, expected[i], 1e-3) << i;
}

TEST_F(Gf1Test, PlaysAToneAtItsPitch) {
    // 64 samples of sine, looped: frequency word 388 at 14 voices is C-5,
    // 388 / 1024 x 44100 / 64 = 261.1 Hz.
    for (dword a = 0; a < 64; ++a)
        poke(a, static_cast<byte>(static_cast<sbyte>(std::lround(100 * std::sin(2 * M_PI * a / 64)))));
    run();
    start_voice(0, 0, 0, 64, 388, 8);
    const std::vector<float> out = render(48000, 48000);
    // Counts upward zero crossings of the left channel over one second of output, which gives the
    // tone's frequency in Hz.
    int crossings = 0;
    for (std::size_t i = 2; i < out.size(); i += 2)
        if (out[i - 2] < 0 && out[i] >= 0) ++crossings;
    EXPECT_NEAR(crossings, 388 / 1024.0 * 44100 / 64, 1.0);
}

TEST_F(Gf1Test, SilentInResetOrWithTheLineOutOffAndOnlyActiveVoicesPlay) {
    for (dword a = 0; a < 1000; ++a) poke(a, 0x40);
    // True when any value on either channel is not zero.
    auto loud = [&](int frames) {
        const std::vector<float> out = render(frames, 44100);
        double sum = 0;
        for (float s : out) sum += std::fabs(s);
        return sum > 0;
    };
    start_voice(3, 0, 0, 999, 1024, 0);
    EXPECT_FALSE(loud(10));  // held in reset since power-on: nothing runs
    EXPECT_DOUBLE_EQ(position(3), 0.0);
    run();
    EXPECT_TRUE(loud(10));
    card->write8(0x000, 2);  // line out off: the voice runs on, unheard
    EXPECT_FALSE(loud(10));
    // At one sample a frame, 10 heard frames and 10 unheard frames leave the voice at 20.
    EXPECT_DOUBLE_EQ(position(3), 20.0);
    run(0xCD);
    start_voice(14, 0, 0, 999, 1024, 0);
    start_voice(3, 0, 0, 999, 1024, 3);  // stopped
    // Voice 3 is stopped, so only voice 14 could be heard.
    EXPECT_FALSE(loud(10));              // voice 14 is not among 14 active voices
    // 0xCF makes 16 voices active, and that takes in voice 14.
    run(0xCF);
    EXPECT_TRUE(loud(10));
    reg8(0x4C, 0);  // a master reset stops every voice
    // Both low control bits set mark the voice as stopped after the reset.
    EXPECT_EQ(card->voice(14).control & 3, 3);
}

// What the card mixes, worked out a frame at a time in doubles where they are
// exact and in float where the card rounds: each voice's sample is
// s0 + (s1 - s0) x f between the bytes at and after its position (towards
// the loop start, or held, at the end), times its gains, added to the frame
// in voice order.
class Gf1Model {
  public:
    // One voice in samples, as start_voice takes it; the model keeps positions and steps in 32.32
    // fixed point.
    struct Voice {
        dword start, loop, end;
        word frequency;
        byte mode;
        word volume;
        byte pan;
    };
    // Works out once, per voice, its left and right gains and its 32.32 step per output frame. The
    // step is frequency / 1024 samples per chip frame times chip frames per second over the rate;
    // for frequency 1024 at 14 voices and 44100 that is one sample a frame, as the frequency test
    // expects.
    Gf1Model(const std::vector<sbyte>& memory, const std::vector<Voice>& voices, int active, int rate)
        : memory_(memory), voices_(voices) {
        for (const Voice& v : voices) {
            const double gain = Gf1::volume_gain(v.volume) * GF1_OUTPUT_GAIN / 128.0;
            const double angle = v.pan * (M_PI / 30.0);
            left_.push_back(static_cast<float>(gain * std::cos(angle)));
            right_.push_back(static_cast<float>(gain * std::sin(angle)));
            step_.push_back(static_cast<std::uint64_t>(
                std::llround(v.frequency * (GF1_CLOCK / active) / (1024.0 * rate) * 4294967296.0)));
            pos_.push_back(static_cast<std::uint64_t>(v.start) << 32);
            // A mode with either low bit set starts the voice stopped.
            stopped_.push_back((v.mode & 3) != 0);
        }
    }
    // Adds one output frame of every voice to out[0] and out[1] in voice order, so the float sums
    // round in that order.
    void frame(float* out) {
        for (std::size_t k = 0; k < voices_.size(); ++k) {
            const Voice& v = voices_[k];
            const std::uint64_t start = std::uint64_t{v.loop} << 32, end = std::uint64_t{v.end} << 32;
            const bool loop = (v.mode & 8) != 0;
            std::uint64_t& pos = pos_[k];
            if (stopped_[k]) continue;
            // A voice at or past its end stops, unless it loops over a range that is not empty; a
            // loop wraps the overshoot into the range. With loop 150, end 200 and position 280:
            // 150 + 80 % 50 = 180.
            if (pos >= end) {
                if (!(loop && end > start)) {
                    stopped_[k] = true;
                    continue;
                }
                pos = start + (pos - end) % (end - start);
            }
            const std::uint64_t i = pos >> 32;
            const float s0 = memory_[i];
            // The byte after the position, except at the last byte before the end: there a loop
            // takes the loop start and a one-shot holds the same byte.
            const float s1 = i + 1 < v.end ? memory_[i + 1] : loop ? memory_[v.loop] : s0;
            // The low 32 bits are the fraction between the two bytes.
            const float f = static_cast<float>(static_cast<std::uint32_t>(pos)) / 4294967296.0f;
            const float sample = s0 + (s1 - s0) * f;
            out[0] += sample * left_[k];
            out[1] += sample * right_[k];
            // Stepping only after mixing means the first frame plays exactly the start byte.
            pos += step_[k];
        }
    }

  private:
    std::vector<sbyte> memory_;
    std::vector<Voice> voices_;
    std::vector<float> left_, right_;
    std::vector<std::uint64_t> step_, pos_;
    std::vector<bool> stopped_;
};

TEST_F(Gf1Test, MixesEveryFrameExactlyAsWorkedOutOneAtATime) {
    using Voice = Gf1Model::Voice;
    struct Case {
        const char* what;
        byte active;
        int rate;
        std::vector<Voice> voices;
        std::vector<int> chunks;
    };
    const std::vector<Case> cases = {
        {"slow, near one and fast voices",
         0xCD,
         48000,
         {{100, 100, 3000, 97, 8, 0xFA9E, 0},
          {200, 250, 1300, 1000, 8, 0xE800, 7},
          {3000, 3000, 4000, 1115, 0, 0xD123, 15},
          {10, 40, 3900, 5000, 8, 0xC000, 3},
          {5, 5, 4095, 30000, 8, 0x1000, 11},
          {0, 0, 4000, 65535, 8, 0xFFF0, 9}},
         {1, 3, 4, 15, 16, 17, 64, 255, 256, 257, 1000, 4099}},
        {"voices that stop within a block",
         0xDF,
         44100,
         {{0, 0, 600, 800, 0, 0xF000, 2},
          {100, 100, 160, 1024, 0, 0xF000, 5},
          {1000, 1000, 1700, 1500, 8, 0xF000, 12},
          {2000, 2000, 2010, 2000, 0, 0xF000, 8},
          {3000, 3000, 3500, 700, 3, 0xF000, 6}},
         {1, 50, 256, 300, 37, 1000}},
        {"at the top of memory",
         0xCD,
         44100,
         {{0xFFFC0, 0xFFFC0, 0xFFFFF, 700, 8, 0xF000, 7}, {0xFFFF0, 0xFFFF0, 0xFFFFF, 3000, 0, 0xF000, 9}},
         {100, 1000}},
        {"short loops and standing still",
         0xCD,
         22050,
         {{500, 500, 501, 4000, 8, 0xF800, 4},
          {600, 599, 603, 333, 8, 0xF800, 1},
          {700, 700, 800, 0, 8, 0xF800, 14},
          {4000, 4000, 4000, 1024, 8, 0xF800, 10}},
         {7, 256, 513}},
    };
    // A signed copy of card memory for the model. Only the first 4096 bytes and the top 100 are
    // filled in, and every voice in the cases lies within those ranges.
    std::vector<sbyte> memory(GF1_MAX_MEMORY);
    std::vector<dword> written;
    for (dword a = 0; a < 4096; ++a) written.push_back(a);
    for (dword a = GF1_MAX_MEMORY - 100; a < GF1_MAX_MEMORY; ++a) written.push_back(a);
    std::uint32_t seed = 12345;
    // A fixed linear congruential generator, so every run writes the same bytes.
    auto random_byte = [&] {
        seed = seed * 1103515245u + 12345u;
        return static_cast<byte>(seed >> 16);
    };
    // Each case with the fastest code the processor runs and with the plain
    // code.
    for (const bool wide : {true, false})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (wide ? ", fastest code" : ", plain code"));
            // Every case must match the model bit for bit both with the widest vector code allowed
            // and without it.
            gf1_allow_wide_vectors(wide);
            card = std::make_unique<Gf1>();
            // Every byte written, then some written again, out of order.
            for (dword a : written) poke(a, random_byte());
            // Random addresses in the first 4096 bytes are overwritten, so the model's copy comes
            // from reading the card back, not from the first writes.
            for (int n = 0; n < 2000; ++n) poke((random_byte() << 4 | random_byte() >> 4) & 4095, random_byte());
            for (dword a : written) memory[a] = static_cast<sbyte>(peek(a));
            run(c.active);
            for (std::size_t v = 0; v < c.voices.size(); ++v) {
                const Voice& x = c.voices[v];
                start_voice(static_cast<int>(v), x.start, x.loop, x.end, x.frequency, x.mode, x.volume, x.pan);
            }
            // The active count as the card takes it: the low five bits plus one, never under 14.
            // For 0xCD that is 14, for 0xDF 32.
            Gf1Model model(memory, c.voices, std::max(14, (c.active & 31) + 1), c.rate);
            int at = 0;
            // Chunks of uneven length end render calls at varied points, while the model carries
            // on across them frame by frame.
            for (int chunk : c.chunks) {
                const std::vector<float> out = render(chunk, c.rate);
                for (int j = 0; j < chunk; ++j) {
                    float expected[2] = {0.0f, 0.0f};
                    model.frame(expected);
                    // Exact float equality: the mix must round as the model does, with no
                    // tolerance.
                    ASSERT_EQ(out[2 * j], expected[0]) << "frame " << at + j;
                    ASSERT_EQ(out[2 * j + 1], expected[1]) << "frame " << at + j;
                }
                at += chunk;
            }
        }
    // Leaves wide vectors allowed again for the tests that follow.
    gf1_allow_wide_vectors(true);
}

TEST_F(Gf1Test, PowerOnClearsWhatWasWritten) {
    for (dword a = 2000; a < 3000; ++a) poke(a, 0x50);
    card->power_on();
    EXPECT_EQ(peek(2500), 0);
    run();
    start_voice(0, 1990, 1990, 3010, 700, 8);
    // The voice spans the old bytes at 2000..2999, so silence shows they were cleared.
    for (float s : render(1000, 44100)) ASSERT_EQ(s, 0.0f);
    poke(2500, 0x50);  // after power-on, written anew
    // A quarter-sample step looping over 2499..2502 passes through the byte just written.
    start_voice(0, 2499, 2499, 2502, 256, 8);
    float loudest = 0;
    for (float s : render(16, 44100)) loudest = std::max(loudest, std::fabs(s));
    EXPECT_GT(loudest, 0.0f);
}

// A card that only moves on (no one listens) must end every voice where
// mixing leaves it: positions, loop wraps, the stop at a one-shot's end.
TEST_F(Gf1Test, AdvancingWithoutMixingLeavesTheVoicesAsMixingDoes) {
    struct Voice {
        dword start, loop, end;
        word frequency;
        byte mode;
    };
    struct Case {
        const char* what;
        byte active;
        int rate;
        std::vector<Voice> voices;
        std::vector<int> chunks;
    };
    // The cases cover many loop wraps in one frame (frequency 65535 over a three-sample loop),
    // frequency 0, a loop start after its end, voices started stopped or stopping, an end at 0 and
    // the top of memory.
    const std::vector<Case> cases = {
        {"loop and one-shot", 0xCD, 44100, {{100, 150, 200, 1024, 8}, {100, 150, 200, 700, 0}}, {1, 37, 100, 4096}},
        {"many wraps a frame", 0xDF, 48000, {{0, 10, 13, 65535, 8}, {0, 0, 1, 40000, 8}}, {3, 999, 7}},
        {"standing still", 0xCD, 48000, {{500, 0, 900, 0, 8}, {899, 0, 900, 0, 0}}, {100, 100}},
        {"loop start after end", 0xCD, 22050, {{10, 300, 200, 1024, 8}}, {50, 500}},
        {"stopped and stopping",
         0xCF,
         44100,
         {{0, 0, 999, 1024, 3}, {0, 0, 999, 1024, 2}, {0, 0, 5, 333, 0}},
         {10, 10}},
        {"end at zero", 0xCD, 48000, {{0, 0, 0, 1024, 8}, {0, 0, 0, 1024, 0}}, {5}},
        {"top of memory", 0xCD, 44100, {{0xFFF00, 0xFFF00, 0xFFFFF, 2000, 8}}, {1000, 3000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Two cards set up alike: the first mixes and the second only advances.
        std::unique_ptr<Gf1> cards[2];
        for (auto& each : cards) {
            // run and start_voice work through card, so each card is built there and then moved
            // into its slot.
            card = std::make_unique<Gf1>();
            run(c.active);
            for (std::size_t v = 0; v < c.voices.size(); ++v) {
                const Voice& x = c.voices[v];
                start_voice(static_cast<int>(v), x.start, x.loop, x.end, x.frequency, x.mode);
            }
            each = std::move(card);
        }
        for (int chunk : c.chunks) {
            std::vector<float> out(2 * static_cast<std::size_t>(chunk), 0.0f);
            cards[0]->render(out.data(), chunk, c.rate);
            cards[1]->advance(chunk, c.rate);
            // All GF1_VOICES voices are compared, unused ones too.
            for (int v = 0; v < GF1_VOICES; ++v) {
                const Gf1Voice a = cards[0]->voice(v), b = cards[1]->voice(v);
                EXPECT_EQ(a.position, b.position) << "voice " << v << " after " << chunk;
                EXPECT_EQ(a.control, b.control) << "voice " << v << " after " << chunk;
            }
        }
    }
    // Held in reset nothing moves either way.
    card = std::make_unique<Gf1>();
    start_voice(0, 0, 0, 999, 1024, 0);
    card->advance(100, 44100);
    EXPECT_DOUBLE_EQ(position(0), 0.0);
}

}  // namespace

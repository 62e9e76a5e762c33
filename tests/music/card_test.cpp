// The card operations as port accesses, the probe, and the timer hook.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "platform/interrupts.h"
#include "platform/pit.h"
#include "platform/ports.h"
#include "platform/services.h"
#include "tests/music/player_fixture.h"

namespace {

class CardTest : public PlayerTest {};

// Each case sets slot 3 of GUSVOLUMES and the master volume, calls SP_SETVOLUME(3) and reads the
// word voice 3 received; halving either volume (32 with 64, or 64 with 32) gives the same 0xE924,
// and a channel volume of 0 still gives the nonzero word 0x1500.
TEST_F(CardTest, VolumeWordsComeFromChannelAndGlobalVolume) {
    struct Case {
        int channel_volume, master, word;
    };
    const std::vector<Case> cases = {
        {64, 64, 0xFA9E}, {32, 64, 0xE924}, {64, 32, 0xE924},
        {0, 64, 0x1500},  {63, 63, 0xF9D0}, {100, 64, 0xFA9E},  // above 64: full volume, not past the table
    };
    for (const Case& c : cases) {
        GUSVOLUMES[3] = static_cast<byte>(c.channel_volume);
        SP_MASTERVOLUME = static_cast<byte>(c.master);
        SP_SETVOLUME(3);
        EXPECT_EQ(voice(3).volume, c.word) << c.channel_volume << " x " << c.master;
    }
}

TEST_F(CardTest, PeriodToFrequencyWord) {
    struct Case {
        dword period, rate;
        word frequency;
    };
    // Halving the period doubles the word (1712 gives 194, 856 gives 388), and 27392 = 16 x 1712
    // gives 12, which is 194 / 16 truncated; period 0 gives the same word as 856.
    const std::vector<Case> cases = {
        {1712, 44100, 194}, {0, 44100, 388}, {856, 44100, 388}, {428, 38587, 888}, {27392, 44100, 12},
    };
    for (const Case& c : cases) {
        SP_MIXRATE = c.rate;
        EXPECT_EQ(SP_PERIODFREQ(c.period), c.frequency) << c.period << " at " << c.rate;
    }
}

TEST_F(CardTest, AddressesAreSplitOverTheRegisterPairs) {
    // The loop address 0x12345 shifted left 9 bits is 0x2468A00, which lands as 0x0246 in start_hi
    // and 0x8A00 in start_lo; the end 0xFFFFF becomes 0x1FFFFE00, split as 0x1FFF and 0xFE00.
    SP_GUSLOOP[0] = 0x12345;
    SP_GUSSTART[0] = 0x12300;
    SP_GUSEND[0] = 0xFFFFF;
    SP_VOICEMODE[0] = 8;
    SP_STARTVOICE(5, 1, 0x45);
    const Gf1Voice v = voice(5);
    EXPECT_EQ(v.start_hi, 0x0246u);
    EXPECT_EQ(v.start_lo, 0x8A00u);
    // The same two words read back through the ports: the voice number goes to base + 2, register
    // 0x8A or 0x8B to base + 3, and the word comes from base + 4.
    outp(0x322, 5);
    outp(0x323, 0x8A);
    EXPECT_EQ(inpw(0x324), 0x0246);
    outp(0x323, 0x8B);
    EXPECT_EQ(inpw(0x324), 0x8A00);
    EXPECT_EQ(v.end_hi, 0x1FFFu);
    EXPECT_EQ(v.end_lo, 0xFE00u);
    EXPECT_EQ(v.control, 8);  // started, looping
}

// Records the port writes made at bases where there is no card.
struct PortSpy : PortDevice {
    std::set<word> bases_written;
    // Folds every port of both ranges onto its base (0x316 becomes 0x210), so the set names the
    // bases the probe wrote to.
    void write8(word port, byte) override { bases_written.insert(static_cast<word>((port & 0x0F0) | 0x200)); }
    byte read8(word) override { return 0xFF; }
};

// The spy answers at every base except 0x240, where the card is; writes only at 0x210 to 0x230
// show that the probe goes upward and stops at the first card.
TEST_F(CardTest, ProbeTriesTheBasesInOrderAndKeepsTheCard) {
    gf1_install(0x240);
    PortSpy spy;
    for (word base : {0x210, 0x220, 0x230, 0x250, 0x260}) {
        port_attach(base, static_cast<word>(base + 0x0F), &spy);
        port_attach(static_cast<word>(base + 0x100), static_cast<word>(base + 0x10F), &spy);
    }
    SP_GUSBASE = 0;
    EXPECT_TRUE(SP_DETECTGUS());
    EXPECT_EQ(SP_GUSBASE, 0x240);
    EXPECT_EQ(spy.bases_written, (std::set<word>{0x210, 0x220, 0x230}));
    port_detach(&spy);
    // A base set by the host is kept without a look.
    SP_GUSBASE = 0x250;
    EXPECT_TRUE(SP_DETECTGUS());
    EXPECT_EQ(SP_GUSBASE, 0x250);
}

TEST_F(CardTest, NoCardEndsTheStartWithItsMessage) {
    gf1_remove();
    SP_GUSBASE = 0;
    s3m::Module m;
    m.instruments = {square_instrument()};
    testing::internal::CaptureStdout();
    EXPECT_EQ(start(m), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "SP_ERROR: SELECTED SOUNDCARD NOT DETECTED!");
    EXPECT_EQ(SP_GUSBASE, 0);
}

// With the base set away from the card, start still succeeds and the song advances (row 2 after 12
// ticks), but voice 0 stays stopped and card memory is not written.
TEST_F(CardTest, ACardElsewhereThanTheGivenBaseIsSilenceNotAFailure) {
    SP_GUSBASE = 0x240;  // the card sits at 0x220
    s3m::Module m;
    m.instruments = {square_instrument()};
    m.patterns[0] = {{.row = 0, .channel = 0, .note = s3m::note(5, 0), .instrument = 1}};
    ASSERT_EQ(start(m), -1);
    ticks(12);
    EXPECT_EQ(SP_ACTROW, 2);
    EXPECT_NE(voice(0).control & 3, 0);
    EXPECT_EQ(gf1_card()->memory_byte(0), 0);
}

void counting_handler() {}

TEST_F(CardTest, HookAndUnhookTheTimer) {
    dos_setvect(8, counting_handler);
    ASSERT_EQ(start(s3m::Module{}), -1);
    EXPECT_EQ(dos_getvect(8), SP_NEWINT8);
    // A divisor of 23863 makes the timer tick about 50 times a second (1193182 / 23863); stop
    // restores the full count of 65536.
    EXPECT_EQ(pit_divisor(), 23863u);
    // Sets bits 0 and 1 of port 0x61 so that the check below shows stop clearing them.
    outp(0x61, 0x03);
    SP_STOP();
    EXPECT_EQ(dos_getvect(8), counting_handler);
    EXPECT_EQ(pit_divisor(), 65536u);
    EXPECT_EQ(inp(0x61) & 3, 0);
    // A second stop (or one without a start) leaves the vector alone.
    dos_setvect(8, nullptr);
    SP_STOP();
    EXPECT_EQ(dos_getvect(8), nullptr);
}

int callback_calls = 0;
void count_callback() { ++callback_calls; }

TEST_F(CardTest, TheInterruptRunsTheSequencerThenTheCallback) {
    SP_SETCALLBACK(count_callback);
    ASSERT_EQ(start(s3m::Module{}), -1);
    EXPECT_EQ(SP_CALLBACK.load(), nullptr);  // the start clears it
    SP_SETCALLBACK(count_callback);
    callback_calls = 0;
    for (int i = 0; i < 6; ++i) raise_interrupt(8);
    EXPECT_EQ(callback_calls, 6);
    EXPECT_EQ(SP_ACTROW, 1);
    SP_SETCALLBACK(nullptr);
    raise_interrupt(8);
    EXPECT_EQ(callback_calls, 6);
}

TEST_F(CardTest, StopResetsTheCardAndSilencesEveryVoice) {
    s3m::Module m;
    m.instruments = {square_instrument()};
    m.patterns[0] = {{.row = 0, .channel = 1, .note = s3m::note(5, 0), .instrument = 1}};
    ASSERT_EQ(start(m), -1);
    ticks(6);
    EXPECT_EQ(voice(1).control, 0);
    SP_STOP();
    EXPECT_EQ(voice(1).control & 3, 3);
    std::vector<float> out(2 * 256, 0.0f);
    gf1_card()->render(out.data(), 256, 48000);
    for (float s : out) ASSERT_EQ(s, 0.0f);
}

}  // namespace

// The sequencer tick by tick: song position, row-time and per-tick commands.
#include <gtest/gtest.h>

#include <vector>

#include "platform/pit.h"
#include "tests/music/player_fixture.h"

using namespace s3m;

namespace {

// C-5 plays at period 856 and C-4 at 1712 in the checks below.
constexpr int C4 = note(4, 0), C5 = note(5, 0);

// Fixture for one-channel songs played tick by tick. A row's first tick (its row tick) reads the
// row, and SP_ACTROW then shows the row number plus one.
class SequencerTest : public PlayerTest {
  protected:
    // A module of one channel-0 pattern (plus `extra` empty patterns played
    // after it) and three instruments: volumes 64, 48, 48.
    Module song(std::vector<Cell> cells, int extra = 0) {
        Module m;
        // Lengths 4000, 3000 and 2000, so instrument numbers 1 to 3 have defaults 64, 48 and 48.
        m.instruments = {square_instrument(4000, 64), square_instrument(3000, 48), square_instrument(2000, 48)};
        m.patterns = {cells};
        // Each extra pattern is empty and gets the next order entry, 1, 2 and so on.
        for (int i = 0; i < extra; ++i) {
            m.patterns.push_back({});
            m.orders.push_back(i + 1);
        }
        return m;
    }

    // Every test here expects start to return -1 for an accepted module.
    void play(const std::vector<Cell>& cells, int extra = 0) { ASSERT_EQ(start(song(cells, extra)), -1); }

    // Ticks up to and including the row tick of row r of the first pattern
    // (speed 6 unless changed).
    static void to_row(int r, int speed = 6) { ticks(speed * (r + 1)); }

    // The upper half of the 64-bit voice position, the whole-sample address compared against
    // SP_GUSSTART.
    static dword voice_address(int v) { return static_cast<dword>(voice(v).position >> 32); }
};

// Ticks 1 to 5 show the not-begun position 255/64, and tick 6 reads row 0; with two entries, 64
// rows after entry 1 begins the song is back at entry 0.
TEST_F(SequencerTest, PositionReadsOrder255Row64UntilTheFirstRowTick) {
    play({}, 1);
    for (int t = 1; t <= 5; ++t) {
        POLLMUSIC();
        EXPECT_EQ(SP_ACTORDER, 255) << t;
        EXPECT_EQ(SP_ACTROW, 64) << t;
    }
    POLLMUSIC();
    EXPECT_EQ(SP_ACTORDER, 0);
    EXPECT_EQ(SP_ACTROW, 1);
    ticks(6 * 31);  // row 31 sounds
    EXPECT_EQ(SP_ACTROW, 32);
    ticks(6 * 32);  // the last row
    EXPECT_EQ(SP_ACTORDER, 0);
    EXPECT_EQ(SP_ACTROW, 64);
    ticks(6);
    EXPECT_EQ(SP_ACTORDER, 1);
    EXPECT_EQ(SP_ACTROW, 1);
    ticks(6 * 64);  // past the last entry: back to entry 0
    EXPECT_EQ(SP_ACTORDER, 0);
    EXPECT_EQ(SP_ACTROW, 1);
}

// The break parameter is read as tens in the high nibble and units in the low nibble: 0x15 gives
// 15 and 0x1A gives 1 x 10 + 10 = 20. Targets past 63 (0x70 and 0x99 give 70 and 99) resume at row
// 0.
TEST_F(SequencerTest, PatternBreakResumesAtTheGivenRowOfTheNextEntry) {
    struct Case {
        int parameter;
        int row;
    };
    const std::vector<Case> cases = {{0x00, 0}, {0x15, 15}, {0x1A, 20}, {0x63, 63}, {0x70, 0}, {0x99, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parameter);
        Module m = song({}, 0);
        // Entries 0 to 2 play the empty pattern 2, so the break lands at entry 3. Pattern 1's
        // volumes then show which row playback resumed at.
        m.orders = {2, 2, 2, 0, 1, 1};
        // Pattern 0 breaks in row 20; pattern 1 marks every row with its number as the volume.
        m.patterns[0] = {{.row = 20, .channel = 0, .command = cmd('C'), .parameter = c.parameter},
                         {.row = 20, .channel = 1, .command = cmd('C'), .parameter = 0x05}};
        m.patterns.push_back({});
        for (int r = 0; r < 64; ++r) m.patterns[1].push_back({.row = r, .channel = 0, .volume = r});
        m.patterns.push_back({});
        ASSERT_EQ(start(m), -1);
        // Three whole patterns, then rows 0 to 20 of entry 3.
        ticks(6 * (64 * 3 + 21));  // order entry 3, row 20 with the break
        EXPECT_EQ(SP_ACTORDER, 3);
        EXPECT_EQ(SP_ACTROW, 21);
        ticks(6);
        EXPECT_EQ(SP_ACTORDER, 4);
        EXPECT_EQ(SP_ACTROW, c.row + 1);
        EXPECT_EQ(GUSVOLUMES[0], c.row);  // the second C in the row was ignored
        SP_STOP();
    }
}

// A break on the last row moves on by exactly one entry: C02 resumes entry 1 at row 2.
TEST_F(SequencerTest, BreakOnTheLastRowAdvancesOnce) {
    Module m = song({{.row = 63, .channel = 0, .command = cmd('C'), .parameter = 0x02}}, 2);
    ASSERT_EQ(start(m), -1);
    to_row(63);
    EXPECT_EQ(SP_ACTROW, 64);
    ticks(6);
    EXPECT_EQ(SP_ACTORDER, 1);
    EXPECT_EQ(SP_ACTROW, 3);
}

// The note is remembered, but with no instrument no period is set and the voice is not started.
TEST_F(SequencerTest, NoteWithoutInstrumentDoesNotSound) {
    play({{.row = 0, .channel = 0, .note = C5}});
    to_row(0);
    EXPECT_EQ(SP_LASTNOTE[0], C5);
    EXPECT_EQ(SP_PERIOD[0], 0);
    EXPECT_NE(voice(0).control & 3, 0);  // still stopped
}

// Row 0: the volume byte 20 replaces instrument 3's 48. Row 1: note 255 with instrument 2 sets 48
// without moving the playing position.
TEST_F(SequencerTest, InstrumentSetsDefaultVolumeAndTheVolumeByteWins) {
    play({{.row = 0, .channel = 0, .note = C5, .instrument = 3, .volume = 20},
          {.row = 1, .channel = 0, .note = 255, .instrument = 2}});
    to_row(0);
    EXPECT_EQ(GUSVOLUMES[0], 20);
    EXPECT_EQ(voice(0).volume, SP_VOLUMETABLE[20]);
    EXPECT_EQ(voice(0).control, 0);  // started, one-shot
    EXPECT_EQ(SP_PERIOD[0], 856);
    EXPECT_EQ(voice(0).frequency, SP_PERIODFREQ(856));
    const dword before = static_cast<dword>(voice(0).position);
    ticks(6);  // instrument without a note: default volume, no restart
    EXPECT_EQ(GUSVOLUMES[0], 48);
    EXPECT_EQ(static_cast<dword>(voice(0).position), before);
}

// Volume slides: the volume after each of ticks 1-5 of rows 0 and 1.
TEST_F(SequencerTest, VolumeSlidesWithTheirMemory) {
    struct Case {
        int volume, first, second;
        std::vector<int> row0, row1;
    };
    const std::vector<Case> cases = {
        {40, 0x04, 0x00, {36, 32, 28, 24, 20}, {16, 12, 8, 4, 0}},
        {40, 0xF2, 0x00, {38, 38, 38, 38, 38}, {36, 36, 36, 36, 36}},
        {64, 0x0F, 0x00, {49, 34, 19, 4, 0}, {0, 0, 0, 0, 0}},
        {0, 0xF0, 0x00, {15, 30, 45, 60, 64}, {64, 64, 64, 64, 64}},
        {20, 0x8F, 0x00, {28, 28, 28, 28, 28}, {36, 36, 36, 36, 36}},
        {10, 0x20, 0x00, {12, 14, 16, 18, 20}, {22, 24, 26, 28, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        for (char letter : {'D', 'K'}) {
            play({{.row = 0,
                   .channel = 0,
                   .note = C5,
                   .instrument = 1,
                   .volume = c.volume,
                   .command = cmd(letter),
                   .parameter = c.first},
                  {.row = 1, .channel = 0, .command = cmd(letter), .parameter = c.second}});
            to_row(0);
            for (int t = 0; t < 5; ++t) {
                POLLMUSIC();
                EXPECT_EQ(GUSVOLUMES[0], c.row0[t]) << letter << " row 0 tick " << t + 1;
            }
            // Row 1's row tick; only its ticks 1 to 5 are checked.
            POLLMUSIC();
            for (int t = 0; t < 5; ++t) {
                POLLMUSIC();
                EXPECT_EQ(GUSVOLUMES[0], c.row1[t]) << letter << " row 1 tick " << t + 1;
            }
            EXPECT_EQ(voice(0).volume, SP_VOLUMETABLE[c.row1[4]]);
            SP_STOP();
        }
    }
}

// Portamento: the period after the first and the second row.
TEST_F(SequencerTest, PortamentoDownAndUp) {
    struct Case {
        int letter, first, second, after0, after1;
    };
    const std::vector<Case> cases = {
        {'E', 0x02, 0x00, 856 + 40, 856 + 80}, {'E', 0xF2, 0x00, 856 + 8, 856 + 8},
        {'E', 0xE2, 0x00, 856 + 2, 856 + 2},   {'F', 0x02, 0x00, 856 - 40, 856 - 80},
        {'F', 0xF3, 0x01, 856 - 12, 856 - 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        play({{.row = 0, .channel = 0, .note = C5, .instrument = 1, .command = cmd(c.letter), .parameter = c.first},
              {.row = 1, .channel = 0, .command = cmd(c.letter), .parameter = c.second}});
        to_row(0);
        ticks(5);
        EXPECT_EQ(SP_PERIOD[0], c.after0);
        ticks(6);
        EXPECT_EQ(SP_PERIOD[0], c.after1);
        EXPECT_EQ(voice(0).frequency, SP_PERIODFREQ(c.after1));
        SP_STOP();
    }
}

// G records the note's period as the target and slides by four per unit on each tick: 0x10 gives
// 64 per tick, so 856 + 320 after row 1. Row 3's 0x20 moves 128 per tick from 1496 and stops on
// the target 1140. L in row 4 slides the volume from 40 by 2 per tick to 30 while keeping the
// period.
TEST_F(SequencerTest, TonePortamentoSlidesToTheTargetWithoutRestarting) {
    play({{.row = 0, .channel = 0, .note = C5, .instrument = 1},
          {.row = 1, .channel = 0, .note = C4, .instrument = 1, .command = cmd('G'), .parameter = 0x10},
          {.row = 2, .channel = 0, .command = cmd('G'), .parameter = 0x00},
          {.row = 3, .channel = 0, .note = note(4, 7), .instrument = 1, .command = cmd('G'), .parameter = 0x20},
          {.row = 4, .channel = 0, .volume = 40, .command = cmd('L'), .parameter = 0x02}});
    to_row(0);
    // Rendering 1000 frames moves the voice, so an unchanged position afterwards shows that G did
    // not restart it.
    gf1_card()->render(std::vector<float>(2000).data(), 1000, 48000);  // the voice moves on
    const std::uint64_t playing = voice(0).position;
    ticks(6);
    EXPECT_EQ(SP_TONETARGET[0], 1712);
    EXPECT_EQ(SP_PERIOD[0], 856);  // the G note neither sounds nor sets the period
    EXPECT_EQ(voice(0).position, playing);
    ticks(5);
    EXPECT_EQ(SP_PERIOD[0], 856 + 5 * 64);
    ticks(6);  // G00 keeps the speed
    EXPECT_EQ(SP_PERIOD[0], 856 + 10 * 64);
    ticks(6);  // new target G-4 = 1140 lies below: slide down faster, stop on it
    EXPECT_EQ(SP_TONETARGET[0], 1140);
    EXPECT_EQ(SP_PERIOD[0], 1140);
    EXPECT_EQ(voice(0).frequency, SP_PERIODFREQ(1140));
    ticks(6);  // L: volume slide and portamento towards the same target
    EXPECT_EQ(GUSVOLUMES[0], 30);
    EXPECT_EQ(SP_PERIOD[0], 1140);
}

// J37 adds 3 and 7 semitones to C-4: periods 1712, 1440 and 1140. Twelve ticks cover the six ticks
// of row 0 and of row 1.
TEST_F(SequencerTest, ArpeggioCyclesNoteThenBothOffsets) {
    play({{.row = 0, .channel = 0, .note = C4, .instrument = 1, .command = cmd('J'), .parameter = 0x37},
          {.row = 1, .channel = 0, .command = cmd('J'), .parameter = 0x00}});
    std::vector<int> periods;
    ticks(5);
    for (int t = 0; t < 12; ++t) {
        POLLMUSIC();
        periods.push_back(SP_PERIOD[0]);
    }
    // C-4, D#-4, G-4, C-4, D#-4, G-4; the next row (J00, memory) starts over at its row tick.
    EXPECT_EQ(periods, (std::vector<int>{1712, 1440, 1140, 1712, 1440, 1140, 1140, 1440, 1140, 1712, 1440, 1140}));
    EXPECT_EQ(voice(0).frequency, SP_PERIODFREQ(1140));
}

// The low nibble (3) retriggers on tick 3. The high nibble changes the volume, as the table shows:
// 3 takes 4 off, 7 halves it (40 to 20), F doubles it (20 to 40, 40 to 64 at most), D adds 16 up
// to 64, 5 takes 16 off down to 0, and 0 leaves it.
TEST_F(SequencerTest, RetriggerRestartsTheSampleWithAVolumeChange) {
    struct Case {
        int parameter, volume, after;
    };
    const std::vector<Case> cases = {{0x33, 40, 36}, {0x73, 40, 20}, {0xF3, 20, 40}, {0xF3, 40, 64},
                                     {0xD3, 60, 64}, {0x53, 10, 0},  {0x03, 40, 40}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parameter);
        play({{.row = 0,
               .channel = 0,
               .note = C5,
               .instrument = 1,
               .volume = c.volume,
               .command = cmd('Q'),
               .parameter = c.parameter}});
        to_row(0);
        std::vector<float> scratch(2000);
        ticks(2);
        gf1_card()->render(scratch.data(), 1000, 48000);
        // The render moved the voice past the sample start, so the reset on tick 3 is visible.
        EXPECT_GT(voice_address(0), SP_GUSSTART[0]);
        EXPECT_EQ(GUSVOLUMES[0], c.volume);
        POLLMUSIC();  // tick 3
        EXPECT_EQ(voice_address(0), SP_GUSSTART[0]);
        EXPECT_EQ(GUSVOLUMES[0], c.after);
        gf1_card()->render(scratch.data(), 1000, 48000);
        ticks(2);  // tick 6 is the next row tick: no second retrigger in this row
        EXPECT_GT(voice_address(0), SP_GUSSTART[0]);
        SP_STOP();
    }
}

// SDx starts the note on tick x of a six-tick row. D0 and D6 have no such tick and never start it,
// and D7 also clears the stored note and sample.
TEST_F(SequencerTest, NoteDelayStartsOnItsTickOrNever) {
    struct Case {
        int parameter;
        int starts_on;
        bool clears;
    };
    const std::vector<Case> cases = {
        {0xD2, 2, false}, {0xD5, 5, false}, {0xD0, 0, false}, {0xD6, 0, false}, {0xD7, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parameter);
        play({{.row = 0, .channel = 0, .note = C5, .instrument = 2, .command = cmd('S'), .parameter = c.parameter}});
        to_row(0);
        EXPECT_EQ(GUSVOLUMES[0], 48);  // the instrument's volume is sent on the row tick
        EXPECT_EQ(SP_NOTE[0], c.clears ? 0 : C5);
        EXPECT_EQ(SP_SAMPLENUM[0], c.clears ? 0 : 2);
        for (int t = 1; t <= 5; ++t) {
            POLLMUSIC();
            const bool running = (voice(0).control & 3) == 0;
            EXPECT_EQ(running, c.starts_on != 0 && t >= c.starts_on) << t;
        }
        if (c.starts_on) {
            EXPECT_EQ(SP_PERIOD[0], 856);
            // Once the delayed note has started, the effect number is cleared.
            EXPECT_EQ(SP_EFFECTNUM[0], 0);
        }
        SP_STOP();
    }
}

// SC2 cuts the volume to 0 on tick 2, while SC0 in row 1 never cuts the retriggered note.
TEST_F(SequencerTest, NoteCutSilencesOnItsTick) {
    play({{.row = 0, .channel = 0, .note = C5, .instrument = 1, .command = cmd('S'), .parameter = 0xC2},
          {.row = 1, .channel = 0, .note = C5, .instrument = 1, .command = cmd('S'), .parameter = 0xC0}});
    to_row(0);
    POLLMUSIC();
    EXPECT_EQ(GUSVOLUMES[0], 64);
    POLLMUSIC();
    EXPECT_EQ(GUSVOLUMES[0], 0);
    EXPECT_EQ(voice(0).volume, SP_VOLUMETABLE[0]);
    ticks(4 + 5);  // SC0 never cuts
    EXPECT_EQ(GUSVOLUMES[0], 64);
}

// Before the first row, channels 0 and 1 start at pans 4 and 12. X uses the high nibble (X80 gives
// 8), S8x sets pan x, and S10 leaves 4 unchanged.
TEST_F(SequencerTest, PanningCommandsAndTheFixedPanning) {
    struct Case {
        int letter, parameter, pan;
    };
    const std::vector<Case> cases = {{'X', 0x80, 8},  {'X', 0xF0, 15}, {'S', 0x8F, 15}, {'S', 0x82, 2}, {'S', 0xA0, 8},
                                     {'S', 0xA7, 15}, {'S', 0xA8, 0},  {'S', 0xA3, 7},  {'S', 0x10, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parameter);
        play({{.row = 0, .channel = 0, .command = cmd(c.letter), .parameter = c.parameter}});
        EXPECT_EQ(voice(0).pan, 4);
        EXPECT_EQ(voice(1).pan, 12);
        to_row(0);
        EXPECT_EQ(voice(0).pan, c.pan);
        SP_STOP();
    }
}

// A3 and T40 (64) apply on row 0. A0 and T1F in row 1 change nothing. V32 halves the mix, so
// instrument 2's 48 sounds as 24, and V65 in row 2 is ignored.
TEST_F(SequencerTest, SpeedTempoAndGlobalVolume) {
    play({{.row = 0, .channel = 0, .note = C5, .instrument = 2, .command = cmd('A'), .parameter = 3},
          {.row = 0, .channel = 1, .command = cmd('T'), .parameter = 0x40},
          {.row = 1, .channel = 0, .command = cmd('A'), .parameter = 0},
          {.row = 1, .channel = 1, .command = cmd('T'), .parameter = 0x1F},
          {.row = 1, .channel = 2, .command = cmd('V'), .parameter = 32},
          {.row = 2, .channel = 2, .command = cmd('V'), .parameter = 65}});
    EXPECT_EQ(pit_divisor(), 23863u);  // tempo 125
    to_row(0);
    EXPECT_EQ(SP_SPEEDDEFAULT, 3);
    EXPECT_EQ(pit_divisor(), 46608u);
    EXPECT_EQ(SP_TEMPODEFAULT, 125);
    ticks(3);  // row 1 comes after three ticks
    EXPECT_EQ(SP_ACTROW, 2);
    EXPECT_EQ(SP_SPEEDDEFAULT, 3);
    EXPECT_EQ(pit_divisor(), 46608u);
    EXPECT_EQ(SP_MASTERVOLUME, 32);
    EXPECT_EQ(voice(0).volume, SP_VOLUMETABLE[24]);  // 48 x 32 / 64
    EXPECT_EQ(voice(5).volume, SP_VOLUMETABLE[0]);
    ticks(3);
    EXPECT_EQ(SP_MASTERVOLUME, 32);
}

// Divisor times tempo stays near 2982900 (125 x 23863 = 2982875). Tempo 45 would need more than
// 66000, so 45 and 0 both give 65536.
TEST_F(SequencerTest, TempoDivisors) {
    struct Case {
        int tempo;
        dword divisor;
    };
    const std::vector<Case> cases = {{125, 23863}, {255, 11697}, {64, 46608}, {46, 64846}, {45, 65536}, {0, 65536}};
    for (const Case& c : cases) {
        SP_SETTEMPO(static_cast<byte>(c.tempo));
        EXPECT_EQ(pit_divisor(), c.divisor) << c.tempo;
    }
}

// O02 starts the sample 2 x 256 = 512 bytes in. SP_REDUCTION of 1, set before the row tick, halves
// the offset to 256.
TEST_F(SequencerTest, SampleOffsetFollowsTheReduction) {
    play({{.row = 0, .channel = 0, .note = C5, .instrument = 1, .command = cmd('O'), .parameter = 0x02}});
    to_row(0);
    EXPECT_EQ(SP_SAMPLEOFFSET[0], 512u);
    EXPECT_EQ(voice_address(0), SP_GUSSTART[0] + 512);
    SP_STOP();
    play({{.row = 0, .channel = 0, .note = C5, .instrument = 1, .command = cmd('O'), .parameter = 0x02}});
    SP_REDUCTION[0] = 1;
    to_row(0);
    EXPECT_EQ(SP_SAMPLEOFFSET[0], 256u);
}

// At speed 1 every tick is a row tick, so the D slide, the SD1 delay and the E portamento never
// get a tick to act on.
TEST_F(SequencerTest, AtSpeedOneNothingRunsBetweenRows) {
    Module m = song(
        {{.row = 0, .channel = 0, .note = C5, .instrument = 1, .volume = 40, .command = cmd('D'), .parameter = 0x04},
         {.row = 0, .channel = 1, .note = C5, .instrument = 1, .command = cmd('S'), .parameter = 0xD1},
         {.row = 0, .channel = 2, .note = C5, .instrument = 1, .command = cmd('E'), .parameter = 0x04}});
    m.speed = 1;
    ASSERT_EQ(start(m), -1);
    ticks(4);
    EXPECT_EQ(SP_ACTROW, 4);
    EXPECT_EQ(GUSVOLUMES[0], 40);
    EXPECT_NE(voice(1).control & 3, 0);
    EXPECT_EQ(SP_PERIOD[2], 856);
}

}  // namespace
